/*
 * Puts a lookup in front of a host call and turns call arguments into JSON.
 */
#include "game/host/Host.h"

bool callHostStatic(Host& host, const HostMethod& method, const std::vector<HostArg>& args) {
    if (!host.findStaticMethod(method)) return false;
    host.callStaticMethod(method, args);
    return true;
}

cf::Json hostArgsToJson(const std::vector<HostArg>& args) {
    cf::Json out = cf::Json::array();
    // The generic lambda receives whichever type the argument holds, so 5 stays a number and true
    // a boolean.
    for (const HostArg& arg : args) std::visit([&out](const auto& v) { out.push(cf::Json(v)); }, arg);
    return out;
}
