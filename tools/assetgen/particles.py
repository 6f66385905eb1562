"""Particle files (XML property lists with the usual particle-emitter keys).

Each file names a preset; the preset gives the look. The texture is referenced by file name
(a picture of the pack, made from the same drawing) and embedded as gzip + base64 PNG, so
either resolution path of a reader finds the same pixels.
"""

import base64
import gzip
import io
import math
import os
from xml.sax.saxutils import escape

import cairo

from paint import ellipse, poly, rgrad, star_path

# ---------------------------------------------------------------- textures (64 x 64, white, tinted by the colours)


def _tex(kind, ctx, s):
    c = s / 2
    if kind == "dot":
        ellipse(ctx, c, c, c, c)
        ctx.set_source(rgrad(c, c, c, (1, 1, 1, 1), (1, 1, 1, 0)))
    elif kind == "spot":
        ellipse(ctx, c, c, c * 0.8, c * 0.8)
        ctx.set_source_rgba(1, 1, 1, 1)
    elif kind == "star":
        star_path(ctx, c, c, c * 0.95, c * 0.4, 5)
        ctx.set_source_rgba(1, 1, 1, 1)
    elif kind == "confetti":
        ctx.rectangle(c * 0.45, c * 0.1, c * 1.1, c * 1.8)
        ctx.set_source_rgba(1, 1, 1, 1)
    elif kind == "leaf":
        ctx.move_to(c, s * 0.05)
        ctx.curve_to(s * 0.95, s * 0.3, s * 0.8, s * 0.8, c, s * 0.95)
        ctx.curve_to(s * 0.2, s * 0.8, s * 0.05, s * 0.3, c, s * 0.05)
        ctx.set_source_rgba(1, 1, 1, 1)
    elif kind == "shard":
        poly(ctx, [(s * 0.1, s * 0.2), (s * 0.9, s * 0.35), (s * 0.4, s * 0.9)])
        ctx.set_source_rgba(1, 1, 1, 1)
    else:
        raise ValueError("unknown particle texture %r" % kind)
    ctx.fill()


def texture_png(kind, size=64):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surf)
    _tex(kind, ctx, size)
    buf = io.BytesIO()
    surf.write_to_png(buf)
    return buf.getvalue()


TEXTURE_FILE = {k: "particle_%s.png" % k for k in ("dot", "spot", "star", "confetti", "leaf", "shard")}


def write_texture(e, out_dir):
    with open(os.path.join(out_dir, e.name), "wb") as f:
        f.write(texture_png(e.get("tex")))
    return [e.name]


# ---------------------------------------------------------------- presets

ADD, NORMAL = (770, 1), (770, 771)

BASE = {
    "emitterType": 0, "duration": -1, "particleLifespan": 1.0, "particleLifespanVariance": 0.0, "angle": 90.0,
    "angleVariance": 0.0, "speed": 100.0, "speedVariance": 0.0, "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 0.0,
    "tangentialAccelVariance": 0.0, "sourcePositionx": 0.0, "sourcePositiony": 0.0, "sourcePositionVariancex": 0.0,
    "sourcePositionVariancey": 0.0, "startParticleSize": 32.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 8.0, "finishParticleSizeVariance": 0.0, "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0, "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0, "yCoordFlipped": 1,
}


def col(prefix, r, g, b, a):
    return {prefix + "Red": r, prefix + "Green": g, prefix + "Blue": b, prefix + "Alpha": a}


def var(prefix, r, g, b, a):
    return col(prefix + "Variance", r, g, b, a)


PRESETS = {
    # small pop of stars where the child got something right
    "pop": dict(tex="star", blend=ADD, count=40, duration=0.1, particleLifespan=0.6, particleLifespanVariance=0.2,
                angleVariance=180, speed=220, speedVariance=60, gravityy=-250, startParticleSize=30,
                startParticleSizeVariance=10, finishParticleSize=4, rotationEnd=180, rotationEndVariance=90,
                **col("startColor", 1, 0.9, 0.3, 1), **var("startColor", 0, 0.1, 0.3, 0),
                **col("finishColor", 1, 0.4, 0.2, 0)),
    # the completion burst: confetti raining from above the top edge, across the screen
    # (wide enough that the levels' different emitter places, x 384..1024, still cover the screen)
    "confetti": dict(tex="confetti", blend=NORMAL, rate=130, duration=2.5, particleLifespan=4.5,
                     particleLifespanVariance=1.0, angle=270, angleVariance=25, speed=140, speedVariance=60,
                     gravityy=-40, sourcePositionVariancex=800, sourcePositionVariancey=30, startParticleSize=26,
                     startParticleSizeVariance=8, finishParticleSize=20, rotationStartVariance=180, rotationEnd=540,
                     rotationEndVariance=180, tangentialAccelVariance=30, **col("startColor", 0.6, 0.6, 0.6, 1),
                     **var("startColor", 0.4, 0.4, 0.4, 0), **col("finishColor", 0.6, 0.6, 0.6, 0.7),
                     **var("finishColor", 0.4, 0.4, 0.4, 0)),
    # (normal blending: over the bright day sky additive stars would all turn white)
    "fireworks": dict(tex="star", blend=NORMAL, count=160, duration=0.25, particleLifespan=1.3,
                      particleLifespanVariance=0.4, angleVariance=180, speed=300, speedVariance=90, gravityy=-140,
                      startParticleSize=38, startParticleSizeVariance=10, finishParticleSize=8,
                      rotationEnd=360, rotationEndVariance=180, **col("startColor", 0.55, 0.55, 0.55, 1),
                      **var("startColor", 0.45, 0.45, 0.45, 0), **col("finishColor", 1, 0.8, 0.2, 0),
                      **var("finishColor", 0, 0.2, 0.2, 0)),
    "fire": dict(tex="dot", blend=ADD, rate=120, duration=-1, particleLifespan=0.9, particleLifespanVariance=0.3,
                 angleVariance=12, speed=95, speedVariance=30, sourcePositionVariancex=40, sourcePositionVariancey=6,
                 startParticleSize=64, startParticleSizeVariance=16, finishParticleSize=18,
                 **col("startColor", 1, 0.55, 0.12, 0.9), **var("startColor", 0, 0.1, 0.05, 0.1),
                 **col("finishColor", 1, 0.12, 0.0, 0)),
    "smoke": dict(tex="dot", blend=NORMAL, rate=18, duration=-1, particleLifespan=3.2, particleLifespanVariance=0.8,
                  angleVariance=14, speed=60, speedVariance=20, gravityx=8, sourcePositionVariancex=25,
                  startParticleSize=60, startParticleSizeVariance=15, finishParticleSize=170,
                  finishParticleSizeVariance=30, **col("startColor", 0.55, 0.55, 0.58, 0.55),
                  **col("finishColor", 0.8, 0.8, 0.82, 0)),
    "water": dict(tex="dot", blend=NORMAL, rate=160, duration=-1, particleLifespan=0.8, particleLifespanVariance=0.2,
                  angle=235, angleVariance=10, speed=260, speedVariance=50, gravityy=-420, sourcePositionVariancex=8,
                  startParticleSize=22, startParticleSizeVariance=6, finishParticleSize=12,
                  **col("startColor", 0.55, 0.8, 1, 0.95), **col("finishColor", 0.7, 0.9, 1, 0.3)),
    "sand": dict(tex="spot", blend=NORMAL, rate=90, duration=-1, particleLifespan=0.6, particleLifespanVariance=0.15,
                 angleVariance=50, speed=190, speedVariance=50, gravityy=-650, sourcePositionVariancex=20,
                 startParticleSize=14, startParticleSizeVariance=6, finishParticleSize=9,
                 **col("startColor", 0.72, 0.55, 0.35, 1), **var("startColor", 0.08, 0.06, 0.05, 0),
                 **col("finishColor", 0.6, 0.45, 0.3, 0.6)),
    "leaves": dict(tex="leaf", blend=NORMAL, count=35, duration=0.3, particleLifespan=2.2, particleLifespanVariance=0.5,
                   angle=270, angleVariance=70, speed=80, speedVariance=40, gravityy=-110, sourcePositionVariancex=130,
                   sourcePositionVariancey=60, startParticleSize=30, startParticleSizeVariance=8, finishParticleSize=24,
                   rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
                   **col("startColor", 0.35, 0.72, 0.25, 1), **var("startColor", 0.15, 0.15, 0.1, 0),
                   **col("finishColor", 0.55, 0.6, 0.2, 0)),
    "leaves_small": dict(tex="leaf", blend=NORMAL, count=14, duration=0.3, particleLifespan=1.2,
                         particleLifespanVariance=0.3, angleVariance=70, speed=130, speedVariance=40, gravityy=-220,
                         sourcePositionVariancex=40, sourcePositionVariancey=20, startParticleSize=18,
                         startParticleSizeVariance=5, finishParticleSize=14, rotationStartVariance=180,
                         rotationEnd=360, **col("startColor", 0.3, 0.7, 0.25, 1),
                         **var("startColor", 0.1, 0.15, 0.1, 0), **col("finishColor", 0.4, 0.6, 0.2, 0)),
    "magic": dict(tex="star", blend=ADD, count=45, duration=0.2, particleLifespan=0.8, particleLifespanVariance=0.25,
                  angleVariance=180, speed=150, speedVariance=50, gravityy=-80, startParticleSize=26,
                  startParticleSizeVariance=8, finishParticleSize=0, rotationEnd=270,
                  **col("startColor", 1, 0.8, 0.4, 1), **var("startColor", 0, 0.2, 0.4, 0),
                  **col("finishColor", 1, 0.4, 0.8, 0)),
    # the clay dish breaking: orange shards flying apart and falling. The level sets 50 particles,
    # which makes the rate 50 / life: the 0.45 s emission then still gives about 25 shards.
    "crack": dict(tex="shard", blend=NORMAL, count=28, duration=0.45, particleLifespan=0.9, particleLifespanVariance=0.2,
                  angleVariance=180, speed=230, speedVariance=80, gravityy=-550, startParticleSize=20,
                  startParticleSizeVariance=6, finishParticleSize=12, rotationStartVariance=180, rotationEnd=400,
                  rotationEndVariance=200, **col("startColor", 1, 0.6, 0.25, 1), **var("startColor", 0, 0.1, 0.05, 0),
                  **col("finishColor", 0.8, 0.4, 0.1, 0)),
    # the gun's muzzle flash: a quick cone of bright sparks (the level sets 10 particles: rate 10 / life
    # over 0.2 s gives 9 sparks)
    "muzzle": dict(tex="dot", blend=ADD, count=9, duration=0.2, particleLifespan=0.22, particleLifespanVariance=0.04,
                   angleVariance=22, speed=220, speedVariance=60, startParticleSize=40, startParticleSizeVariance=10,
                   finishParticleSize=6, **col("startColor", 1, 0.95, 0.6, 1), **col("finishColor", 1, 0.5, 0.1, 0)),
    "sparkle": dict(tex="star", blend=ADD, count=50, duration=0.6, particleLifespan=1.0, particleLifespanVariance=0.3,
                    angleVariance=180, speed=40, speedVariance=20, sourcePositionVariancex=80,
                    sourcePositionVariancey=80, startParticleSize=26, startParticleSizeVariance=8,
                    finishParticleSize=4, rotationEnd=360, rotationEndVariance=90,
                    **col("startColor", 1, 0.85, 0.95, 1), **var("startColor", 0, 0.15, 0.05, 0),
                    **col("finishColor", 1, 0.6, 0.9, 0)),
    "sparkle_wide": dict(tex="star", blend=ADD, count=90, duration=0.6, particleLifespan=1.2,
                         particleLifespanVariance=0.3, angleVariance=180, speed=35, speedVariance=20,
                         sourcePositionVariancex=230, sourcePositionVariancey=270, startParticleSize=30,
                         startParticleSizeVariance=8, finishParticleSize=4, rotationEnd=360,
                         **col("startColor", 1, 1, 0.8, 1), **var("startColor", 0, 0, 0.2, 0),
                         **col("finishColor", 1, 0.8, 0.4, 0)),
    "puff": dict(tex="star", blend=ADD, count=30, duration=0.2, particleLifespan=0.7, particleLifespanVariance=0.2,
                 angleVariance=180, speed=120, speedVariance=40, startParticleSize=22, startParticleSizeVariance=6,
                 finishParticleSize=4, **col("startColor", 1, 0.4, 0.3, 1), **col("finishColor", 1, 0.8, 0.3, 0)),
}


def preset_values(name):
    """Resolves a preset into the final key/value dictionary (with maxParticles computed)."""
    p = dict(PRESETS[name])
    tex = p.pop("tex")
    blend = p.pop("blend")
    life = p["particleLifespan"]
    if "count" in p:
        # A burst: the rate is maxParticles / life and emission lasts `duration`, so
        # count = duration * maxParticles / life particles are born.
        count = p.pop("count")
        p["maxParticles"] = int(math.ceil(count * life / p["duration"]))
    else:
        p["maxParticles"] = int(math.ceil(p.pop("rate") * life))
    values = dict(BASE)
    values.update(p)
    values["blendFuncSource"], values["blendFuncDestination"] = blend
    values["textureFileName"] = TEXTURE_FILE[tex]
    values["_tex"] = tex
    return values


def plist_value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%s</real>" % repr(round(v, 6))
    return "<string>%s</string>" % escape(str(v))


def write_plist(path, values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k in sorted(values):
        lines.append("    <key>%s</key>" % escape(k))
        lines.append("    " + plist_value(values[k]))
    lines += ["</dict>", "</plist>", ""]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def build(e, out_dir):
    values = preset_values(e.get("preset"))
    for key in ("maxParticles",):
        if e.get(key):
            values[key] = int(e.get(key))
    tex = values.pop("_tex")
    png = texture_png(tex)
    # gzip with a fixed mtime: the same bytes on every build.
    values["textureImageData"] = base64.b64encode(gzip.compress(png, mtime=0)).decode("ascii")
    write_plist(os.path.join(out_dir, e.name), values)
    return [e.name]
