"""Renders picture entries of the manifest (kinds png and jpg)."""

import os
import subprocess
import tempfile

# ImageMagick from Debian's imagemagick package, by its full path when it is there.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

import cairo

import creatures  # noqa: F401  (registers butterfly, bee, boat, groundhog, rider drawings)
import objects2  # noqa: F401
import paint
import people  # noqa: F401
import scenes
from objects import OBJ, sub
from paint import ellipse, fill_stroke, rgb, rrect, set_col, shade, vgrad


class P:
    """Parameters of one picture, with typed accessors."""

    def __init__(self, params, name):
        self.params = dict(params)
        self.name = name

    def get(self, key, default=None):
        return self.params.get(key, default)

    def num(self, key, default=0.0):
        v = self.params.get(key)
        return default if v is None else float(v)

    def col(self, key, default):
        return rgb(self.params.get(key, default))

    def with_(self, **kw):
        q = P(self.params, self.name)
        for k, v in kw.items():
            q.params[k] = str(v)
        return q


# ---------------------------------------------------------------- level list pictures

LEVEL_BG = {1: "#b3e5fc", 2: "#c8e6c9", 3: "#ffe0b2", 4: "#f8bbd0", 5: "#fff9c4", 6: "#dcedc8", 7: "#283593",
            8: "#c5e1a5", 9: "#b3e5fc", 10: "#81d4fa", 11: "#fffde7"}


def level_picture(ctx, w, h, p):
    """The picture of one level on the level list: a framed card showing the level's subject."""
    n = int(p.num("n", 1))
    bg = rgb(LEVEL_BG[n])
    rrect(ctx, 8, 10, w - 16, h - 16, 30)
    set_col(ctx, (0, 0, 0, 0.3))
    ctx.fill()
    rrect(ctx, 6, 6, w - 12, h - 16, 30)
    fill_stroke(ctx, vgrad(0, h, shade(bg, 1.15), shade(bg, 0.9)), rgb("#6d4c41"), 10)
    ctx.save()
    rrect(ctx, 12, 12, w - 24, h - 28, 24)
    ctx.clip()
    q = p.with_()
    if n in (1, 2, 6, 8, 10):
        ctx.rectangle(0, h * 0.68, w, h)
        set_col(ctx, rgb("#81c784") if n != 10 else rgb("#29b6f6"))
        ctx.fill()
    if n == 1:
        sub("tree", ctx, 10, 40, 140, 220, q.with_(color="#43a047"))
        sub("tent", ctx, 120, 60, 250, 200, q.with_(color="#e74c3c"))
        sub("flag", ctx, 330, 40, 70, 110, q.with_(color="#ffeb3b"))
    elif n == 2:
        sub("bush", ctx, 0, 150, 440, 130, q.with_(blobs=7))
        for k, a in enumerate(("fox", "rabbit", "owl")):
            sub("animal", ctx, 40 + k * 125, 60 + (k % 2) * 30, 120, 130, q.with_(animal=a))
    elif n == 3:
        sub("kid_head", ctx, 110, 30, 230, 250, q.with_(kid="boy1"))
        ctx.save()
        ctx.translate(300, 190)
        ctx.rotate(0.5)
        sub("bandaid", ctx, -50, -20, 100, 40, q)
        ctx.restore()
        sub("tool_panel", ctx, 330, 40, 80, 110, q)
    elif n == 4:
        sub("kid_head", ctx, 110, 70, 220, 240, q.with_(kid="girl1"))
        sub("face_paint", ctx, 120, 165, 200, 110, q.with_(n=1))
        sub("hat", ctx, 120, 0, 200, 130, q.with_(n=3))
    elif n == 5:
        sub("dartboard", ctx, 100, 30, 240, 240, q)
        ctx.save()
        ctx.translate(300, 170)
        ctx.rotate(-2.5)
        sub("dart", ctx, -60, -18, 120, 36, q)
        ctx.restore()
    elif n == 6:
        for k in range(8):
            sub("bush", ctx, k * 60 - 20, 200, 90, 60, q.with_(blobs=2))
        sub("butterfly", ctx, 60, 40, 180, 150, q.with_(n=1))
        sub("butterfly", ctx, 250, 90, 140, 120, q.with_(n=2))
    elif n == 7:
        for k in range(40):
            ellipse(ctx, (k * 97) % w, (k * 53) % (h * 0.5), 2, 2)
            set_col(ctx, (1, 1, 0.8, 0.9))
            ctx.fill()
        sub("campfire", ctx, 130, 80, 180, 190, q.with_(frame=2))
        ctx.save()
        ctx.translate(300, 120)
        sub("stick", ctx, 0, 0, 120, 120, q.with_(tipx=40, tipy=36))
        sub("marshmallow", ctx, 16, 12, 44, 40, q.with_(state="ready"))
        ctx.restore()
    elif n == 8:
        sub("groundhog_face", ctx, 150, 40, 150, 130, q)
        sub("hole", ctx, 100, 110, 250, 200, q.with_(part="front"))
        ctx.save()
        ctx.translate(330, 120)
        ctx.rotate(0.6)
        sub("hammer", ctx, -50, -80, 100, 150, q.with_(style="wood"))
        ctx.restore()
    elif n == 9:
        for x, y in ((70, 90), (290, 60), (190, 200)):
            sub("clay_dish", ctx, x, y, 110, 44, q)
        sub("crosshair", ctx, 250, 20, 110, 110, q)
    elif n == 10:
        sub("boat", ctx, 90, 90, 260, 150, q)
        for x in (30, 360):
            sub("stone", ctx, x, 220, 70, 50, q)
    else:
        rrect(ctx, 60, 40, 320, 230, 10)
        fill_stroke(ctx, rgb("#ffffff"), rgb("#90a4ae"), 4)
        sub("tent", ctx, 90, 80, 150, 150, q.with_(color="#ffffff"))
        for k, c in enumerate(("#e53935", "#fdd835", "#43a047", "#1e88e5")):
            ellipse(ctx, 280 + (k % 2) * 45, 110 + (k // 2) * 45, 18, 18)
            set_col(ctx, rgb(c))
            ctx.fill()
        ctx.save()
        ctx.translate(300, 230)
        ctx.rotate(-0.7)
        sub("brush", ctx, -80, -25, 160, 50, q.with_(color="#8e24aa"))
        ctx.restore()
    ctx.restore()
    ellipse(ctx, 52, 50, 34, 34)
    fill_stroke(ctx, rgb("#ff7043"), rgb("#bf360c"), 5)
    paint.text(ctx, str(n), 52, 50, 34, (1, 1, 1, 1), outline=rgb("#bf360c"))


def sketch_colour(ctx, w, h, p):
    """The colour version of a colouring page; turned into line art afterwards."""
    ctx.rectangle(0, 0, w, h)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()
    n = int(p.num("n", 1))
    q = p.with_()
    if n == 1:
        sub("tent", ctx, 200, 270, 540, 440, q.with_(color="#e57373"))
        sub("tree", ctx, 690, 190, 330, 500, q)
        sub("flag", ctx, 620, 120, 110, 170, q.with_(color="#ffd54f"))
        ellipse(ctx, 150, 130, 75, 75)
        fill_stroke(ctx, rgb("#ffee58"), rgb("#000000"), 4)
    elif n == 2:
        sub("butterfly", ctx, 220, 80, 520, 440, q.with_(n=1))
        sub("butterfly", ctx, 740, 330, 240, 200, q.with_(n=3))
        sub("bush", ctx, 120, 540, 760, 210, q.with_(blobs=6))
    elif n == 3:
        sub("campfire", ctx, 322, 230, 380, 400, q.with_(frame=3))
        for k in range(5):
            sub("stone", ctx, 290 + k * 92, 590, 100, 78, q)
        sub("kid_head", ctx, 40, 200, 260, 280, q.with_(kid="boy2"))
        sub("kid_head", ctx, 724, 200, 260, 280, q.with_(kid="girl1"))
    elif n == 4:
        sub("boat", ctx, 190, 180, 640, 360, q)
        for k in range(3):
            sub("fish", ctx, 90 + k * 300, 590, 220, 110, q.with_(fish=k + 1))
    else:
        for k, a in enumerate(("fox", "rabbit", "owl", "bear")):
            sub("animal", ctx, 40 + k * 240, 330 + (k % 2) * 90, 230, 250, q.with_(animal=a))
        sub("tree", ctx, 380, 10, 260, 330, q)


def draw_entry(ctx, w, h, e, p):
    if e.recipe == "scene":
        scenes.draw_scene(ctx, w, h, p, e.name)
    elif e.recipe == "level":
        level_picture(ctx, w, h, p)
    elif e.recipe == "sketch":
        sketch_colour(ctx, w, h, p)
    elif e.recipe in OBJ:
        OBJ[e.recipe](ctx, w, h, p)
    else:
        raise ValueError("unknown picture recipe %r" % e.recipe)


def surface_for(e):
    w, h = int(e.num("w")), int(e.num("h"))
    if w <= 0 or h <= 0:
        raise ValueError("%s: w and h must be positive" % e.name)
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_GOOD)
    p = P(e.params, e.name)
    paint.OUTLINES = e.recipe != "sketch"
    try:
        draw_entry(ctx, w, h, e, p)
    finally:
        paint.OUTLINES = True
    return s


def render(e, out_dir):
    path = os.path.join(out_dir, e.name)
    s = surface_for(e)
    if e.kind == "jpg":
        # JPEG has no alpha: flatten on white, then encode with ImageMagick.
        with tempfile.TemporaryDirectory() as tmp:
            tmp_png = os.path.join(tmp, "x.png")
            s.write_to_png(tmp_png)
            subprocess.run([CONVERT, tmp_png, "-background", "white", "-alpha", "remove", "-quality", "85",
                            "-strip", path], check=True)
    elif e.recipe == "sketch":
        # Colouring page: keep only the edges of the colour drawing, as dark lines on transparency.
        with tempfile.TemporaryDirectory() as tmp:
            tmp_png = os.path.join(tmp, "x.png")
            s.write_to_png(tmp_png)
            subprocess.run([CONVERT, tmp_png, "-colorspace", "Gray", "-edge", "1", "-negate", "-threshold", "90%",
                            "-morphology", "Erode", "Disk:2", "-transparent", "white", "-fill", "#2b2b2b",
                            "-opaque", "black", "-strip", "-define", "png:exclude-chunks=date,time",
                            "PNG32:" + path], check=True)
    else:
        s.write_to_png(path)
    return [e.name]
