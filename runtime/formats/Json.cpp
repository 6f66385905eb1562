#include "runtime/formats/Json.h"

#include <cmath>
#include <cstdio>

namespace cf {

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
    for (auto& m : members_) {
        if (m.first == key) {
            m.second = std::move(v);
            return *this;
        }
    }
    members_.emplace_back(key, std::move(v));
    return *this;
}

const Json* Json::find(const std::string& key) const {
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

void appendJsonString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (unsigned char c : s) {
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
            if (!std::isfinite(d_)) {
                out += "null";
                break;
            }
            // Round to 4 decimals so dumps stay readable and stable across float noise.
            double r = std::round(d_ * 10000.0) / 10000.0;
            if (r == 0) r = 0;  // no "-0"
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.4f", r);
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
