/*
 * Keeps each request in memory and, when a sink is set, also reports it as an event. Lookups
 * answer from the set that markNotFound fills. A failed lookup is noted in skipped_ right there,
 * because callHostStatic then does not go on to callStaticMethod.
 */
#include "game/host/RecordingHost.h"

void RecordingHost::markNotFound(const std::string& method, const std::string& className) {
    notFound_.insert({className, method});
}

bool RecordingHost::findStaticMethod(const HostMethod& method) {
    // The pair with an empty class stands for every class: after markNotFound("getInstance"), the
    // first test matches that method whatever className is.
    if (notFound_.count({"", method.name}) || notFound_.count({method.className, method.name})) {
        skipped_.push_back(method.className + "." + method.name);
        return false;
    }
    return true;
}

void RecordingHost::callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) {
    calls_.push_back(Call{method, args});
    if (sink_)
        sink_->record("host.call", cf::Json({{"class", method.className},
                                             {"method", method.name},
                                             {"signature", method.signature},
                                             {"args", hostArgsToJson(args)}}));
}

void RecordingHost::openUrl(const std::string& url) {
    urls_.push_back(url);
    if (sink_) sink_->record("host.url", cf::Json({{"url", url}}));
}

void RecordingHost::showMessageBox(const std::string& title, const std::string& text) {
    messageBoxes_.emplace_back(title, text);
    if (sink_) sink_->record("host.messageBox", cf::Json({{"title", title}, {"text", text}}));
}
