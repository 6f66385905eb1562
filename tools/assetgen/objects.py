"""Object pictures: one small routine per kind of thing, parameterised by colour and variant.

Every routine draws into a w x h box (cairo coordinates, y down) and gets the entry's
parameters through `p` (p.col, p.num, p.get). Routines are registered by name in OBJ.
"""

import math

import cairo

import paint
from paint import (ellipse, fill_stroke, gloss, icon, line, poly, rgb, rgrad, rrect, seeded, set_col, shade, star_path,
                   vgrad)

OBJ = {}


def obj(name):
    def reg(f):
        OBJ[name] = f
        return f
    return reg


def draw(kind, ctx, w, h, p):
    OBJ[kind](ctx, w, h, p)


def sub(kind, ctx, x, y, w, h, p, vw=None, vh=None):
    """Draws object `kind` into the box (x, y, w, h) of a bigger picture (used by icons and level pictures)."""
    vw, vh = vw or w, vh or h
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / vw, h / vh)
    OBJ[kind](ctx, vw, vh, p)
    ctx.restore()


# ---------------------------------------------------------------- generic widgets

@obj("button")
def _button(ctx, w, h, p):
    paint.round_button(ctx, w, h, p.col("color", "#43a047"), p.get("glyph", "star"), shape=p.get("shape", "circle"))
    if p.get("label"):
        paint.fit_text(ctx, p.get("label"), w / 2, h / 2, w * 0.8, h * 0.32, c=(1, 1, 1, 1), outline=(0, 0, 0, 0.5))


@obj("label_button")
def _label_button(ctx, w, h, p):
    # A wide pill button with a word on it (language buttons show the language's own name).
    c = p.col("color", "#1e88e5")
    rrect(ctx, 4, 6, w - 8, h - 10, h * 0.4)
    set_col(ctx, (0, 0, 0, 0.25))
    ctx.fill()
    rrect(ctx, 4, 4, w - 8, h - 10, h * 0.4)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.3), shade(c, 0.8)), shade(c, 0.5), 5)
    gloss(ctx, 4, 4, w - 8, h - 10, h * 0.4)
    paint.fit_text(ctx, p.get("label", "?"), w / 2, h / 2 - 2, w * 0.82, h * 0.42, c=(1, 1, 1, 1),
                   outline=shade(c, 0.45))


@obj("panel")
def _panel(ctx, w, h, p):
    """A board: wood with a lighter inset, or paper, or a glassy card."""
    style = p.get("style", "wood")
    c = p.col("color", "#c98b4f")
    r = min(w, h) * 0.08
    rrect(ctx, 6, 8, w - 12, h - 12, r)
    set_col(ctx, (0, 0, 0, 0.25))
    ctx.fill()
    rrect(ctx, 4, 4, w - 8, h - 10, r)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.15), shade(c, 0.85)), shade(c, 0.5), 6)
    if style == "wood":
        rnd = seeded(p.name)
        for k in range(int(h / 40)):
            y = 20 + k * 40 + rnd.uniform(-5, 5)
            ctx.move_to(16, y)
            ctx.curve_to(w * 0.3, y - 6, w * 0.6, y + 6, w - 16, y)
            set_col(ctx, (0, 0, 0, 0.08))
            ctx.set_line_width(3)
            ctx.stroke()
    inset = p.num("inset", 0.07)
    if inset > 0:
        m = min(w, h) * inset
        rrect(ctx, m, m, w - 2 * m, h - 2 * m - 4, r * 0.7)
        fill_stroke(ctx, p.col("inner", "#fff4dc"), shade(c, 0.7), 4)
    deco = p.get("deco")
    if deco == "sad":
        cx, cy, rr = w / 2, h * 0.3, min(w, h) * 0.14
        ellipse(ctx, cx, cy, rr, rr)
        fill_stroke(ctx, rgb("#ffd54f"), None, 4)
        for dx in (-0.35, 0.35):
            ellipse(ctx, cx + dx * rr, cy - rr * 0.2, rr * 0.1, rr * 0.14)
            set_col(ctx, (0.2, 0.1, 0, 1))
            ctx.fill()
        ctx.arc(cx, cy + rr * 0.65, rr * 0.4, math.pi * 1.15, math.pi * 1.85)
        ctx.set_line_width(4)
        ctx.stroke()
    elif deco == "groundhog":
        sub("groundhog_face", ctx, w / 2 - 70, h * 0.1, 140, 120, p)


@obj("marker")
def _marker(ctx, w, h, p):
    # Hit areas: the game keeps them hidden and only reads their box; a faint dashed
    # rectangle makes them visible on the contact sheet.
    rrect(ctx, 2, 2, w - 4, h - 4, min(w, h) * 0.1)
    set_col(ctx, p.col("color", "#ff00ff30"))
    ctx.fill_preserve()
    ctx.set_dash([8, 6])
    ctx.set_line_width(3)
    set_col(ctx, (0.8, 0, 0.8, 0.6))
    ctx.stroke()
    ctx.set_dash([])


@obj("dot")
def _dot(ctx, w, h, p):
    c = p.col("color", "#ffffff")
    ellipse(ctx, w / 2, h / 2, w / 2, h / 2)
    ctx.set_source(rgrad(w / 2, h / 2, w / 2, c, (c[0], c[1], c[2], 0) if p.get("soft") else c))
    ctx.fill()


@obj("spark")
def _spark(ctx, w, h, p):
    # fire.png: a small glowing flame dot; markers blink with it.
    ellipse(ctx, w / 2, h / 2, w / 2, h / 2)
    ctx.set_source(rgrad(w / 2, h / 2, w / 2, (1, 0.95, 0.5, 1), (1, 0.4, 0, 0)))
    ctx.fill()
    star_path(ctx, w / 2, h / 2, w * 0.42, w * 0.16, 4)
    set_col(ctx, (1, 1, 0.8, 1))
    ctx.fill()


@obj("ring")
def _ring(ctx, w, h, p):
    c = p.col("color", "#ffeb3b")
    for r, a, lw in ((0.46, 1, w * 0.07), (0.34, 0.6, w * 0.04)):
        ellipse(ctx, w / 2, h / 2, w * r, h * r)
        set_col(ctx, (c[0], c[1], c[2], a))
        ctx.set_line_width(lw)
        ctx.stroke()
    ellipse(ctx, w / 2, h / 2, w * 0.46, h * 0.46)
    set_col(ctx, (1, 1, 1, 0.7))
    ctx.set_line_width(2)
    ctx.stroke()


@obj("hand")
def _hand(ctx, w, h, p):
    """A cartoon hand: 'point' (a finger pointing up), 'open', 'closed' (holding), 'plate'."""
    pose = p.get("pose", "point")
    skin, rim = rgb("#ffd1a8"), rgb("#c0845a")
    if pose == "plate":
        ellipse(ctx, w * 0.42, h * 0.42, w * 0.38, h * 0.16)
        fill_stroke(ctx, rgb("#f5f5f5"), rgb("#9e9e9e"), 4)
        ellipse(ctx, w * 0.42, h * 0.42, w * 0.26, h * 0.09)
        set_col(ctx, (0.85, 0.85, 0.85, 1))
        ctx.fill()
        rrect(ctx, w * 0.62, h * 0.45, w * 0.34, h * 0.26, h * 0.12)
        fill_stroke(ctx, skin, rim, 4)
        rrect(ctx, w * 0.8, h * 0.55, w * 0.2, h * 0.4, h * 0.08)
        fill_stroke(ctx, rgb("#42a5f5"), None, 4)
        return
    cx = w / 2
    palm_y = h * (0.62 if pose == "point" else 0.55)
    if pose == "point":
        # The index finger points up from the left side of the fist; the other fingers are folded.
        rrect(ctx, cx - w * 0.27, h * 0.04, w * 0.19, h * 0.58, w * 0.095)
        fill_stroke(ctx, skin, rim, 4)
    elif pose == "open":
        for k, a in enumerate((-0.5, -0.18, 0.12, 0.42)):
            ctx.save()
            ctx.translate(cx + (k - 1.5) * w * 0.16, palm_y - h * 0.1)
            ctx.rotate(a * 0.5)
            rrect(ctx, -w * 0.07, -h * 0.42, w * 0.14, h * 0.45, w * 0.07)
            fill_stroke(ctx, skin, rim, 4)
            ctx.restore()
    rrect(ctx, cx - w * 0.3, palm_y - h * 0.12, w * 0.6, h * 0.42, w * 0.16)
    fill_stroke(ctx, skin, rim, 4)
    if pose == "point":
        for k in range(3):
            rrect(ctx, cx - w * 0.06, palm_y - h * 0.06 + k * h * 0.1, w * 0.36, h * 0.1, h * 0.05)
            fill_stroke(ctx, skin, rim, 3)
    if pose == "closed":
        for k in range(4):
            ellipse(ctx, cx - w * 0.22 + k * w * 0.145, palm_y - h * 0.1, w * 0.08, h * 0.09)
            fill_stroke(ctx, skin, rim, 3)
    # The thumb.
    ellipse(ctx, cx - w * 0.32, palm_y + h * 0.06, w * 0.1, h * 0.16)
    fill_stroke(ctx, skin, rim, 4)
    rrect(ctx, cx - w * 0.24, palm_y + h * 0.28, w * 0.48, h * 0.12, 6)
    fill_stroke(ctx, rgb("#42a5f5"), None, 4)


@obj("clock")
def _clock(ctx, w, h, p):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, rgb("#ff7043"), rgb("#bf360c"), 4)
    ellipse(ctx, w / 2, h / 2, w / 2 - 11, h / 2 - 11)
    fill_stroke(ctx, rgb("#fffde7"), rgb("#e0a080"), 2)
    for k in range(12):
        a = k * math.pi / 6
        line(ctx, w / 2 + math.cos(a) * w * 0.34, h / 2 + math.sin(a) * h * 0.34,
             w / 2 + math.cos(a) * w * 0.38, h / 2 + math.sin(a) * h * 0.38, (0.5, 0.3, 0.2, 1), 2)
    for (dx, dy) in ((-0.35, -0.47), (0.35, -0.47)):
        ellipse(ctx, w / 2 + dx * w, h / 2 + dy * h, w * 0.1, h * 0.08)
        fill_stroke(ctx, rgb("#ff7043"), rgb("#bf360c"), 3)


@obj("bar_frame")
def _bar_frame(ctx, w, h, p):
    # The frame of a vertical progress bar; a star on top says "fill me up".
    rrect(ctx, 3, 3, w - 6, h - 6, w * 0.45)
    fill_stroke(ctx, p.col("color", "#8d5524"), None, 5)
    rrect(ctx, w * 0.17, h * 0.025, w * 0.66, h * 0.95, w * 0.3)
    set_col(ctx, (0.15, 0.1, 0.05, 0.85))
    ctx.fill()


@obj("bar_fill")
def _bar_fill(ctx, w, h, p):
    c = p.col("color", "#66bb6a")
    rrect(ctx, 1, 1, w - 2, h - 2, w * 0.45)
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgba(0, *shade(c, 0.85))
    g.add_color_stop_rgba(0.4, *shade(c, 1.35))
    g.add_color_stop_rgba(1, *shade(c, 0.8))
    ctx.set_source(g)
    ctx.fill()


@obj("bar_part")
def _bar_part(ctx, w, h, p):
    rrect(ctx, 1, 1, w - 2, h - 2, h / 2)
    fill_stroke(ctx, rgb("#5d4037"), rgb("#3e2723"), 2)


@obj("joystick")
def _joystick(ctx, w, h, p):
    if p.get("part") == "knob":
        ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
        fill_stroke(ctx, rgrad(w * 0.4, h * 0.35, w * 0.6, rgb("#ff8a80"), rgb("#d32f2f")), rgb("#8e0000"), 4)
        return
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, rgb("#546e7a"), rgb("#263238"), 5)
    rrect(ctx, w * 0.38, h * 0.12, w * 0.24, h * 0.76, w * 0.12)
    set_col(ctx, (0, 0, 0, 0.35))
    ctx.fill()
    for y, g in ((h * 0.2, "up"), (h * 0.8, "down")):
        icon(ctx, g, w / 2, y, w * 0.18, (1, 1, 1, 0.8))


# ---------------------------------------------------------------- title and menu

@obj("campfire")
def _campfire(ctx, w, h, p):
    """The title's crackling fire; frame k moves the flame tongues."""
    k = int(p.num("frame", 1))
    rnd = seeded("fire%d" % k)
    for a, c in ((-0.35, "#8d5524"), (0.35, "#a0522d"), (0, "#7b4a1e")):
        ctx.save()
        ctx.translate(w / 2, h * 0.86)
        ctx.rotate(a)
        rrect(ctx, -w * 0.38, -h * 0.05, w * 0.76, h * 0.1, h * 0.05)
        fill_stroke(ctx, rgb(c), None, 3)
        ctx.restore()
    for layer, (col, sc) in enumerate(((rgb("#ff5722"), 1.0), (rgb("#ffb300"), 0.7), (rgb("#fff59d"), 0.4))):
        ctx.move_to(w / 2 - w * 0.3 * sc, h * 0.84)
        n = 5
        for i in range(n):
            x0 = w / 2 - w * 0.3 * sc + (i + 0.5) * (w * 0.6 * sc / n)
            top = h * (0.84 - (0.55 + 0.2 * math.sin(k * 1.7 + i * 2.1 + layer)) * sc) - rnd.uniform(0, h * 0.06)
            ctx.line_to(x0, top)
            ctx.line_to(x0 + w * 0.06 * sc, h * (0.84 - 0.25 * sc))
        ctx.line_to(w / 2 + w * 0.3 * sc, h * 0.84)
        ctx.close_path()
        set_col(ctx, col)
        ctx.fill()


@obj("app_icon")
def _app_icon(ctx, w, h, p):
    """The program's icon (desktop menus, the window): the title's fire under a night sky, on a rounded tile."""
    rrect(ctx, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.2)
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, 0.08, 0.12, 0.32)
    g.add_color_stop_rgb(1, 0.18, 0.26, 0.52)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.clip()
    rnd = seeded("icon-stars")
    for _ in range(9):
        ellipse(ctx, rnd.uniform(0.12, 0.88) * w, rnd.uniform(0.1, 0.4) * h, w * 0.012, w * 0.012)
        set_col(ctx, (1, 1, 0.85, 0.9))
        ctx.fill()
    ellipse(ctx, w / 2, h * 0.98, w * 0.7, h * 0.2)
    set_col(ctx, rgb("#2e5d32"))
    ctx.fill()
    ctx.save()
    ctx.translate(w * 0.14, h * 0.12)
    ctx.scale(0.72, 0.72)
    _campfire(ctx, w, h, p)
    ctx.restore()
    ctx.reset_clip()
    rrect(ctx, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.2)
    set_col(ctx, (0.05, 0.07, 0.2, 1))
    ctx.set_line_width(max(1.0, w * 0.02))
    ctx.stroke()


@obj("bug")
def _bug(ctx, w, h, p):
    # A ladybird seen from above (it flies head first towards +x); frame 2 lifts the wings.
    up = int(p.num("frame", 1)) == 2
    cx, cy = w * 0.45, h / 2
    for s in (-1, 1):
        ellipse(ctx, cx - w * 0.05, cy + s * h * (0.32 if up else 0.22), w * 0.26, h * (0.16 if up else 0.2))
        set_col(ctx, (0.85, 0.95, 1, 0.75))
        ctx.fill_preserve()
        set_col(ctx, (0.4, 0.6, 0.8, 0.8))
        ctx.set_line_width(2)
        ctx.stroke()
    ellipse(ctx, cx, cy, w * 0.3, h * 0.28)
    fill_stroke(ctx, rgb("#e53935"), rgb("#7f0000"), 3)
    line(ctx, cx - w * 0.3, cy, cx + w * 0.3, cy, (0.1, 0, 0, 1), 2)
    for dx, dy in ((-0.12, -0.12), (-0.12, 0.12), (0.1, -0.1), (0.1, 0.1)):
        ellipse(ctx, cx + dx * w, cy + dy * h, w * 0.045, w * 0.045)
        set_col(ctx, (0.1, 0, 0, 1))
        ctx.fill()
    ellipse(ctx, cx + w * 0.33, cy, w * 0.1, h * 0.15)
    set_col(ctx, (0.1, 0.1, 0.1, 1))
    ctx.fill()


@obj("title")
def _title(ctx, w, h, p):
    rrect(ctx, 10, 20, w - 20, h - 40, 40)
    fill_stroke(ctx, vgrad(0, h, rgb("#ffb74d"), rgb("#e65100")), rgb("#7a3300"), 8)
    gloss(ctx, 10, 20, w - 20, h - 40, 40, 0.3)
    paint.fit_text(ctx, p.get("text", "Campfire"), w / 2, h * 0.47, w * 0.8, h * 0.45, c=rgb("#fff8e1"),
                   outline=rgb("#6d2c00"), lw=10)
    for x in (0.12, 0.88):
        sub("campfire", ctx, w * x - 40, h * 0.55, 80, 80, p.with_(frame=2))


# ---------------------------------------------------------------- camp things

def tent_colour(p):
    return p.col("color", "#e74c3c")


@obj("tent")
def _tent(ctx, w, h, p):
    """A ridge tent seen from the front; 'rise' 0..1 lifts it from a heap of cloth to standing."""
    c = tent_colour(p)
    rise = p.num("rise", 1.0)
    base = h * 0.94
    top = base - (h * 0.85) * (0.2 + 0.8 * rise)
    half = w * (0.47 - 0.07 * rise)
    poly(ctx, [(w / 2, top), (w / 2 + half, base), (w / 2 - half, base)])
    fill_stroke(ctx, vgrad(top, base, shade(c, 1.2), shade(c, 0.85)), shade(c, 0.5), 5)
    poly(ctx, [(w / 2, top + (base - top) * 0.25), (w / 2 + half * 0.32, base), (w / 2 - half * 0.32, base)])
    fill_stroke(ctx, shade(c, 0.45), shade(c, 0.35), 3)
    line(ctx, w / 2, top, w / 2, base, shade(c, 0.5), 3)
    if rise > 0.6:
        line(ctx, w / 2, top, w / 2, top - h * 0.06, rgb("#6d4c41"), 5)
    # Guy ropes and pegs.
    for s in (-1, 1):
        line(ctx, w / 2 + s * half * 0.55, top + (base - top) * 0.45, w / 2 + s * (half + w * 0.02), base,
             (0.9, 0.85, 0.7, 1), 2)


@obj("rolled_tent")
def _rolled_tent(ctx, w, h, p):
    """Stage 1: a rolled bundle; 2: half unrolled; 3: spread out flat on the ground."""
    c = tent_colour(p)
    st = int(p.num("stage", 1))
    if st == 1:
        rrect(ctx, w * 0.05, h * 0.2, w * 0.9, h * 0.6, h * 0.3)
        fill_stroke(ctx, vgrad(0, h, shade(c, 1.2), shade(c, 0.8)), shade(c, 0.5), 5)
        for x in (0.3, 0.7):
            ctx.rectangle(w * x - 6, h * 0.18, 12, h * 0.64)
            fill_stroke(ctx, rgb("#795548"), None, 2)
        ellipse(ctx, w * 0.9, h / 2, h * 0.16, h * 0.28)
        fill_stroke(ctx, shade(c, 0.7), shade(c, 0.5), 3)
    else:
        flat = w * (0.55 if st == 2 else 0.92)
        poly(ctx, [(w * 0.04, h * 0.45), (w * 0.04 + flat, h * 0.38), (w * 0.04 + flat + 10, h * 0.9), (w * 0.02, h * 0.92)])
        fill_stroke(ctx, vgrad(0, h, shade(c, 1.1), shade(c, 0.8)), shade(c, 0.5), 5)
        if st == 2:
            ellipse(ctx, w * 0.04 + flat + h * 0.2, h * 0.62, h * 0.26, h * 0.3)
            fill_stroke(ctx, shade(c, 0.9), shade(c, 0.5), 4)
            ellipse(ctx, w * 0.04 + flat + h * 0.2, h * 0.62, h * 0.1, h * 0.12)
            fill_stroke(ctx, shade(c, 0.6), None, 2)
        else:
            line(ctx, w * 0.5, h * 0.42, w * 0.5, h * 0.9, shade(c, 0.6), 3)


@obj("tent_cloth")
def _tent_cloth(ctx, w, h, p):
    # The tent cloth from above with a loop at each corner, where handles and nails go.
    c = tent_colour(p)
    m = 26
    rrect(ctx, m, m, w - 2 * m, h - 2 * m, 14)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.15), shade(c, 0.9)), shade(c, 0.5), 6)
    line(ctx, w / 2, m, w / 2, h - m, shade(c, 0.6), 4)
    for x in (m, w - m):
        for y in (m, h - m):
            ellipse(ctx, x, y, 16, 16)
            fill_stroke(ctx, rgb("#fff3e0"), rgb("#6d4c41"), 5)


@obj("fold")
def _fold(ctx, w, h, p):
    # A corner flap of cloth; the game grows it from its corner anchor.
    c = tent_colour(p)
    # 'bl': right angle at the lower left; 'tr': at the upper right (the game mirrors them into place).
    poly(ctx, [(0, h), (w, h), (0, 0)] if p.get("corner", "bl") == "bl" else [(0, 0), (w, 0), (w, h)])
    fill_stroke(ctx, shade(c, 0.8), shade(c, 0.5), 4)


@obj("mattress")
def _mattress(ctx, w, h, p):
    c = p.col("color", "#42a5f5")
    if p.get("open") == "1":
        rrect(ctx, 4, h * 0.15, w - 8, h * 0.7, h * 0.25)
        fill_stroke(ctx, vgrad(0, h, shade(c, 1.2), shade(c, 0.85)), shade(c, 0.5), 4)
        rrect(ctx, w * 0.06, h * 0.25, w * 0.22, h * 0.5, h * 0.2)
        fill_stroke(ctx, rgb("#ffffff"), rgb("#bdbdbd"), 3)
        for k in range(3):
            line(ctx, w * (0.4 + k * 0.18), h * 0.2, w * (0.4 + k * 0.18), h * 0.8, shade(c, 0.75), 3)
    else:
        rrect(ctx, 4, h * 0.1, w - 8, h * 0.8, h * 0.4)
        fill_stroke(ctx, vgrad(0, h, shade(c, 1.2), shade(c, 0.8)), shade(c, 0.5), 4)
        for x in (0.25, 0.5, 0.75):
            ellipse(ctx, w * x, h / 2, h * 0.12, h * 0.38)
            set_col(ctx, shade(c, 0.7))
            ctx.set_line_width(3)
            ctx.stroke()


@obj("tree")
def _tree(ctx, w, h, p):
    """'round' (a leafy tree, trunk at the bottom centre) or 'pine'."""
    rnd = seeded(p.name)
    c = p.col("color", "#43a047")
    trunk = rgb("#8d6e63")
    if p.get("style") == "pine":
        ctx.rectangle(w * 0.45, h * 0.8, w * 0.1, h * 0.2)
        fill_stroke(ctx, trunk, None, 3)
        for k in range(4):
            t, b = h * (0.02 + k * 0.18), h * (0.35 + k * 0.16)
            wid = w * (0.2 + k * 0.09)
            poly(ctx, [(w / 2, t), (w / 2 + wid, b), (w / 2 - wid, b)])
            fill_stroke(ctx, shade(c, 1.05 - k * 0.07), None, 4)
        return
    # Crown size follows the smaller of width and height, so tall boxes get a tall trunk but a full crown.
    r = min(w * 0.3, h * 0.27)
    # "drop" lowers the crown by that share of the height, leaving the top of the picture clear.
    cy = r * 1.45 + p.num("drop", 0) * h
    poly(ctx, [(w * 0.44, h), (w * 0.46, cy + r * 0.5), (w * 0.54, cy + r * 0.5), (w * 0.56, h)])
    fill_stroke(ctx, trunk, None, 4)
    line(ctx, w * 0.5, cy + r * 0.9, w * 0.5 - r * 0.6, cy + r * 0.4, trunk, w * 0.03)
    line(ctx, w * 0.5, cy + r * 0.8, w * 0.5 + r * 0.6, cy + r * 0.3, trunk, w * 0.03)
    blobs = [(0, 0, 1), (-0.7, 0.35, 0.72), (0.7, 0.35, 0.72), (-0.4, -0.55, 0.68), (0.4, -0.55, 0.68),
             (0, 0.6, 0.7), (-1.0, -0.1, 0.5), (1.0, -0.1, 0.5)]
    for x, y, k in blobs:
        ellipse(ctx, w / 2 + x * r, cy + y * r, r * k, r * k * 0.92)
        fill_stroke(ctx, shade(c, rnd.uniform(0.9, 1.1)), shade(c, 0.6), 4)
    for _ in range(int(p.num("fruit", 0))):
        ellipse(ctx, w / 2 + r * rnd.uniform(-1, 1), cy + r * rnd.uniform(-0.8, 0.8), r * 0.08, r * 0.08)
        set_col(ctx, rgb("#e53935"))
        ctx.fill()


def _bush_clump(ctx, x, y, bw, bh, c, rnd, blobs, berries):
    """A row of leafy blobs standing on (x, y) (the middle of its bottom edge), bw wide and bh high."""
    for i in range(blobs):
        bx = x - bw / 2 + bw * (0.15 + 0.7 * i / max(1, blobs - 1))
        r = bh * rnd.uniform(0.3, 0.45)
        ellipse(ctx, bx, y - r * 0.9, r * 1.1, r)
        fill_stroke(ctx, shade(c, rnd.uniform(0.9, 1.15)), shade(c, 0.6), 4)
    for _ in range(berries):
        ellipse(ctx, x + bw * rnd.uniform(-0.4, 0.4), y - bh * rnd.uniform(0.15, 0.6), 5, 5)
        set_col(ctx, rgb("#e91e63"))
        ctx.fill()


@obj("bush")
def _bush(ctx, w, h, p):
    """A bush; with "at" and "hide" a whole foreground layer: the picture's centre stands at the design point
    "at" (X:Y), the bush itself at the middle of its bottom part, and one more leafy clump in front of the
    lower part of each design point in "hide" (X:Y,...), the middle of a thing that should peek out of it."""
    rnd = seeded(p.name)
    c = p.col("color", "#388e3c")
    n = int(p.num("blobs", 6))
    berries = int(p.num("berries", 0))
    at = p.get("at")
    if not at:
        _bush_clump(ctx, w / 2, h, w, h, c, rnd, n, berries)
        return
    ax, ay = (float(v) for v in at.split(":"))
    left, top = ax - w / 2, ay + h / 2  # the picture's corner in design units (y up)
    bw, bh = p.num("bush_w", w), p.num("bush_h", h)
    _bush_clump(ctx, w / 2, h / 2 + bh / 2, bw, bh, c, rnd, n, berries)
    for item in p.get("hide", "").split(","):
        if not item:
            continue
        x, y = (float(v) for v in item.split(":"))
        px, py = x - left, top - y
        # The clump's top reaches just below the middle: the upper half and the face stay in sight.
        _bush_clump(ctx, px, py + 75, 150, 70, shade(c, rnd.uniform(0.9, 1.1)), rnd, 4, 2)


@obj("flag")
def _flag(ctx, w, h, p):
    # p1_flag.png: a little flag on a pole; the anchor is the bottom of the pole. 'cloth' is the share of the
    # height the cloth takes at the top of the pole.
    c = p.num("cloth", 0.4)
    line(ctx, w * 0.15, h * 0.05, w * 0.15, h * 0.98, rgb("#6d4c41"), min(w * 0.08, 8))
    ctx.move_to(w * 0.18, h * 0.08)
    ctx.curve_to(w * 0.5, h * 0.0, w * 0.7, h * (0.08 + c * 0.3), w * 0.95, h * (0.08 + c * 0.1))
    ctx.line_to(w * 0.95, h * (0.08 + c))
    ctx.curve_to(w * 0.7, h * (0.08 + c * 1.2), w * 0.5, h * (0.08 + c * 0.7), w * 0.18, h * (0.08 + c * 0.9))
    ctx.close_path()
    fill_stroke(ctx, p.col("color", "#ffffff"), rgb("#5d4037"), 4)
    ellipse(ctx, w * 0.15, h * 0.05, min(w * 0.07, 7), min(w * 0.07, 7))
    fill_stroke(ctx, rgb("#ffd54f"), None, 2)


@obj("flag_outline")
def _flag_outline(ctx, w, h, p):
    # The flag shape the child paints inside; its opaque pixels are the hole of the reveal mask.
    ctx.move_to(6, 10)
    ctx.curve_to(w * 0.35, -6, w * 0.65, h * 0.25, w - 6, h * 0.1)
    ctx.line_to(w - 6, h * 0.88)
    ctx.curve_to(w * 0.65, h * 1.02, w * 0.35, h * 0.75, 6, h - 10)
    ctx.close_path()
    fill_stroke(ctx, rgb("#ffffff"), rgb("#37474f"), 6)


@obj("handle")
def _handle(ctx, w, h, p):
    # A tent handle: a rope loop with a metal ring.
    ctx.arc(w / 2, h * 0.42, w * 0.3, 0, 2 * math.pi)
    set_col(ctx, rgb("#8d6e63"))
    ctx.set_line_width(w * 0.12)
    ctx.stroke()
    line(ctx, w / 2, h * 0.72, w / 2, h * 0.98, rgb("#8d6e63"), w * 0.12)
    ctx.arc(w / 2, h * 0.42, w * 0.3, 0, 2 * math.pi)
    set_col(ctx, rgb("#d7ccc8"))
    ctx.set_line_width(w * 0.04)
    ctx.stroke()


@obj("nail")
def _nail(ctx, w, h, p):
    # A tent peg; 'in' draws it hammered into the ground (only the head shows).
    sunk = p.get("state") == "in"
    shaft_end = h * (0.35 if sunk else 0.97)
    poly(ctx, [(w * 0.4, h * 0.12), (w * 0.6, h * 0.12), (w * 0.56, shaft_end - w * 0.1), (w / 2, shaft_end),
               (w * 0.44, shaft_end - w * 0.1)])
    fill_stroke(ctx, vgrad(0, h, rgb("#cfd8dc"), rgb("#78909c")), rgb("#455a64"), 3)
    rrect(ctx, w * 0.1, h * 0.04, w * 0.8, h * 0.1, 4)
    fill_stroke(ctx, rgb("#90a4ae"), rgb("#37474f"), 3)
    if sunk:
        ellipse(ctx, w / 2, h * 0.36, w * 0.45, h * 0.05)
        set_col(ctx, (0.35, 0.25, 0.15, 0.8))
        ctx.fill()


@obj("hammer")
def _hammer(ctx, w, h, p):
    """A mallet with its head at the top; p.style 'wood' gives the big groundhog mallet."""
    wood = p.get("style") == "wood"
    rrect(ctx, w * 0.43, h * 0.25, w * 0.14, h * 0.72, w * 0.06)
    fill_stroke(ctx, rgb("#a1887f"), rgb("#5d4037"), 4)
    if wood:
        rrect(ctx, w * 0.05, h * 0.02, w * 0.9, h * 0.3, h * 0.08)
        fill_stroke(ctx, vgrad(0, h * 0.3, rgb("#ffcc80"), rgb("#e65100")), rgb("#7a3300"), 5)
        for x in (0.2, 0.8):
            rrect(ctx, w * x - w * 0.05, h * 0.02, w * 0.1, h * 0.3, 4)
            set_col(ctx, (0.5, 0.2, 0, 0.4))
            ctx.fill()
    else:
        rrect(ctx, w * 0.1, h * 0.05, w * 0.8, h * 0.2, h * 0.04)
        fill_stroke(ctx, vgrad(0, h * 0.25, rgb("#eceff1"), rgb("#78909c")), rgb("#37474f"), 4)


@obj("brush")
def _brush(ctx, w, h, p):
    # A paint brush lying horizontally: bristles on the left (where the colour blob sits).
    rrect(ctx, w * 0.35, h * 0.38, w * 0.62, h * 0.24, h * 0.12)
    fill_stroke(ctx, p.col("color", "#ff8f00"), None, 3)
    ctx.rectangle(w * 0.24, h * 0.32, w * 0.13, h * 0.36)
    fill_stroke(ctx, rgb("#b0bec5"), rgb("#546e7a"), 3)
    ctx.move_to(w * 0.25, h * 0.3)
    ctx.curve_to(w * 0.05, h * 0.25, w * 0.0, h * 0.5, w * 0.02, h * 0.5)
    ctx.curve_to(w * 0.0, h * 0.5, w * 0.05, h * 0.75, w * 0.25, h * 0.7)
    ctx.close_path()
    fill_stroke(ctx, rgb("#f5f5f5"), rgb("#9e9e9e"), 3)


@obj("blob")
def _blob(ctx, w, h, p):
    # A white paint blob, tinted by the game with the brush colour.
    ctx.move_to(w * 0.5, h * 0.06)
    for k in range(1, 9):
        a = -math.pi / 2 + k * math.pi / 4
        r = 0.44 if k % 2 == 0 else 0.36
        ctx.line_to(w / 2 + math.cos(a) * w * r, h / 2 + math.sin(a) * h * r)
    ctx.close_path()
    fill_stroke(ctx, rgb("#ffffff"), rgb("#bdbdbd"), 2)


@obj("eraser")
def _eraser(ctx, w, h, p):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.35)
    rrect(ctx, -w * 0.42, -h * 0.28, w * 0.84, h * 0.56, 10)
    fill_stroke(ctx, rgb("#f48fb1"), rgb("#ad1457"), 4)
    ctx.rectangle(w * 0.1, -h * 0.28, w * 0.32, h * 0.56)
    fill_stroke(ctx, rgb("#64b5f6"), rgb("#1565c0"), 4)
    ctx.restore()


# ---------------------------------------------------------------- animals (level 2) and fish

ANIMALS = {
    "fox": ("#ff8a3d", "#fff3e0"), "rabbit": ("#d7ccc8", "#ffffff"), "owl": ("#8d6e63", "#ffe0b2"),
    "squirrel": ("#c2703d", "#ffe0b2"), "deer": ("#b7794a", "#fff3e0"), "bear": ("#795548", "#d7b899"),
    "raccoon": ("#9e9e9e", "#eeeeee"), "hedgehog": ("#8d6e63", "#ffe0c2"), "frog": ("#66bb6a", "#c5e1a5"),
    "bird": ("#42a5f5", "#fff59d"), "turtle": ("#7cb342", "#fff9c4"),
}


def animal_face(ctx, cx, cy, r, kind):
    col, light = (rgb(x) for x in ANIMALS[kind])
    dark = shade(col, 0.5)
    # Ears / extras behind the head.
    if kind == "squirrel":
        # The bushy tail curling up behind the head tells a squirrel from a fox.
        ctx.move_to(cx + r * 0.5, cy + r * 0.9)
        ctx.curve_to(cx + r * 1.9, cy + r * 0.8, cx + r * 1.7, cy - r * 1.6, cx + r * 0.9, cy - r * 1.3)
        ctx.curve_to(cx + r * 1.3, cy - r * 0.6, cx + r * 1.0, cy + r * 0.2, cx + r * 0.5, cy + r * 0.4)
        ctx.close_path()
        fill_stroke(ctx, shade(col, 1.15), dark, 4)
    if kind in ("fox", "squirrel", "raccoon"):
        for s in (-1, 1):
            poly(ctx, [(cx + s * r * 0.85, cy - r * 0.2), (cx + s * r * 0.75, cy - r * 1.25), (cx + s * r * 0.2, cy - r * 0.8)])
            fill_stroke(ctx, col, dark, 4)
    elif kind == "rabbit":
        for s in (-1, 1):
            ellipse(ctx, cx + s * r * 0.4, cy - r * 1.2, r * 0.22, r * 0.65)
            fill_stroke(ctx, col, dark, 4)
            ellipse(ctx, cx + s * r * 0.4, cy - r * 1.2, r * 0.1, r * 0.45)
            set_col(ctx, rgb("#f8bbd0"))
            ctx.fill()
    elif kind in ("bear", "deer"):
        for s in (-1, 1):
            ellipse(ctx, cx + s * r * 0.75, cy - r * 0.75, r * 0.3, r * 0.3)
            fill_stroke(ctx, col, dark, 4)
        if kind == "deer":
            for s in (-1, 1):
                line(ctx, cx + s * r * 0.35, cy - r * 0.8, cx + s * r * 0.6, cy - r * 1.5, rgb("#6d4c41"), r * 0.12)
                line(ctx, cx + s * r * 0.5, cy - r * 1.2, cx + s * r * 0.9, cy - r * 1.35, rgb("#6d4c41"), r * 0.1)
    elif kind == "hedgehog":
        star_path(ctx, cx, cy - r * 0.1, r * 1.35, r * 0.95, 14)
        fill_stroke(ctx, rgb("#5d4037"), rgb("#3e2723"), 3)
    elif kind == "owl":
        for s in (-1, 1):
            poly(ctx, [(cx + s * r * 0.9, cy - r * 0.5), (cx + s * r * 0.8, cy - r * 1.1), (cx + s * r * 0.4, cy - r * 0.8)])
            fill_stroke(ctx, col, dark, 4)
    elif kind == "turtle":
        ellipse(ctx, cx, cy + r * 0.3, r * 1.3, r * 0.8)
        fill_stroke(ctx, rgb("#8d6e63"), rgb("#4e342e"), 4)
    ellipse(ctx, cx, cy, r, r * (0.85 if kind in ("frog", "turtle") else 0.95))
    fill_stroke(ctx, col, dark, 4)
    if kind == "raccoon":
        ellipse(ctx, cx, cy - r * 0.1, r * 0.8, r * 0.3)
        set_col(ctx, rgb("#424242"))
        ctx.fill()
    if kind not in ("frog", "bird", "owl"):
        ellipse(ctx, cx, cy + r * 0.35, r * 0.5, r * 0.4)
        set_col(ctx, light)
        ctx.fill()
    eye_y, eye_r = cy - r * (0.45 if kind == "frog" else 0.1), r * (0.28 if kind in ("owl", "frog") else 0.16)
    for s in (-1, 1):
        ex = cx + s * r * 0.4
        if kind in ("owl", "frog"):
            ellipse(ctx, ex, eye_y, eye_r * 1.2, eye_r * 1.2)
            fill_stroke(ctx, rgb("#ffffff"), dark, 3)
        ellipse(ctx, ex, eye_y, eye_r * 0.55, eye_r * 0.65)
        set_col(ctx, (0.1, 0.08, 0.05, 1))
        ctx.fill()
        ellipse(ctx, ex + eye_r * 0.2, eye_y - eye_r * 0.25, eye_r * 0.18, eye_r * 0.18)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
    if kind in ("bird", "owl"):
        poly(ctx, [(cx - r * 0.15, cy + r * 0.15), (cx + r * 0.15, cy + r * 0.15), (cx, cy + r * 0.45)])
        fill_stroke(ctx, rgb("#ffa000"), rgb("#e65100"), 2)
    elif kind == "frog":
        ctx.arc(cx, cy + r * 0.05, r * 0.5, 0.3, math.pi - 0.3)
        set_col(ctx, dark)
        ctx.set_line_width(4)
        ctx.stroke()
    else:
        ellipse(ctx, cx, cy + r * 0.22, r * 0.13, r * 0.1)
        set_col(ctx, (0.15, 0.1, 0.1, 1))
        ctx.fill()
        ctx.new_sub_path()
        ctx.arc(cx, cy + r * 0.3, r * 0.18, 0.35, math.pi - 0.35)
        ctx.set_line_width(max(2, r * 0.05))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
    if kind == "bird":
        for s in (-1, 1):
            ellipse(ctx, cx + s * r * 0.95, cy + r * 0.3, r * 0.25, r * 0.45)
            fill_stroke(ctx, shade(col, 0.85), dark, 3)


@obj("animal")
def _animal(ctx, w, h, p):
    kind = p.get("animal", "fox")
    r = min(w, h) * (0.27 if kind == "squirrel" else 0.32)
    animal_face(ctx, w / 2 - (r * 0.35 if kind == "squirrel" else 0), h * 0.58, r, kind)


@obj("animal_card")
def _animal_card(ctx, w, h, p):
    rrect(ctx, 4, 4, w - 8, h - 8, 14)
    fill_stroke(ctx, rgb("#fffde7"), rgb("#8d6e63"), 4)
    animal_face(ctx, w / 2, h * 0.58, min(w, h) * 0.27, p.get("animal", "fox"))


FISH = ["#ff7043", "#42a5f5", "#ffca28", "#ab47bc", "#66bb6a"]


@obj("fish")
def _fish(ctx, w, h, p):
    c = rgb(FISH[int(p.num("fish", 1)) - 1])
    if p.get("card") == "1":
        rrect(ctx, 3, 3, w - 6, h - 6, 12)
        fill_stroke(ctx, rgb("#e1f5fe"), rgb("#0277bd"), 4)
        ctx.save()
        ctx.translate(w * 0.1, h * 0.15)
        ctx.scale(0.8, 0.7)
    # Facing right (+x): the swimming fish first moves right, then turns by mirroring.
    poly(ctx, [(w * 0.28, h / 2), (w * 0.03, h * 0.15), (w * 0.03, h * 0.85)])
    fill_stroke(ctx, shade(c, 0.85), None, 3)
    ellipse(ctx, w * 0.58, h / 2, w * 0.36, h * 0.38)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.3), shade(c, 0.85)), None, 3)
    ellipse(ctx, w * 0.8, h * 0.42, h * 0.09, h * 0.09)
    set_col(ctx, (0.1, 0.1, 0.1, 1))
    ctx.fill()
    for k in range(2):
        ctx.arc_negative(w * (0.55 - k * 0.13), h / 2, h * 0.22, math.pi + 1, math.pi - 1)
        set_col(ctx, shade(c, 0.7))
        ctx.set_line_width(3)
        ctx.stroke()
    if p.get("card") == "1":
        ctx.restore()
