"""Drawings of the animated creatures' parts (butterflies, bee, groundhogs, boat, jet ski),
shared by the skeleton atlases and by whole-creature pictures (level list, colouring pages)."""

import math

import people
from objects import obj
from paint import ellipse, fill_stroke, line, poly, rgb, rrect, set_col, shade, star_path, vgrad

WING = {1: ("#ff9800", "#ffeb3b"), 2: ("#29b6f6", "#e1f5fe"), 3: ("#ec407a", "#f8bbd0")}


def wing(ctx, w, h, n, side):
    """One butterfly wing; side -1 is the left wing (its root on the right edge of the box)."""
    a, b = (rgb(x) for x in WING[n])
    ctx.save()
    if side < 0:
        ctx.translate(w, 0)
        ctx.scale(-1, 1)
    # Root at the left edge (x = 0), wing spreading to the right.
    ctx.move_to(4, h * 0.45)
    ctx.curve_to(w * 0.3, -h * 0.05, w * 1.05, h * 0.0, w * 0.95, h * 0.3)
    ctx.curve_to(w * 0.9, h * 0.45, w * 0.6, h * 0.5, w * 0.4, h * 0.5)
    ctx.curve_to(w * 0.85, h * 0.6, w * 0.85, h * 0.95, w * 0.55, h * 0.95)
    ctx.curve_to(w * 0.35, h * 0.95, w * 0.15, h * 0.75, 4, h * 0.55)
    ctx.close_path()
    fill_stroke(ctx, vgrad(0, h, a, shade(a, 0.8)), shade(a, 0.4), 5)
    for cx, cy, r in ((0.6, 0.25, 0.12), (0.55, 0.75, 0.1)):
        ellipse(ctx, w * cx, h * cy, w * r, w * r)
        fill_stroke(ctx, b, shade(a, 0.5), 3)
    ctx.restore()


def butterfly_body(ctx, w, h):
    ellipse(ctx, w / 2, h * 0.55, w * 0.35, h * 0.42)
    fill_stroke(ctx, rgb("#4e342e"), rgb("#2d1b15"), 3)
    ellipse(ctx, w / 2, h * 0.12, w * 0.42, w * 0.42)
    fill_stroke(ctx, rgb("#5d4037"), rgb("#2d1b15"), 3)
    for s in (-1, 1):
        line(ctx, w / 2 + s * w * 0.15, h * 0.05, w / 2 + s * w * 0.5, 0, rgb("#2d1b15"), 3)


@obj("butterfly")
def _butterfly(ctx, w, h, p):
    n = int(p.num("n", 1))
    sub_w = w * 0.48
    ctx.save()
    ctx.translate(0, 0)
    # Left wing box ends at the centre; right wing starts there.
    ctx.save()
    ctx.translate(w * 0.02, h * 0.05)
    wing(ctx, sub_w, h * 0.9, n, -1)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.5, h * 0.05)
    wing(ctx, sub_w, h * 0.9, n, 1)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.46, h * 0.2)
    butterfly_body(ctx, w * 0.08, h * 0.6)
    ctx.restore()
    ctx.restore()


def bee_body(ctx, w, h):
    ellipse(ctx, w * 0.48, h / 2, w * 0.42, h * 0.42)
    fill_stroke(ctx, rgb("#ffca28"), rgb("#6d4c00"), 5)
    for x in (0.35, 0.55):
        ctx.rectangle(w * x, h * 0.1, w * 0.09, h * 0.8)
    set_col(ctx, rgb("#3e2723"))
    ctx.fill()
    poly(ctx, [(w * 0.08, h / 2), (0, h * 0.45), (0, h * 0.55)])
    set_col(ctx, rgb("#3e2723"))
    ctx.fill()
    ellipse(ctx, w * 0.86, h * 0.45, w * 0.14, h * 0.28)
    fill_stroke(ctx, rgb("#3e2723"), rgb("#1b0f0b"), 3)
    ellipse(ctx, w * 0.9, h * 0.38, w * 0.05, w * 0.05)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()


def bee_wing(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, (0.88, 0.96, 1, 0.8), (0.4, 0.6, 0.8, 1), 3)


# ---------------------------------------------------------------- groundhog

GROUNDHOG = {1: "#a1703f", 2: "#c9a03c", 3: "#9e8f84"}


def gh_body(ctx, w, h, c):
    rrect(ctx, w * 0.08, h * 0.05, w * 0.84, h * 0.95, w * 0.4)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.1), shade(c, 0.85)), shade(c, 0.5), 5)
    ellipse(ctx, w / 2, h * 0.55, w * 0.28, h * 0.35)
    set_col(ctx, shade(c, 1.45))
    ctx.fill()


def gh_head(ctx, w, h, c):
    for s in (-1, 1):
        ellipse(ctx, w / 2 + s * w * 0.36, h * 0.16, w * 0.1, h * 0.1)
        fill_stroke(ctx, shade(c, 0.9), shade(c, 0.5), 4)
    ellipse(ctx, w / 2, h / 2, w / 2 - 5, h / 2 - 8)
    fill_stroke(ctx, vgrad(0, h, shade(c, 1.15), shade(c, 0.9)), shade(c, 0.5), 5)
    ellipse(ctx, w / 2, h * 0.68, w * 0.26, h * 0.2)
    set_col(ctx, shade(c, 1.55))
    ctx.fill()
    ellipse(ctx, w / 2, h * 0.58, w * 0.07, h * 0.05)
    set_col(ctx, rgb("#3e2723"))
    ctx.fill()
    rrect(ctx, w * 0.44, h * 0.7, w * 0.12, h * 0.1, 3)
    fill_stroke(ctx, rgb("#ffffff"), rgb("#9e9e9e"), 2)
    for s in (-1, 1):
        for k in (-1, 1):
            line(ctx, w / 2 + s * w * 0.12, h * 0.62, w / 2 + s * w * 0.38, h * (0.6 + k * 0.05), (0.2, 0.1, 0, 0.8), 2)


def gh_eye(ctx, w, h, closed):
    if closed:
        ctx.arc(w / 2, h * 0.4, w * 0.38, 0.3, math.pi - 0.3)
        set_col(ctx, (0.15, 0.08, 0, 1))
        ctx.set_line_width(4)
        ctx.stroke()
        return
    ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    fill_stroke(ctx, (1, 1, 1, 1), (0.2, 0.1, 0, 1), 3)
    ellipse(ctx, w * 0.55, h * 0.55, w * 0.24, h * 0.26)
    set_col(ctx, (0.1, 0.05, 0, 1))
    ctx.fill()


def gh_paw(ctx, w, h, c):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, shade(c, 1.2), shade(c, 0.5), 4)


def dizzy(ctx, w, h):
    for k in range(4):
        a = k * math.pi / 2
        star_path(ctx, w / 2 + math.cos(a) * w * 0.36, h / 2 + math.sin(a) * h * 0.3, 16, 7)
        fill_stroke(ctx, rgb("#ffeb3b"), rgb("#f57f17"), 2)


# ---------------------------------------------------------------- boats

def kayak(ctx, w, h):
    ctx.move_to(4, h * 0.3)
    ctx.curve_to(w * 0.3, h * 1.05, w * 0.7, h * 1.05, w - 4, h * 0.3)
    ctx.close_path()
    fill_stroke(ctx, vgrad(0, h, rgb("#ff7043"), rgb("#bf360c")), rgb("#6d2c00"), 5)
    ellipse(ctx, w / 2, h * 0.32, w * 0.2, h * 0.12)
    set_col(ctx, rgb("#4e342e"))
    ctx.fill()


def paddle(ctx, w, h):
    line(ctx, w * 0.12, h / 2, w * 0.88, h / 2, rgb("#8d6e63"), h * 0.35)
    for x in (0.06, 0.94):
        ellipse(ctx, w * x, h / 2, w * 0.07, h * 0.48)
        fill_stroke(ctx, rgb("#ffca28"), rgb("#f57f17"), 3)


def jetski(ctx, w, h):
    poly(ctx, [(4, h * 0.35), (w * 0.75, h * 0.3), (w - 4, h * 0.55), (w * 0.8, h * 0.95), (w * 0.1, h * 0.95)])
    fill_stroke(ctx, vgrad(0, h, rgb("#ffee58"), rgb("#f9a825")), rgb("#8d6e00"), 5)
    rrect(ctx, w * 0.2, h * 0.15, w * 0.4, h * 0.25, 10)
    fill_stroke(ctx, rgb("#37474f"), rgb("#1c262b"), 3)
    line(ctx, w * 0.68, h * 0.3, w * 0.62, 4, rgb("#455a64"), 8)


def life_vest(ctx, w, h, L):
    rrect(ctx, 3, 3, w - 6, h - 6, w * 0.3)
    fill_stroke(ctx, rgb("#ff6d00"), rgb("#a33c00"), 4)
    line(ctx, w / 2, 6, w / 2, h - 6, rgb("#ffd180"), 5)


@obj("boat")
def _boat(ctx, w, h, p):
    L = people.look("boy1")
    sub_box = (w * 0.38, h * 0.05, w * 0.24, h * 0.36)
    ctx.save()
    ctx.translate(*sub_box[:2])
    people.face(ctx, sub_box[2], sub_box[3], L)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.38, 0)
    people.hair(ctx, w * 0.24, h * 0.16, L)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.4, h * 0.38)
    life_vest(ctx, w * 0.2, h * 0.28, L)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.05, h * 0.42)
    ctx.rotate(-0.2)
    paddle(ctx, w * 0.9, h * 0.1)
    ctx.restore()
    ctx.save()
    ctx.translate(0, h * 0.55)
    kayak(ctx, w, h * 0.42)
    ctx.restore()
