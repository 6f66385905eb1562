// A line or box of text drawn with a TrueType font from the font table.
//
// The text is rendered into the label's own texture (white coverage, premultiplied) and tinted with the
// node colour, so colour and opacity changes cost nothing; the texture is rebuilt only when the text,
// font, size or box change. Without a box the label is as big as its text; with one (width > 0) lines wrap
// at spaces (or inside a word too long for a line) and align left, centre or right; a box height of 0
// grows with the text. Line breaks ("\n") are kept. Anchor (0.5, 0.5) as a sprite.
#pragma once

#include <memory>
#include <string>

#include "runtime/scene/Sprite.h"

namespace cf {

class Font;

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

class Label : public Sprite {
  public:
    /// A label of `text` (UTF-8) in a font name of the font table at `size` points.
    static Label* create(const std::string& text, const std::string& fontName, float size);
    /// The same, laid out in a box of `dimensions` points with a horizontal alignment.
    static Label* create(const std::string& text, const std::string& fontName, float size,
                         const Size& dimensions, TextAlignment align,
                         VerticalTextAlignment valign = VerticalTextAlignment::Top);
    ~Label() override;
    bool initWithText(const std::string& text, const std::string& fontName, float size,
                      const Size& dimensions, TextAlignment align, VerticalTextAlignment valign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float points);
    float getFontSize() const { return size_; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment a);
    TextAlignment getHorizontalAlignment() const { return align_; }
    void setVerticalAlignment(VerticalTextAlignment a);
    VerticalTextAlignment getVerticalAlignment() const { return valign_; }

    /// How many times the texture has been rebuilt (tests check that unchanged settings cost nothing).
    int getRenderCount() const { return renders_; }
    /// Number of laid-out lines of the current text.
    int getLineCount() const { return lines_; }

  protected:
    void addDumpFields(Json& out) const override;

  private:
    void render();

    std::string text_;
    std::string fontName_;
    float size_ = 12;
    Size dimensions_;
    TextAlignment align_ = TextAlignment::Left;
    VerticalTextAlignment valign_ = VerticalTextAlignment::Top;
    int renders_ = 0;
    int lines_ = 0;
    bool ready_ = false;
};

}  // namespace cf
