/*
 * Opens TrueType data through FreeType, finds faces by name, and decodes UTF-8 for text layout. A
 * name goes through the font table to a file, loadFile reads the bytes, and fromBytes turns them
 * into a face that is cached by file and shared between callers. Callers get a scale from scaleFor
 * and pass it to the metric and drawing methods. advance and drawGlyph load into the face's single
 * glyph slot, so a glyph's metrics or bitmap must be used before the next load.
 */
#include "runtime/render/Font.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"
#include "runtime/render/Image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace cf {

namespace {
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontTable = "fonttable.txt";

std::string freetypeError(FT_Error e) {
    const char* text = FT_Error_String(e);
    return text ? text : "FreeType error " + std::to_string(e);
}
}  // namespace

// FreeType checks every table it reads against the file's length, so damaged or truncated fonts are
// refused at open or give empty glyphs, never out-of-bounds reads. Each face has its own library: faces
// are few and this keeps them independent.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int unitsPerEm = 0;
    int ascent = 0, descent = 0, lineGap = 0;
    FT_F26Dot6 size = 0;  // the char size last set, 26.6 pixels
    // The face goes first because closing the library also destroys the faces it still owns.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Defined here, where Impl is complete, as unique_ptr needs that to delete it. impl_ is declared
// after bytes_ and so destroyed before it, which closes the face while its data still exists.
Font::~Font() = default;

std::shared_ptr<Font> Font::fromBytes(std::string bytes, std::string& error) {
    std::shared_ptr<Font> f(new Font());
    f->bytes_ = std::move(bytes);
    f->impl_ = std::make_unique<Impl>();
    Impl& im = *f->impl_;
    if (f->bytes_.size() < 12) {
        error = "too short for a font";
        return nullptr;
    }
    if (FT_Error e = FT_Init_FreeType(&im.library)) {
        error = "cannot start the font reader: " + freetypeError(e);
        return nullptr;
    }
    // FreeType does not copy this memory: bytes_ must stay unchanged for as long as the face is
    // open.
    FT_Error e = FT_New_Memory_Face(im.library, reinterpret_cast<const FT_Byte*>(f->bytes_.data()),
                                    static_cast<FT_Long>(f->bytes_.size()), 0, &im.face);
    if (e) {
        error = "not a usable font (" + freetypeError(e) + ")";
        return nullptr;
    }
    // The em size is the divisor in scaleFor, so a zero must not get past this point.
    if (!FT_IS_SCALABLE(im.face) || im.face->units_per_EM == 0) {
        error = "not a scalable font";
        return nullptr;
    }
    im.unitsPerEm = im.face->units_per_EM;
    im.ascent = im.face->ascender;
    im.descent = im.face->descender;
    // FreeType's height is the full line distance, so the gap is what remains after ascent and
    // descent. With ascender 1900, descender -500 and height 2500 the gap is 100; a height of 2300
    // would give -100 and is raised to 0.
    im.lineGap = std::max(0, im.face->height - (im.face->ascender - im.face->descender));
    return f;
}

// For example, 16 points with 2048 units per em give 0.0078125 pixels per unit.
float Font::scaleFor(float points) const {
    return points / static_cast<float>(impl_->unitsPerEm);
}
float Font::ascent(float scale) const {
    return impl_->ascent * scale;
}
float Font::descent(float scale) const {
    return impl_->descent * scale;
}
float Font::lineHeight(float scale) const {
    // Descent is negative, so subtracting it adds its depth: 1900 + 500 + 100 = 2500 units.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * scale;
}

float Font::advance(uint32_t cp, uint32_t next, float scale) const {
    FT_Face face = impl_->face;
    FT_UInt glyph = FT_Get_Char_Index(face, cp);
    float a = 0;
    // Unscaled loading gives font units whatever size drawGlyph last set, so measuring does not
    // disturb the cached size. A glyph that fails to load counts as zero wide.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        a = static_cast<float>(face->glyph->metrics.horiAdvance) * scale;
    if (next && FT_HAS_KERNING(face)) {
        FT_Vector kern{0, 0};
        if (FT_Get_Kerning(face, glyph, FT_Get_Char_Index(face, next), FT_KERNING_UNSCALED, &kern) == 0)
            a += static_cast<float>(kern.x) * scale;
    }
    return a;
}

void Font::drawGlyph(uint32_t cp, float scale, float x, float y, uint8_t* buf, int width, int height) const {
    // Written as a negated comparison so that a NaN scale is refused as well.
    if (!(scale > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    FT_Face face = impl_->face;
    double pixelsPerEm = static_cast<double>(scale) * impl_->unitsPerEm;
    if (pixelsPerEm > 4096) return;
    // Multiplying the scale by the em size gives back the pixel size, here in 64ths: 16 pixels
    // become 1024. Sizes that round to 0 draw nothing.
    auto size = static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64));
    if (size < 1) return;
    if (size != impl_->size) {
        // At 72 dpi a point is one pixel, so the size passes through unchanged. It is remembered
        // only on success, so a failed size is tried again on the next call.
        if (FT_Set_Char_Size(face, 0, size, 72, 72)) return;
        impl_->size = size;
    }
    // The pen's fraction of a pixel shifts the outline before it is rendered (FreeType's y points up).
    float fx = x - std::floor(x), fy = y - std::floor(y);
    // A pen at (10.25, 20.5) gives a shift of (16, -32) in 64ths; the whole pixels (10, 20) are
    // added when the bitmap is placed.
    FT_Vector shift{static_cast<FT_Pos>(std::lround(fx * 64)), static_cast<FT_Pos>(-std::lround(fy * 64))};
    FT_Set_Transform(face, nullptr, &shift);
    FT_Error e = FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL);
    // The transform stays with the shared face, so it is cleared before the error check and cannot
    // leak into later loads.
    FT_Set_Transform(face, nullptr, nullptr);
    if (e) return;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0 || !bm.buffer) return;
    int gw = static_cast<int>(bm.width), gh = static_cast<int>(bm.rows);
    int ox = static_cast<int>(std::floor(x)) + face->glyph->bitmap_left;
    // bitmap_top counts rows upwards from the baseline while buffer rows grow downwards, hence the
    // subtraction: baseline row 20 with a top of 12 starts at row 8.
    int oy = static_cast<int>(std::floor(y)) - face->glyph->bitmap_top;
    for (int r = 0; r < gh; ++r) {
        int ty = oy + r;
        if (ty < 0 || ty >= height) continue;
        // A negative pitch means the bottom row is stored first, so the rows are taken from the
        // far end to keep r counting from the top.
        const uint8_t* src = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch
                                           : bm.buffer + static_cast<ptrdiff_t>(gh - 1 - r) * -bm.pitch;
        for (int c = 0; c < gw; ++c) {
            int tx = ox + c;
            if (tx < 0 || tx >= width) continue;
            uint8_t& d = buf[static_cast<size_t>(ty) * width + tx];
            // The sum is made in int, so 200 + 100 is capped at 255 instead of wrapping to 44.
            d = static_cast<uint8_t>(std::min(255, d + src[c]));
        }
    }
}

// ---- library

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

// Fonts still held by callers stay alive through their shared_ptr. Names already reported may be
// logged again.
void FontLibrary::reset() {
    tableLoaded_ = false;
    table_.clear();
    firstFile_.clear();
    faces_.clear();
    reported_.clear();
}

void FontLibrary::loadTable(FileUtils& files) {
    // Set before reading, so a missing or unreadable table is not tried again until reset.
    tableLoaded_ = true;
    std::string text;
    if (!files.exists(kFontTable)) {
        Log::error("font table fonttable.txt is missing: labels use the system font");
        return;
    }
    if (!files.readAsset(kFontTable, text)) return;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        // The name and the file must both be non-empty. The npos test comes first because npos + 1
        // would wrap to 0.
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) {
            Log::error(format("fonttable.txt line %d: expected NAME<TAB>file, ignored", n));
            continue;
        }
        std::string name = line.substr(0, tab), file = line.substr(tab + 1);
        if (firstFile_.empty()) firstFile_ = file;
        // emplace keeps the first entry for a repeated name, while firstFile_ keeps the file of
        // the first valid line as the general fallback.
        table_.emplace(name, file);
    }
}

const std::map<std::string, std::string>& FontLibrary::table(FileUtils& files) {
    if (!tableLoaded_) loadTable(files);
    return table_;
}

std::shared_ptr<Font> FontLibrary::loadFile(const std::string& file, FileUtils& files, bool systemPath) {
    auto it = faces_.find(file);
    // A null entry is also a hit, so a file that failed is not read again before reset.
    if (it != faces_.end()) return it->second;
    std::string bytes, error;
    bool read = systemPath ? readFileBytes(file, bytes) : files.readAsset(file, bytes);
    std::shared_ptr<Font> f;
    if (read) {
        f = Font::fromBytes(std::move(bytes), error);
        if (!f) Log::error("font " + clipped(file) + ": " + error);
    }
    faces_[file] = f;  // failures are remembered too: logged once
    return f;
}

// Tries the table, then the name itself as a font file, then the first table font, then the system
// font. A listed name whose file cannot be loaded takes the same fallbacks as an unknown one.
std::shared_ptr<Font> FontLibrary::font(const std::string& name, FileUtils& files) {
    if (!tableLoaded_) loadTable(files);
    auto it = table_.find(name);
    if (it != table_.end()) {
        if (auto f = loadFile(it->second, files, false)) return f;
    } else if (name.size() > 4 && (name.ends_with(".ttf") || name.ends_with(".otf")) && files.exists(name)) {
        if (auto f = loadFile(name, files, false)) return f;
    }
    // insert reports true only the first time a name is added, which limits the log to one line
    // per name.
    if (reported_.insert(name).second)
        Log::error("font '" + clipped(name) + "' is not in the font table: using " +
                   (firstFile_.empty() ? std::string("DejaVu Sans") : firstFile_));
    if (!firstFile_.empty())
        if (auto f = loadFile(firstFile_, files, false)) return f;
    return loadFile(kSystemFont, files, true);
}

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned c = s[i];
        // The lead byte's high bits give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // stray continuation byte matches no pattern and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, and each following byte adds six more: C3 A9 gives
        // 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by len. It refuses overlong forms
        // such as C0 80, which would decode to 0.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a good character after it survives: C3 41 becomes
            // U+FFFD followed by 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace cf
