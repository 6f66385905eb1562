/*
 * Turns host notifications into stored state: the two advert callbacks set and clear one flag,
 * which demoClass::isAdcolonyAdAvailable reads back, while the share and scale callbacks store
 * nothing.
 */
#include "game/host/HostCallbacks.h"

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "runtime/base/Log.h"

void onAdColonyAdAvailable(App& app) {
    // Title and text are the same message, as the host shows it.
    app.host().showMessageBox("AdColony ad Available", "AdColony ad Available");
    app.store().setBool(stored_key::kIsAdColonyAdAvailable, true);
    app.store().flush();
}

void onAdColonyVideoShown(App& app) {
    app.host().showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    // Showing a video uses up the availability that onAdColonyAdAvailable stored.
    app.store().setBool(stored_key::kIsAdColonyAdAvailable, false);
    app.store().flush();
}

void onShareFinished(App&) {
    cf::Log::debug("Sharing Done");
}

void onScaleView(App&) {}
