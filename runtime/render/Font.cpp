#include "runtime/render/Font.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"
#include "runtime/render/Image.h"

// The stb_truetype implementation lives in this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace cf {

namespace {
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontTable = "fonttable.txt";
}  // namespace

struct Font::Impl {
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::fromBytes(std::string bytes, std::string& error) {
    std::shared_ptr<Font> f(new Font());
    f->bytes_ = std::move(bytes);
    f->impl_ = std::make_unique<Impl>();
    const auto* data = reinterpret_cast<const unsigned char*>(f->bytes_.data());
    if (f->bytes_.size() < 12) {
        error = "too short for a font";
        return nullptr;
    }
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, data, offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

float Font::scaleFor(float points) const {
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, points);
}
float Font::ascent(float scale) const {
    return impl_->ascent * scale;
}
float Font::descent(float scale) const {
    return impl_->descent * scale;
}
float Font::lineHeight(float scale) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * scale;
}

float Font::advance(uint32_t cp, uint32_t next, float scale) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
    float a = adv * scale;
    if (next)
        a +=
            stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(cp), static_cast<int>(next)) * scale;
    return a;
}

void Font::drawGlyph(uint32_t cp, float scale, float x, float y, uint8_t* buf, int width, int height) const {
    float fx = x - std::floor(x), fy = y - std::floor(y);
    int ix0, iy0, ix1, iy1;
    stbtt_GetCodepointBitmapBoxSubpixel(&impl_->info, static_cast<int>(cp), scale, scale, fx, fy, &ix0, &iy0,
                                        &ix1, &iy1);
    int gw = ix1 - ix0, gh = iy1 - iy0;
    if (gw <= 0 || gh <= 0 || gw > 4096 || gh > 4096) return;
    std::vector<uint8_t> glyph(static_cast<size_t>(gw) * gh);
    stbtt_MakeCodepointBitmapSubpixel(&impl_->info, glyph.data(), gw, gh, gw, scale, scale, fx, fy,
                                      static_cast<int>(cp));
    int ox = static_cast<int>(std::floor(x)) + ix0, oy = static_cast<int>(std::floor(y)) + iy0;
    for (int r = 0; r < gh; ++r) {
        int ty = oy + r;
        if (ty < 0 || ty >= height) continue;
        for (int c = 0; c < gw; ++c) {
            int tx = ox + c;
            if (tx < 0 || tx >= width) continue;
            uint8_t& d = buf[static_cast<size_t>(ty) * width + tx];
            d = static_cast<uint8_t>(std::min(255, d + glyph[static_cast<size_t>(r) * gw + c]));
        }
    }
}

// ---- library

FontLibrary& FontLibrary::shared() {
    static FontLibrary lib;
    return lib;
}

void FontLibrary::reset() {
    tableLoaded_ = false;
    table_.clear();
    firstFile_.clear();
    faces_.clear();
    reported_.clear();
}

void FontLibrary::loadTable(FileUtils& files) {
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
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) {
            Log::error(format("fonttable.txt line %d: expected NAME<TAB>file, ignored", n));
            continue;
        }
        std::string name = line.substr(0, tab), file = line.substr(tab + 1);
        if (firstFile_.empty()) firstFile_ = file;
        table_.emplace(name, file);
    }
}

const std::map<std::string, std::string>& FontLibrary::table(FileUtils& files) {
    if (!tableLoaded_) loadTable(files);
    return table_;
}

std::shared_ptr<Font> FontLibrary::loadFile(const std::string& file, FileUtils& files, bool systemPath) {
    auto it = faces_.find(file);
    if (it != faces_.end()) return it->second;
    std::string bytes, error;
    bool read = systemPath ? readFileBytes(file, bytes) : files.readAsset(file, bytes);
    std::shared_ptr<Font> f;
    if (read) {
        f = Font::fromBytes(std::move(bytes), error);
        if (!f) Log::error("font " + file + ": " + error);
    }
    faces_[file] = f;  // failures are remembered too: logged once
    return f;
}

std::shared_ptr<Font> FontLibrary::font(const std::string& name, FileUtils& files) {
    if (!tableLoaded_) loadTable(files);
    auto it = table_.find(name);
    if (it != table_.end()) {
        if (auto f = loadFile(it->second, files, false)) return f;
    } else if (name.size() > 4 && (name.ends_with(".ttf") || name.ends_with(".otf")) && files.exists(name)) {
        if (auto f = loadFile(name, files, false)) return f;
    }
    if (reported_.insert(name).second)
        Log::error("font '" + name + "' is not in the font table: using " +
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
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace cf
