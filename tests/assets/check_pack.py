#!/usr/bin/python3
"""Checks that a generated asset pack agrees with assets/manifest.tsv.

    check_pack.py --manifest assets/manifest.tsv --pack PACK

Every entry must exist, be non-empty and decode as its kind says; skeletons must hold the bones,
slots and animations the manifest lists; the string table every key in every language; the
fonts every character of the string table. Exits 1 with one line per problem.
"""

import argparse
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ET
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assetgen"))
import manifest  # noqa: E402

# ---------------------------------------------------------------- decoders


def png_info(data):
    """Validates every chunk's CRC and inflates the image data; returns (width, height)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG (bad signature)")
    pos, idat, ihdr = 8, [], None
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("truncated chunk header")
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("truncated %s chunk" % ctype)
        if zlib.crc32(ctype + body) & 0xFFFFFFFF != struct.unpack(">I", crc)[0]:
            raise ValueError("bad CRC in %s chunk" % ctype)
        if ctype == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif ctype == b"IDAT":
            idat.append(body)
        elif ctype == b"IEND":
            break
        pos += 12 + length
    if not ihdr or not idat:
        raise ValueError("missing IHDR or IDAT")
    w, h, depth, colour, _, _, interlace = ihdr
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    raw = zlib.decompress(b"".join(idat))
    row = 1 + (w * channels * depth + 7) // 8
    if interlace == 0 and len(raw) != h * row:
        raise ValueError("image data has %d bytes, expected %d" % (len(raw), h * row))
    return w, h


def png_blank(data):
    """True when every pixel is zero (fully transparent black). Filters map all-zero rows to zero bytes,
    so it is enough to look at the filtered bytes without the per-row filter type."""
    pos, idat, w, h = 8, [], 0, 0
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        if ctype == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", data[pos + 8:pos + 18])
            row = 1 + (w * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour] * depth + 7) // 8
        elif ctype == b"IDAT":
            idat.append(data[pos + 8:pos + 8 + length])
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    return not any(any(raw[r * row + 1:(r + 1) * row]) for r in range(h))


def jpeg_info(data):
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        raise ValueError("not a JPEG (missing SOI/EOI)")
    pos = 2
    while pos < len(data):
        if data[pos] != 0xFF:
            raise ValueError("bad marker at %d" % pos)
        marker = data[pos + 1]
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[pos + 5:pos + 9])
            return w, h
        pos += 2 + length
    raise ValueError("no frame header")


BITRATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],  # MPEG-1 layer III
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}  # MPEG-2/2.5 layer III
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_info(data):
    """Walks the MPEG audio frames (after an optional ID3v2 tag); returns (frames, seconds)."""
    pos = 0
    if data[:3] == b"ID3":
        size = data[6] << 21 | data[7] << 14 | data[8] << 7 | data[9]
        pos = 10 + size
    frames, seconds = 0, 0.0
    while pos + 4 <= len(data):
        b1, b2 = data[pos + 1], data[pos + 2]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            if frames == 0:
                raise ValueError("no MPEG frame sync at %d" % pos)
            break
        version = (b1 >> 3) & 3
        layer = (b1 >> 1) & 3
        br_i, sr_i, pad = b2 >> 4, (b2 >> 2) & 3, (b2 >> 1) & 1
        if version == 1 or layer != 1 or br_i in (0, 15) or sr_i == 3:
            raise ValueError("invalid layer III frame header at %d" % pos)
        rate = RATES[version][sr_i]
        kbps = BITRATES[1 if version == 3 else 2][br_i]
        samples = 1152 if version == 3 else 576
        length = samples // 8 * kbps * 1000 // rate + pad
        frames += 1
        seconds += samples / rate
        pos += length
    if frames < 2:
        raise ValueError("fewer than two frames")
    return frames, seconds


def plist_value(el):
    if el.tag == "dict":
        kids = list(el)
        out = {}
        for k, v in zip(kids[0::2], kids[1::2]):
            if k.tag != "key":
                raise ValueError("dict entry without key")
            out[k.text or ""] = plist_value(v)
        return out
    if el.tag == "array":
        return [plist_value(c) for c in el]
    if el.tag in ("real", "integer"):
        return float(el.text or 0)
    if el.tag == "true":
        return True
    if el.tag == "false":
        return False
    if el.tag == "string":
        return el.text or ""
    raise ValueError("unexpected plist element %s" % el.tag)


def read_plist(path):
    root = ET.parse(path).getroot()
    if root.tag != "plist" or len(root) != 1:
        raise ValueError("not a property list")
    return plist_value(root[0])


def read_atlas(path):
    """Old or new syntax, key-based: {page: {size, regions: {name: (x, y, w, h)}}}."""
    pages, page, region, expect_page = {}, None, None, True
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line:
                expect_page = True
                continue
            if ":" not in line:
                if expect_page:
                    page = pages.setdefault(line, {"size": None, "regions": {}})
                    region, expect_page = None, False
                else:
                    region = line
                    page["regions"][region] = [0, 0, 0, 0]
                continue
            if page is None:
                continue
            k, v = (x.strip() for x in line.split(":", 1))
            nums = [int(x) for x in v.split(",")] if k in ("size", "xy", "bounds") else None
            if region is None and k == "size":
                page["size"] = nums
            elif region is not None and k == "xy":
                page["regions"][region][0:2] = nums
            elif region is not None and k == "size":
                page["regions"][region][2:4] = nums
            elif region is not None and k == "bounds":
                page["regions"][region] = nums
    return pages


def font_chars(path):
    """The Unicode code points a TrueType font maps (cmap formats 4 and 12)."""
    data = open(path, "rb").read()
    if data[:4] not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
        raise ValueError("not a TrueType/OpenType font")
    n = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(n):
        tag, _, off, ln = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = (off, ln)
    off = tables[b"cmap"][0]
    count = struct.unpack(">H", data[off + 2:off + 4])[0]
    chars = set()
    for i in range(count):
        pid, eid, sub = struct.unpack(">HHI", data[off + 4 + 8 * i:off + 12 + 8 * i])
        s = off + sub
        fmt = struct.unpack(">H", data[s:s + 2])[0]
        if fmt == 4:
            segx2 = struct.unpack(">H", data[s + 6:s + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack(">%dH" % seg, data[s + 14:s + 14 + segx2])
            starts = struct.unpack(">%dH" % seg, data[s + 16 + segx2:s + 16 + 2 * segx2])
            for a, b in zip(starts, ends):
                chars.update(range(a, b + 1))
        elif fmt == 12:
            groups = struct.unpack(">I", data[s + 12:s + 16])[0]
            for g in range(groups):
                a, b, _ = struct.unpack(">III", data[s + 16 + 12 * g:s + 28 + 12 * g])
                chars.update(range(a, b + 1))
    return chars


def decode_mp3(path):
    """Decodes an MP3 to 16-bit mono samples with lame (which honours the encoder delay/padding tag)."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
        with wave.open(wav, "rb") as w:
            raw = w.readframes(w.getnframes())
            ch = w.getnchannels()
    import array
    a = array.array("h")
    a.frombytes(raw)
    return a[::ch]


def seam_gap_seconds(s, rate, window_s=0.005, quiet=0.03):
    """How long a looping sound stays quiet (below `quiet` of its peak, in windows of `window_s`) where its
    end runs into its start."""
    peak = max(abs(x) for x in s) or 1
    win = max(1, int(window_s * rate))
    loud = [max(abs(x) for x in s[k:k + win]) >= quiet * peak for k in range(0, len(s) - win + 1, win)]
    lead = next((i for i, v in enumerate(loud) if v), len(loud))
    tail = next((i for i, v in enumerate(reversed(loud)) if v), len(loud))
    return (lead + tail) * win / rate


# ---------------------------------------------------------------- checks per kind

REQUIRED_FONTS = ["GROBOLD", "Impact", "Arial Rounded MT Bold", "Helsinki", "Arial"]


class Checker:
    def __init__(self, entries, pack):
        self.entries = entries
        self.by_name = {e.name: e for e in entries}
        self.pack = pack
        self.problems = []

    def path(self, name):
        return os.path.join(self.pack, name)

    def fail(self, name, msg):
        self.problems.append("%s: %s" % (name, msg))

    def run(self):
        for e in self.entries:
            p = self.path(e.name)
            if not os.path.isfile(p):
                self.fail(e.name, "missing from the pack")
                continue
            if os.path.getsize(p) == 0:
                self.fail(e.name, "empty")
                continue
            try:
                getattr(self, "check_" + e.kind)(e, p)
            except Exception as ex:  # one line per broken file, keep checking the others
                self.fail(e.name, "%s: %s" % (type(ex).__name__, ex))
        return self.problems

    def check_png(self, e, p):
        data = open(p, "rb").read()
        w, h = png_info(data)
        if e.get("w") and (w, h) != (int(e.num("w")), int(e.num("h"))):
            raise ValueError("is %dx%d, manifest says %sx%s" % (w, h, e.get("w"), e.get("h")))
        if png_blank(data):
            raise ValueError("is blank: its drawing left every pixel transparent")

    check_page = check_png

    def check_jpg(self, e, p):
        w, h = jpeg_info(open(p, "rb").read())
        if (w, h) != (int(e.num("w")), int(e.num("h"))):
            raise ValueError("is %dx%d" % (w, h))

    def check_mp3(self, e, p, limit):
        frames, secs = mp3_info(open(p, "rb").read())
        if not 0.05 <= secs <= limit:
            raise ValueError("lasts %.2f s (expected up to %.0f s)" % (secs, limit))
        return secs

    def check_voice(self, e, p):
        # Even quick speech takes about a tenth of a second a word: a shorter file lost words.
        words = len(e.name[:-4].split())
        secs = self.check_mp3(e, p, 12)
        if secs < 0.3 or secs < 0.1 * words:
            raise ValueError("%.2f s is too short for %d spoken words" % (secs, words))
        self.check_headroom(p)

    def check_headroom(self, p):
        """Effects and voices play at full volume, often two at once (a click and a voice line) over the
        music at 0.1: each must peak low enough that two of them and the music stay below full scale."""
        peak = max((abs(x) for x in decode_mp3(p)), default=0) / 32768.0
        if 2 * peak + 0.1 > 1.0:
            raise ValueError("peaks at %.2f of full scale: two at once with the music would clip" % peak)

    def check_sfx(self, e, p):
        self.check_mp3(e, p, 8)
        self.check_headroom(p)
        if e.get("loop"):
            self.check_loop(e, p)

    def check_music(self, e, p):
        self.check_mp3(e, p, 20)
        self.check_loop(e, p)

    def check_loop(self, e, p):
        """A loop must not click where it wraps: decoded as a gapless player plays it (the encoder's delay
        and padding trimmed), its last sample must run on into its first without a jump."""
        s = decode_mp3(p)
        peak = max(abs(x) for x in s)
        step = abs(s[0] - s[-1])
        if peak == 0 or step > 0.06 * peak:
            raise ValueError("jumps by %d (of a peak of %d) where it wraps: the seam would click" % (step, peak))
        # No gap either: the decoder trims the encoder's delay and padding (the file's gapless tag), so the
        # loop lasts exactly its length, and the quiet across the wrap is no longer than a few milliseconds.
        rate = 22050
        if e.get("seconds") and abs(len(s) / rate - e.num("seconds")) > 0.002:
            raise ValueError("decodes to %.3f s, not its %.3f s: the gapless tag is missing, every wrap would "
                             "play the encoder's silence" % (len(s) / rate, e.num("seconds")))
        gap = seam_gap_seconds(s, rate)
        if gap > 0.02:
            raise ValueError("is quiet for %.3f s across its seam: the loop would stop for a moment" % gap)

    def check_particle(self, e, p):
        d = read_plist(p)
        for k in ("emitterType", "maxParticles", "particleLifespan", "duration", "blendFuncSource",
                  "blendFuncDestination", "startParticleSize", "finishParticleSize", "textureFileName"):
            if k not in d:
                raise ValueError("key %s missing" % k)
        if d["emitterType"] not in (0, 1) or d["maxParticles"] <= 0 or d["particleLifespan"] <= 0:
            raise ValueError("emitterType / maxParticles / particleLifespan out of range")
        tex = d["textureFileName"]
        if tex not in self.by_name:
            raise ValueError("texture %s is not in the manifest" % tex)
        embedded = gzip.decompress(base64.b64decode(d.get("textureImageData", "")))
        png_info(embedded)
        if embedded != open(self.path(tex), "rb").read():
            raise ValueError("embedded texture differs from %s" % tex)

    def check_atlas(self, e, p):
        pages = read_atlas(p)
        if not pages:
            raise ValueError("no page")
        for page, info in pages.items():
            if page not in self.by_name or self.by_name[page].kind != "page":
                raise ValueError("page %s is not a page entry of the manifest" % page)
            pw, ph = png_info(open(self.path(page), "rb").read())
            if info["size"] and tuple(info["size"]) != (pw, ph):
                raise ValueError("page %s is %dx%d, atlas says %s" % (page, pw, ph, info["size"]))
            for r, (x, y, w, h) in info["regions"].items():
                if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > pw or y + h > ph:
                    raise ValueError("region %s lies outside its page" % r)

    def check_skeleton(self, e, p):
        d = json.load(open(p, encoding="utf-8"))
        if not str(d.get("skeleton", {}).get("spine", "")).startswith("3.8"):
            raise ValueError("not a 3.8 skeleton")
        bones = [b["name"] for b in d["bones"]]
        seen = set()
        for b in d["bones"]:
            if "parent" in b and b["parent"] not in seen:
                raise ValueError("bone %s comes before its parent" % b["name"])
            seen.add(b["name"])
        slots = [s["name"] for s in d["slots"]]
        skin = {s["name"]: s for s in d["skins"]}["default"]["attachments"]
        atlas_name = e.get("atlas") or e.get("shared_atlas")
        regions = {}
        for info in read_atlas(self.path(atlas_name)).values():
            regions.update(info["regions"])
        for s in d["slots"]:
            if s["bone"] not in seen:
                raise ValueError("slot %s follows unknown bone %s" % (s["name"], s["bone"]))
            for key, att in skin.get(s["name"], {}).items():
                if att.get("path", key) not in regions:
                    raise ValueError("attachment %s/%s has no region in %s" % (s["name"], key, atlas_name))
            if s.get("attachment") and s["attachment"] not in skin.get(s["name"], {}):
                raise ValueError("slot %s shows unknown attachment %s" % (s["name"], s["attachment"]))
        for kind, have in (("bones", bones), ("slots", slots), ("animations", list(d["animations"]))):
            missing = [x for x in e.list(kind) if x not in have]
            if missing:
                raise ValueError("%s missing: %s" % (kind, ", ".join(missing)))
        for an, a in d["animations"].items():
            keyed = 0
            for sect, names in (("bones", seen), ("slots", set(slots))):
                for target, tls in a.get(sect, {}).items():
                    if target not in names:
                        raise ValueError("animation %s keys unknown %s %s" % (an, sect[:-1], target))
                    for tl in tls.values():
                        times = [k.get("time", 0) for k in tl]
                        if times != sorted(times):
                            raise ValueError("animation %s has unsorted keys" % an)
                        keyed += len(tl)
            if keyed < 2:
                raise ValueError("animation %s does not move" % an)

    def check_strings(self, e, p):
        d = read_plist(p)
        n = int(e.num("languages", 11))
        for key in e.list("keys"):
            v = d.get(key)
            if not isinstance(v, list) or len(v) < n or not all(isinstance(x, str) and x for x in v[:n]):
                raise ValueError("key %r needs %d non-empty strings" % (key, n))

    def check_font(self, e, p):
        chars = font_chars(p)
        text = set()
        for s in self.by_name.values():
            if s.kind == "strings":
                for v in read_plist(self.path(s.name)).values():
                    text.update("".join(v))
        missing = sorted(c for c in text if ord(c) not in chars and not c.isspace())
        if missing:
            raise ValueError("does not cover %s" % "".join(missing))

    def check_fonttable(self, e, p):
        names = {}
        for line in open(p, encoding="utf-8").read().splitlines():
            name, _, file = line.partition("\t")
            if not file or not os.path.isfile(self.path(file)):
                raise ValueError("line %r names no font file of the pack" % line)
            names[name] = file
        missing = [n for n in REQUIRED_FONTS if n not in names]
        if missing:
            raise ValueError("fonts missing: %s" % ", ".join(missing))

    def check_text(self, e, p):
        open(p, encoding="utf-8").read()


# ---------------------------------------------------------------- self-tests of the checks


class DecoderTests(unittest.TestCase):
    """The checks must reject broken files, or a broken pack would pass."""

    def test_a_quiet_stretch_across_the_seam_is_a_gap(self):
        import math
        rate = 22050
        tone = [int(10000 * math.sin(i * 0.3)) for i in range(rate)]
        self.assertLess(seam_gap_seconds(tone, rate), 0.006)
        # 0.15 s of silence at the end and 0.05 s at the start: 0.2 s quiet where it wraps.
        gapped = [0] * int(0.05 * rate) + tone + [0] * int(0.15 * rate)
        self.assertAlmostEqual(seam_gap_seconds(gapped, rate), 0.2, delta=0.011)
        # Quiet in the middle is the sound's own rhythm, not a gap at the seam.
        middle = tone + [0] * int(0.2 * rate) + tone
        self.assertLess(seam_gap_seconds(middle, rate), 0.006)

    def test_blank_png_is_told_from_a_drawn_one(self):
        def png(pixels):
            raw = b"".join(b"\x01" + bytes(px) for px in pixels)  # Sub filter on every row
            ihdr = struct.pack(">IIBBBBB", 2, len(pixels), 8, 6, 0, 0, 0)

            def chunk(t, body):
                return struct.pack(">I", len(body)) + t + body + struct.pack(">I", zlib.crc32(t + body) & 0xFFFFFFFF)
            return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
        blank = png([[0] * 8, [0] * 8])
        drawn = png([[0] * 8, [0, 0, 0, 0, 255, 0, 0, 40]])
        self.assertEqual(png_info(blank), (2, 2))
        self.assertTrue(png_blank(blank))
        self.assertFalse(png_blank(drawn))

    def test_png_corruption_is_caught(self):
        good = base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==")
        self.assertEqual(png_info(good), (1, 1))
        for bad in (good[:30], good[:20] + b"x" + good[21:], b"GIF89a" + good[6:]):
            with self.assertRaises(Exception):
                png_info(bad)

    def test_mp3_header_rules(self):
        frame = bytes([0xFF, 0xF3, 0x60, 0xC4]) + bytes(152)  # MPEG-2 layer III, 48 kbps, 22.05 kHz, 156 bytes
        n, secs = mp3_info(frame * 3)
        self.assertEqual(n, 3)
        self.assertAlmostEqual(secs, 3 * 576 / 22050)
        for bad in (bytes(200), bytes([0xFF, 0xF3, 0xF4, 0xC4]) + bytes(200), frame[:4]):
            with self.assertRaises(ValueError):
                mp3_info(bad)

    def test_atlas_both_syntaxes(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = os.path.join(tmp, "a.atlas")
            with open(p, "w") as f:
                f.write("\npage.png\nsize: 64,32\nformat: RGBA8888\nhead\n  rotate: false\n  xy: 2, 3\n"
                        "  size: 10, 12\n\np2.png\n  size: 16, 16\nhand\n  bounds: 1, 1, 4, 5\n")
            a = read_atlas(p)
            self.assertEqual(a["page.png"]["size"], [64, 32])
            self.assertEqual(a["page.png"]["regions"]["head"], [2, 3, 10, 12])
            self.assertEqual(a["p2.png"]["regions"]["hand"], [1, 1, 4, 5])


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--pack", required=True)
    args = ap.parse_args(argv)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(DecoderTests)
    if not unittest.TextTestRunner(verbosity=0).run(suite).wasSuccessful():
        return 1
    entries = manifest.read_manifest(args.manifest)
    problems = Checker(entries, args.pack).run()
    for line in problems:
        print(line)
    print("check_pack: %d entries, %d problems" % (len(entries), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
