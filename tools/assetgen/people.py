"""The camp children: their looks and the drawing of every body part.

The same part routines serve the dress-up puppet (separate picture files) and the
skeleton characters (regions packed into an atlas page). Each routine fills a w x h box.
"""

import math

from objects import obj
from paint import ellipse, fill_stroke, poly, rgb, rrect, set_col, shade, vgrad

KIDS = {
    # name: skin, hair, hair style, shirt, trousers
    "boy1": ("#ffd1a8", "#f2b134", "short", "#e53935", "#1e5aa8"),
    "boy2": ("#e8b48a", "#4e342e", "curly", "#43a047", "#5d4037"),
    "girl1": ("#ffdcc0", "#8d5524", "pigtails", "#1e88e5", "#ec407a"),
    "girl2": ("#d9a074", "#2d1b15", "ponytail", "#fdd835", "#7b1fa2"),
}


def look(kid):
    skin, hair, style, shirt, pants = KIDS[kid]
    return {"skin": rgb(skin), "hair": rgb(hair), "style": style, "shirt": rgb(shirt), "pants": rgb(pants),
            "rim": shade(rgb(skin), 0.62), "girl": kid.startswith("girl")}


def face(ctx, w, h, L, holes=()):
    """holes: eye sockets (dx, dy, rx, ry) from the centre, y up, cut out of the face so that the eye
    whites and eyeballs drawn behind it show through and stay inside their sockets when they move."""
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    fill_stroke(ctx, vgrad(0, h, shade(L["skin"], 1.05), shade(L["skin"], 0.95)), L["rim"], 5)
    for s in (-1, 1):
        ellipse(ctx, w / 2 + s * w * 0.3, h * 0.66, w * 0.09, h * 0.06)
        set_col(ctx, (1, 0.45, 0.45, 0.35))
        ctx.fill()
    for dx, dy, rx, ry in holes:
        ellipse(ctx, w / 2 + dx, h / 2 - dy, rx + 2.5, ry + 2.5)
        set_col(ctx, (0.3, 0.2, 0.15, 1))
        ctx.fill()
        ctx.save()
        ctx.set_operator(0)  # CLEAR: a transparent socket
        ellipse(ctx, w / 2 + dx, h / 2 - dy, rx, ry)
        ctx.fill()
        ctx.restore()


def ear(ctx, w, h, L):
    ellipse(ctx, w / 2, h / 2, w / 2 - 4, h / 2 - 4)
    fill_stroke(ctx, L["skin"], L["rim"], 4)
    ellipse(ctx, w / 2, h / 2, w * 0.22, h * 0.28)
    set_col(ctx, shade(L["skin"], 0.85))
    ctx.fill()


def eye_white(ctx, w, h, L):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, (1, 1, 1, 1), (0.3, 0.2, 0.15, 1), 3)


def eyeball(ctx, w, h, L):
    ellipse(ctx, w / 2, h / 2, w / 2 - 1, h / 2 - 1)
    set_col(ctx, (0.2, 0.12, 0.06, 1))
    ctx.fill()
    ellipse(ctx, w * 0.35, h * 0.32, w * 0.16, h * 0.16)
    set_col(ctx, (1, 1, 1, 1))
    ctx.fill()


def eyelid(ctx, w, h, L, closed):
    """Open: only lashes over the eye white; closed: a lid of skin with the lash line low."""
    if closed:
        ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
        fill_stroke(ctx, L["skin"], L["rim"], 3)
        ctx.arc(w / 2, h * 0.45, w * 0.38, 0.2, math.pi - 0.2)
    else:
        ctx.arc(w / 2, h * 0.62, w * 0.46, math.pi + 0.25, -0.25)
    set_col(ctx, (0.15, 0.08, 0.05, 1))
    ctx.set_line_width(4)
    ctx.stroke()


def brow(ctx, w, h, L, tilt=0):
    ctx.move_to(4, h * 0.7 + tilt)
    ctx.curve_to(w * 0.3, h * 0.1, w * 0.7, h * 0.1, w - 4, h * 0.7 - tilt)
    set_col(ctx, shade(L["hair"], 0.7))
    ctx.set_line_width(h * 0.4)
    ctx.set_line_cap(1)
    ctx.stroke()


def nose(ctx, w, h, L):
    ellipse(ctx, w / 2, h * 0.55, w * 0.4, h * 0.38)
    fill_stroke(ctx, shade(L["skin"], 0.9), L["rim"], 3)


def mouth(ctx, w, h, L, mood):
    set_col(ctx, (0.55, 0.15, 0.15, 1))
    if mood == "happy":
        ctx.move_to(w * 0.1, h * 0.3)
        ctx.curve_to(w * 0.3, h * 1.05, w * 0.7, h * 1.05, w * 0.9, h * 0.3)
        ctx.close_path()
        fill_stroke(ctx, (0.6, 0.12, 0.12, 1), (0.35, 0.05, 0.05, 1), 3)
        ctx.rectangle(w * 0.25, h * 0.3, w * 0.5, h * 0.14)
        set_col(ctx, (1, 1, 1, 1))
        ctx.fill()
    elif mood == "sad":
        ctx.arc(w / 2, h * 0.95, w * 0.32, math.pi * 1.15, math.pi * 1.85)
        ctx.set_line_width(h * 0.16)
        ctx.set_line_cap(1)
        ctx.stroke()
    elif mood == "open":
        ellipse(ctx, w / 2, h / 2, w * 0.26, h * 0.36)
        fill_stroke(ctx, (0.5, 0.1, 0.1, 1), (0.3, 0.05, 0.05, 1), 3)
        ellipse(ctx, w / 2, h * 0.65, w * 0.14, h * 0.12)
        set_col(ctx, (1, 0.5, 0.55, 1))
        ctx.fill()
    else:
        ctx.arc(w / 2, h * 0.1, w * 0.32, math.pi * 0.2, math.pi * 0.8)
        ctx.set_line_width(h * 0.16)
        ctx.set_line_cap(1)
        ctx.stroke()


def hair(ctx, w, h, L, back=False):
    """Hair on top of the head; girls' styles add locks at the sides (the face stays free)."""
    c, rim = L["hair"], shade(L["hair"], 0.6)
    st = L["style"]
    if back:
        rrect(ctx, w * 0.08, h * 0.05, w * 0.84, h * 0.9, w * 0.3)
        fill_stroke(ctx, shade(c, 0.85), rim, 4)
        return
    if st in ("pigtails", "ponytail") and h > w * 0.7:
        # A framing style: the box covers the whole head; the cap sits at the top.
        cap_h = h * 0.42
        if st == "pigtails":
            for s in (-1, 1):
                ellipse(ctx, w / 2 + s * w * 0.43, h * 0.55, w * 0.09, h * 0.2)
                fill_stroke(ctx, c, rim, 4)
                ellipse(ctx, w / 2 + s * w * 0.41, h * 0.36, w * 0.05, w * 0.05)
                fill_stroke(ctx, rgb("#ff4081"), None, 2)
        else:
            ellipse(ctx, w * 0.86, h * 0.3, w * 0.1, h * 0.24)
            fill_stroke(ctx, c, rim, 4)
        ctx.move_to(w * 0.1, cap_h)
        ctx.curve_to(w * 0.05, -h * 0.05, w * 0.95, -h * 0.05, w * 0.9, cap_h)
        ctx.curve_to(w * 0.7, cap_h * 0.55, w * 0.3, cap_h * 0.55, w * 0.1, cap_h)
        fill_stroke(ctx, c, rim, 4)
        return
    ctx.move_to(w * 0.04, h * 0.95)
    ctx.curve_to(-w * 0.02, h * 0.05, w * 1.02, h * 0.05, w * 0.96, h * 0.95)
    if st == "curly":
        for k in range(6, 0, -1):
            ctx.arc_negative(w * (0.1 + 0.8 * k / 6) - w * 0.067, h * 0.9, w * 0.067, 0, math.pi)
    else:
        ctx.curve_to(w * 0.8, h * 0.5, w * 0.45, h * 0.75, w * 0.3, h * 0.55)
        ctx.curve_to(w * 0.2, h * 0.7, w * 0.1, h * 0.75, w * 0.04, h * 0.95)
    ctx.close_path()
    fill_stroke(ctx, c, rim, 4)


def torso(ctx, w, h, L):
    """Shirt with the neck on top (the head covers the neck's upper part)."""
    rrect(ctx, w * 0.4, 0, w * 0.2, h * 0.2, 8)
    fill_stroke(ctx, L["skin"], L["rim"], 4)
    if L["girl"]:
        poly(ctx, [(w * 0.2, h * 0.1), (w * 0.8, h * 0.1), (w * 0.98, h * 0.98), (w * 0.02, h * 0.98)])
    else:
        rrect(ctx, w * 0.05, h * 0.1, w * 0.9, h * 0.88, w * 0.18)
    fill_stroke(ctx, vgrad(0, h, shade(L["shirt"], 1.15), shade(L["shirt"], 0.85)), shade(L["shirt"], 0.5), 5)
    ctx.arc(w / 2, h * 0.1, w * 0.14, 0, math.pi)
    set_col(ctx, L["skin"])
    ctx.fill()
    for k in range(3):
        ellipse(ctx, w / 2, h * (0.35 + k * 0.17), 5, 5)
        set_col(ctx, (1, 1, 1, 0.9))
        ctx.fill()


def limb(ctx, w, h, col, rim):
    rrect(ctx, 3, 3, w - 6, h - 6, w / 2 - 3)
    fill_stroke(ctx, col, rim, 4)


def hand(ctx, w, h, L):
    ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
    fill_stroke(ctx, L["skin"], L["rim"], 4)


def shoe(ctx, w, h, L):
    rrect(ctx, 3, h * 0.2, w - 6, h * 0.75, h * 0.35)
    fill_stroke(ctx, rgb("#37474f"), rgb("#1c262b"), 4)
    ctx.rectangle(4, h * 0.78, w - 8, h * 0.12)
    set_col(ctx, (1, 1, 1, 0.8))
    ctx.fill()


def body(ctx, w, h, L):
    """The puppet's body: shirt, both arms and hands, the neck at the top centre. The neck starts at the top
    edge, so a head drawn over the body's top covers its end whatever the breathing does."""
    for s in (-1, 1):
        ctx.save()
        ctx.translate(w / 2 + s * w * 0.3, h * 0.15)
        ctx.rotate(-s * 0.12)
        rrect(ctx, -w * 0.08, 0, w * 0.16, h * 0.55, w * 0.08)
        fill_stroke(ctx, L["shirt"], shade(L["shirt"], 0.5), 4)
        ellipse(ctx, 0, h * 0.6, w * 0.08, w * 0.08)
        fill_stroke(ctx, L["skin"], L["rim"], 4)
        ctx.restore()
    ctx.save()
    ctx.translate(w * 0.2, 0)
    torso(ctx, w * 0.6, h * 0.91, L)
    ctx.restore()


@obj("kid_head")
def _kid_head(ctx, w, h, p):
    """A whole head (face, ears, eyes, nose, smile, hair) for pictures that show a child."""
    L = look(p.get("kid", "boy1"))
    for s in (-1, 1):
        ctx.save()
        ctx.translate(w / 2 + s * w * 0.45 - w * 0.08, h * 0.45)
        ear(ctx, w * 0.16, h * 0.22, L)
        ctx.restore()
    ctx.save()
    ctx.translate(w * 0.08, h * 0.12)
    face(ctx, w * 0.84, h * 0.84, L)
    ctx.restore()
    for s in (-1, 1):
        ctx.save()
        ctx.translate(w / 2 + s * w * 0.17 - w * 0.1, h * 0.42)
        eye_white(ctx, w * 0.2, h * 0.16, L)
        ctx.translate(w * 0.055, h * 0.03)
        eyeball(ctx, w * 0.09, w * 0.09, L)
        ctx.restore()
    ctx.save()
    ctx.translate(w * 0.44, h * 0.56)
    nose(ctx, w * 0.12, h * 0.09, L)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.36, h * 0.66)
    mouth(ctx, w * 0.28, h * 0.13, L, p.get("mood", "happy"))
    ctx.restore()
    ctx.save()
    if L["style"] in ("pigtails", "ponytail"):
        hair(ctx, w, h, L)
    else:
        ctx.translate(w * 0.06, 0)
        hair(ctx, w * 0.88, h * 0.42, L)
    ctx.restore()


@obj("kid_part")
def _kid_part(ctx, w, h, p):
    """A dress-up puppet part: kid=boy1|boy2|girl1, part=face|ear|white|eyeball|lid_open|lid_closed|brow|nose|
    mouth_happy|mouth_sad|mouth_normal|hair|hair_back|body."""
    L = look(p.get("kid"))
    part = p.get("part")
    if part == "face":
        holes = []
        for hole in p.get("holes", "").split(","):
            if hole.strip():
                holes.append(tuple(float(v) for v in hole.split(":")))
        face(ctx, w, h, L, holes)
    elif part == "ear":
        ear(ctx, w, h, L)
    elif part == "white":
        eye_white(ctx, w, h, L)
    elif part == "eyeball":
        eyeball(ctx, w, h, L)
    elif part in ("lid_open", "lid_closed"):
        eyelid(ctx, w, h, L, part == "lid_closed")
    elif part == "brow":
        brow(ctx, w, h, L, float(p.get("tilt", 0)))
    elif part == "nose":
        nose(ctx, w, h, L)
    elif part.startswith("mouth_"):
        mouth(ctx, w, h, L, part[6:])
    elif part == "hair":
        hair(ctx, w, h, L)
    elif part == "hair_back":
        hair(ctx, w, h, L, back=True)
    elif part == "body":
        body(ctx, w, h, L)
    else:
        raise ValueError("unknown kid part %r" % part)
