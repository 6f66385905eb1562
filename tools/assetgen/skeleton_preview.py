#!/usr/bin/python3
"""Draws skeletons of a pack in a few poses of each animation, for looking at them.

    /usr/bin/python3 tools/assetgen/skeleton_preview.py --pack PACK --out FILE.png [--skeleton NAME.json ...]

A small reader of what the generator writes (3.8 JSON: bone translate/rotate/scale keys with linear
curves, slot attachment keys; old-syntax atlas, unrotated regions). Each row is one skeleton: its
setup pose, then every animation at a quarter and at three quarters of its length.
"""

import argparse
import json
import math
import os
import sys

import cairo


def read_atlas(path):
    pages, regions, page, cur = {}, {}, None, None
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    expect_page = True
    for line in lines:
        if not line.strip():
            expect_page = True
            continue
        if ":" not in line:
            if expect_page:
                page = line.strip()
                pages[page] = None
                expect_page = False
            else:
                cur = {"page": page}
                regions[line.strip()] = cur
            continue
        k, v = (x.strip() for x in line.split(":", 1))
        if cur is not None and k in ("xy", "size"):
            cur[k] = [int(x) for x in v.split(",")]
    return pages, regions


def value_at(keys, t, fields, default):
    if not keys:
        return None
    if t <= keys[0].get("time", 0):
        k = keys[0]
        return [k.get(f, d) for f, d in zip(fields, default)]
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t < tb:
            q = (t - ta) / (tb - ta)
            out = []
            for f, d in zip(fields, default):
                va, vb = a.get(f, d), b.get(f, d)
                if f == "angle":
                    diff = (vb - va + 180) % 360 - 180
                    out.append(va + diff * q)
                else:
                    out.append(va + (vb - va) * q)
            return out
    k = keys[-1]
    return [k.get(f, d) for f, d in zip(fields, default)]


def pose(data, anim, t):
    """World matrices per bone and the attachment shown per slot, at time t of `anim` (or setup)."""
    a = data["animations"].get(anim, {}) if anim else {}
    world = {}
    for b in data["bones"]:
        x, y = b.get("x", 0), b.get("y", 0)
        rot, sx, sy = b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1)
        tl = a.get("bones", {}).get(b["name"], {})
        v = value_at(tl.get("translate"), t, ("x", "y"), (0, 0))
        if v:
            x, y = x + v[0], y + v[1]
        v = value_at(tl.get("rotate"), t, ("angle",), (0,))
        if v:
            rot += v[0]
        v = value_at(tl.get("scale"), t, ("x", "y"), (1, 1))
        if v:
            sx, sy = sx * v[0], sy * v[1]
        r = math.radians(rot)
        m = cairo.Matrix(math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy, x, y)
        if "parent" in b:
            m = m.multiply(world[b["parent"]])
        world[b["name"]] = m
    shown = {}
    for s in data["slots"]:
        att = s.get("attachment")
        keys = a.get("slots", {}).get(s["name"], {}).get("attachment")
        if keys:
            for k in keys:
                if k.get("time", 0) <= t:
                    att = k.get("name")
        shown[s["name"]] = att
    return world, shown


def draw_order(data, anim, t):
    """Slot order at time t: the last draw-order key at or before t, else the setup order."""
    slots = data["slots"]
    order = list(slots)
    a = data["animations"].get(anim, {}) if anim else {}
    key = None
    for k in a.get("drawOrder", []):
        if k.get("time", 0) <= t:
            key = k
    if key and key.get("offsets"):
        out = [None] * len(slots)
        moved = set()
        index = {s["name"]: i for i, s in enumerate(slots)}
        for off in key["offsets"]:
            i = index[off["slot"]]
            out[i + off["offset"]] = slots[i]
            moved.add(i)
        rest = iter(s for i, s in enumerate(slots) if i not in moved)
        order = [s if s is not None else next(rest) for s in out]
    return order


def draw(ctx, data, regions, page, anim, t):
    world, shown = pose(data, anim, t)
    skin = data["skins"][0]["attachments"]
    for s in draw_order(data, anim, t):
        key = shown[s["name"]]
        if not key:
            continue
        att = skin[s["name"]][key]
        reg = regions[att.get("path", key)]
        rx, ry = reg["xy"]
        rw, rh = reg["size"]
        ctx.save()
        ctx.transform(world[s["bone"]])
        ctx.translate(att.get("x", 0), att.get("y", 0))
        ctx.rotate(math.radians(att.get("rotation", 0)))
        ctx.scale(att["width"] / rw, -att["height"] / rh)  # y up in the skeleton, y down in the page
        ctx.rectangle(-rw / 2, -rh / 2, rw, rh)
        ctx.clip()
        ctx.set_source_surface(page, -rw / 2 - rx, -rh / 2 - ry)
        ctx.paint()
        ctx.restore()


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--pack", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--skeleton", nargs="*")
    ap.add_argument("--cell", type=int, default=170)
    args = ap.parse_args(argv)
    names = args.skeleton or sorted(n for n in os.listdir(args.pack) if n.endswith(".json"))
    rows = []
    for n in names:
        data = json.load(open(os.path.join(args.pack, n), encoding="utf-8"))
        atlas = n[:-5] + ".atlas"
        if not os.path.exists(os.path.join(args.pack, atlas)):
            atlas = "Mouse_1.atlas"
        pages, regions = read_atlas(os.path.join(args.pack, atlas))
        page = cairo.ImageSurface.create_from_png(os.path.join(args.pack, next(iter(pages))))
        cells = [(None, 0)]
        for an, a in data["animations"].items():
            dur = 0
            for sect in ("bones", "slots"):
                for tl in a.get(sect, {}).values():
                    for ks in tl.values():
                        dur = max(dur, max(k.get("time", 0) for k in ks))
            cells += [(an, dur * 0.25), (an, dur * 0.75)]
        rows.append((n, data, regions, page, cells))
    cols = max(len(r[4]) for r in rows)
    c = args.cell
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, cols * c, len(rows) * (c + 14))
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(0.85, 0.92, 0.85)
    ctx.paint()
    for j, (n, data, regions, page, cells) in enumerate(rows):
        sk = data["skeleton"]
        size = max(sk["width"], sk["height"], 1) * 1.25
        for i, (an, t) in enumerate(cells):
            ctx.save()
            ctx.translate(i * c + c / 2, j * (c + 14) + c * 0.5)
            k = c / size
            ctx.scale(k, -k)
            ctx.translate(-(sk["x"] + sk["width"] / 2), -(sk["y"] + sk["height"] / 2))
            draw(ctx, data, regions, page, an, t)
            ctx.restore()
            ctx.set_source_rgb(0, 0, 0)
            ctx.set_font_size(9)
            ctx.move_to(i * c + 2, j * (c + 14) + c + 10)
            ctx.show_text(("%s %s %.2f" % (n, an, t)) if an else n)
    surf.write_to_png(args.out)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
