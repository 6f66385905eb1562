/*
 * Stands in for a host application by logging its requests; only the save-image call gets an
 * answer, which goes back through the message bridge.
 */
#include "game/host/DesktopHost.h"

#include "game/host/HostClasses.h"
#include "runtime/base/Log.h"

void DesktopHost::callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) {
    cf::Log::debug(cf::format("host: %s.%s %s %s", method.className.c_str(), method.name.c_str(),
                              method.signature.c_str(), hostArgsToJson(args).dump().c_str()));
    // Matched by method name alone, whatever the class. Posting only queues the text, so the reply
    // runs at a later dispatchPending and not inside this call.
    if (method.name == host_method::kSaveImage && bridge_)
        bridge_->post(R"({"calling_method_name":"ChangeLabelSelector","calling_method_params":null})");
}

void DesktopHost::openUrl(const std::string& url) {
    cf::Log::debug("host: open url " + url);
    if (sink_) sink_->record("host.url", cf::Json({{"url", url}}));
}

void DesktopHost::showMessageBox(const std::string& title, const std::string& text) {
    cf::Log::debug(cf::format("host: message box \"%s\": %s", title.c_str(), text.c_str()));
}
