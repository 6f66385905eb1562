"""Drawing primitives shared by every picture recipe (python3-cairo).

Coordinates are cairo's: origin top-left, y down, units = pixels of the picture.
Colours are (r, g, b, a) tuples of floats 0..1, parsed from '#rrggbb' or '#rrggbbaa'.
"""

import math
import random
import zlib

import cairo

FONT = "DejaVu Sans"


def rgb(text, alpha=None):
    """'#rrggbb[aa]' -> (r, g, b, a)."""
    if isinstance(text, tuple):
        return text if alpha is None else (text[0], text[1], text[2], alpha)
    t = text.strip().lstrip("#")
    if len(t) not in (6, 8):
        raise ValueError("bad colour %r" % text)
    r, g, b = (int(t[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    a = int(t[6:8], 16) / 255.0 if len(t) == 8 else 1.0
    return (r, g, b, a if alpha is None else alpha)


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    r, g, b, a = c
    if f <= 1:
        return (r * f, g * f, b * f, a)
    k = f - 1
    return (r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a)


def seeded(name):
    # Fixed seeds from the file name: the pack is the same on every build.
    return random.Random(zlib.crc32(name.encode("utf-8")))


def set_col(ctx, c):
    ctx.set_source_rgba(*c)


def rrect(ctx, x, y, w, h, r):
    r = max(0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def star_path(ctx, cx, cy, r1, r2, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


# Colouring pages draw their shapes without rims: their line art is traced from the colour borders,
# and a rim would give every border twice.
OUTLINES = True


def fill_stroke(ctx, fill, stroke=None, lw=4.0, outline=True):
    """Fills the current path, then strokes it with a darker rim (the friendly cartoon look)."""
    outline = outline and OUTLINES
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        set_col(ctx, fill)
    if outline and lw > 0:
        ctx.fill_preserve()
        if stroke is None:
            stroke = shade(fill, 0.55) if not isinstance(fill, cairo.Pattern) else (0.2, 0.15, 0.1, 1)
        set_col(ctx, stroke)
        ctx.set_line_width(lw)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
    else:
        ctx.fill()


def vgrad(y0, y1, c0, c1):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *c0)
    g.add_color_stop_rgba(1, *c1)
    return g


def rgrad(cx, cy, r, c0, c1):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    g.add_color_stop_rgba(0, *c0)
    g.add_color_stop_rgba(1, *c1)
    return g


def gloss(ctx, x, y, w, h, r, alpha=0.35):
    """A soft highlight on the upper half of a rounded shape."""
    rrect(ctx, x + w * 0.12, y + h * 0.08, w * 0.76, h * 0.38, r * 0.7)
    ctx.set_source(vgrad(y, y + h * 0.5, (1, 1, 1, alpha), (1, 1, 1, 0)))
    ctx.fill()


def line(ctx, x0, y0, x1, y1, c, lw, cap=cairo.LINE_CAP_ROUND):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    set_col(ctx, c)
    ctx.set_line_width(lw)
    ctx.set_line_cap(cap)
    ctx.stroke()


def text(ctx, s, cx, cy, size, c=(1, 1, 1, 1), outline=None, bold=True, lw=None, font=FONT):
    """Centred text; an outline keeps it readable on any background."""
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    x = cx - ext.width / 2 - ext.x_bearing
    y = cy - ext.height / 2 - ext.y_bearing
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline:
        set_col(ctx, outline)
        ctx.set_line_width(lw or max(2, size / 8))
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    set_col(ctx, c)
    ctx.fill()


def fit_text(ctx, s, cx, cy, max_w, size, **kw):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    while size > 8 and ctx.text_extents(s).width > max_w:
        size -= 1
        ctx.set_font_size(size)
    text(ctx, s, cx, cy, size, **kw)


# ---------------------------------------------------------------- icons on buttons

def icon(ctx, name, cx, cy, s, c=(1, 1, 1, 1)):
    """Draws a pictogram of size about s centred at (cx, cy). Unknown names draw a star."""
    set_col(ctx, c)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    h = s / 2
    if name == "play":
        poly(ctx, [(cx - h * 0.6, cy - h * 0.8), (cx + h * 0.9, cy), (cx - h * 0.6, cy + h * 0.8)])
        ctx.fill()
    elif name in ("sound_on", "sound_off"):
        poly(ctx, [(cx - h * 0.9, cy - h * 0.3), (cx - h * 0.45, cy - h * 0.3), (cx + h * 0.1, cy - h * 0.8),
                   (cx + h * 0.1, cy + h * 0.8), (cx - h * 0.45, cy + h * 0.3), (cx - h * 0.9, cy + h * 0.3)])
        ctx.fill()
        ctx.set_line_width(s * 0.09)
        if name == "sound_on":
            for r in (0.45, 0.8):
                ctx.arc(cx + h * 0.1, cy, h * r, -0.8, 0.8)
                ctx.stroke()
        else:
            ctx.move_to(cx + h * 0.35, cy - h * 0.35)
            ctx.line_to(cx + h * 0.95, cy + h * 0.35)
            ctx.move_to(cx + h * 0.95, cy - h * 0.35)
            ctx.line_to(cx + h * 0.35, cy + h * 0.35)
            ctx.stroke()
    elif name == "gear":
        n = 8
        pts = []
        for i in range(n * 4):
            a = i * math.pi * 2 / (n * 4)
            r = h * (0.95 if (i % 4) in (0, 1) else 0.7)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        poly(ctx, pts)
        ctx.new_sub_path()
        ctx.arc_negative(cx, cy, h * 0.3, 2 * math.pi, 0)
        ctx.fill()
    elif name == "home":
        poly(ctx, [(cx, cy - h * 0.9), (cx + h * 0.95, cy - h * 0.05), (cx + h * 0.65, cy - h * 0.05),
                   (cx + h * 0.65, cy + h * 0.8), (cx + h * 0.2, cy + h * 0.8), (cx + h * 0.2, cy + h * 0.3),
                   (cx - h * 0.2, cy + h * 0.3), (cx - h * 0.2, cy + h * 0.8), (cx - h * 0.65, cy + h * 0.8),
                   (cx - h * 0.65, cy - h * 0.05), (cx - h * 0.95, cy - h * 0.05)])
        ctx.fill()
    elif name == "replay":
        ctx.set_line_width(s * 0.14)
        ctx.arc(cx, cy, h * 0.62, -math.pi * 0.35, math.pi * 1.35)
        ctx.stroke()
        a = -math.pi * 0.35
        ex, ey = cx + h * 0.62 * math.cos(a), cy + h * 0.62 * math.sin(a)
        poly(ctx, [(ex + h * 0.42, ey - h * 0.1), (ex - h * 0.05, ey - h * 0.45), (ex - h * 0.05, ey + h * 0.3)])
        ctx.fill()
    elif name == "share":
        pts = [(cx + h * 0.6, cy - h * 0.6), (cx - h * 0.6, cy), (cx + h * 0.6, cy + h * 0.6)]
        ctx.set_line_width(s * 0.09)
        poly(ctx, pts, close=False)
        ctx.stroke()
        for (x, y) in pts:
            ctx.arc(x, y, h * 0.25, 0, 2 * math.pi)
            ctx.fill()
    elif name == "help":
        text(ctx, "?", cx, cy, s * 1.05, c)
    elif name == "close":
        ctx.set_line_width(s * 0.17)
        ctx.move_to(cx - h * 0.6, cy - h * 0.6)
        ctx.line_to(cx + h * 0.6, cy + h * 0.6)
        ctx.move_to(cx + h * 0.6, cy - h * 0.6)
        ctx.line_to(cx - h * 0.6, cy + h * 0.6)
        ctx.stroke()
    elif name == "check":
        ctx.set_line_width(s * 0.18)
        ctx.move_to(cx - h * 0.7, cy)
        ctx.line_to(cx - h * 0.2, cy + h * 0.55)
        ctx.line_to(cx + h * 0.75, cy - h * 0.6)
        ctx.stroke()
    elif name in ("left", "right", "up", "down"):
        ang = {"right": 0, "down": math.pi / 2, "left": math.pi, "up": -math.pi / 2}[name]
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(ang)
        poly(ctx, [(h * 0.9, 0), (0, -h * 0.85), (0, -h * 0.35), (-h * 0.85, -h * 0.35), (-h * 0.85, h * 0.35),
                   (0, h * 0.35), (0, h * 0.85)])
        ctx.restore()
        ctx.fill()
    elif name == "apps":
        q = h * 0.42
        for dx in (-1, 1):
            for dy in (-1, 1):
                rrect(ctx, cx + dx * h * 0.5 - q, cy + dy * h * 0.5 - q, 2 * q * 0.95, 2 * q * 0.95, q * 0.4)
                ctx.fill()
    elif name == "menu":
        for dy in (-0.55, 0, 0.55):
            rrect(ctx, cx - h * 0.75, cy + dy * h - h * 0.14, h * 1.5, h * 0.28, h * 0.14)
            ctx.fill()
    else:
        star_path(ctx, cx, cy, h, h * 0.45)
        ctx.fill()


def round_button(ctx, w, h, col, glyph, glyph_col=(1, 1, 1, 1), shape="circle"):
    """A glossy button with a pictogram: what it shows says what it does."""
    m = 4
    if shape == "circle":
        ellipse(ctx, w / 2, h / 2 + 2, w / 2 - m, h / 2 - m)
        set_col(ctx, (0, 0, 0, 0.25))
        ctx.fill()
        ellipse(ctx, w / 2, h / 2, w / 2 - m, h / 2 - m)
    else:
        rrect(ctx, m, m + 2, w - 2 * m, h - 2 * m, min(w, h) * 0.25)
        set_col(ctx, (0, 0, 0, 0.25))
        ctx.fill()
        rrect(ctx, m, m, w - 2 * m, h - 2 * m, min(w, h) * 0.25)
    fill_stroke(ctx, vgrad(0, h, shade(col, 1.3), shade(col, 0.8)), shade(col, 0.5), lw=max(3, w / 22))
    gloss(ctx, m, m, w - 2 * m, h - 2 * m, min(w, h) / 2)
    icon(ctx, glyph, w / 2, h / 2, min(w, h) * 0.5, glyph_col)
