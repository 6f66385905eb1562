// Reader for XML property lists (the particle files and the game's string table): a small value tree of
// dict / array / string / integer / real / bool / data / date values.
//
// Reading is lenient where writers are known to be sloppy (numbers in the wrong tag, booleans as numbers or
// strings, empty numbers, BOM, comments, DOCTYPE, CRLF) and strict about structure: a malformed document
// gives an error naming the line, and no partial tree.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cf {

class PlistValue {
  public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool, Data, Date };

    PlistValue() = default;
    static PlistValue makeString(std::string s, Type t = Type::String);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    /// Number from a real, integer, bool or numeric string (locale-independent); `fallback` otherwise.
    double asDouble(double fallback = 0) const;
    /// As asDouble, rounded to the nearest integer.
    int64_t asInt(int64_t fallback = 0) const;
    /// true / false from <true/>/<false/>, numbers (non-zero) and strings ("true", "yes", non-zero numbers).
    bool asBool(bool fallback = false) const;
    /// Text of a string, date or key-like value; numbers are formatted; "" for containers.
    std::string asString() const;
    /// The decoded bytes of a <data> value (base64 text of strings is not decoded here).
    const std::string& bytes() const { return text_; }

    // ---- dictionaries (key order of the file is kept)
    /// The value for a key, or a static null value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return dict_; }
    void set(const std::string& key, PlistValue v);

    // ---- arrays
    const std::vector<PlistValue>& items() const { return array_; }
    const PlistValue& at(size_t i) const;
    size_t size() const { return type_ == Type::Dict ? dict_.size() : array_.size(); }
    void push(PlistValue v) { array_.push_back(std::move(v)); }

    static PlistValue makeDict();
    static PlistValue makeArray();

  private:
    Type type_ = Type::Null;
    std::string text_;  // string, date, data bytes
    double real_ = 0;
    int64_t int_ = 0;
    bool bool_ = false;
    std::vector<std::pair<std::string, PlistValue>> dict_;
    std::vector<PlistValue> array_;
};

/// Parses XML property-list text. On success fills `out` and returns true; on failure returns false with
/// `error` like "line 12: expected </dict>, found </array>".
bool parsePropertyList(const std::string& text, PlistValue& out, std::string& error);

/// Decodes base64 text (whitespace skipped). False on a character outside the alphabet.
bool decodeBase64(const std::string& text, std::string& out);

}  // namespace cf
