// TrueType fonts by name: the asset pack's font table ("fonttable.txt", lines NAME<TAB>file.ttf) maps the
// names the game uses to font files. Faces are loaded once and shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cf {

class FileUtils;

/// One TrueType face.
class Font {
  public:
    /// Parses TrueType bytes; nullptr and `error` when they are not a usable font.
    static std::shared_ptr<Font> fromBytes(std::string bytes, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Pixels per font unit for a size in points (1 point = 1 design pixel; the size is the em height).
    float scaleFor(float points) const;
    /// Ascent (above the baseline, positive) and descent (below, negative) in pixels at a scale.
    float ascent(float scale) const;
    float descent(float scale) const;
    /// Baseline-to-baseline distance in pixels at a scale.
    float lineHeight(float scale) const;
    /// Advance of a code point plus the kerning towards `next` (0 for none), in pixels.
    float advance(uint32_t cp, uint32_t next, float scale) const;
    /// Draws a glyph's coverage into an 8-bit buffer (width x height, row 0 at the top) with its origin
    /// (pen position on the baseline) at (x, y); coverage adds up, saturating at 255.
    void drawGlyph(uint32_t cp, float scale, float x, float y, uint8_t* buf, int width, int height) const;

  private:
    Font() = default;
    struct Impl;
    std::string bytes_;
    std::unique_ptr<Impl> impl_;
};

/// The font table and the loaded faces. One per program; tests reset it.
class FontLibrary {
  public:
    static FontLibrary& shared();
    /// Forgets the table and every loaded face (the table is read again on next use).
    void reset();
    /// The face for a font name (a table name or a font file name), read through `files`. A name that is
    /// missing from the table falls back to the table's first font, or to the system DejaVu Sans, with one
    /// log line per name. nullptr only when no font at all can be loaded.
    std::shared_ptr<Font> font(const std::string& name, FileUtils& files);
    /// The table as read (name -> file).
    const std::map<std::string, std::string>& table(FileUtils& files);

  private:
    void loadTable(FileUtils& files);
    std::shared_ptr<Font> loadFile(const std::string& file, FileUtils& files, bool systemPath);

    bool tableLoaded_ = false;
    std::map<std::string, std::string> table_;
    std::string firstFile_;
    std::map<std::string, std::shared_ptr<Font>> faces_;  // by file
    std::set<std::string> reported_;
};

/// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace cf
