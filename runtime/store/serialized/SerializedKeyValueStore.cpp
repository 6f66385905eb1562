/*
 * Reads the slot once, in the constructor, into a map that answers the later reads. Setters go
 * through write, which changes the map and raises dirty_; flush turns the whole map into text with
 * serialize and lowers dirty_ only once the slot has accepted it. parse mirrors serialize, so a
 * change to the line format or the key encoding has to be made on both sides. There is no locking,
 * so calls from several threads need ordering from outside.
 */
#include "runtime/store/serialized/SerializedKeyValueStore.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "runtime/base/Log.h"

namespace cf {

namespace {

// parse compares the first line with this exactly, so after a change here texts saved earlier
// count as unreadable.
constexpr const char* kHeader = "campfire-settings 1";

bool plainKeyByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

std::string encodeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    if (key.empty()) return "%";  // a lone '%' is no encoded byte: it stands for the empty key
    std::string out;
    // Unsigned, so that a byte above 0x7F still gives table indexes from 0 to 15: 0xC3 becomes
    // "%C3".
    for (unsigned char c : key) {
        if (plainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decodeKey(const std::string& text, std::string& out) {
    out.clear();
    if (text == "%") return true;
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must be present: "%4" fails here, while "%41" passes and gives 4 * 16 +
            // 1 = 65, the letter A.
            if (i + 2 >= text.size()) return false;
            int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (plainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

/// A whole decimal 32-bit integer: optional '-', digits, nothing else.
bool parseInt(const std::string& text, int& out) {
    // Eleven characters fit the longest valid value, "-2147483648", and keep strtoll far from its
    // own overflow; "9999999999" gets through here and fails the range check below.
    if (text.empty() || text.size() > 11) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

SerializedKeyValueStore::SerializedKeyValueStore(Slot slot) : slot_(std::move(slot)) {
    std::optional<std::string> text = slot_.load ? slot_.load() : std::nullopt;
    if (!text) return;  // a first run: nothing stored yet
    std::string error;
    if (parse(*text, values_, error)) return;
    // parse fills the map as it goes, so entries read before the bad line have to be dropped.
    values_.clear();
    std::string aside = slot_.setAside ? slot_.setAside(*text) : "";
    Log::error(format(
        "settings store: \"%s\" is unreadable (%s); %s, starting fresh", slot_.name.c_str(), error.c_str(),
        aside.empty() ? "it could not be kept aside" : ("kept aside as \"" + aside + "\"").c_str()));
    // The slot still holds the unreadable text: the first flush replaces it, even with nothing set.
    dirty_ = true;
}

SerializedKeyValueStore::~SerializedKeyValueStore() {
    flush();
}

int SerializedKeyValueStore::getInteger(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
}

void SerializedKeyValueStore::write(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Kind counts too: setBool(true) over a stored integer 1 is a change, since its line goes from
    // "i" to "b".
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    dirty_ = true;
}

void SerializedKeyValueStore::flush() {
    if (!dirty_) return;
    if (slot_.save && slot_.save(serialize(values_))) {
        dirty_ = false;
        return;
    }
    Log::error(
        format("settings store: cannot save \"%s\"; the settings are kept for this run and saved at the "
               "next flush",
               slot_.name.c_str()));
}

std::string SerializedKeyValueStore::serialize(const Values& values) {
    std::string out = kHeader;
    out += '\n';
    // The map is sorted by key, so equal settings always give the same text.
    for (const auto& [key, v] : values) {
        out += v.isBool ? "b " : "i ";
        out += encodeKey(key);
        out += ' ';
        out += std::to_string(v.value);
        out += '\n';
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

bool SerializedKeyValueStore::parse(const std::string& text, Values& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        error = "not a settings text";
        return false;
    }
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream fields(line);
        std::string kind, key, value, extra;
        fields >> kind >> key;
        if (kind == "end") {
            int count = 0;
            // The count exposes a cut inside this line: with 12 entries, "end 12" torn to "end 1"
            // does not match.
            if (!parseInt(key, count) || (fields >> extra) || count != static_cast<int>(out.size())) {
                error = format("line %d: the closing count does not match", lineNo);
                return false;
            }
            if (in.peek() != std::char_traits<char>::eof()) {
                error = format("line %d: text after the end", lineNo + 1);
                return false;
            }
            return true;
        }
        fields >> value;
        std::string name;
        int v = 0;
        // A missing field stays empty and is refused by decodeKey or parseInt, which covers blank
        // lines. The duplicate test uses the decoded name, because "A" and "%41" are the same key.
        if ((kind != "i" && kind != "b") || !decodeKey(key, name) || !parseInt(value, v) ||
            (fields >> extra) || (kind == "b" && v != 0 && v != 1) || out.count(name)) {
            error = format("line %d is not a setting", lineNo);
            return false;
        }
        out[name] = Value{kind == "b", v};
    }
    error = "the text ends before its closing line";
    return false;
}

}  // namespace cf
