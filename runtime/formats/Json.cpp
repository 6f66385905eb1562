/*
 * Builds JSON values in memory and writes them as compact text. A value's kind decides which of
 * its fields is written; dumpTo walks arrays and objects recursively, appending to one shared
 * string. Keys and string values both pass through appendJsonString, which escapes them and
 * replaces malformed UTF-8.
 */
#include "runtime/formats/Json.h"

#include <cmath>
#include <cstdio>

namespace cf {

// Pairs are appended without the key lookup that set() does, so the keys given here must be
// distinct.
Json::Json(std::initializer_list<std::pair<std::string, Json>> members) : kind_(Kind::Object) {
    for (const auto& m : members) members_.push_back(m);
}

Json& Json::push(Json v) {
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    items_.push_back(std::move(v));
    return *this;
}

Json& Json::set(const std::string& key, Json v) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    // A linear search keeps insertion order; a replaced member stays at its old position.
    for (auto& m : members_) {
        if (m.first == key) {
            m.second = std::move(v);
            return *this;
        }
    }
    members_.emplace_back(key, std::move(v));
    return *this;
}

// The pointer refers into members_, so adding a member to this object may invalidate it.
const Json* Json::find(const std::string& key) const {
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

namespace {
/// Length of the well-formed UTF-8 sequence at `i` (1 to 4), or 0 when the bytes there are not one
/// (stray continuation bytes, overlong forms, surrogates, values past U+10FFFF, a cut sequence).
size_t utf8Length(const std::string& s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = b(i);
    // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3,
    // 11110xxx 4. A continuation byte, 10xxxxxx, matches none and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length. The bytes C0 AF decode to
    // 0x2F, below 0x80, so they are rejected as overlong.
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

size_t utf8Boundary(const std::string& s, size_t maxBytes) {
    // Besides the short cut, this guarantees that s[i] below is a byte of the string.
    if (maxBytes >= s.size()) return s.size();
    // In "a" followed by C3 A9, a cut at 2 lands on A9, steps back to C3 at 1 and keeps just the
    // "a". Three steps are enough, as a character has at most three continuation bytes.
    size_t i = maxBytes;
    // Step back over continuation bytes to the start of the character that straddles the cut.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && maxBytes - i < 3) --i;
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) return maxBytes;  // not UTF-8 there anyway
    return i;
}

void appendJsonString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (size_t i = 0; i < s.size(); ++i) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and break the
        // range tests below.
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Every line stays valid UTF-8: a byte that does not start a well-formed character is
            // written as U+FFFD.
            size_t len = utf8Length(s, i);
            // Only the one bad byte is consumed, so scanning resumes at the next byte and a valid
            // character after it survives.
            if (len == 0) {
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s, i, len);
                // The loop's own ++i accounts for the last byte of the character.
                i += len - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void Json::dumpTo(std::string& out) const {
    switch (kind_) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += b_ ? "true" : "false";
            break;
        case Kind::Int:
            out += std::to_string(i_);
            break;
        case Kind::Double: {
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(d_)) {
                out += "null";
                break;
            }
            // Round to 4 decimals so dumps stay readable and stable across float noise.
            double r = std::round(d_ * 10000.0) / 10000.0;
            if (r == 0) r = 0;  // no "-0"
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.4f", r);
            // Trailing zeros go first, then a bare point: 1.5 goes from "1.5000" to "1.5", and 2
            // from "2.0000" through "2." to "2", the same text as an Int.
            std::string t(buf);
            while (!t.empty() && t.back() == '0') t.pop_back();
            if (!t.empty() && t.back() == '.') t.pop_back();
            out += t;
            break;
        }
        case Kind::String:
            appendJsonString(out, s_);
            break;
        case Kind::Array: {
            out.push_back('[');
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out.push_back(',');
                items_[i].dumpTo(out);
            }
            out.push_back(']');
            break;
        }
        case Kind::Object: {
            out.push_back('{');
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out.push_back(',');
                appendJsonString(out, members_[i].first);
                out.push_back(':');
                members_[i].second.dumpTo(out);
            }
            out.push_back('}');
            break;
        }
    }
}

std::string Json::dump() const {
    std::string out;
    dumpTo(out);
    return out;
}

}  // namespace cf
