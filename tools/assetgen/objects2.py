"""More object pictures: first-aid tools, dress-up items, the games' props."""

import math

import cairo

from objects import obj, sub
from paint import (ellipse, fill_stroke, gloss, icon, line, poly, rgb, rgrad, rrect, seeded, set_col, shade, star_path,
                   vgrad)

SKIN = rgb("#ffd1a8")


# ---------------------------------------------------------------- level 3: first aid

@obj("stretcher")
def _stretcher(ctx, w, h, p):
    for x in (0.06, 0.94):
        line(ctx, w * x, h * 0.05, w * x, h * 0.95, rgb("#9e9e9e"), 14)
    rrect(ctx, w * 0.06, h * 0.12, w * 0.88, h * 0.78, 20)
    fill_stroke(ctx, rgb("#4fc3f7"), rgb("#0277bd"), 6)
    rrect(ctx, w * 0.3, h * 0.05, w * 0.4, h * 0.2, 30)
    fill_stroke(ctx, rgb("#ffffff"), rgb("#bdbdbd"), 4)


@obj("bottle")
def _bottle(ctx, w, h, p):
    # Eye drops: a small bottle, closed with its cap or open.
    rrect(ctx, w * 0.15, h * 0.35, w * 0.7, h * 0.6, w * 0.2)
    fill_stroke(ctx, vgrad(0, h, rgb("#e1f5fe"), rgb("#81d4fa")), rgb("#0277bd"), 4)
    rrect(ctx, w * 0.22, h * 0.55, w * 0.56, h * 0.22, 6)
    fill_stroke(ctx, rgb("#ffffff"), None, 2)
    ctx.rectangle(w * 0.46, h * 0.58, w * 0.08, h * 0.16)
    ctx.rectangle(w * 0.38, h * 0.62, w * 0.24, h * 0.08)
    set_col(ctx, rgb("#e53935"))
    ctx.fill()
    if p.get("open") == "1":
        poly(ctx, [(w * 0.4, h * 0.35), (w * 0.6, h * 0.35), (w * 0.53, h * 0.18), (w * 0.47, h * 0.18)])
        fill_stroke(ctx, rgb("#ffffff"), rgb("#90a4ae"), 3)
    else:
        rrect(ctx, w * 0.3, h * 0.08, w * 0.4, h * 0.3, 6)
        fill_stroke(ctx, rgb("#e53935"), rgb("#8e0000"), 4)


@obj("dropper")
def _dropper(ctx, w, h, p):
    ellipse(ctx, w / 2, h * 0.2, w * 0.35, h * 0.17)
    fill_stroke(ctx, rgb("#e53935"), rgb("#8e0000"), 3)
    poly(ctx, [(w * 0.35, h * 0.3), (w * 0.65, h * 0.3), (w * 0.55, h * 0.95), (w * 0.45, h * 0.95)])
    fill_stroke(ctx, (0.85, 0.95, 1, 0.9), rgb("#0277bd"), 3)


@obj("drop")
def _drop(ctx, w, h, p):
    ctx.move_to(w / 2, h * 0.04)
    ctx.curve_to(w * 0.75, h * 0.4, w * 0.95, h * 0.6, w * 0.9, h * 0.72)
    ctx.arc(w / 2, h * 0.66, w * 0.4, 0.15, math.pi - 0.15)
    ctx.curve_to(w * 0.05, h * 0.6, w * 0.25, h * 0.4, w / 2, h * 0.04)
    fill_stroke(ctx, p.col("color", "#81d4fa"), rgb("#0277bd"), 2)
    ellipse(ctx, w * 0.4, h * 0.6, w * 0.1, h * 0.1)
    set_col(ctx, (1, 1, 1, 0.8))
    ctx.fill()


@obj("bandaid")
def _bandaid(ctx, w, h, p):
    rrect(ctx, 3, h * 0.15, w - 6, h * 0.7, h * 0.35)
    fill_stroke(ctx, rgb("#ffcc80"), rgb("#c17900"), 3)
    rrect(ctx, w * 0.35, h * 0.2, w * 0.3, h * 0.6, 6)
    fill_stroke(ctx, rgb("#fff3e0"), rgb("#d7a060"), 2)
    for x in (0.15, 0.22, 0.78, 0.85):
        for y in (0.4, 0.6):
            ellipse(ctx, w * x, h * y, 2, 2)
            set_col(ctx, rgb("#c17900"))
            ctx.fill()


@obj("tube")
def _tube(ctx, w, h, p):
    # Ointment tube: flat end at the bottom, nozzle (and cap when closed) at the top.
    poly(ctx, [(w * 0.2, h * 0.3), (w * 0.8, h * 0.3), (w * 0.85, h * 0.92), (w * 0.15, h * 0.92)])
    fill_stroke(ctx, vgrad(0, h, rgb("#ffffff"), rgb("#b3e5fc")), rgb("#0288d1"), 4)
    ctx.rectangle(w * 0.25, h * 0.5, w * 0.5, h * 0.14)
    set_col(ctx, rgb("#0288d1"))
    ctx.fill()
    ctx.rectangle(w * 0.38, h * 0.18, w * 0.24, h * 0.13)
    fill_stroke(ctx, rgb("#eceff1"), rgb("#78909c"), 3)
    if p.get("open") == "1":
        ellipse(ctx, w / 2, h * 0.14, w * 0.12, h * 0.06)
        set_col(ctx, rgb("#ffffff"))
        ctx.fill()
    else:
        rrect(ctx, w * 0.32, h * 0.03, w * 0.36, h * 0.16, 5)
        fill_stroke(ctx, rgb("#0288d1"), rgb("#01579b"), 3)


@obj("tissue_box")
def _tissue_box(ctx, w, h, p):
    rrect(ctx, 4, h * 0.25, w - 8, h * 0.72, 10)
    fill_stroke(ctx, rgb("#ce93d8"), rgb("#6a1b9a"), 4)
    ellipse(ctx, w / 2, h * 0.32, w * 0.28, h * 0.07)
    set_col(ctx, rgb("#4a148c"))
    ctx.fill()
    for k in range(3):
        star_path(ctx, w * (0.25 + k * 0.25), h * 0.68, 9, 4)
        set_col(ctx, (1, 1, 1, 0.8))
        ctx.fill()


@obj("tissue")
def _tissue(ctx, w, h, p):
    if p.get("state") == "used":
        for k in range(5):
            ellipse(ctx, w * (0.3 + 0.1 * k), h * (0.45 + 0.08 * (k % 2)), w * 0.22, h * 0.22)
        fill_stroke(ctx, rgb("#ffffff"), rgb("#9e9e9e"), 3)
        return
    ctx.move_to(w * 0.1, h * 0.9)
    ctx.curve_to(w * 0.2, h * 0.4, w * 0.35, h * 0.1, w * 0.5, h * 0.05)
    ctx.curve_to(w * 0.65, h * 0.1, w * 0.8, h * 0.4, w * 0.9, h * 0.9)
    ctx.close_path()
    fill_stroke(ctx, rgb("#ffffff"), rgb("#9e9e9e"), 3)


@obj("tweezers")
def _tweezers(ctx, w, h, p):
    closed = p.get("state") == "closed"
    tip_gap = 0.02 if closed else 0.14
    for s in (-1, 1):
        poly(ctx, [(w / 2 + s * w * 0.06, h * 0.04), (w / 2 + s * w * 0.2, h * 0.08),
                   (w / 2 + s * w * (tip_gap + 0.06), h * 0.96), (w / 2 + s * w * tip_gap, h * 0.96)])
        fill_stroke(ctx, vgrad(0, h, rgb("#eceff1"), rgb("#90a4ae")), rgb("#455a64"), 3)
    if closed:
        line(ctx, w / 2 - w * 0.08, h * 0.99, w / 2 + w * 0.06, h * 0.84, rgb("#6d4c41"), 4)


@obj("thorn")
def _thorn(ctx, w, h, p):
    poly(ctx, [(w * 0.3, h * 0.98), (w * 0.7, h * 0.98), (w * 0.55, h * 0.02)])
    fill_stroke(ctx, rgb("#8d6e63"), rgb("#3e2723"), 3)


@obj("bite")
def _bite(ctx, w, h, p):
    ellipse(ctx, w / 2, h / 2, w * 0.42, h * 0.42)
    ctx.set_source(rgrad(w / 2, h / 2, w * 0.42, (0.95, 0.2, 0.2, 0.95), (1, 0.5, 0.5, 0.2)))
    ctx.fill()
    ellipse(ctx, w / 2, h / 2, w * 0.1, h * 0.1)
    set_col(ctx, rgb("#b71c1c"))
    ctx.fill()


@obj("scratch")
def _scratch(ctx, w, h, p):
    for k in range(3):
        line(ctx, w * 0.1, h * (0.25 + k * 0.22), w * 0.9, h * (0.15 + k * 0.22), (0.85, 0.1, 0.1, 0.9), 5)


@obj("dark_eyes")
def _dark_eyes(ctx, w, h, p):
    ellipse(ctx, w / 2, h / 2, w * 0.46, h * 0.4)
    ctx.set_source(rgrad(w / 2, h * 0.4, w * 0.46, (0.35, 0.2, 0.45, 0.75), (0.4, 0.25, 0.5, 0)))
    ctx.fill()


@obj("dust")
def _dust(ctx, w, h, p):
    rnd = seeded(p.name)
    for _ in range(9):
        ellipse(ctx, w * rnd.uniform(0.2, 0.8), h * rnd.uniform(0.25, 0.75), w * rnd.uniform(0.08, 0.2), h * rnd.uniform(0.1, 0.25))
        set_col(ctx, (0.5, 0.35, 0.2, rnd.uniform(0.5, 0.8)))
        ctx.fill()


@obj("duster")
def _duster(ctx, w, h, p):
    # A feather duster; state 'used' tilts it and shows a puff of dust.
    ctx.save()
    if p.get("state") == "used":
        ctx.translate(w / 2, h / 2)
        ctx.rotate(-0.35)
        ctx.translate(-w / 2, -h / 2)
    rrect(ctx, w * 0.44, h * 0.45, w * 0.12, h * 0.52, 6)
    fill_stroke(ctx, rgb("#8d6e63"), rgb("#4e342e"), 3)
    for k in range(7):
        a = -math.pi / 2 + (k - 3) * 0.3
        ellipse(ctx, w / 2 + math.cos(a) * w * 0.25, h * 0.3 + math.sin(a) * h * 0.18, w * 0.13, h * 0.2)
        fill_stroke(ctx, [rgb("#ff8a80"), rgb("#ffd180"), rgb("#80d8ff")][k % 3], None, 2)
    ctx.restore()
    if p.get("state") == "used":
        for k in range(4):
            ellipse(ctx, w * (0.15 + 0.2 * k), h * 0.1, 8, 8)
            set_col(ctx, (0.6, 0.5, 0.4, 0.6))
            ctx.fill()


@obj("tool_panel")
def _tool_panel(ctx, w, h, p):
    rrect(ctx, 4, 4, w - 8, h - 8, 24)
    fill_stroke(ctx, vgrad(0, h, rgb("#ffffff"), rgb("#e3f2fd")), rgb("#1e88e5"), 6)
    for y in range(1, 5):
        line(ctx, 20, h * y / 5, w - 20, h * y / 5, (0.12, 0.53, 0.9, 0.3), 3)
    ctx.rectangle(w / 2 - 12, 14, 24, 50)
    ctx.rectangle(w / 2 - 25, 27, 50, 24)
    set_col(ctx, rgb("#e53935"))
    ctx.fill()


# ---------------------------------------------------------------- level 4: dress-up items

HATS = ["cowboy", "cap", "crown", "party", "beanie", "sunhat"]
HAT_COL = ["#a1683a", "#e53935", "#ffc107", "#8e24aa", "#1e88e5", "#fdd835"]


def hat(ctx, w, h, style, c):
    if style == "cowboy":
        ellipse(ctx, w / 2, h * 0.78, w * 0.48, h * 0.16)
        fill_stroke(ctx, c, None, 4)
        rrect(ctx, w * 0.27, h * 0.2, w * 0.46, h * 0.6, 30)
        fill_stroke(ctx, c, None, 4)
        ctx.rectangle(w * 0.27, h * 0.6, w * 0.46, h * 0.1)
        set_col(ctx, rgb("#3e2723"))
        ctx.fill()
    elif style == "cap":
        ctx.arc(w * 0.45, h * 0.75, w * 0.33, math.pi, 0)
        fill_stroke(ctx, c, None, 4)
        rrect(ctx, w * 0.6, h * 0.68, w * 0.38, h * 0.14, 8)
        fill_stroke(ctx, shade(c, 0.85), None, 4)
        ellipse(ctx, w * 0.45, h * 0.4, 10, 7)
        fill_stroke(ctx, rgb("#ffffff"), None, 2)
    elif style == "crown":
        poly(ctx, [(w * 0.15, h * 0.85), (w * 0.15, h * 0.3), (w * 0.32, h * 0.55), (w * 0.5, h * 0.15),
                   (w * 0.68, h * 0.55), (w * 0.85, h * 0.3), (w * 0.85, h * 0.85)])
        fill_stroke(ctx, vgrad(0, h, rgb("#fff176"), rgb("#ff8f00")), rgb("#a15c00"), 4)
        for x, cc in ((0.33, "#e53935"), (0.5, "#1e88e5"), (0.67, "#43a047")):
            ellipse(ctx, w * x, h * 0.7, 9, 9)
            fill_stroke(ctx, rgb(cc), None, 2)
    elif style == "party":
        poly(ctx, [(w * 0.25, h * 0.9), (w * 0.5, h * 0.08), (w * 0.75, h * 0.9)])
        fill_stroke(ctx, c, None, 4)
        for k in range(3):
            ellipse(ctx, w * (0.42 + k * 0.08), h * (0.75 - k * 0.22), 7, 7)
            set_col(ctx, rgb("#ffeb3b"))
            ctx.fill()
        star_path(ctx, w * 0.5, h * 0.08, 16, 7)
        fill_stroke(ctx, rgb("#ffeb3b"), None, 2)
    elif style == "beanie":
        ctx.arc(w / 2, h * 0.8, w * 0.36, math.pi, 0)
        fill_stroke(ctx, c, None, 4)
        rrect(ctx, w * 0.12, h * 0.7, w * 0.76, h * 0.18, 8)
        fill_stroke(ctx, shade(c, 0.8), None, 4)
        ellipse(ctx, w / 2, h * 0.38, 18, 18)
        fill_stroke(ctx, rgb("#ffffff"), None, 3)
    else:
        ellipse(ctx, w / 2, h * 0.75, w * 0.49, h * 0.2)
        fill_stroke(ctx, c, None, 4)
        ctx.arc(w / 2, h * 0.72, w * 0.24, math.pi, 0)
        fill_stroke(ctx, c, None, 4)
        ctx.rectangle(w * 0.26, h * 0.6, w * 0.48, h * 0.08)
        set_col(ctx, rgb("#e91e63"))
        ctx.fill()


@obj("hat")
def _hat(ctx, w, h, p):
    n = int(p.num("n", 1)) - 1
    hat(ctx, w, h, HATS[n], rgb(HAT_COL[n]))


SCARF_COL = [("#e53935", "#ffffff"), ("#1e88e5", "#ffeb3b"), ("#43a047", "#ffffff"), ("#8e24aa", "#f8bbd0"),
             ("#ff9800", "#795548"), ("#00acc1", "#ffffff"), ("#f06292", "#880e4f")]


def scarf(ctx, w, h, n):
    a, b = (rgb(x) for x in SCARF_COL[n])
    rrect(ctx, w * 0.05, h * 0.1, w * 0.9, h * 0.42, h * 0.2)
    fill_stroke(ctx, a, None, 4)
    rrect(ctx, w * 0.62, h * 0.35, w * 0.2, h * 0.6, 10)
    fill_stroke(ctx, a, None, 4)
    for k in range(3):
        ctx.rectangle(w * (0.15 + k * 0.25), h * 0.12, w * 0.08, h * 0.38)
        set_col(ctx, b)
        ctx.fill()
    ctx.rectangle(w * 0.62, h * 0.75, w * 0.2, h * 0.07)
    ctx.fill()


@obj("scarf")
def _scarf(ctx, w, h, p):
    scarf(ctx, w, h, int(p.num("n", 1)) - 1)


MASK_STYLES = ["bandana", "surgical", "snout", "beak", "moustache", "bowtie", "necklace", "collar"]


def mask(ctx, w, h, style):
    if style == "bandana":
        poly(ctx, [(w * 0.05, h * 0.15), (w * 0.95, h * 0.15), (w / 2, h * 0.95)])
        fill_stroke(ctx, rgb("#e53935"), None, 4)
        for k in range(5):
            ellipse(ctx, w * (0.3 + k * 0.1), h * (0.3 + (k % 2) * 0.15), 5, 5)
            set_col(ctx, (1, 1, 1, 0.9))
            ctx.fill()
    elif style == "surgical":
        rrect(ctx, w * 0.15, h * 0.2, w * 0.7, h * 0.6, 20)
        fill_stroke(ctx, rgb("#b3e5fc"), rgb("#0288d1"), 4)
        for y in (0.38, 0.52, 0.66):
            line(ctx, w * 0.2, h * y, w * 0.8, h * y, rgb("#4fc3f7"), 3)
        line(ctx, w * 0.15, h * 0.35, w * 0.02, h * 0.25, rgb("#ffffff"), 4)
        line(ctx, w * 0.85, h * 0.35, w * 0.98, h * 0.25, rgb("#ffffff"), 4)
    elif style == "snout":
        ellipse(ctx, w / 2, h / 2, w * 0.3, h * 0.35)
        fill_stroke(ctx, rgb("#f48fb1"), rgb("#ad1457"), 4)
        for s in (-1, 1):
            ellipse(ctx, w / 2 + s * w * 0.1, h / 2, w * 0.05, h * 0.1)
            set_col(ctx, rgb("#880e4f"))
            ctx.fill()
    elif style == "beak":
        poly(ctx, [(w * 0.2, h * 0.3), (w * 0.8, h * 0.3), (w / 2, h * 0.9)])
        fill_stroke(ctx, rgb("#ffa000"), rgb("#e65100"), 4)
    elif style == "moustache":
        for s in (-1, 1):
            ctx.move_to(w / 2, h * 0.4)
            ctx.curve_to(w / 2 + s * w * 0.2, h * 0.2, w / 2 + s * w * 0.45, h * 0.5, w / 2 + s * w * 0.42, h * 0.3)
            ctx.curve_to(w / 2 + s * w * 0.4, h * 0.75, w / 2 + s * w * 0.15, h * 0.6, w / 2, h * 0.55)
            ctx.close_path()
            fill_stroke(ctx, rgb("#4e342e"), rgb("#2d1b15"), 3)
    elif style == "bowtie":
        for s in (-1, 1):
            poly(ctx, [(w / 2, h / 2), (w / 2 + s * w * 0.4, h * 0.15), (w / 2 + s * w * 0.4, h * 0.85)])
            fill_stroke(ctx, rgb("#d81b60"), rgb("#880e4f"), 4)
        ellipse(ctx, w / 2, h / 2, w * 0.08, h * 0.15)
        fill_stroke(ctx, rgb("#ad1457"), None, 3)
    elif style == "necklace":
        for k in range(11):
            a = math.pi * (0.1 + 0.8 * k / 10)
            ellipse(ctx, w / 2 + math.cos(a) * w * 0.4, h * 0.1 + math.sin(a) * h * 0.6, 8, 8)
            fill_stroke(ctx, rgb(["#f06292", "#ffffff", "#ba68c8"][k % 3]), rgb("#6a1b9a"), 2)
    else:
        poly(ctx, [(w * 0.1, h * 0.2), (w * 0.48, h * 0.4), (w * 0.3, h * 0.9)])
        fill_stroke(ctx, rgb("#ffffff"), rgb("#757575"), 4)
        poly(ctx, [(w * 0.9, h * 0.2), (w * 0.52, h * 0.4), (w * 0.7, h * 0.9)])
        fill_stroke(ctx, rgb("#ffffff"), rgb("#757575"), 4)


@obj("mask")
def _mask(ctx, w, h, p):
    mask(ctx, w, h, MASK_STYLES[int(p.num("n", 1)) - 1])


PAINT = ["hearts", "stars", "butterfly", "whiskers", "flowers", "rainbow", "tiger", "dots", "bolt"]


def face_paint(ctx, w, h, style):
    """Marks on both cheeks (the overlay is centred on the face, cheeks at +-30 % of the width)."""
    for s in (-1, 1):
        cx, cy = w / 2 + s * w * 0.3, h * 0.8  # the cheeks, about 50 units below the eyes
        if style == "hearts":
            ctx.move_to(cx, cy + 14)
            ctx.curve_to(cx - 26, cy - 6, cx - 10, cy - 24, cx, cy - 8)
            ctx.curve_to(cx + 10, cy - 24, cx + 26, cy - 6, cx, cy + 14)
            fill_stroke(ctx, rgb("#e91e63"), None, 2)
        elif style == "stars":
            star_path(ctx, cx, cy, 20, 9)
            fill_stroke(ctx, rgb("#ffca28"), rgb("#f57f17"), 2)
        elif style == "butterfly":
            for t in (-1, 1):
                ellipse(ctx, cx + t * 11, cy - 6, 11, 13)
                ellipse(ctx, cx + t * 9, cy + 10, 8, 9)
            fill_stroke(ctx, rgb("#ab47bc"), None, 2)
        elif style == "whiskers":
            for k in (-1, 0, 1):
                line(ctx, cx - s * 6, cy + k * 9, cx + s * 34, cy + k * 14, (0.2, 0.2, 0.2, 1), 3)
        elif style == "flowers":
            for k in range(5):
                a = k * 2 * math.pi / 5
                ellipse(ctx, cx + 10 * math.cos(a), cy + 10 * math.sin(a), 7, 7)
            set_col(ctx, rgb("#ff7043"))
            ctx.fill()
            ellipse(ctx, cx, cy, 5, 5)
            set_col(ctx, rgb("#ffee58"))
            ctx.fill()
        elif style == "rainbow":
            for k, c in enumerate(("#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5")):
                ctx.arc(cx, cy + 10, 26 - k * 4, math.pi, 0)
                set_col(ctx, rgb(c))
                ctx.set_line_width(4)
                ctx.stroke()
        elif style == "tiger":
            for k in range(3):
                poly(ctx, [(cx - s * 20, cy - 16 + k * 14), (cx + s * 20, cy - 10 + k * 14), (cx - s * 20, cy - 8 + k * 14)])
                set_col(ctx, rgb("#ef6c00"))
                ctx.fill()
        elif style == "dots":
            for dx, dy in ((-10, -8), (8, -4), (-4, 10), (12, 12)):
                ellipse(ctx, cx + dx, cy + dy, 5, 5)
                set_col(ctx, rgb("#29b6f6"))
                ctx.fill()
        else:
            poly(ctx, [(cx + 4, cy - 22), (cx - 10, cy + 2), (cx, cy + 2), (cx - 6, cy + 22), (cx + 12, cy - 4),
                       (cx + 2, cy - 4)])
            fill_stroke(ctx, rgb("#ffeb3b"), rgb("#f57f17"), 2)


@obj("face_paint")
def _face_paint(ctx, w, h, p):
    face_paint(ctx, w, h, PAINT[int(p.num("n", 1)) - 1])


FRAMES = ["beach", "forest", "night", "hearts", "rainbow", "snow"]


@obj("frame_bg")
def _frame_bg(ctx, w, h, p):
    """The picture behind the child inside the photo frame."""
    style = FRAMES[int(p.num("n", 1)) - 1]
    rnd = seeded(p.name)
    tops = {"beach": ("#81d4fa", "#fff59d"), "forest": ("#a5d6a7", "#2e7d32"), "night": ("#1a237e", "#5c6bc0"),
            "hearts": ("#f8bbd0", "#f06292"), "rainbow": ("#e1f5fe", "#b3e5fc"), "snow": ("#e3f2fd", "#90caf9")}[style]
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, rgb(tops[0]), rgb(tops[1])))
    ctx.fill()
    if style == "beach":
        ctx.rectangle(0, h * 0.7, w, h * 0.3)
        set_col(ctx, rgb("#ffe082"))
        ctx.fill()
        ellipse(ctx, w * 0.8, h * 0.2, 40, 40)
        set_col(ctx, rgb("#ffca28"))
        ctx.fill()
    elif style == "forest":
        for k in range(6):
            sub("tree", ctx, k * w / 6 - 20, h * 0.3, w / 4, h * 0.7, p.with_(style="pine", color="#1b5e20"))
    elif style == "night":
        for _ in range(40):
            star_path(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 8, 3)
            set_col(ctx, (1, 1, 0.8, 1))
            ctx.fill()
    elif style == "hearts":
        for _ in range(16):
            x, y, s = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(10, 24)
            ctx.move_to(x, y + s)
            ctx.curve_to(x - 2 * s, y - s * 0.4, x - s * 0.6, y - 1.6 * s, x, y - s * 0.4)
            ctx.curve_to(x + s * 0.6, y - 1.6 * s, x + 2 * s, y - s * 0.4, x, y + s)
            set_col(ctx, (1, 1, 1, 0.6))
            ctx.fill()
    elif style == "rainbow":
        for k, c in enumerate(("#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa")):
            ctx.arc(w / 2, h * 0.9, w * 0.5 - k * 18, math.pi, 0)
            set_col(ctx, rgb(c))
            ctx.set_line_width(18)
            ctx.stroke()
    else:
        for _ in range(50):
            ellipse(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 5, 5)
            set_col(ctx, (1, 1, 1, 0.9))
            ctx.fill()


@obj("photo_frame")
def _photo_frame(ctx, w, h, p):
    """The frame around the child: 'back' fills the inside (behind the child), 'border' is only the rim."""
    m = w * 0.09
    if p.get("part") == "back":
        rrect(ctx, m, m, w - 2 * m, h - 2 * m, 16)
        ctx.set_source(vgrad(0, h, rgb("#e1f5fe"), rgb("#fff8e1")))
        ctx.fill()
        return
    rrect(ctx, 4, 4, w - 8, h - 8, 30)
    rrect(ctx, m, m, w - 2 * m, h - 2 * m, 16)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    fill_stroke(ctx, vgrad(0, h, rgb("#ffcc80"), rgb("#e65100")), rgb("#7a3300"), 6)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for k in range(10):
        x = m / 2 + (w - m) * k / 9
        for y in (m / 2, h - m / 2):
            star_path(ctx, x, y, 9, 4)
            set_col(ctx, rgb("#fff59d"))
            ctx.fill()


@obj("garland")
def _garland(ctx, w, h, p):
    # The overlay of the dress-up frame: bunting across the top, transparent elsewhere.
    ctx.move_to(0, 20)
    ctx.curve_to(w * 0.3, 90, w * 0.7, 90, w, 20)
    set_col(ctx, rgb("#6d4c41"))
    ctx.set_line_width(3)
    ctx.stroke()
    cols = ["#e53935", "#fdd835", "#43a047", "#1e88e5", "#8e24aa"]
    for k in range(16):
        t = (k + 0.5) / 16
        x = w * t
        y = 20 + 70 * 4 * t * (1 - t) * 0.9
        poly(ctx, [(x - 22, y), (x + 22, y), (x, y + 40)])
        fill_stroke(ctx, rgb(cols[k % 5]), None, 2)


@obj("category")
def _category(ctx, w, h, p):
    """A dress-up category button: the item it opens, drawn on a round badge."""
    paint_btn = rgb(p.get("color", "#ffffff"))
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    fill_stroke(ctx, vgrad(0, h, shade(paint_btn, 1.2), shade(paint_btn, 0.85)), shade(paint_btn, 0.5), 5)
    gloss(ctx, 4, 4, w - 8, h - 8, w / 2)
    what = p.get("item")
    box = (w * 0.18, h * 0.2, w * 0.64, h * 0.6)
    if what == "hat":
        sub("hat", ctx, *box, p.with_(n=1), 260, 170)
    elif what == "scarf":
        sub("scarf", ctx, *box, p.with_(n=1), 260, 120)
    elif what == "frame":
        sub("photo_frame", ctx, w * 0.25, h * 0.2, w * 0.5, h * 0.6, p.with_(part="border"), 200, 240)
    else:
        # Face paint: a palette with blobs of colour.
        ellipse(ctx, w / 2, h / 2, w * 0.3, h * 0.24)
        fill_stroke(ctx, rgb("#ffe0b2"), rgb("#8d6e63"), 3)
        for k, c in enumerate(("#e53935", "#fdd835", "#43a047", "#1e88e5")):
            a = math.pi * (0.9 + 0.4 * k)
            ellipse(ctx, w / 2 + math.cos(a) * w * 0.17, h / 2 + math.sin(a) * h * 0.12, 7, 7)
            set_col(ctx, rgb(c))
            ctx.fill()


@obj("item_icon")
def _item_icon(ctx, w, h, p):
    """An icon in a dress-up list: the item on a card; n = 1 of a list with a remove icon is a red cross."""
    rrect(ctx, 4, 4, w - 8, h - 8, 16)
    fill_stroke(ctx, rgb("#fffde7"), rgb("#f06292"), 4)
    what, n = p.get("item"), int(p.num("n", 1))
    if p.get("remove") == "1" and n == 1:
        icon(ctx, "close", w / 2, h / 2, min(w, h) * 0.5, rgb("#e53935"))
        return
    k = n - 1 if p.get("remove") == "1" else n
    if what == "hat":
        sub("hat", ctx, w * 0.1, h * 0.15, w * 0.8, h * 0.7, p.with_(n=k), 260, 170)
    elif what == "scarf":
        sub("scarf", ctx, w * 0.1, h * 0.25, w * 0.8, h * 0.5, p.with_(n=k), 260, 120)
    elif what == "mask":
        sub("mask", ctx, w * 0.15, h * 0.2, w * 0.7, h * 0.6, p.with_(n=k), 200, 120)
    elif what == "frame":
        sub("frame_bg", ctx, w * 0.2, h * 0.15, w * 0.6, h * 0.7, p.with_(n=k), 200, 240)
        sub("photo_frame", ctx, w * 0.17, h * 0.12, w * 0.66, h * 0.76, p.with_(part="border"), 200, 240)
    else:
        ellipse(ctx, w / 2, h / 2, w * 0.38, h * 0.4)
        fill_stroke(ctx, SKIN, rgb("#c0845a"), 3)
        sub("face_paint", ctx, w * 0.1, h * 0.15, w * 0.8, h * 0.7, p.with_(n=k), 240, 140)


# ---------------------------------------------------------------- level 5: darts

@obj("dartboard")
def _dartboard(ctx, w, h, p):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 4
    ellipse(ctx, cx, cy, r, r)
    fill_stroke(ctx, rgb("#3e2723"), rgb("#1b0f0b"), 5)
    for k in range(20):
        a0, a1 = k * math.pi / 10 - math.pi / 20, (k + 1) * math.pi / 10 - math.pi / 20
        ctx.move_to(cx, cy)
        ctx.arc(cx, cy, r * 0.86, a0, a1)
        ctx.close_path()
        set_col(ctx, rgb("#fff3d6") if k % 2 else rgb("#263238"))
        ctx.fill()
    for rr, c in ((0.86, None), (0.62, None)):
        for k in range(20):
            a0 = k * math.pi / 10 - math.pi / 20
            ctx.arc(cx, cy, r * rr, a0, a0 + math.pi / 10)
            set_col(ctx, rgb("#e53935") if k % 2 == 0 else rgb("#43a047"))
            ctx.set_line_width(r * 0.07)
            ctx.stroke()
    ellipse(ctx, cx, cy, r * 0.12, r * 0.12)
    set_col(ctx, rgb("#43a047"))
    ctx.fill()
    ellipse(ctx, cx, cy, r * 0.055, r * 0.055)
    set_col(ctx, rgb("#e53935"))
    ctx.fill()


@obj("dart")
def _dart(ctx, w, h, p):
    # Tip on the left: the game's rotations (70 deg in the hand, 110 deg in flight) point it up.
    poly(ctx, [(2, h / 2), (w * 0.2, h * 0.42), (w * 0.2, h * 0.58)])
    fill_stroke(ctx, rgb("#cfd8dc"), rgb("#455a64"), 2)
    rrect(ctx, w * 0.2, h * 0.36, w * 0.5, h * 0.28, h * 0.12)
    fill_stroke(ctx, rgb("#e53935"), rgb("#7f0000"), 2)
    for s in (-1, 1):
        poly(ctx, [(w * 0.66, h / 2), (w * 0.98, h / 2 + s * h * 0.46), (w * 0.92, h / 2)])
        fill_stroke(ctx, rgb("#fdd835"), rgb("#f57f17"), 2)


@obj("signboard")
def _signboard(ctx, w, h, p):
    # A sign on a post; the distance label sits on the plank (upper part).
    rrect(ctx, w * 0.44, h * 0.45, w * 0.12, h * 0.53, 5)
    fill_stroke(ctx, rgb("#8d6e63"), rgb("#4e342e"), 3)
    rrect(ctx, 6, h * 0.1, w - 12, h * 0.42, 14)
    fill_stroke(ctx, vgrad(0, h * 0.5, rgb("#ffe0b2"), rgb("#ffb74d")), rgb("#8d4a00"), 5)


# ---------------------------------------------------------------- level 7: night party

@obj("soil")
def _soil(ctx, w, h, p):
    rnd = seeded(p.name)
    dug = p.get("state") == "dug"
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    fill_stroke(ctx, rgb("#5d4037") if dug else rgb("#a1887f"), rgb("#3e2723") if dug else rgb("#6d4c41"), 4)
    for _ in range(18):
        ellipse(ctx, w * rnd.uniform(0.15, 0.85), h * rnd.uniform(0.25, 0.75), rnd.uniform(3, 8), rnd.uniform(2, 5))
        set_col(ctx, (0.25, 0.15, 0.1, 0.6) if dug else (0.45, 0.35, 0.28, 0.7))
        ctx.fill()


@obj("branch")
def _branch(ctx, w, h, p):
    rnd = seeded(p.name)
    c = p.col("color", "#8d6e63")
    line(ctx, 8, h / 2, w - 8, h / 2 + rnd.uniform(-4, 4), shade(c, 0.6), h * 0.42 + 4)
    line(ctx, 8, h / 2, w - 8, h / 2, c, h * 0.42)
    for _ in range(2):
        x = rnd.uniform(w * 0.3, w * 0.7)
        line(ctx, x, h / 2, x + w * 0.12, 6, c, h * 0.16)
    ellipse(ctx, w - 10, h / 2, h * 0.12, h * 0.2)
    set_col(ctx, rgb("#d7ccc8"))
    ctx.fill()


@obj("stone")
def _stone(ctx, w, h, p):
    rnd = seeded(p.name)
    c = p.col("color", "#9e9e9e")
    pts = []
    for k in range(9):
        a = k * 2 * math.pi / 9
        pts.append((w / 2 + math.cos(a) * w * rnd.uniform(0.4, 0.47), h * 0.55 + math.sin(a) * h * rnd.uniform(0.36, 0.43)))
    poly(ctx, pts)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.25), shade(c, 0.8)), shade(c, 0.5), 4)
    ellipse(ctx, w * 0.38, h * 0.38, w * 0.12, h * 0.07)
    set_col(ctx, (1, 1, 1, 0.4))
    ctx.fill()


@obj("rake")
def _rake(ctx, w, h, p):
    # Head at the bottom: the rake's tip is what digs (the game tests 100 units below its centre).
    line(ctx, w / 2, 6, w / 2, h * 0.8, rgb("#a1887f"), w * 0.1)
    rrect(ctx, w * 0.08, h * 0.8, w * 0.84, h * 0.07, 4)
    fill_stroke(ctx, rgb("#78909c"), rgb("#37474f"), 3)
    for k in range(6):
        x = w * (0.12 + k * 0.152)
        line(ctx, x, h * 0.86, x, h * 0.98, rgb("#546e7a"), 5)


@obj("bag")
def _bag(ctx, w, h, p):
    opened = p.get("state") == "open"
    poly(ctx, [(w * 0.12, h * 0.2), (w * 0.88, h * 0.2), (w * 0.95, h * 0.96), (w * 0.05, h * 0.96)])
    fill_stroke(ctx, vgrad(0, h, rgb("#f8bbd0"), rgb("#ec407a")), rgb("#880e4f"), 4)
    if opened:
        ellipse(ctx, w / 2, h * 0.2, w * 0.38, h * 0.07)
        set_col(ctx, rgb("#5d1a35"))
        ctx.fill()
        for k in range(3):
            rrect(ctx, w * (0.25 + k * 0.17), h * 0.08, w * 0.16, h * 0.14, 8)
            fill_stroke(ctx, rgb("#ffffff"), rgb("#d7ccc8"), 2)
    else:
        poly(ctx, [(w * 0.12, h * 0.2), (w * 0.3, h * 0.05), (w / 2, h * 0.2), (w * 0.7, h * 0.05), (w * 0.88, h * 0.2)])
        fill_stroke(ctx, rgb("#f48fb1"), rgb("#880e4f"), 4)
    for k in range(2):
        rrect(ctx, w * (0.25 + k * 0.3), h * 0.5, w * 0.2, h * 0.16, 8)
        fill_stroke(ctx, rgb("#ffffff"), rgb("#d7ccc8"), 2)


@obj("stick")
def _stick(ctx, w, h, p):
    # Roasting stick from the handle (lower right) to a sharp tip (upper left, where the marshmallow sits).
    tipx, tipy = float(p.get("tipx", w * 0.33)), float(p.get("tipy", h * 0.3))
    line(ctx, w * 0.95, h * 0.95, tipx, tipy, rgb("#6d4c41"), 12)
    line(ctx, w * 0.95, h * 0.95, tipx, tipy, rgb("#a1887f"), 7)
    if p.get("state") == "break":
        line(ctx, tipx, tipy, tipx - 8, tipy - 8, rgb("#d7ccc8"), 5)


@obj("marshmallow")
def _marshmallow(ctx, w, h, p):
    c = {"raw": ("#ffffff", "#f8bbd0"), "ready": ("#ffcc80", "#e65100"), "burned": ("#4e342e", "#1b0f0b")}[p.get("state", "raw")]
    rrect(ctx, w * 0.1, h * 0.15, w * 0.8, h * 0.7, w * 0.25)
    fill_stroke(ctx, vgrad(0, h, rgb(c[0]), shade(rgb(c[0]), 0.85)), rgb(c[1]), 3)
    ellipse(ctx, w / 2, h * 0.28, w * 0.38, h * 0.12)
    set_col(ctx, (1, 1, 1, 0.4))
    ctx.fill()


@obj("bucket")
def _bucket(ctx, w, h, p):
    part = p.get("part", "front")
    c = rgb("#42a5f5")
    if part == "back":
        ellipse(ctx, w / 2, h * 0.25, w * 0.42, h * 0.1)
        fill_stroke(ctx, shade(c, 0.6), shade(c, 0.4), 4)
    elif part == "water":
        ellipse(ctx, w / 2, h / 2, w * 0.46, h * 0.4)
        fill_stroke(ctx, rgb("#81d4fa"), rgb("#0288d1"), 3)
        ellipse(ctx, w * 0.4, h * 0.4, w * 0.12, h * 0.1)
        set_col(ctx, (1, 1, 1, 0.6))
        ctx.fill()
    else:
        ctx.arc(w / 2, h * 0.25, w * 0.4, math.pi, 0)
        set_col(ctx, rgb("#757575"))
        ctx.set_line_width(5)
        ctx.stroke()
        poly(ctx, [(w * 0.08, h * 0.25), (w * 0.92, h * 0.25), (w * 0.8, h * 0.95), (w * 0.2, h * 0.95)])
        fill_stroke(ctx, vgrad(0, h, shade(c, 1.25), shade(c, 0.8)), shade(c, 0.45), 5)
        for y in (0.45, 0.75):
            line(ctx, w * (0.11 + y * 0.1), h * y, w * (0.89 - y * 0.1), h * y, shade(c, 0.6), 3)


# ---------------------------------------------------------------- level 8: groundhog holes

@obj("hole")
def _hole(ctx, w, h, p):
    """'back': a bush and the dark hole behind the groundhog; 'front': the earth mound in front of it.

    The front mound hides a groundhog that is down; its upper lip lies 70 px above the picture centre."""
    lip = h / 2 - 70
    if p.get("part") == "back":
        # The far rim of the hole with grass behind it; the groundhog rises out of the dark opening.
        for k in range(9):
            x = w * (0.1 + k * 0.1)
            poly(ctx, [(x - 10, lip + 12), (x, lip - 22 - (k % 3) * 8), (x + 10, lip + 12)])
            set_col(ctx, rgb("#558b2f"))
            ctx.fill()
        ellipse(ctx, w / 2, lip + 10, w * 0.42, 30)
        fill_stroke(ctx, rgb("#8d6e63"), rgb("#4e342e"), 4)
        ellipse(ctx, w / 2, lip + 14, w * 0.34, 22)
        set_col(ctx, rgb("#2d1b15"))
        ctx.fill()
        return
    ctx.move_to(w * 0.02, h - 4)
    ctx.curve_to(w * 0.0, lip + 40, w * 0.1, lip, w / 2, lip + 4)
    ctx.curve_to(w * 0.9, lip, w * 1.0, lip + 40, w * 0.98, h - 4)
    ctx.close_path()
    fill_stroke(ctx, vgrad(lip, h, rgb("#a1887f"), rgb("#6d4c41")), rgb("#4e342e"), 5)
    rnd = seeded(p.name)
    for _ in range(12):
        ellipse(ctx, w * rnd.uniform(0.15, 0.85), rnd.uniform(lip + 30, h - 20), rnd.uniform(4, 9), rnd.uniform(3, 6))
        set_col(ctx, (0.35, 0.25, 0.2, 0.6))
        ctx.fill()
    for k in range(10):
        x = w * (0.05 + k * 0.1)
        poly(ctx, [(x - 8, h), (x, h - 30), (x + 8, h)])
        set_col(ctx, rgb("#689f38"))
        ctx.fill()


@obj("groundhog_face")
def _groundhog_face(ctx, w, h, p):
    ellipse(ctx, w / 2, h * 0.55, w * 0.42, h * 0.42)
    fill_stroke(ctx, rgb("#a1703f"), rgb("#5d3a1a"), 4)
    ellipse(ctx, w / 2, h * 0.7, w * 0.22, h * 0.18)
    set_col(ctx, rgb("#e8c39e"))
    ctx.fill()
    for s in (-1, 1):
        poly(ctx, [(w / 2 + s * w * 0.2, h * 0.4), (w / 2 + s * w * 0.08, h * 0.52)], close=False)
        ctx.move_to(w / 2 + s * w * 0.24, h * 0.4)
        ctx.line_to(w / 2 + s * w * 0.08, h * 0.5)
        ctx.move_to(w / 2 + s * w * 0.08, h * 0.4)
        ctx.line_to(w / 2 + s * w * 0.24, h * 0.5)
        set_col(ctx, (0.1, 0.05, 0, 1))
        ctx.set_line_width(4)
        ctx.stroke()
    ellipse(ctx, w / 2, h * 0.62, w * 0.06, h * 0.05)
    set_col(ctx, (0.1, 0.05, 0, 1))
    ctx.fill()


# ---------------------------------------------------------------- level 9: shooting

@obj("gun")
def _gun(ctx, w, h, p):
    # A toy cork gun standing upright; the game stretches it up to its full height.
    rrect(ctx, w * 0.38, 4, w * 0.24, h * 0.75, w * 0.1)
    fill_stroke(ctx, vgrad(0, h, rgb("#90a4ae"), rgb("#37474f")), rgb("#263238"), 4)
    rrect(ctx, w * 0.32, 2, w * 0.36, h * 0.05, 6)
    fill_stroke(ctx, rgb("#ffca28"), rgb("#f57f17"), 3)
    rrect(ctx, w * 0.1, h * 0.65, w * 0.8, h * 0.33, w * 0.2)
    fill_stroke(ctx, vgrad(h * 0.65, h, rgb("#ff8a65"), rgb("#bf360c")), rgb("#6d2c00"), 4)
    gloss(ctx, w * 0.1, h * 0.65, w * 0.8, h * 0.33, w * 0.2)


@obj("crosshair")
def _crosshair(ctx, w, h, p):
    c = rgb("#e53935")
    for r, lw in ((0.44, 7), (0.24, 5)):
        ellipse(ctx, w / 2, h / 2, w * r, h * r)
        set_col(ctx, (1, 1, 1, 0.9))
        ctx.set_line_width(lw + 4)
        ctx.stroke_preserve()
        set_col(ctx, c)
        ctx.set_line_width(lw)
        ctx.stroke()
    for a in range(4):
        ang = a * math.pi / 2
        line(ctx, w / 2 + math.cos(ang) * w * 0.3, h / 2 + math.sin(ang) * h * 0.3,
             w / 2 + math.cos(ang) * w * 0.5, h / 2 + math.sin(ang) * h * 0.5, c, 6)
    ellipse(ctx, w / 2, h / 2, 5, 5)
    set_col(ctx, c)
    ctx.fill()


@obj("clay_dish")
def _clay_dish(ctx, w, h, p):
    ellipse(ctx, w / 2, h * 0.55, w * 0.47, h * 0.38)
    fill_stroke(ctx, vgrad(0, h, rgb("#ffab40"), rgb("#e65100")), rgb("#7a3300"), 4)
    ellipse(ctx, w / 2, h * 0.45, w * 0.3, h * 0.2)
    fill_stroke(ctx, rgb("#ffcc80"), rgb("#bf6000"), 3)


# ---------------------------------------------------------------- river rides

@obj("wake")
def _wake(ctx, w, h, p):
    k = int(p.num("frame", 1))
    for i in range(4):
        ph = (k - 1) / 8 * 2 * math.pi + i
        x = w * (0.15 + i * 0.22)
        ellipse(ctx, x, h / 2 + 8 * math.sin(ph), w * 0.14, h * (0.22 + 0.06 * math.cos(ph)))
        set_col(ctx, (1, 1, 1, 0.55 - i * 0.1))
        ctx.fill()


@obj("ramp")
def _ramp(ctx, w, h, p):
    poly(ctx, [(4, h - 6), (w - 6, 8), (w - 6, h - 6)])
    fill_stroke(ctx, vgrad(0, h, rgb("#ffcc80"), rgb("#a1683a")), rgb("#5d3a1a"), 4)
    for k in range(1, 4):
        x = w * k / 4
        line(ctx, x, h - 6, x, h - 6 - (h - 14) * (x - 4) / (w - 10), rgb("#5d3a1a"), 3)


# ---------------------------------------------------------------- archery and fishing

@obj("bow")
def _bow(ctx, w, h, p):
    ctx.move_to(w * 0.3, 6)
    ctx.curve_to(w * 1.05, h * 0.25, w * 1.05, h * 0.75, w * 0.3, h - 6)
    set_col(ctx, rgb("#5d3a1a"))
    ctx.set_line_width(18)
    ctx.stroke_preserve()
    set_col(ctx, rgb("#a1683a"))
    ctx.set_line_width(11)
    ctx.stroke()
    rrect(ctx, w * 0.62, h * 0.44, w * 0.22, h * 0.12, 6)
    fill_stroke(ctx, rgb("#e53935"), None, 3)


@obj("bowstring")
def _bowstring(ctx, w, h, p):
    pull = (int(p.num("frame", 1)) - 1) * 0.4
    ctx.move_to(w * 0.85, 4)
    ctx.line_to(w * (0.85 - pull), h / 2)
    ctx.line_to(w * 0.85, h - 4)
    set_col(ctx, rgb("#eceff1"))
    ctx.set_line_width(4)
    ctx.stroke()


@obj("arrow")
def _arrow(ctx, w, h, p):
    # Tip on the left (the unflipped arrow shoots to the left), drawn in a band at most 30 high across the
    # middle of the picture: the picture's height only places the children hung on it.
    b = min(h, 30)
    top = (h - b) / 2
    line(ctx, w * 0.1, h / 2, w * 0.92, h / 2, rgb("#8d6e63"), b * 0.22)
    poly(ctx, [(2, h / 2), (w * 0.14, top + b * 0.12), (w * 0.14, top + b * 0.88)])
    fill_stroke(ctx, rgb("#b0bec5"), rgb("#455a64"), 2)
    for s in (-1, 1):
        poly(ctx, [(w * 0.78, h / 2), (w, h / 2 + s * b * 0.45), (w * 0.9, h / 2)])
        fill_stroke(ctx, rgb("#e53935"), None, 2)


@obj("aim_line")
def _aim_line(ctx, w, h, p):
    ctx.set_dash([12, 10])
    line(ctx, 4, h / 2, w - 4, h / 2, (1, 1, 1, 0.85), h * 0.35)
    ctx.set_dash([])


@obj("archery_target")
def _archery_target(ctx, w, h, p):
    for s in (-1, 1):
        line(ctx, w / 2 + s * w * 0.1, h * 0.6, w / 2 + s * w * 0.3, h - 4, rgb("#6d4c41"), 8)
    r = w * 0.45
    for k, c in enumerate(("#ffffff", "#263238", "#1e88e5", "#e53935", "#fdd835")):
        ellipse(ctx, w / 2, h * 0.45, r * (1 - k * 0.19), r * (1 - k * 0.19))
        fill_stroke(ctx, rgb(c), rgb("#37474f"), 2)


@obj("rod")
def _rod(ctx, w, h, p):
    # Fishing rod: handle at the bottom, tip near the top left (where the line hangs).
    line(ctx, w * 0.75, h - 6, w * 0.64, 23, rgb("#5d4037"), 10)
    rrect(ctx, w * 0.66, h * 0.75, w * 0.2, h * 0.22, 8)
    fill_stroke(ctx, rgb("#263238"), None, 3)
    ellipse(ctx, w * 0.62, h * 0.72, w * 0.1, w * 0.1)
    fill_stroke(ctx, rgb("#b0bec5"), rgb("#455a64"), 3)


@obj("rope")
def _rope(ctx, w, h, p):
    ctx.move_to(2, 2)
    ctx.curve_to(w * 0.4, h * 0.1, w * 0.8, h * 0.5, w * 0.98, h - 41)
    set_col(ctx, (0.95, 0.95, 0.95, 0.9))
    ctx.set_line_width(3)
    ctx.stroke()


@obj("hook")
def _hook(ctx, w, h, p):
    line(ctx, w / 2, 2, w / 2, h * 0.6, rgb("#90a4ae"), 5)
    ctx.arc(w * 0.35, h * 0.6, w * 0.15, 0, math.pi)
    set_col(ctx, rgb("#90a4ae"))
    ctx.set_line_width(5)
    ctx.stroke()
    ellipse(ctx, w / 2, h * 0.25, w * 0.18, h * 0.1)
    fill_stroke(ctx, rgb("#e53935"), None, 2)
