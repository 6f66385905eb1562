// libFuzzer entry for the property-list reader: any bytes must parse or fail cleanly, and a parsed tree
// must be safe to walk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/render/PropertyList.h"

namespace {
void walk(const cf::PlistValue& v, int depth) {
    if (depth > 300) __builtin_trap();  // the reader caps nesting well below this
    (void)v.asDouble();
    (void)v.asBool();
    (void)v.asString();
    for (const auto& kv : v.entries()) walk(kv.second, depth + 1);
    for (const auto& item : v.items()) walk(item, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    cf::PlistValue v;
    std::string error;
    if (cf::parsePropertyList(text, v, error)) {
        walk(v, 0);
    } else if (error.empty()) {
        __builtin_trap();  // a failure always says why
    }
    std::string bytes;
    (void)cf::decodeBase64(text, bytes);
    return 0;
}
