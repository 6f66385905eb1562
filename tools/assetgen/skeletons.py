"""Skeletons (JSON of the 3.8 dialect), their text atlases and atlas page pictures.

A rig is described in world (setup) coordinates, y up, origin at the character's feet;
the builder turns bone positions into parent-relative ones, places region attachments in
their bone's space, packs the region pictures into one page and writes the three files.
No bone is rotated or scaled in the setup pose, so local = world - parent world.
"""

import json
import math
import os

import cairo

import creatures as cr
import people

FORMAT_VERSION = "3.8.99"  # written to skeleton.spine: readers pick the 3.8 rules by it


class Rig:
    def __init__(self, name):
        self.name = name
        self.bones = []  # (name, parent, wx, wy)
        self.world = {}
        self.slots = []  # dict(name, bone, attachment, color, attachments={key: (region, wx, wy, w, h, rot)})
        self.regions = {}  # region name -> (w, h, draw(ctx, w, h))
        self.animations = {}

    def bone(self, name, parent, x, y):
        if parent is not None and parent not in self.world:
            raise ValueError("bone %s: parent %s must come first" % (name, parent))
        self.bones.append((name, parent, x, y))
        self.world[name] = (x, y)

    def region(self, name, w, h, fn):
        self.regions[name] = (int(w), int(h), fn)

    def slot(self, name, bone, setup, attachments, color=None):
        """attachments: {key: (region, world x, world y)} or (region, x, y, rotation)."""
        att = {}
        for key, where in attachments.items():
            region, x, y = where[:3]
            rot = where[3] if len(where) > 3 else 0
            w, h, _ = self.regions[region]
            att[key] = (region, x, y, w, h, rot)
        self.slots.append({"name": name, "bone": bone, "attachment": setup, "color": color, "attachments": att})

    def anim(self, name, bones=None, slots=None, draw_order=None):
        a = {}
        if bones:
            a["bones"] = bones
        if slots:
            a["slots"] = slots
        if draw_order:
            a["drawOrder"] = draw_order
        self.animations[name] = a

    # ------------------------------------------------------------ output

    def skeleton_json(self, atlas_regions=None):
        bones = []
        for name, parent, x, y in self.bones:
            b = {"name": name}
            if parent:
                px, py = self.world[parent]
                b["parent"] = parent
                b["x"], b["y"] = round(x - px, 2), round(y - py, 2)
            else:
                b["x"], b["y"] = x, y
            bones.append(b)
        slots, skin = [], {}
        minx = miny = 1e9
        maxx = maxy = -1e9
        for s in self.slots:
            d = {"name": s["name"], "bone": s["bone"]}
            if s["color"]:
                d["color"] = s["color"]
            if s["attachment"]:
                d["attachment"] = s["attachment"]
            slots.append(d)
            bx, by = self.world[s["bone"]]
            entries = {}
            for key, (region, x, y, w, h, rot) in s["attachments"].items():
                e = {"x": round(x - bx, 2), "y": round(y - by, 2), "width": w, "height": h}
                if rot:
                    e["rotation"] = rot
                if region != key:
                    e["path"] = region
                entries[key] = e
                if key == s["attachment"]:
                    minx, maxx = min(minx, x - w / 2), max(maxx, x + w / 2)
                    miny, maxy = min(miny, y - h / 2), max(maxy, y + h / 2)
            skin[s["name"]] = entries
        return {
            "skeleton": {"hash": "campfire-%s" % self.name, "spine": FORMAT_VERSION, "x": round(minx, 2),
                         "y": round(miny, 2), "width": round(maxx - minx, 2), "height": round(maxy - miny, 2),
                         "images": "./images/"},
            "bones": bones,
            "slots": slots,
            "skins": [{"name": "default", "attachments": skin}],
            "animations": self.animations,
        }

    def pack(self, max_w=1024, pad=2):
        """Shelf packing, tallest first; returns ({region: (x, y, w, h)}, page w, page h)."""
        order = sorted(self.regions, key=lambda r: (-self.regions[r][1], r))
        x = y = shelf = 0
        place = {}
        width = 0
        for r in order:
            w, h, _ = self.regions[r]
            if x + w + pad > max_w:
                x, y, shelf = 0, y + shelf + pad, 0
            place[r] = (x + pad, y + pad, w, h)
            x += w + pad
            shelf = max(shelf, h)
            width = max(width, x + pad)
        height = y + shelf + 2 * pad

        def up(v):
            p = 16
            while p < v:
                p *= 2
            return p
        return place, up(width), up(height)

    def write(self, out_dir, json_name, atlas_name=None, page_name=None):
        data = self.skeleton_json()
        outputs = [json_name]
        with open(os.path.join(out_dir, json_name), "w", encoding="utf-8") as f:
            json.dump(data, f, indent=1, sort_keys=False)
            f.write("\n")
        if atlas_name:
            place, pw, ph = self.pack()
            surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, pw, ph)
            ctx = cairo.Context(surf)
            lines = ["", page_name, "size: %d,%d" % (pw, ph), "format: RGBA8888", "filter: Linear,Linear",
                     "repeat: none"]
            for r in sorted(place):
                x, y, w, h = place[r]
                ctx.save()
                ctx.rectangle(x, y, w, h)
                ctx.clip()
                ctx.translate(x, y)
                self.regions[r][2](ctx, w, h)
                ctx.restore()
                lines += [r, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                          "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
            surf.write_to_png(os.path.join(out_dir, page_name))
            with open(os.path.join(out_dir, atlas_name), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            outputs += [atlas_name, page_name]
        return outputs


# ---------------------------------------------------------------- timeline helpers

def keys(times, **series):
    """keys([0, 1], angle=[0, 5]) -> [{"time": 0, "angle": 0}, {"time": 1, "angle": 5}]"""
    out = []
    for i, t in enumerate(times):
        k = {"time": round(t, 4)}
        for name, vals in series.items():
            k[name] = vals[i]
        out.append(k)
    return out


def attach(times, names):
    return [{"time": round(t, 4), "name": n} for t, n in zip(times, names)]


def merge(*parts):
    """Merges bone or slot timeline dictionaries ({bone: {timeline: keys}})."""
    out = {}
    for p in parts:
        for b, tl in p.items():
            out.setdefault(b, {}).update(tl)
    return out


# ---------------------------------------------------------------- the camp children

def kid_rig(name, kid):
    L = people.look(kid)
    r = Rig(name)
    # Bone positions match the spots the first-aid level aims at on a patient drawn at
    # scale 1 with its origin at (545, -220): eyes (518 / 618, 541), nose (530, 468), hands
    # with the thorns (420 / 663, 210), the mouth region (549, 423) and so on.
    r.bone("root", None, 0, 0)
    r.bone("hip", "root", 0, 300)
    r.bone("leg_L", "hip", -45, 300)
    r.bone("leg_R", "hip", 45, 300)
    r.bone("torso", "hip", 0, 300)
    r.bone("shoulder_L", "torso", -108, 570)
    r.bone("shoulder_R", "torso", 108, 570)
    r.bone("bone22", "shoulder_L", -115, 440)  # left hand
    r.bone("bone25", "shoulder_R", 98, 450)  # right hand
    r.bone("Face", "torso", 2, 573)  # the neck: the head turns here
    r.bone("FAce_Main", "Face", -10, 718)
    r.bone("eye_L", "FAce_Main", -28, 751)
    r.bone("eye_R", "FAce_Main", 72, 751)
    r.bone("Eye_Ball_L", "eye_L", -28, 751)
    r.bone("Eye_Ball_R", "eye_R", 72, 751)
    r.bone("brow_L", "FAce_Main", -28, 805)
    r.bone("brow_R", "FAce_Main", 72, 805)
    r.bone("bone13", "FAce_Main", -5, 708)  # nose
    r.bone("Lips/Normal", "FAce_Main", 4, 643)
    r.bone("hair", "FAce_Main", 22, 860)

    framing = L["style"] in ("pigtails", "ponytail")
    r.region("head", 300, 290, lambda c, w, h: people.face(c, w, h, L))
    r.region("ear", 60, 80, lambda c, w, h: people.ear(c, w, h, L))
    r.region("eye_white", 72, 58, lambda c, w, h: people.eye_white(c, w, h, L))
    r.region("eyeball", 32, 32, lambda c, w, h: people.eyeball(c, w, h, L))
    r.region("eyelid", 76, 62, lambda c, w, h: people.eyelid(c, w, h, L, True))
    r.region("brow", 64, 20, lambda c, w, h: people.brow(c, w, h, L))
    r.region("nose", 40, 32, lambda c, w, h: people.nose(c, w, h, L))
    for mood in ("normal", "happy", "sad", "open"):
        r.region("mouth_" + mood, 90, 44, lambda c, w, h, m=mood: people.mouth(c, w, h, L, m))
    if framing:
        r.region("hair", 380, 330, lambda c, w, h: people.hair(c, w, h, L))
        r.region("hair_back", 300, 280, lambda c, w, h: people.hair(c, w, h, L, back=True))
    else:
        r.region("hair", 320, 150, lambda c, w, h: people.hair(c, w, h, L))
    r.region("torso", 230, 300, lambda c, w, h: people.torso(c, w, h, L))
    r.region("arm", 50, 170, lambda c, w, h: people.limb(c, w, h, L["shirt"], people.shade(L["shirt"], 0.5)))
    r.region("hand", 56, 56, lambda c, w, h: people.hand(c, w, h, L))
    r.region("leg", 70, 290, lambda c, w, h: people.limb(c, w, h, L["pants"], people.shade(L["pants"], 0.5)))
    r.region("shoe", 90, 45, lambda c, w, h: people.shoe(c, w, h, L))

    if framing:
        r.slot("hair_back", "hair", "hair_back", {"hair_back": ("hair_back", 22, 720)})
    r.slot("leg_L", "leg_L", "leg", {"leg": ("leg", -45, 155)})
    r.slot("leg_R", "leg_R", "leg", {"leg": ("leg", 45, 155)})
    r.slot("shoe_L", "leg_L", "shoe", {"shoe": ("shoe", -52, 22)})
    r.slot("shoe_R", "leg_R", "shoe", {"shoe": ("shoe", 52, 22)})
    r.slot("arm_L", "shoulder_L", "arm", {"arm": ("arm", -112, 505)})
    r.slot("arm_R", "shoulder_R", "arm", {"arm": ("arm", 104, 510)})
    r.slot("torso", "torso", "torso", {"torso": ("torso", 0, 440)})
    r.slot("hand_L", "bone22", "hand", {"hand": ("hand", -115, 440)})
    r.slot("hand_R", "bone25", "hand", {"hand": ("hand", 98, 450)})
    r.slot("ear_L", "FAce_Main", "ear", {"ear": ("ear", -128, 735)})
    r.slot("ear_R", "FAce_Main", "ear", {"ear": ("ear", 172, 735)})
    r.slot("head", "FAce_Main", "head", {"head": ("head", 22, 735)})
    r.slot("eye_white_L", "eye_L", "eye_white", {"eye_white": ("eye_white", -28, 751)})
    r.slot("eye_white_R", "eye_R", "eye_white", {"eye_white": ("eye_white", 72, 751)})
    r.slot("eyeball_L", "Eye_Ball_L", "eyeball", {"eyeball": ("eyeball", -28, 751)})
    r.slot("eyeball_R", "Eye_Ball_R", "eyeball", {"eyeball": ("eyeball", 72, 751)})
    r.slot("eyelid_L", "eye_L", None, {"eyelid": ("eyelid", -28, 751)})
    r.slot("eyelid_R", "eye_R", None, {"eyelid": ("eyelid", 72, 751)})
    r.slot("brow_L", "brow_L", "brow", {"brow": ("brow", -28, 805)})
    r.slot("brow_R", "brow_R", "brow", {"brow": ("brow", 72, 805)})
    r.slot("nose", "bone13", "nose", {"nose": ("nose", 15, 708)})
    r.slot("mouth", "Lips/Normal", "mouth_normal",
           {m: (m, 22, 643) for m in ("mouth_normal", "mouth_happy", "mouth_sad", "mouth_open")})
    r.slot("hair", "hair", "hair", {"hair": ("hair", 22, 790 if framing else 860)})

    d = 2.0  # every idle loop lasts two seconds
    breathe = {"torso": {"scale": keys([0, d / 2, d], x=[1, 1.015, 1], y=[1, 1.03, 1])},
               "Face": {"translate": keys([0, d / 2, d], x=[0, 0, 0], y=[0, 4, 0])}}
    blink = {"eyelid_L": {"attachment": attach([0, 0.9, 1.15], [None, "eyelid", None])},
             "eyelid_R": {"attachment": attach([0, 0.9, 1.15], [None, "eyelid", None])}}

    def look_side(dx, tilt):
        return {"Face": {"rotate": keys([0, 0.4, 1.6, d], angle=[0, tilt, tilt, 0])},
                "Eye_Ball_L": {"translate": keys([0, 0.4, 1.6, d], x=[0, dx, dx, 0], y=[0, 0, 0, 0])},
                "Eye_Ball_R": {"translate": keys([0, 0.4, 1.6, d], x=[0, dx, dx, 0], y=[0, 0, 0, 0])}}

    def mood(m):
        return {"mouth": {"attachment": attach([0], ["mouth_" + m])}}

    happy_b = {"hip": {"translate": keys([0, 0.5, 1.0, 1.5, d], x=[0] * 5, y=[0, 18, 0, 18, 0])},
               "brow_L": {"translate": keys([0, 0.3], x=[0, 0], y=[0, 8])},
               "brow_R": {"translate": keys([0, 0.3], x=[0, 0], y=[0, 8])},
               "bone22": {"translate": keys([0, 0.5, 1.0, 1.5, d], x=[0, -20, 0, -20, 0], y=[0, 60, 0, 60, 0])},
               "bone25": {"translate": keys([0, 0.5, 1.0, 1.5, d], x=[0, 20, 0, 20, 0], y=[0, 60, 0, 60, 0])}}
    sad_b = {"Face": {"rotate": keys([0, 0.6, d], angle=[0, -4, 0]),
                      "translate": keys([0, 0.6, d], x=[0, 0, 0], y=[0, -10, -6])},
             "brow_L": {"rotate": keys([0, 0.3], angle=[0, -14])},
             "brow_R": {"rotate": keys([0, 0.3], angle=[0, 14])},
             "Eye_Ball_L": {"translate": keys([0, 0.3], x=[0, 0], y=[0, -8])},
             "Eye_Ball_R": {"translate": keys([0, 0.3], x=[0, 0], y=[0, -8])}}
    sad2_b = {"Face": {"rotate": keys([0, 0.6, d], angle=[0, 8, 8])},
              "brow_L": {"rotate": keys([0, 0.3], angle=[0, -18])},
              "brow_R": {"rotate": keys([0, 0.3], angle=[0, 18])},
              "Eye_Ball_L": {"translate": keys([0, 0.3], x=[0, -8], y=[0, -8])},
              "Eye_Ball_R": {"translate": keys([0, 0.3], x=[0, -8], y=[0, -8])},
              "torso": {"scale": keys([0, d / 2, d], x=[1, 1, 1], y=[1, 0.98, 1])}}
    variants = {
        "Ideal": (breathe, mood("normal")),
        "Ideal_Leftside": (merge(breathe, look_side(-10, 7)), mood("normal")),
        "Ideal_Rightside": (merge(breathe, look_side(10, -7)), mood("normal")),
        "Ideal_Happy": (merge(breathe, happy_b), mood("happy")),
        "Ideal_Sad": (sad_b, mood("sad")),
        "Ideal_Sad2": (sad2_b, mood("sad")),
    }
    # Every idle variant keys every bone any of them moves, at least with its rest value: games cut these
    # animations short (clear the track, start another), and a bone that the next one did not key would
    # keep the cut pose for good (a hand left half raised, away from where its injuries are treated).
    rest = {}
    for bones, _ in variants.values():
        for b, tl in bones.items():
            for kind in tl:
                if kind == "rotate":
                    rest.setdefault(b, {})[kind] = keys([0], angle=[0])
                else:
                    v = 1 if kind == "scale" else 0
                    rest.setdefault(b, {})[kind] = keys([0], x=[v], y=[v])
    for nm, (bones, slots) in variants.items():
        bones = merge(rest, bones)
        r.anim(nm, bones=bones, slots=slots)
        r.anim(nm + "_EB", bones=bones, slots=merge(slots, blink))
    chew = [0, 0.25, 0.5, 0.75, 1.0]
    # Eating: the right arm swings up from the shoulder so the hand reaches the mouth (turning the
    # shoulder by -126.6 degrees carries the hand from (98, 450) to about (18, 649)); arm and hand are
    # drawn in front of the head meanwhile.
    names = [sl["name"] for sl in r.slots]
    n = len(names)
    front = [{"slot": "arm_R", "offset": n - 2 - names.index("arm_R")},
             {"slot": "hand_R", "offset": n - 1 - names.index("hand_R")}]
    r.anim("Eat", bones={"shoulder_R": {"rotate": keys([0, 0.3, 1.0], angle=[0, -126.6, -126.6])},
                         "Face": {"rotate": keys([0, 0.5, 1.0], angle=[0, 3, 0])}},
           slots={"mouth": {"attachment": attach(chew, ["mouth_open", "mouth_normal", "mouth_open", "mouth_normal",
                                                        "mouth_open"])}},
           draw_order=[{"time": 0, "offsets": front}])
    return r


# ---------------------------------------------------------------- butterflies and the bee

def butterfly_rig(name, n):
    # Wingspan 300 units: at the flight scale 0.3 it is about 90 px, easy to tap.
    r = Rig(name)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 0)
    r.bone("wing_L", "body", -6, 10)
    r.bone("wing_R", "body", 6, 10)
    r.region("wing_L", 150, 200, lambda c, w, h: cr.wing(c, w, h, n, -1))
    r.region("wing_R", 150, 200, lambda c, w, h: cr.wing(c, w, h, n, 1))
    r.region("body", 26, 160, lambda c, w, h: cr.butterfly_body(c, w, h))
    r.slot("wing_L", "wing_L", "wing_L", {"wing_L": ("wing_L", -81, 10)})
    r.slot("wing_R", "wing_R", "wing_R", {"wing_R": ("wing_R", 81, 10)})
    r.slot("body", "body", "body", {"body": ("body", 0, 0)})
    t = [0, 0.15, 0.3]
    r.anim("Fly", bones={"wing_L": {"scale": keys(t, x=[1, 0.25, 1], y=[1, 0.95, 1])},
                         "wing_R": {"scale": keys(t, x=[1, 0.25, 1], y=[1, 0.95, 1])},
                         "body": {"translate": keys(t, x=[0, 0, 0], y=[0, 8, 0])}})
    return r


def bee_rig(name):
    r = Rig(name)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 0)
    r.bone("wing_back", "body", -10, 55)
    r.bone("wing_front", "body", 25, 60)
    r.region("body", 240, 150, lambda c, w, h: cr.bee_body(c, w, h))
    r.region("wing", 100, 80, lambda c, w, h: cr.bee_wing(c, w, h))
    r.slot("wing_back", "wing_back", "wing", {"wing": ("wing", -20, 95)})
    r.slot("body", "body", "body", {"body": ("body", 0, 0)})
    r.slot("wing_front", "wing_front", "wing", {"wing": ("wing", 25, 100)})
    t = [0, 0.08, 0.16]
    r.anim("Fly", bones={"wing_back": {"scale": keys(t, x=[1, 1, 1], y=[1, 0.3, 1])},
                         "wing_front": {"scale": keys(t, x=[1, 1, 1], y=[1, 0.3, 1])},
                         "body": {"translate": keys([0, 0.4, 0.8], x=[0, 0, 0], y=[0, 10, 0])}})
    return r


# ---------------------------------------------------------------- groundhogs

GH_DOWN_Y = -140  # how far the body sinks into its hole
GH_DOWN_SCALE = 0.45


def groundhog_rig(name, n, tint=None):
    """Setup pose = up. The hammer level tests a hit area about 330 units above the origin:
    the head (200..400 units up) is there when the groundhog is up; down, the whole body
    fits under the earth mound of the hole picture."""
    c = people.rgb(cr.GROUNDHOG[n])
    r = Rig(name)
    r.bone("root", None, 0, 0)
    r.bone("body", "root", 0, 40)
    r.bone("head", "body", 0, 300)
    r.bone("eye_L", "head", -34, 318)
    r.bone("eye_R", "head", 34, 318)
    r.bone("paw_L", "body", -55, 200)
    r.bone("paw_R", "body", 55, 200)
    r.bone("stars", "head", 0, 400)
    prefix = "gh%d_" % n
    r.region(prefix + "body", 200, 240, lambda cc, w, h: cr.gh_body(cc, w, h, c))
    r.region(prefix + "head", 190, 170, lambda cc, w, h: cr.gh_head(cc, w, h, c))
    r.region(prefix + "paw", 50, 44, lambda cc, w, h: cr.gh_paw(cc, w, h, c))
    r.region("gh_eye_open", 30, 34, lambda cc, w, h: cr.gh_eye(cc, w, h, False))
    r.region("gh_eye_closed", 30, 34, lambda cc, w, h: cr.gh_eye(cc, w, h, True))
    r.region("gh_stars", 160, 70, lambda cc, w, h: cr.dizzy(cc, w, h))
    col = tint
    r.slot("body", "body", "body", {"body": (prefix + "body", 0, 160)}, col)
    r.slot("head", "head", "head", {"head": (prefix + "head", 0, 305)}, col)
    for s in ("L", "R"):
        x = -34 if s == "L" else 34
        r.slot("eye_" + s, "eye_" + s, "open", {"open": ("gh_eye_open", x, 318), "closed": ("gh_eye_closed", x, 318)})
    r.slot("paw_L", "paw_L", "paw", {"paw": (prefix + "paw", -55, 200)}, col)
    r.slot("paw_R", "paw_R", "paw", {"paw": (prefix + "paw", 55, 200)}, col)
    r.slot("stars", "stars", None, {"stars": ("gh_stars", 0, 400)})

    def body(times, ys, ss):
        return {"body": {"translate": keys(times, x=[0] * len(times), y=ys),
                         "scale": keys(times, x=[1] * len(times), y=ss)}}
    down, dn = GH_DOWN_Y, GH_DOWN_SCALE
    eyes_open = {"eye_L": {"attachment": attach([0], ["open"])}, "eye_R": {"attachment": attach([0], ["open"])}}
    r.anim("Up_Down", bones=body([0, 0.35, 1.4, 1.8], [down, 0, 0, down], [dn, 1, 1, dn]), slots=eyes_open)
    r.anim("Down_to_UpIdeal", bones=body([0, 0.4], [down, 0], [dn, 1]), slots=eyes_open)
    blink = {"eye_L": {"attachment": attach([0, 1.2, 1.4], ["open", "closed", "open"])},
             "eye_R": {"attachment": attach([0, 1.2, 1.4], ["open", "closed", "open"])}}
    r.anim("Ideal_EB", bones=merge(body([0, 2], [0, 0], [1, 1]),
                                   {"head": {"rotate": keys([0, 0.5, 1.5, 2], angle=[0, 5, -5, 0])}}), slots=blink)
    r.anim("Hammer_on_Head",
           bones=merge(body([0, 0.12, 0.5, 0.9], [0, -30, -30, down], [1, 0.7, 0.75, dn]),
                       {"head": {"scale": keys([0, 0.12, 0.5], x=[1, 1.25, 1.1], y=[1, 0.75, 0.9])},
                        "stars": {"rotate": keys([0, 0.3, 0.6, 0.9], angle=[0, 120, 240, 359])}}),
           slots={"stars": {"attachment": attach([0, 0.1, 0.85], [None, "stars", None])},
                  "eye_L": {"attachment": attach([0, 0.1], ["open", "closed"])},
                  "eye_R": {"attachment": attach([0, 0.1], ["open", "closed"])}})
    return r


# ---------------------------------------------------------------- the boat and the jet ski

def boat_rig(name):
    # The boat's middle is 120 units above its origin, where the level keeps its hit box.
    L = people.look("boy1")
    r = Rig(name)
    r.bone("root", None, 0, 0)
    r.bone("boat", "root", 0, 85)
    r.bone("kid", "boat", 0, 110)
    r.bone("head", "kid", 0, 175)
    r.bone("paddle", "kid", 0, 145)
    r.region("kayak", 320, 80, lambda c, w, h: cr.kayak(c, w, h))
    r.region("vest", 80, 90, lambda c, w, h: cr.life_vest(c, w, h, L))
    r.region("head", 96, 92, lambda c, w, h: people.face(c, w, h, L))
    r.region("hair", 100, 48, lambda c, w, h: people.hair(c, w, h, L))
    r.region("eyes", 60, 20, lambda c, w, h: eyes_pair(c, w, h, L))
    r.region("paddle", 280, 26, lambda c, w, h: cr.paddle(c, w, h))
    r.slot("vest", "kid", "vest", {"vest": ("vest", 0, 140)})
    r.slot("head", "head", "head", {"head": ("head", 0, 210)})
    r.slot("eyes", "head", "eyes", {"eyes": ("eyes", 0, 215)})
    r.slot("hair", "head", "hair", {"hair": ("hair", 0, 246)})
    r.slot("paddle", "paddle", "paddle", {"paddle": ("paddle", 0, 145)})
    r.slot("kayak", "boat", "kayak", {"kayak": ("kayak", 0, 85)})
    t = [0, 0.5, 1.0]
    r.anim("run", bones={"paddle": {"rotate": keys(t, angle=[25, -25, 25])},
                         "boat": {"translate": keys(t, x=[0, 0, 0], y=[0, 5, 0]),
                                  "rotate": keys(t, angle=[1.5, -1.5, 1.5])},
                         "kid": {"rotate": keys(t, angle=[4, -4, 4])}})
    return r


def eyes_pair(c, w, h, L, closed=False):
    for x in (w * 0.25, w * 0.75):
        if closed:
            c.arc(x, h * 0.4, w * 0.12, 0.3, math.pi - 0.3)
            c.set_source_rgba(0.15, 0.08, 0.05, 1)
            c.set_line_width(3)
            c.stroke()
        else:
            c.save()
            c.translate(x - h * 0.4, h * 0.1)
            people.eyeball(c, h * 0.8, h * 0.8, L)
            c.restore()


def rider_rig(name):
    L = people.look("boy2")
    r = Rig(name)
    r.bone("root", None, 0, 0)
    r.bone("ski", "root", 0, 10)
    r.bone("kid", "ski", -20, 60)
    r.bone("head", "kid", -20, 150)
    r.bone("arm", "kid", -10, 110)
    r.region("jetski", 280, 90, lambda c, w, h: cr.jetski(c, w, h))
    r.region("vest", 84, 96, lambda c, w, h: cr.life_vest(c, w, h, L))
    r.region("head", 96, 92, lambda c, w, h: people.face(c, w, h, L))
    r.region("hair", 100, 48, lambda c, w, h: people.hair(c, w, h, L))
    r.region("eyes", 60, 20, lambda c, w, h: eyes_pair(c, w, h, L))
    r.region("eyes_closed", 60, 20, lambda c, w, h: eyes_pair(c, w, h, L, True))
    r.region("arm", 110, 30, lambda c, w, h: people.limb(c, w, h, L["skin"], L["rim"]))
    r.slot("vest", "kid", "vest", {"vest": ("vest", -20, 110)})
    r.slot("head", "head", "head", {"head": ("head", -20, 185)})
    r.slot("eyes", "head", "eyes", {"eyes": ("eyes", -12, 190), "eyes_closed": ("eyes_closed", -12, 190)})
    r.slot("hair", "head", "hair", {"hair": ("hair", -20, 222)})
    r.slot("jetski", "ski", "jetski", {"jetski": ("jetski", 0, 25)})
    r.slot("arm", "arm", "arm", {"arm": ("arm", 35, 95, -15)})
    blink = {"eyes": {"attachment": attach([0, 1.3, 1.45], ["eyes", "eyes_closed", "eyes"])}}
    r.anim("rafting_iblink", bones={"ski": {"translate": keys([0, 0.4, 0.8, 1.2, 1.6], x=[0] * 5, y=[0, 6, 0, 6, 0]),
                                            "rotate": keys([0, 0.8, 1.6], angle=[0, 2, 0])}}, slots=blink)
    r.anim("go_on_any_blocker_for_jump",
           bones={"root": {"rotate": keys([0, 0.4, 1.8, 2.5], angle=[0, 18, 10, 0])},
                  "kid": {"translate": keys([0, 0.3, 2.0, 2.5], x=[0] * 4, y=[0, -15, -15, 0])}},
           slots={"eyes": {"attachment": attach([0], ["eyes"])}})
    # A full flip, keyed every 90 degrees: the 3.8 rotation keys always take the short way.
    flip_t = [0, 0.6, 0.9, 1.2, 1.5, 1.8, 4.0]
    r.anim("jump_form_the_top_of_any_blocker",
           bones={"root": {"rotate": keys(flip_t, angle=[0, 0, 90, 180, 270, 360, 360])},
                  "kid": {"translate": keys([0, 0.6, 1.8, 2.2], x=[0] * 4, y=[0, -12, -12, 0])}},
           slots={"eyes": {"attachment": attach([0, 0.6, 1.8], ["eyes", "eyes_closed", "eyes"])}})
    return r


RIGS = {
    "kid": lambda e: kid_rig(e.name, e.get("kid")),
    "butterfly": lambda e: butterfly_rig(e.name, int(e.get("n", "1"))),
    "bee": lambda e: bee_rig(e.name),
    "groundhog": lambda e: groundhog_rig(e.name, int(e.get("n", "1")), e.get("tint")),
    "boat": lambda e: boat_rig(e.name),
    "rider": lambda e: rider_rig(e.name),
}


def build(e, out_dir):
    rig = RIGS[e.recipe](e)
    shared = e.get("shared_atlas")
    if shared:
        # This skeleton reuses another skeleton's atlas (same region names); write the JSON only.
        return rig.write(out_dir, e.name)
    return rig.write(out_dir, e.name, e.get("atlas"), e.get("page"))
