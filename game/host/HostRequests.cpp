/*
 * Forwards requests to the current App's host and does nothing when no App is current.
 */
#include "game/host/HostRequests.h"

#include "game/app/App.h"
#include "game/host/HostClasses.h"

void hostOpenUrl(const std::string& url) {
    if (App* app = App::current()) app->host().openUrl(url);
}

void hostGetMainActivity() {
    App* app = App::current();
    if (!app) return;
    // The result is ignored, so a host without the method goes unnoticed here.
    callHostStatic(app->host(), HostMethod{host_class::kMainActivity, host_method::kGetInstance,
                                           host_method::kGetInstanceSignature});
}
