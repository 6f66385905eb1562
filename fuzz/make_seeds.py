#!/usr/bin/env python3
"""Writes the binary seed inputs of the fuzz targets (tiny PNGs, a JPEG, a TrueType font) into a directory.

The repository keeps no binary files; these seeds are made fresh by scripts/fuzz. Usage: make_seeds.py OUT
(OUT/image_fuzz/ and OUT/font_fuzz/ are created)."""
import os
import struct
import subprocess
import sys
import zlib


def png(width, height, color_type, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def paletted_png():
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes([(x + y) % 3 for x in range(5)]) for y in range(3))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 5, 3, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", bytes([255, 128, 0]))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def font():
    """A TrueType font of three glyphs (.notdef, a square for 'A', a curved triangle for 'B') with one
    kerning pair."""
    def glyph(points, flags):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        data = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
        data += struct.pack(">HH", len(points) - 1, 0)  # end point of the contour, no instructions
        data += bytes(flags)
        px = py = 0
        for x, _ in points:
            data += struct.pack(">h", x - px)
            px = x
        for _, y in points:
            data += struct.pack(">h", y - py)
            py = y
        return data + (b"\x00" if len(data) % 2 else b"")

    glyphs = [b"", glyph([(100, 0), (100, 700), (600, 700), (600, 0)], [1, 1, 1, 1]),
              glyph([(50, 0), (350, 900), (650, 0)], [1, 0, 1])]
    glyf = b"".join(glyphs)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = b"".join(struct.pack(">H", o // 2) for o in offsets)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000, 0, 0,
                       0, 0, 700, 900, 0, 8, 2, 0, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 90, 700, 0, 0, 650, 1, 0, 0, 0, 0, 0, 0,
                       0, 3)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 3, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = struct.pack(">HhHhHh", 500, 0, 700, 100, 700, 50)
    seg_end, seg_start, seg_delta = [0x42, 0xFFFF], [0x41, 0xFFFF], [(1 - 0x41) & 0xFFFF, 1]
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * 2, 0, 4, 4, 1, 0)
    sub += struct.pack(">HH", *seg_end) + b"\x00\x00" + struct.pack(">HH", *seg_start)
    sub += struct.pack(">HH", *seg_delta) + struct.pack(">HH", 0, 0)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    kern = struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHH", 0, 14 + 6, 0x0001, 1, 6, 0, 0)
    kern += struct.pack(">HHh", 1, 2, -80)
    tables = sorted({b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
                     b"kern": kern, b"loca": loca, b"maxp": maxp}.items())
    out = struct.pack(">IHHHH", 0x00010000, len(tables), 128, 3, len(tables) * 16 - 128)
    offset = 12 + 16 * len(tables)
    body = b""
    for tag, data in tables:
        out += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\x00" * (-len(data) % 4)
    return out + body


def main():
    out = sys.argv[1]
    images = os.path.join(out, "image_fuzz")
    fonts = os.path.join(out, "font_fuzz")
    os.makedirs(images, exist_ok=True)
    os.makedirs(fonts, exist_ok=True)
    with open(os.path.join(images, "rgba.png"), "wb") as f:
        f.write(png(4, 3, 6, [b"".join(bytes([x * 60, y * 80, 128, 255 - x * 40]) for x in range(4)) for y in range(3)]))
    with open(os.path.join(images, "gray.png"), "wb") as f:
        f.write(png(3, 2, 0, [bytes([0, 128, 255]), bytes([255, 128, 0])]))
    with open(os.path.join(images, "palette.png"), "wb") as f:
        f.write(paletted_png())
    # A baseline and a progressive JPEG, when ImageMagick is there to make them.
    for name, extra in (("baseline.jpg", []), ("progressive.jpg", ["-interlace", "Plane"])):
        try:
            subprocess.run(["convert", "-size", "16x8", "gradient:red-blue", "-quality", "60", *extra,
                            os.path.join(images, name)], check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError):
            pass
    with open(os.path.join(fonts, "tiny.ttf"), "wb") as f:
        f.write(font())


if __name__ == "__main__":
    main()
