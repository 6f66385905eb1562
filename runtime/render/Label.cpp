/*
 * Lays out a string in lines and draws it into a texture that the label shows as a sprite.
 * initWithText and the setters store their values and call render, which gets a font from the
 * library, decodes and wraps the text, adds up glyph coverage in an 8-bit buffer and copies that
 * into a new texture. Rendering needs a current Director for file access and does nothing until
 * initWithText has set ready_.
 */
#include "runtime/render/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/base/Log.h"
#include "runtime/render/Font.h"
#include "runtime/scene/Director.h"

namespace cf {

namespace {

struct Line {
    std::vector<uint32_t> cps;
    float width = 0;
};

// Measures [b, e) as a line of its own: the last character gets no kerning towards whatever
// follows, since that will not stand beside it.
float measure(const Font& f, const std::vector<uint32_t>& cps, size_t b, size_t e, float scale) {
    float w = 0;
    for (size_t i = b; i < e; ++i) w += f.advance(cps[i], i + 1 < e ? cps[i + 1] : 0, scale);
    return w;
}

/// Splits text into lines at "\n" and, with maxWidth > 0, wraps at spaces (or mid-word when a word is
/// wider than a line). Spaces at a wrap point are dropped.
std::vector<Line> layout(const Font& f, const std::vector<uint32_t>& cps, float scale, float maxWidth) {
    std::vector<Line> lines;
    size_t start = 0;
    auto emit = [&](size_t b, size_t e) {
        Line l;
        l.cps.assign(cps.begin() + static_cast<long>(b), cps.begin() + static_cast<long>(e));
        l.width = measure(f, cps, b, e, scale);
        lines.push_back(std::move(l));
    };
    // The comparison includes the end, so empty text gives one empty line and "a\n" gives two.
    while (start <= cps.size()) {
        size_t end = start;
        while (end < cps.size() && cps[end] != '\n') ++end;
        // [start, end) is one paragraph.
        size_t b = start;
        if (maxWidth <= 0) {
            emit(b, end);
        } else {
            while (true) {
                if (measure(f, cps, b, end, scale) <= maxWidth) {
                    emit(b, end);
                    break;
                }
                // Longest prefix that fits, preferring a break at a space.
                size_t fit = b;
                float w = 0;
                while (fit < end) {
                    float a = f.advance(cps[fit], fit + 1 < end ? cps[fit + 1] : 0, scale);
                    // The first character is accepted even when it is wider than the line. Each
                    // pass therefore consumes something and the loop ends.
                    if (w + a > maxWidth && fit > b) break;
                    w += a;
                    ++fit;
                }
                size_t brk = fit;
                while (brk > b && cps[brk] != ' ') --brk;
                if (brk == b || cps[brk] != ' ') brk = fit;  // no space: break inside the word
                // Drops a run of spaces before the break. With characters 10 wide and a limit of
                // 35, "ab cd" fits up to 'c', breaks back at the space and emits "ab"; the next
                // pass emits "cd".
                size_t lineEnd = brk;
                while (lineEnd > b && cps[lineEnd - 1] == ' ') --lineEnd;
                emit(b, lineEnd);
                b = brk;
                while (b < end && cps[b] == ' ') ++b;
                // Only spaces were left after the break, so they do not make an extra empty line.
                if (b >= end) break;
            }
        }
        if (end >= cps.size()) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float size) {
    return create(text, fontName, size, Size(), TextAlignment::Left);
}

Label* Label::create(const std::string& text, const std::string& fontName, float size, const Size& dimensions,
                     TextAlignment align, VerticalTextAlignment valign) {
    auto* l = new Label();
    l->initWithText(text, fontName, size, dimensions, align, valign);
    l->autorelease();
    return l;
}

Label::~Label() = default;

bool Label::initWithText(const std::string& text, const std::string& fontName, float size,
                         const Size& dimensions, TextAlignment align, VerticalTextAlignment valign) {
    // The sprite is set up without a texture first; ready_ is set once all fields are filled, so
    // render cannot run on half-set values.
    initWithTexture(nullptr, Rect());
    text_ = text;
    fontName_ = fontName;
    size_ = size;
    dimensions_ = dimensions;
    align_ = align;
    valign_ = valign;
    ready_ = true;
    render();
    return true;
}

// As in the other setters, an equal value returns early because render lays out and draws the
// whole text again.
void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}
void Label::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    render();
}
void Label::setFontSize(float points) {
    if (points == size_) return;
    size_ = points;
    render();
}
void Label::setDimensions(const Size& box) {
    if (box == dimensions_) return;
    dimensions_ = box;
    render();
}
void Label::setHorizontalAlignment(TextAlignment a) {
    if (a == align_) return;
    align_ = a;
    render();
}
void Label::setVerticalAlignment(VerticalTextAlignment a) {
    if (a == valign_) return;
    valign_ = a;
    render();
}

void Label::render() {
    if (!ready_) return;
    // Counts passes that end without a texture too.
    ++renders_;
    Director* d = Director::current();
    std::shared_ptr<Font> font = d ? FontLibrary::shared().font(fontName_, d->getFileUtils()) : nullptr;
    // Without a font or a positive size the old texture is dropped, so stale text does not stay
    // visible, and the label keeps its box size.
    if (!font || size_ <= 0) {
        if (!font) Log::error("label: no font available for '" + fontName_ + "'");
        lines_ = 0;
        setTexture(static_cast<Texture*>(nullptr));
        setContentSize(dimensions_);
        return;
    }
    float scale = font->scaleFor(size_);
    std::vector<uint32_t> cps = decodeUtf8(text_);
    // Only the width limits the layout. Lines beyond the box height are still laid out and
    // counted, then clipped while drawing.
    std::vector<Line> lines = layout(*font, cps, scale, dimensions_.width);
    lines_ = static_cast<int>(lines.size());
    float lineH = font->lineHeight(scale);
    float textW = 0;
    for (const Line& l : lines) textW = std::max(textW, l.width);
    float textH = lineH * static_cast<float>(lines.size());
    // Rounded up so that a text width of 50.2 gets 51 pixels and keeps its last partial column.
    int w = static_cast<int>(std::ceil(dimensions_.width > 0 ? dimensions_.width : textW));
    int h = static_cast<int>(std::ceil(dimensions_.height > 0 ? dimensions_.height : textH));
    // A picture bigger than any screen is a mistake in the caller's numbers: keep it bounded.
    constexpr int kMaxSide = 4096;
    if (w > kMaxSide || h > kMaxSide) {
        Log::error(
            format("label '%s': %dx%d is too big, cut to %d", text_.substr(0, 20).c_str(), w, h, kMaxSide));
        w = std::min(w, kMaxSide);
        h = std::min(h, kMaxSide);
    }
    // Empty text still has one laid-out line, so h may be a line high; the content height is taken
    // from the box instead, 0 when it has none.
    if (text_.empty() || w <= 0 || h <= 0) {
        setTexture(static_cast<Texture*>(nullptr));
        setContentSize(
            Size(std::max(0, w), std::max(0, text_.empty() ? static_cast<int>(dimensions_.height) : h)));
        return;
    }
    std::vector<uint8_t> cover(static_cast<size_t>(w) * h, 0);
    // Text taller than its box gives a negative top: a height of 100 with 140 of text starts at
    // -20 when centred and -40 at the bottom. drawGlyph skips the rows outside.
    float top = 0;
    if (valign_ == VerticalTextAlignment::Center) top = (h - textH) * 0.5f;
    if (valign_ == VerticalTextAlignment::Bottom) top = h - textH;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        float x = 0;
        if (align_ == TextAlignment::Center) x = (w - l.width) * 0.5f;
        if (align_ == TextAlignment::Right) x = w - l.width;
        // The pen sits on the baseline, one ascent below the line's top. With top 0, ascent 12 and
        // line height 15, the third line's baseline is 42.
        float baseline = top + font->ascent(scale) + lineH * static_cast<float>(i);
        for (size_t k = 0; k < l.cps.size(); ++k) {
            uint32_t cp = l.cps[k];
            if (cp != ' ') font->drawGlyph(cp, scale, x, baseline, cover.data(), w, h);
            // Must step exactly as measure does, kerning included, or centred and right-aligned
            // lines would drift from their computed width. Spaces are not drawn but still move the
            // pen.
            x += font->advance(cp, k + 1 < l.cps.size() ? l.cps[k + 1] : 0, scale);
        }
    }
    Texture* tex = Texture::createEmpty(w, h);
    uint8_t* px = tex->mutablePixels();
    // The same coverage goes into all four channels: half-covered white is (128, 128, 128, 128)
    // with premultiplied alpha.
    for (size_t i = 0; i < cover.size(); ++i)
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = px[i * 4 + 3] = cover[i];
    setTexture(tex);
}

// The dump identifies a label by its string and sets "texture" to null.
void Label::addDumpFields(Json& out) const {
    out.set("texture", nullptr);
    out.set("text", text_);
}

}  // namespace cf
