// A small JSON value for what the runtime writes: event-log lines and node dumps.
// Objects keep their insertion order so written files read in a stable, natural order.
// (Reading JSON text is done with jansson where needed.)
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace cf {

class Json {
  public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool v) : kind_(Kind::Bool), b_(v) {}
    Json(int v) : kind_(Kind::Int), i_(v) {}
    Json(unsigned v) : kind_(Kind::Int), i_(v) {}
    Json(int64_t v) : kind_(Kind::Int), i_(v) {}
    Json(uint64_t v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}
    Json(double v) : kind_(Kind::Double), d_(v) {}
    Json(float v) : kind_(Kind::Double), d_(v) {}
    Json(const char* v) : kind_(Kind::String), s_(v) {}
    Json(std::string v) : kind_(Kind::String), s_(std::move(v)) {}
    /// An object from key/value pairs: Json({{"a", 1}, {"b", "x"}}).
    Json(std::initializer_list<std::pair<std::string, Json>> members);

    static Json array() {
        Json j;
        j.kind_ = Kind::Array;
        return j;
    }
    static Json object() {
        Json j;
        j.kind_ = Kind::Object;
        return j;
    }

    Kind kind() const { return kind_; }
    /// Appends to an array (a null value becomes an array).
    Json& push(Json v);
    /// Sets an object member (a null value becomes an object); replaces an existing key.
    Json& set(const std::string& key, Json v);
    const Json* find(const std::string& key) const;
    const std::vector<Json>& items() const { return items_; }
    const std::vector<std::pair<std::string, Json>>& members() const { return members_; }

    bool asBool() const { return b_; }
    int64_t asInt() const { return kind_ == Kind::Double ? static_cast<int64_t>(d_) : i_; }
    double asDouble() const { return kind_ == Kind::Int ? static_cast<double>(i_) : d_; }
    const std::string& asString() const { return s_; }

    /// Compact single-line text.
    std::string dump() const;
    void dumpTo(std::string& out) const;

  private:
    Kind kind_ = Kind::Null;
    bool b_ = false;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

/// Appends `s` as a JSON string; bytes that are not well-formed UTF-8 become U+FFFD.
void appendJsonString(std::string& out, const std::string& s);
/// The largest cut at or below `maxBytes` that does not split a UTF-8 character.
size_t utf8Boundary(const std::string& s, size_t maxBytes);

}  // namespace cf
