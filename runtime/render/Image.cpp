#include "runtime/render/Image.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cf {

namespace {

// Pictures larger than this are refused before any pixel memory is taken: a damaged header must not be
// able to ask for gigabytes. The pack's largest picture is 1024 x 1024; this leaves room for 4096 x 4096.
constexpr uint32_t kMaxSide = 8192;
constexpr uint64_t kMaxPixels = 4096ull * 4096;

bool sizeAllowed(uint32_t w, uint32_t h, std::string& error) {
    if (w == 0 || h == 0) {
        error = "picture has no pixels";
        return false;
    }
    if (w > kMaxSide || h > kMaxSide || static_cast<uint64_t>(w) * h > kMaxPixels) {
        error = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return false;
    }
    return true;
}

bool decodePng(const std::string& bytes, Image& out, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = png.message[0] ? png.message : "cannot read PNG header";
        png_image_free(&png);
        return false;
    }
    if (!sizeAllowed(png.width, png.height, error)) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message[0] ? png.message : "cannot decode PNG";
        png_image_free(&png);
        return false;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(pixels);
    png_image_free(&png);
    return true;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

// Everything with a destructor lives outside the function that calls setjmp, so a longjmp skips no
// destructor.
bool decodeJpeg(const std::string& bytes, std::vector<uint8_t>& rgb, uint32_t& w, uint32_t& h,
                std::string& error) {
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);  // jpeg_destroy_decompress is safe on it from here on
    JpegError err;
    err.message[0] = '\0';
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    if (setjmp(err.jump)) {
        error = err.message[0] ? err.message : "cannot decode JPEG";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        error = "unsupported JPEG colour layout";
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    w = cinfo.output_width;
    h = cinfo.output_height;
    if (!sizeAllowed(w, h, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    rgb.resize(static_cast<size_t>(w) * h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

bool Image::decode(const std::string& bytes, Image& out, std::string& error) {
    out = Image();
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 8 && std::memcmp(b, kPng, 8) == 0) return decodePng(bytes, out, error);
    if (bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        std::vector<uint8_t> rgb;
        uint32_t w = 0, h = 0;
        if (!decodeJpeg(bytes, rgb, w, h, error)) return false;
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
            out.rgba[i * 4 + 0] = rgb[i * 3 + 0];
            out.rgba[i * 4 + 1] = rgb[i * 3 + 1];
            out.rgba[i * 4 + 2] = rgb[i * 3 + 2];
            out.rgba[i * 4 + 3] = 255;
        }
        return true;
    }
    error = "neither a PNG nor a JPEG picture";
    return false;
}

namespace {
[[noreturn]] void pngWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWriteWarning(png_structp, png_const_charp) {}

/// Writes the rows to an open file; false when libpng gives up. Only plain values live across the setjmp.
bool writePngRows(FILE* file, const uint8_t* rgba, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // Pictures are saved while a child plays (the tent's flag, the sketch pad, photos): a quick deflate
        // level and one row filter write a 1024 x 768 picture in about a quarter of the default's time (13
        // against 45 ms here), the file some 20% larger.
        png_set_compression_level(png, 3);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return ok;
}
}  // namespace

bool Image::savePng(const std::string& path) const {
    if (empty() || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = writePngRows(file, rgba.data(), width, height);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path.c_str());  // no half-written picture stays behind
    return ok;
}

bool readFileBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace cf
