#include "runtime/render/PropertyList.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

namespace cf {

// ---- values

PlistValue PlistValue::makeString(std::string s, Type t) {
    PlistValue v;
    v.type_ = t;
    v.text_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.type_ = Type::Dict;
    return v;
}
PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.type_ = Type::Array;
    return v;
}

namespace {

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

/// Locale-independent number parse of the whole (trimmed) text; empty text reads 0.
bool parseNumber(const std::string& raw, double& out) {
    std::string s = trim(raw);
    if (s.empty()) {
        out = 0;
        return true;
    }
    const char* b = s.data();
    const char* e = b + s.size();
    if (*b == '+') ++b;
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
#else
    // The browser build's C++ library has no floating-point from_chars; a stream in the classic locale
    // reads the same decimal texts.
    if (b == e || *b == '+' || isSpace(*b)) return false;
    std::istringstream in(std::string(b, e));
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
#endif
}

}  // namespace

double PlistValue::asDouble(double fallback) const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            return static_cast<double>(int_);
        case Type::Bool:
            return bool_ ? 1 : 0;
        case Type::String: {
            double d;
            return parseNumber(text_, d) ? d : fallback;
        }
        default:
            return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    if (type_ == Type::Integer) return int_;
    double d = asDouble(std::nan(""));
    if (std::isnan(d) || std::fabs(d) > 9e18) return fallback;
    return static_cast<int64_t>(std::llround(d));
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool:
            return bool_;
        case Type::Integer:
            return int_ != 0;
        case Type::Real:
            return real_ != 0;
        case Type::String: {
            std::string s = trim(text_);
            if (s == "true" || s == "TRUE" || s == "True" || s == "yes" || s == "YES") return true;
            if (s.empty() || s == "false" || s == "FALSE" || s == "False" || s == "no" || s == "NO")
                return false;
            double d;
            return parseNumber(s, d) ? d != 0 : fallback;
        }
        default:
            return fallback;
    }
}

std::string PlistValue::asString() const {
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data:
            return text_;
        case Type::Integer:
            return std::to_string(int_);
        case Type::Real: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", real_);
            return buf;
        }
        case Type::Bool:
            return bool_ ? "true" : "false";
        default:
            return "";
    }
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue null;
    for (const auto& [k, v] : dict_)
        if (k == key) return v;
    return null;
}

bool PlistValue::has(const std::string& key) const {
    for (const auto& kv : dict_)
        if (kv.first == key) return true;
    return false;
}

void PlistValue::set(const std::string& key, PlistValue v) {
    for (auto& kv : dict_)
        if (kv.first == key) {
            kv.second = std::move(v);
            return;
        }
    dict_.emplace_back(key, std::move(v));
}

const PlistValue& PlistValue::at(size_t i) const {
    static const PlistValue null;
    return i < array_.size() ? array_[i] : null;
}

// ---- base64

bool decodeBase64(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+' || ch == '-')
            v = 62;
        else if (ch == '/' || ch == '_')
            v = 63;
        else if (ch == '=') {
            padding = true;
            continue;
        } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')
            continue;
        else
            return false;
        if (padding) return false;  // data after the padding
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// ---- XML parsing

namespace {

class Parser {
  public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool run(PlistValue& out, std::string& error) {
        if (s_.compare(0, 8, "bplist00") == 0) return fail(error, "binary property lists are not supported");
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        skipMisc();
        if (pos_ >= s_.size()) return fail(error, "empty document");
        std::string tag;
        bool selfClosing = false;
        size_t save = pos_, saveLine = line_;
        if (!readTag(tag, selfClosing, error)) return false;
        bool wrapped = tag == "plist";
        if (wrapped) {
            if (selfClosing) return fail(error, "empty <plist>");
            skipMisc();
            if (peekClose("plist")) return fail(error, "empty <plist>");
        } else {
            pos_ = save;
            line_ = saveLine;
        }
        if (!parseValue(out, error, 0)) return false;
        skipMisc();
        if (wrapped) {
            if (!expectClose("plist", error)) return false;
            skipMisc();
        }
        if (pos_ < s_.size()) return fail(error, "unexpected content after the root value");
        return true;
    }

  private:
    bool fail(std::string& error, const std::string& what) {
        error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    void advance(size_t n) {
        for (size_t i = 0; i < n && pos_ < s_.size(); ++i, ++pos_)
            if (s_[pos_] == '\n') ++line_;
    }

    bool startsWith(const char* p) const { return s_.compare(pos_, std::strlen(p), p) == 0; }

    /// Skips whitespace, comments, processing instructions and DOCTYPE declarations.
    void skipMisc() {
        for (;;) {
            while (pos_ < s_.size() && isSpace(s_[pos_])) advance(1);
            if (startsWith("<!--")) {
                size_t e = s_.find("-->", pos_ + 4);
                advance(e == std::string::npos ? s_.size() - pos_ : e + 3 - pos_);
            } else if (startsWith("<?")) {
                size_t e = s_.find("?>", pos_ + 2);
                advance(e == std::string::npos ? s_.size() - pos_ : e + 2 - pos_);
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                // The DOCTYPE is skipped, never fetched; an internal subset in brackets is skipped too.
                int depth = 0;
                while (pos_ < s_.size()) {
                    char c = s_[pos_];
                    advance(1);
                    if (c == '[') ++depth;
                    if (c == ']') --depth;
                    if (c == '>' && depth <= 0) break;
                }
            } else {
                return;
            }
        }
    }

    /// Reads "<name ...>" or "<name/>" at the current position.
    bool readTag(std::string& name, bool& selfClosing, std::string& error) {
        if (pos_ >= s_.size() || s_[pos_] != '<') return fail(error, "expected an element");
        size_t e = s_.find('>', pos_);
        if (e == std::string::npos) return fail(error, "unterminated tag");
        std::string inner = s_.substr(pos_ + 1, e - pos_ - 1);
        advance(e + 1 - pos_);
        if (!inner.empty() && inner[0] == '/') return fail(error, "unexpected closing tag <" + inner + ">");
        selfClosing = !inner.empty() && inner.back() == '/';
        if (selfClosing) inner.pop_back();
        size_t n = 0;
        while (n < inner.size() && !isSpace(inner[n])) ++n;
        name = inner.substr(0, n);
        if (name.empty()) return fail(error, "empty tag name");
        return true;
    }

    bool peekClose(const char* name) const { return startsWith((std::string("</") + name).c_str()); }

    bool expectClose(const std::string& name, std::string& error) {
        skipMisc();
        if (!startsWith("</")) return fail(error, "expected </" + name + ">");
        size_t e = s_.find('>', pos_);
        if (e == std::string::npos) return fail(error, "unterminated closing tag");
        std::string got = trim(s_.substr(pos_ + 2, e - pos_ - 2));
        if (got != name) return fail(error, "expected </" + name + ">, found </" + got + ">");
        advance(e + 1 - pos_);
        return true;
    }

    /// Text up to the next '<' that is not a CDATA section, with entities decoded.
    bool readText(std::string& out, std::string& error) {
        out.clear();
        while (pos_ < s_.size()) {
            if (startsWith("<![CDATA[")) {
                size_t e = s_.find("]]>", pos_ + 9);
                if (e == std::string::npos) return fail(error, "unterminated CDATA section");
                out.append(s_, pos_ + 9, e - pos_ - 9);
                advance(e + 3 - pos_);
                continue;
            }
            if (startsWith("<!--")) {
                size_t e = s_.find("-->", pos_ + 4);
                if (e == std::string::npos) return fail(error, "unterminated comment");
                advance(e + 3 - pos_);
                continue;
            }
            char c = s_[pos_];
            if (c == '<') return true;
            if (c == '&') {
                size_t e = s_.find(';', pos_);
                if (e == std::string::npos || e - pos_ > 12) return fail(error, "bad character reference");
                std::string ent = s_.substr(pos_ + 1, e - pos_ - 1);
                if (!appendEntity(ent, out)) return fail(error, "unknown entity &" + ent + ";");
                advance(e + 1 - pos_);
                continue;
            }
            out.push_back(c);
            advance(1);
        }
        return fail(error, "unexpected end of document");
    }

    static bool appendEntity(const std::string& ent, std::string& out) {
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            unsigned long cp = 0;
            const char* b = ent.data() + 1;
            const char* e = ent.data() + ent.size();
            int base = 10;
            if (*b == 'x' || *b == 'X') {
                ++b;
                base = 16;
            }
            auto r = std::from_chars(b, e, cp, base);
            if (r.ec != std::errc() || r.ptr != e || b == e || cp > 0x10FFFF || cp == 0) return false;
            // UTF-8 encode.
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        } else {
            return false;
        }
        return true;
    }

    /// The text content of a simple element whose opening tag was just read.
    bool simpleContent(const std::string& tag, bool selfClosing, std::string& text, std::string& error) {
        text.clear();
        if (selfClosing) return true;
        if (!readText(text, error)) return false;
        return expectClose(tag, error);
    }

    bool parseValue(PlistValue& out, std::string& error, int depth) {
        if (depth > 200) return fail(error, "nesting too deep");
        skipMisc();
        if (pos_ >= s_.size()) return fail(error, "unexpected end of document");
        if (startsWith("</")) {
            size_t e = s_.find('>', pos_);
            return fail(error, "expected a value, found " +
                                   s_.substr(pos_, e == std::string::npos ? 10 : e + 1 - pos_));
        }
        std::string tag, text;
        bool sc = false;
        if (!readTag(tag, sc, error)) return false;
        if (tag == "dict") {
            out = PlistValue::makeDict();
            if (sc) return true;
            for (;;) {
                skipMisc();
                if (peekClose("dict")) return expectClose("dict", error);
                if (pos_ >= s_.size()) return fail(error, "unexpected end of document inside <dict>");
                if (startsWith("</")) return expectClose("dict", error);
                std::string ktag;
                bool ksc = false;
                size_t at = line_;
                if (!readTag(ktag, ksc, error)) return false;
                if (ktag != "key") {
                    line_ = at;
                    return fail(error, "expected <key> in <dict>, found <" + ktag + ">");
                }
                std::string key;
                if (!simpleContent("key", ksc, key, error)) return false;
                skipMisc();
                if (peekClose("dict")) return fail(error, "key '" + key + "' has no value");
                PlistValue v;
                if (!parseValue(v, error, depth + 1)) return false;
                out.set(key, std::move(v));
            }
        }
        if (tag == "array") {
            out = PlistValue::makeArray();
            if (sc) return true;
            for (;;) {
                skipMisc();
                if (peekClose("array")) return expectClose("array", error);
                if (startsWith("</")) return expectClose("array", error);
                PlistValue v;
                if (!parseValue(v, error, depth + 1)) return false;
                out.push(std::move(v));
            }
        }
        if (tag == "true" || tag == "false") {
            if (!simpleContent(tag, sc, text, error)) return false;
            out = PlistValue::makeBool(tag == "true");
            return true;
        }
        if (tag == "string" || tag == "date") {
            if (!simpleContent(tag, sc, text, error)) return false;
            out = PlistValue::makeString(text,
                                         tag == "date" ? PlistValue::Type::Date : PlistValue::Type::String);
            return true;
        }
        if (tag == "integer" || tag == "real") {
            size_t at = line_;
            if (!simpleContent(tag, sc, text, error)) return false;
            double d;
            if (!parseNumber(text, d)) {
                line_ = at;
                return fail(error, "bad number '" + trim(text) + "' in <" + tag + ">");
            }
            if (tag == "integer" && std::fabs(d) < 9e18 && d == std::floor(d))
                out = PlistValue::makeInteger(static_cast<int64_t>(d));
            else
                out = PlistValue::makeReal(d);  // writers put fractions in <integer> too
            return true;
        }
        if (tag == "data") {
            if (!simpleContent(tag, sc, text, error)) return false;
            std::string bytes;
            if (!decodeBase64(text, bytes)) return fail(error, "bad base64 in <data>");
            out = PlistValue::makeString(std::move(bytes), PlistValue::Type::Data);
            return true;
        }
        return fail(error, "unknown element <" + tag + ">");
    }

    const std::string& s_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

}  // namespace

bool parsePropertyList(const std::string& text, PlistValue& out, std::string& error) {
    PlistValue v;
    Parser p(text);
    if (!p.run(v, error)) {
        out = PlistValue();
        return false;
    }
    out = std::move(v);
    error.clear();
    return true;
}

}  // namespace cf
