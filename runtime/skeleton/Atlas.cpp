/*
 * Turns atlas text into pages and regions, then works out texture coordinates. parse reads line by
 * line: a line without a colon names a page or a region, and a line with one sets a field on
 * whichever was named last. Regions are collected through a draft, because the original size can
 * only be defaulted once all of a region's fields are read. Textures are loaded after the text,
 * and updateUVs runs last since it divides by the final page size. An atlas built by hand with
 * addPage and addRegion needs its own updateUVs calls once the rectangles are filled in.
 */
#include "runtime/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>

#include "runtime/base/Log.h"

namespace cf {

namespace {

// Stripping the carriage return lets files with CRLF line ends parse like those with LF.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// The result has at least one element, even for an empty string, which is why parse can read
// values[0] without a size check. Empty pieces are kept, so "1,,2" yields three values and fails a
// two-number field.
std::vector<std::string> splitValues(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The whole string must be a number: "12px" stops at 'p' and is refused. The limit of 1000000
    // either way keeps sums such as x + width well inside an int.
    if (errno != 0 || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads exactly `n` integers from a field's values; false on a wrong count or a non-number.
bool readInts(const std::vector<std::string>& values, size_t n, int* out) {
    if (values.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!parseInt(values[i], out[i])) return false;
    return true;
}

struct RegionDraft {
    AtlasRegion* region = nullptr;
    bool hasOriginal = false;
};

// Completes the region being read and empties the draft. It has to wait until the region's fields
// are over, since the size may come after other fields. Calling it with no open region does
// nothing, so a blank line followed by a name is fine.
void finishRegion(RegionDraft& draft) {
    if (!draft.region) return;
    if (!draft.hasOriginal) {
        draft.region->originalWidth = draft.region->width;
        draft.region->originalHeight = draft.region->height;
    }
    draft = RegionDraft();
}

}  // namespace

void AtlasRegion::updateUVs() {
    // Without a usable page size there is nothing to divide by, so the coordinates collapse to 0.
    if (!page || page->width <= 0 || page->height <= 0) {
        u = v = u2 = v2 = 0;
        return;
    }
    float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
    u = static_cast<float>(x) / pw;
    v = static_cast<float>(y) / ph;
    // A region stored turned by 90 degrees occupies height x width pixels of the page.
    int w = isRotated() ? height : width;
    int h = isRotated() ? width : height;
    // On a 256 x 128 page, a rotated 20 x 10 region at (64, 32) covers 10 x 20 pixels: u = 0.25,
    // u2 = 74 / 256, v = 0.25, v2 = 52 / 128.
    u2 = static_cast<float>(x + w) / pw;
    v2 = static_cast<float>(y + h) / ph;
}

AtlasPage& Atlas::addPage(std::string name) {
    pages_.push_back(std::make_unique<AtlasPage>());
    pages_.back()->name = std::move(name);
    return *pages_.back();
}

// The region keeps a pointer to the page, so the page must outlive it; pages of the same atlas do.
AtlasRegion& Atlas::addRegion(std::string name, const AtlasPage& page) {
    regions_.push_back(std::make_unique<AtlasRegion>());
    regions_.back()->name = std::move(name);
    regions_.back()->page = &page;
    return *regions_.back();
}

// A linear, case-sensitive search; with duplicate names the region added first wins.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const auto& r : regions_)
        if (r->name == name) return r.get();
    return nullptr;
}

std::shared_ptr<Atlas> Atlas::parse(const std::string& text, std::string& error,
                                    const TextureLoader& loader) {
    auto atlas = std::make_shared<Atlas>();
    AtlasPage* page = nullptr;
    RegionDraft draft;
    bool expectPage = true;
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        error = format("line %d: %s", lineNo, why.c_str());
        return nullptr;
    };
    // parseInt takes a zero byte as the end of a number, so text containing one is refused up
    // front.
    if (text.find('\0') != std::string::npos) {
        error = "not a text file";
        return nullptr;
    }
    // Using <= together with text.size() + 1 as the end mark handles a last line that has no
    // newline.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = trim(text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos));
        pos = eol == std::string::npos ? text.size() + 1 : eol + 1;
        ++lineNo;
        if (line.empty()) {
            // A blank line ends a page; the next name line starts a new one.
            finishRegion(draft);
            expectPage = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // expectPage starts true and is cleared only when a page is created, so page is never
            // null in the region branch.
            if (expectPage) {
                finishRegion(draft);
                page = &atlas->addPage(line);
                expectPage = false;
            } else {
                finishRegion(draft);
                draft.region = &atlas->addRegion(line, *page);
            }
            continue;
        }
        // Field lines before the first page name are file-header lines; they carry nothing we use.
        if (!page) continue;
        std::string key = trim(line.substr(0, colon));
        std::vector<std::string> values = splitValues(line.substr(colon + 1));
        if (expectPage) {
            // A field right after a blank line belongs to no page or region (a header between pages).
            continue;
        }
        int n[4];
        // Until the first region name, fields describe the page. The same key "size" therefore
        // means the page size here and the packed region size further down.
        if (!draft.region) {
            if (key == "size") {
                if (!readInts(values, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad page size");
                page->width = n[0];
                page->height = n[1];
            } else if (key == "filter") {
                // With two values the second one decides: "Nearest, Linear" gives linear
                // filtering. A single value stands for both.
                page->linearFilter = values.size() < 2 ? values[0] != "Nearest" : values[1] != "Nearest";
            } else if (key == "pma") {
                page->premultiplied = values[0] == "true";
            }
            continue;
        }
        AtlasRegion& r = *draft.region;
        if (key == "xy") {
            if (!readInts(values, 2, n)) return fail("bad xy of region " + r.name);
            r.x = n[0];
            r.y = n[1];
        } else if (key == "size") {
            if (!readInts(values, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad size of region " + r.name);
            r.width = n[0];
            r.height = n[1];
        } else if (key == "bounds") {
            // Position and size in one line; x and y may be negative, the size may not.
            if (!readInts(values, 4, n) || n[2] < 0 || n[3] < 0)
                return fail("bad bounds of region " + r.name);
            r.x = n[0];
            r.y = n[1];
            r.width = n[2];
            r.height = n[3];
        } else if (key == "orig") {
            if (!readInts(values, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad orig of region " + r.name);
            r.originalWidth = n[0];
            r.originalHeight = n[1];
            // Stops finishRegion from overwriting the given size with the packed one.
            draft.hasOriginal = true;
        } else if (key == "offset") {
            if (!readInts(values, 2, n)) return fail("bad offset of region " + r.name);
            r.offsetX = n[0];
            r.offsetY = n[1];
        } else if (key == "offsets") {
            if (!readInts(values, 4, n) || n[2] < 0 || n[3] < 0)
                return fail("bad offsets of region " + r.name);
            r.offsetX = n[0];
            r.offsetY = n[1];
            r.originalWidth = n[2];
            r.originalHeight = n[3];
            draft.hasOriginal = true;
        } else if (key == "rotate") {
            // Accepts a flag or an angle: "true" and "90" both store 90.
            if (values[0] == "true")
                r.degrees = 90;
            else if (values[0] == "false")
                r.degrees = 0;
            else if (!parseInt(values[0], r.degrees))
                return fail("bad rotate of region " + r.name);
        } else if (key == "index") {
            if (!parseInt(values[0], r.index)) return fail("bad index of region " + r.name);
        }
        // split, pad and any other name: ints pairs are not needed for skeletons.
    }
    // The text may end without a blank line, so the last region is still open here.
    finishRegion(draft);
    for (auto& p : atlas->pages_) {
        if (loader) p->texture = loader(*p);
        // The real image size wins over the size line: texture coordinates must match the pixels drawn.
        if (p->texture) {
            p->width = p->texture->getWidth();
            p->height = p->texture->getHeight();
        }
    }
    // Must follow the loop above, which can still change the page sizes.
    for (auto& r : atlas->regions_) r->updateUVs();
    return atlas;
}

}  // namespace cf
