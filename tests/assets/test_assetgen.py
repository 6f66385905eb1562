#!/usr/bin/python3
"""Tests of the asset generator itself: manifest errors, failure handling, pruning, repeatability.

    test_assetgen.py --manifest assets/manifest.tsv --pack PACK
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools", "assetgen")
sys.path.insert(0, TOOLS)
import manifest  # noqa: E402
import sounds  # noqa: E402

ARGS = None


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run_gen(*args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "assetgen.py")] + list(args),
                          capture_output=True, text=True)


class ManifestTests(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            p = os.path.join(tmp, "m.tsv")
            write(p, text)
            return manifest.read_manifest(p)

    def test_reads_names_exactly_with_params(self):
        es = self.read("# comment\n\ngood  job .mp3\tvoice\tspeak\nx.png\tpng\tbutton\tw=10;h=12;glyph=up\n")
        self.assertEqual([e.name for e in es], ["good  job .mp3", "x.png"])
        self.assertEqual((es[1].num("w"), es[1].get("glyph")), (10.0, "up"))

    def test_malformed_lines_name_their_line(self):
        cases = {
            "missing columns": "a.png\tpng\n",
            "unknown kind": "a.png\tpicture\tbutton\n",
            "parameter without =": "a.png\tpng\tbutton\tw10\n",
            "listed twice": "a.png\tpng\tbutton\na.png\tpng\tbutton\n",
            "a path": "sub/a.png\tpng\tbutton\n",
        }
        for what, text in cases.items():
            with self.subTest(what):
                with self.assertRaisesRegex(ValueError, r"m\.tsv:\d+:"):
                    self.read(text)


class GameNamesTests(unittest.TestCase):
    # Files the game writes rather than reads.
    WRITTEN = {"Image_Save.png", "Image_Save1.png", "Photo_click_1.png"}

    def test_every_file_the_game_names_is_in_the_manifest(self):
        """Scans the game's sources for quoted asset names ("%d" read as 1) and looks each up."""
        import re
        game = os.path.join(HERE, "..", "..", "game")
        if not os.path.isdir(game):
            self.skipTest("no game sources")
        names = {e.name for e in manifest.read_manifest(ARGS.manifest)}
        pattern = re.compile(r'"([^"\\/]+\.(?:png|jpg|mp3|plist|json|atlas))"')
        missing = set()
        for root, _, files in os.walk(game):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    text = open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
                    for n in pattern.findall(text):
                        n = n.replace("%d", "1")
                        if n not in names and n not in self.WRITTEN:
                            missing.add("%s (%s)" % (n, f))
        self.assertEqual(sorted(missing), [])


class GeneratorTests(unittest.TestCase):
    def test_a_broken_entry_fails_the_run_and_writes_no_stamp(self):
        with tempfile.TemporaryDirectory() as tmp:
            m, out, stamp = os.path.join(tmp, "m.tsv"), os.path.join(tmp, "pack"), os.path.join(tmp, "stamp")
            write(m, "ok.png\tpng\tbutton\tw=40;h=40;glyph=play\n"
                     "bad.png\tpng\tno_such_recipe\tw=40;h=40\n"
                     "zero.png\tpng\tbutton\tw=0;h=40\n")
            r = run_gen("--manifest", m, "--out", out, "--stamp", stamp, "--jobs", "2")
            self.assertEqual(r.returncode, 1)
            self.assertIn("bad.png failed", r.stderr)
            self.assertIn("zero.png failed", r.stderr)
            self.assertFalse(os.path.exists(stamp))
            # The good entry is still made: one bad recipe does not lose the others.
            self.assertTrue(os.path.getsize(os.path.join(out, "ok.png")) > 0)

    def test_prune_removes_only_what_the_manifest_no_longer_makes(self):
        with tempfile.TemporaryDirectory() as tmp:
            m, out = os.path.join(tmp, "m.tsv"), os.path.join(tmp, "pack")
            os.makedirs(out)
            write(os.path.join(out, "old.png"), "stale")
            write(m, "ok.png\tpng\tbutton\tw=40;h=40;glyph=play\n")
            r = run_gen("--manifest", m, "--out", out, "--prune", "--jobs", "2")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(sorted(os.listdir(out)), ["ok.png"])

    def test_spoken_text_is_the_file_name(self):
        cases = {"fish pick & pull.mp3": "fish pick and pull", "no  that's wrong .mp3": "no that's wrong",
                 "hold it .mp3": "hold it"}
        for name, words in cases.items():
            self.assertEqual(sounds.spoken_text(name), words)


class RepeatabilityTests(unittest.TestCase):
    def test_regenerating_gives_the_same_bytes(self):
        """One entry per recipe (and each loop/voice/effect kind) is rebuilt and compared with the pack."""
        entries = manifest.read_manifest(ARGS.manifest)
        pick, seen = [], set()
        for e in entries:
            key = (e.kind, e.recipe, e.get("fx"), e.get("loop"), e.get("theme"))
            if key not in seen and e.kind not in ("atlas", "page"):
                seen.add(key)
                pick.append(e.name)
        with tempfile.TemporaryDirectory() as tmp:
            r = run_gen("--manifest", ARGS.manifest, "--out", tmp, "--only", *pick)
            self.assertEqual(r.returncode, 0, r.stderr)
            made = sorted(os.listdir(tmp))
            self.assertGreater(len(made), 50)
            differ = [n for n in made
                      if open(os.path.join(tmp, n), "rb").read() != open(os.path.join(ARGS.pack, n), "rb").read()]
            self.assertEqual(differ, [])


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--pack", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
