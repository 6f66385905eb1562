"""Full-screen pictures (1024 x 768 backgrounds and overlays), chosen by a theme name."""

import math

from paint import (ellipse, fill_stroke, poly, rgb, rrect, rgrad, seeded, set_col, shade, star_path, vgrad)

SKY_DAY = (rgb("#6ec6f5"), rgb("#d9f2ff"))
GRASS = rgb("#7cc84a")


def sky(ctx, w, h, top, bottom, y1=None):
    ctx.rectangle(0, 0, w, y1 or h)
    ctx.set_source(vgrad(0, y1 or h, top, bottom))
    ctx.fill()


def sun(ctx, x, y, r):
    ellipse(ctx, x, y, r * 1.8, r * 1.8)
    ctx.set_source(rgrad(x, y, r * 1.8, (1, 0.95, 0.6, 0.5), (1, 0.95, 0.6, 0)))
    ctx.fill()
    ellipse(ctx, x, y, r, r)
    fill_stroke(ctx, rgb("#ffd93b"), rgb("#f5a623"), 4)


def cloud(ctx, x, y, s):
    for dx, dy, r in ((0, 0, 1), (0.9, 0.15, 0.75), (-0.9, 0.2, 0.7), (0.35, -0.45, 0.75)):
        ellipse(ctx, x + dx * 40 * s, y + dy * 40 * s, r * 42 * s, r * 36 * s)
    set_col(ctx, (1, 1, 1, 0.92))
    ctx.fill()


def hills(ctx, w, h, base, amp, col, rnd, n=3):
    ctx.move_to(0, h)
    ph = rnd.random() * 6
    for x in range(0, w + 9, 8):
        y = base - amp * (0.6 * math.sin(x / w * math.pi * n + ph) + 0.4 * math.sin(x / w * math.pi * n * 2.3 + ph * 2))
        ctx.line_to(x, y)
    ctx.line_to(w, h)
    ctx.close_path()
    fill_stroke(ctx, col, shade(col, 0.8), 3)


def ground(ctx, w, h, y, col):
    ctx.rectangle(0, y, w, h - y)
    ctx.set_source(vgrad(y, h, shade(col, 1.1), shade(col, 0.85)))
    ctx.fill()


def grass_tufts(ctx, w, y0, y1, rnd, n, col):
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(y0, y1)
        s = rnd.uniform(6, 14)
        poly(ctx, [(x - s, y), (x - s * 0.4, y - s * 1.6), (x, y - s * 0.5), (x + s * 0.5, y - s * 1.8), (x + s, y)])
        set_col(ctx, shade(col, rnd.uniform(0.7, 0.9)))
        ctx.fill()


def flowers(ctx, w, y0, y1, rnd, n):
    cols = ["#ff6b8a", "#ffd23f", "#ffffff", "#b388ff", "#ff9f43"]
    for _ in range(n):
        x, y = rnd.uniform(0, w), rnd.uniform(y0, y1)
        r = rnd.uniform(4, 8)
        c = rgb(rnd.choice(cols))
        for k in range(5):
            a = k * 2 * math.pi / 5
            ellipse(ctx, x + r * math.cos(a), y + r * math.sin(a), r * 0.7, r * 0.7)
        set_col(ctx, c)
        ctx.fill()
        ellipse(ctx, x, y, r * 0.5, r * 0.5)
        set_col(ctx, rgb("#ffb300"))
        ctx.fill()


def pine(ctx, x, y, hgt, col=rgb("#2e8b57")):
    ctx.rectangle(x - hgt * 0.05, y - hgt * 0.2, hgt * 0.1, hgt * 0.2)
    fill_stroke(ctx, rgb("#8b5a2b"), None, 2)
    for k in range(3):
        top = y - hgt * (1 - k * 0.22)
        wid = hgt * (0.22 + k * 0.1)
        poly(ctx, [(x, top), (x + wid, y - hgt * (0.45 - k * 0.15)), (x - wid, y - hgt * (0.45 - k * 0.15))])
        fill_stroke(ctx, shade(col, 1 - k * 0.08), None, 3)


def round_tree(ctx, x, y, hgt, col=rgb("#4caf50")):
    ctx.rectangle(x - hgt * 0.06, y - hgt * 0.45, hgt * 0.12, hgt * 0.45)
    fill_stroke(ctx, rgb("#8b5a2b"), None, 3)
    for dx, dy, r in ((0, -0.7, 0.3), (-0.2, -0.55, 0.22), (0.2, -0.55, 0.22)):
        ellipse(ctx, x + dx * hgt, y + dy * hgt, r * hgt, r * hgt * 0.95)
        fill_stroke(ctx, col, None, 3)


def water(ctx, w, h, y0, y1, rnd, top=rgb("#4fc3f7"), bottom=rgb("#0277bd"), waves=60):
    ctx.rectangle(0, y0, w, y1 - y0)
    ctx.set_source(vgrad(y0, y1, top, bottom))
    ctx.fill()
    ctx.set_line_width(3)
    for _ in range(waves):
        x, y = rnd.uniform(0, w), rnd.uniform(y0 + 10, y1 - 10)
        s = rnd.uniform(12, 30)
        ctx.move_to(x - s, y)
        ctx.curve_to(x - s / 2, y - 6, x + s / 2, y - 6, x + s, y)
        set_col(ctx, (1, 1, 1, 0.35))
        ctx.stroke()


def stars(ctx, w, y1, rnd, n):
    for _ in range(n):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, y1), rnd.uniform(1.5, 3.5)
        star_path(ctx, x, y, r * 2, r * 0.8, 4)
        set_col(ctx, (1, 1, 0.85, rnd.uniform(0.5, 1)))
        ctx.fill()


def fence(ctx, w, y, hgt):
    col = rgb("#c68642")
    for x in range(10, w, 64):
        poly(ctx, [(x, y), (x, y - hgt), (x + 22, y - hgt - 18), (x + 44, y - hgt), (x + 44, y)])
        fill_stroke(ctx, col, None, 3)
    for yy in (y - hgt * 0.3, y - hgt * 0.75):
        rrect(ctx, 0, yy - 10, w, 20, 6)
        fill_stroke(ctx, shade(col, 0.9), None, 3)


def theme_day(ctx, w, h, rnd, horizon=420, hill=rgb("#9ed36a"), grass=GRASS):
    sky(ctx, w, h, *SKY_DAY, y1=horizon + 60)
    sun(ctx, w * 0.85, 110, 50)
    for _ in range(4):
        cloud(ctx, rnd.uniform(60, w - 60), rnd.uniform(60, 220), rnd.uniform(0.7, 1.2))
    hills(ctx, w, h, horizon - 40, 45, shade(hill, 0.9), rnd, 2)
    hills(ctx, w, h, horizon, 30, hill, rnd, 3)
    ground(ctx, w, h, horizon + 30, grass)
    grass_tufts(ctx, w, horizon + 40, h, rnd, 90, grass)


THEMES = {}


def theme(name):
    def reg(f):
        THEMES[name] = f
        return f
    return reg


@theme("title")
def _title(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=380)
    for x in (60, 150, 890, 980):
        pine(ctx, x, 430, rnd.uniform(220, 300))
    flowers(ctx, w, 470, h, rnd, 60)
    # A worn circle of earth where the campfire burns (the fire itself is its own animation).
    ellipse(ctx, 532, 190 + 768 - 2 * 190 + 30, 150, 40)
    set_col(ctx, rgb("#b08a5a"))
    ctx.fill()


@theme("levels")
def _levels(ctx, w, h, rnd, p):
    sky(ctx, w, h, rgb("#8fd3ff"), rgb("#e6f7ff"), 540)
    for _ in range(3):
        cloud(ctx, rnd.uniform(80, w - 80), rnd.uniform(60, 160), 1)
    for k in range(14):
        pine(ctx, k * 80 + rnd.uniform(-20, 20), 560, rnd.uniform(260, 380), shade(rgb("#2e7d32"), rnd.uniform(0.8, 1.1)))
    ground(ctx, w, h, 540, rgb("#8bc34a"))
    grass_tufts(ctx, w, 560, h, rnd, 80, GRASS)
    flowers(ctx, w, 600, h, rnd, 40)


@theme("camp")
def _camp(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=470)
    # A lake behind the meadow.
    ellipse(ctx, 620, 520, 260, 40)
    set_col(ctx, rgb("#5ec8f2"))
    ctx.fill()
    for x in (40, 300, 560, 700, 1000):
        pine(ctx, x, 490, rnd.uniform(160, 230))
    flowers(ctx, w, 540, h, rnd, 50)


@theme("forest")
def _forest(ctx, w, h, rnd, p):
    sky(ctx, w, h, rgb("#a5e1ff"), rgb("#e9fbe0"), 520)
    for k in range(18):
        pine(ctx, rnd.uniform(0, w), rnd.uniform(430, 520), rnd.uniform(250, 420),
             shade(rgb("#2e7d32"), rnd.uniform(0.7, 1.05)))
    ground(ctx, w, h, 470, rgb("#6fbf4a"))
    grass_tufts(ctx, w, 480, h, rnd, 140, GRASS)
    flowers(ctx, w, 500, h, rnd, 40)


@theme("meadow")
def _meadow(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=560, hill=rgb("#a8e06e"), grass=rgb("#8fd05a"))
    flowers(ctx, w, 600, h, rnd, 120)


@theme("firstaid")
def _firstaid(ctx, w, h, rnd, p):
    # Inside the first-aid tent: canvas walls, a red cross, a wooden floor.
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, rgb("#fff3d6"), rgb("#f2d9a6")))
    ctx.fill()
    poly(ctx, [(0, 0), (w / 2, 0), (0, h * 0.7)])
    set_col(ctx, (0.85, 0.7, 0.45, 0.35))
    ctx.fill()
    poly(ctx, [(w, 0), (w / 2, 0), (w, h * 0.7)])
    ctx.fill()
    ctx.rectangle(0, h * 0.78, w, h * 0.22)
    set_col(ctx, rgb("#c8955c"))
    ctx.fill()
    for x in range(0, w, 90):
        ctx.rectangle(x, h * 0.78, 3, h * 0.22)
        set_col(ctx, rgb("#a7773f"))
        ctx.fill()
    cx, cy = 880, 140
    rrect(ctx, cx - 60, cy - 60, 120, 120, 18)
    fill_stroke(ctx, rgb("#ffffff"), rgb("#d0d0d0"), 4)
    for (x, y, ww, hh) in ((cx - 15, cy - 45, 30, 90), (cx - 45, cy - 15, 90, 30)):
        ctx.rectangle(x, y, ww, hh)
        set_col(ctx, rgb("#e53935"))
        ctx.fill()


@theme("dressup")
def _dressup(ctx, w, h, rnd, p):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, rgb("#ffe0f0"), rgb("#ffc1dd")))
    ctx.fill()
    for x in range(0, w, 64):
        ctx.rectangle(x, 0, 26, h)
        set_col(ctx, (1, 1, 1, 0.25))
        ctx.fill()
    for side in (0, 1):
        x0 = 0 if side == 0 else w - 150
        poly(ctx, [(x0, 0), (x0 + 150, 0), (x0 + (150 if side == 0 else 0) - (70 if side == 0 else -70), h)])
        fill_stroke(ctx, rgb("#c2185b"), None, 4)
    ctx.rectangle(0, h * 0.85, w, h * 0.15)
    set_col(ctx, rgb("#a1887f"))
    ctx.fill()


@theme("darts")
def _darts(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=470)
    fence(ctx, w, 560, 130)
    flowers(ctx, w, 600, h, rnd, 40)


@theme("groundhogs")
def _groundhogs(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=620, hill=rgb("#b5e27a"), grass=rgb("#86cc52"))
    flowers(ctx, w, 640, h, rnd, 30)


@theme("shooting")
def _shooting(ctx, w, h, rnd, p):
    sky(ctx, w, h, rgb("#4fb3f0"), rgb("#d4f0ff"), 700)
    sun(ctx, 150, 120, 45)
    for _ in range(5):
        cloud(ctx, rnd.uniform(60, w - 60), rnd.uniform(70, 420), rnd.uniform(0.7, 1.3))
    hills(ctx, w, h, 660, 40, rgb("#8fcf63"), rnd, 3)
    ground(ctx, w, h, 690, GRASS)


@theme("paper")
def _paper(ctx, w, h, rnd, p):
    ctx.rectangle(0, 0, w, h)
    set_col(ctx, rgb("#fffdf5"))
    ctx.fill()
    for y in range(40, h, 38):
        ctx.rectangle(0, y, w, 1.5)
        set_col(ctx, (0.6, 0.75, 0.95, 0.35))
        ctx.fill()
    ctx.rectangle(150, 0, 2, h)
    set_col(ctx, (0.95, 0.5, 0.5, 0.5))
    ctx.fill()


@theme("river")
def _river(ctx, w, h, rnd, p):
    water(ctx, w, h, 0, h, rnd)


@theme("waves")
def _waves(ctx, w, h, rnd, p):
    # Transparent sparkles laid over the water; the game fades this layer in and out.
    ctx.set_line_width(4)
    for _ in range(70):
        x, y, s = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(15, 40)
        ctx.move_to(x - s, y)
        ctx.curve_to(x - s / 2, y - 8, x + s / 2, y - 8, x + s, y)
        set_col(ctx, (1, 1, 1, 0.5))
        ctx.stroke()


@theme("banks")
def _banks(ctx, w, h, rnd, p):
    # River banks: transparent water area in the middle (the lanes at 150..420 stay clear).
    top = int(p.num("top", 560))
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    for x in range(w, -9, -16):
        ctx.line_to(x, h - top + 10 * math.sin(x / 60.0))
    ctx.close_path()
    ctx.set_source(vgrad(0, h - top, rgb("#7cc84a"), rgb("#5aa83a")))
    ctx.fill()
    poly(ctx, [(0, h - top + 5), (w, h - top + 5)], close=False)
    set_col(ctx, rgb("#c9a66b"))
    ctx.set_line_width(10)
    ctx.stroke()
    for k in range(9):
        x = k * 120 + rnd.uniform(0, 60)
        if p.get("style") == "jetski":
            round_tree(ctx, x, h - top - 20, rnd.uniform(120, 170), rgb("#43a047"))
        else:
            pine(ctx, x, h - top - 10, rnd.uniform(140, 200))
    # A strip of reeds along the lower edge.
    for k in range(40):
        x = rnd.uniform(0, w)
        poly(ctx, [(x - 5, h), (x, h - rnd.uniform(20, 40)), (x + 5, h)])
        set_col(ctx, rgb("#4e8f2f"))
        ctx.fill()


@theme("pond")
def _pond(ctx, w, h, rnd, p):
    water(ctx, w, h, 0, h, rnd, rgb("#5fd0ee"), rgb("#1e88c5"), 40)


@theme("pond_ripples")
def _pond_ripples(ctx, w, h, rnd, p):
    for _ in range(25):
        x, y, r = rnd.uniform(150, w - 150), rnd.uniform(180, h - 180), rnd.uniform(15, 40)
        ellipse(ctx, x, y, r, r * 0.4)
        set_col(ctx, (1, 1, 1, 0.4))
        ctx.set_line_width(3)
        ctx.stroke()


@theme("pond_grass")
def _pond_grass(ctx, w, h, rnd, p):
    # Grass around the pond; the middle stays transparent so the water shows.
    ctx.rectangle(0, 0, w, h)
    ellipse(ctx, w / 2 + 30, h / 2 - 10, 420, 240)
    ctx.set_fill_rule(1)
    ctx.set_source(vgrad(0, h, rgb("#8bd35a"), rgb("#5fae3a")))
    ctx.fill()
    ctx.set_fill_rule(0)
    ellipse(ctx, w / 2 + 30, h / 2 - 10, 420, 240)
    set_col(ctx, rgb("#c9a66b"))
    ctx.set_line_width(12)
    ctx.stroke()
    grass_tufts(ctx, w, 0, 120, rnd, 40, GRASS)
    grass_tufts(ctx, w, 650, h, rnd, 40, GRASS)
    flowers(ctx, w, 680, h, rnd, 20)


@theme("archery")
def _archery(ctx, w, h, rnd, p):
    theme_day(ctx, w, h, rnd, horizon=300, hill=rgb("#a3d977"))
    for x in (80, 260, 820, 960):
        round_tree(ctx, x, 330, rnd.uniform(150, 200))
    flowers(ctx, w, 500, h, rnd, 50)


@theme("tentground")
def _tentground(ctx, w, h, rnd, p):
    # The camp ground seen from above, where the tent cloth is spread out.
    ctx.rectangle(0, 0, w, h)
    set_col(ctx, rgb("#86c95a"))
    ctx.fill()
    grass_tufts(ctx, w, 0, h, rnd, 260, rgb("#6fb548"))
    flowers(ctx, w, 0, h, rnd, 40)
    for _ in range(12):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(6, 14)
        ellipse(ctx, x, y, r, r * 0.7)
        fill_stroke(ctx, rgb("#b0a89a"), None, 2)


@theme("night_shade")
def _night(ctx, w, h, rnd, p):
    # Translucent night: the camp shows dimly through it when it is laid over a scene.
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vgrad(0, h, (0.03, 0.05, 0.2, 0.85), (0.05, 0.1, 0.25, 0.62)))
    ctx.fill()
    stars(ctx, w, h * 0.45, rnd, 70)
    ellipse(ctx, 860, 110, 46, 46)
    set_col(ctx, rgb("#fff6c9"))
    ctx.fill()
    ellipse(ctx, 880, 100, 40, 40)
    set_col(ctx, (0.05, 0.08, 0.22, 1))
    ctx.fill()


@theme("shade")
def _shade(ctx, w, h, rnd, p):
    ctx.rectangle(0, 0, w, h)
    set_col(ctx, rgb(p.get("color", "#00000090")))
    ctx.fill()


def draw_scene(ctx, w, h, p, name):
    rnd = seeded(name)
    THEMES[p.get("theme")](ctx, w, h, rnd, p)
