#!/usr/bin/python3
"""Lays out every picture of a pack, with its name, on a few contact-sheet PNGs.

    /usr/bin/python3 tools/assetgen/contact_sheet.py --pack PACK --out DIR [--cell 180] [--cols 8] [--rows 6]
        [--match TEXT]

Transparent pictures are shown on a checkerboard so their edges are visible. The skeletons of the
pack are drawn in their poses into skeletons.png beside the sheets.
"""

import argparse
import os
import subprocess
import sys
import tempfile

# ImageMagick from Debian's imagemagick package, by its full path when it is there.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

import cairo


def load(path, tmp):
    if path.lower().endswith(".jpg"):
        png = os.path.join(tmp, os.path.basename(path) + ".png")
        subprocess.run([CONVERT, path, png], check=True)
        path = png
    return cairo.ImageSurface.create_from_png(path)


def checker(ctx, x, y, w, h, s=12):
    for j in range(0, int(h), s):
        for i in range(0, int(w), s):
            c = 0.88 if (i // s + j // s) % 2 else 0.75
            ctx.set_source_rgb(c, c, c)
            ctx.rectangle(x + i, y + j, min(s, w - i), min(s, h - j))
            ctx.fill()


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cell", type=int, default=180)
    ap.add_argument("--cols", type=int, default=8)
    ap.add_argument("--rows", type=int, default=6)
    ap.add_argument("--match", default="")
    args = ap.parse_args(argv)
    names = sorted(n for n in os.listdir(args.pack)
                   if n.lower().endswith((".png", ".jpg")) and args.match in n)
    os.makedirs(args.out, exist_ok=True)
    cell, label = args.cell, 28
    per_page = args.cols * args.rows
    pages = []
    with tempfile.TemporaryDirectory() as tmp:
        for page in range(0, len(names), per_page):
            chunk = names[page:page + per_page]
            W, H = args.cols * cell, args.rows * (cell + label)
            surf = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
            ctx = cairo.Context(surf)
            ctx.set_source_rgb(1, 1, 1)
            ctx.paint()
            for i, n in enumerate(chunk):
                x, y = (i % args.cols) * cell, (i // args.cols) * (cell + label)
                img = load(os.path.join(args.pack, n), tmp)
                iw, ih = img.get_width(), img.get_height()
                k = min((cell - 8) / iw, (cell - 8) / ih, 1.0)
                dw, dh = iw * k, ih * k
                ox, oy = x + (cell - dw) / 2, y + (cell - dh) / 2
                checker(ctx, ox, oy, dw, dh)
                ctx.save()
                ctx.translate(ox, oy)
                ctx.scale(k, k)
                ctx.set_source_surface(img, 0, 0)
                ctx.paint()
                ctx.restore()
                ctx.set_source_rgb(0, 0, 0)
                ctx.select_font_face("DejaVu Sans")
                ctx.set_font_size(10)
                text = "%s %dx%d" % (n, iw, ih)
                while ctx.text_extents(text).width > cell - 4 and len(text) > 4:
                    text = text[:-2]
                ctx.move_to(x + 2, y + cell + 12)
                ctx.show_text(text)
            out = os.path.join(args.out, "contact_%02d.png" % (page // per_page + 1))
            surf.write_to_png(out)
            pages.append(out)
    if not args.match and any(n.endswith(".json") for n in os.listdir(args.pack)):
        # The skeletons too, in a few poses of every animation.
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import skeleton_preview
        out = os.path.join(args.out, "skeletons.png")
        skeleton_preview.main(["--pack", args.pack, "--out", out, "--cell", "120"])
    print("\n".join(pages))
    return 0


if __name__ == "__main__":
    sys.exit(main())
