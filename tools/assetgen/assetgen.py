#!/usr/bin/python3
"""Generates the asset pack from assets/manifest.tsv.

    /usr/bin/python3 tools/assetgen/assetgen.py --manifest assets/manifest.tsv --out PACK [--jobs N]
        [--stamp FILE] [--only NAME ...]

Every entry is built by the routine of its kind; entries run in a process pool. A failing
entry is reported with its name and the run fails (a broken pack must not look complete).
The stamp file is written last, only when everything was built.
"""

import argparse
import multiprocessing
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import manifest  # noqa: E402

ENTRIES = []


def build_entry(e):
    # Imports happen in the worker so the pool starts quickly.
    import particles
    import pictures
    import skeletons
    import sounds
    import texts
    out = OUT
    if e.kind in ("png", "jpg"):
        if e.recipe == "particle_texture":
            return particles.write_texture(e, out)
        return pictures.render(e, out)
    if e.kind in ("voice", "sfx", "music"):
        return sounds.build(e, out)
    if e.kind == "particle":
        return particles.build(e, out)
    if e.kind == "skeleton":
        return skeletons.build(e, out)
    if e.kind == "strings":
        return texts.write_strings(e, out)
    if e.kind in ("font", "text"):
        return texts.copy_file(e, out)
    if e.kind == "fonttable":
        return texts.write_font_table(e, out, ENTRIES)
    if e.kind in ("atlas", "page"):
        return []  # written together with their skeleton
    raise ValueError("no builder for kind %r" % e.kind)


def run_one(e):
    t0 = time.time()
    try:
        made = build_entry(e)
        return (e.name, None, made, time.time() - t0)
    except Exception:
        return (e.name, traceback.format_exc(), [], time.time() - t0)


OUT = None


def init(out, entries):
    global OUT, ENTRIES
    OUT = out
    ENTRIES = entries


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=0)
    ap.add_argument("--stamp")
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--prune", action="store_true", help="delete files of OUT that the manifest no longer makes")
    args = ap.parse_args(argv)

    entries = manifest.read_manifest(args.manifest)
    os.makedirs(args.out, exist_ok=True)
    todo = [e for e in entries if not args.only or e.name in args.only]
    jobs = args.jobs or max(2, os.cpu_count() or 2)
    t0 = time.time()
    # Slow entries (sounds and skeletons) first, so the pool stays busy to the end.
    weight = {"music": 0, "skeleton": 1, "voice": 2, "sfx": 3}
    todo.sort(key=lambda e: (weight.get(e.kind, 4), e.name))
    failures = []
    made = set()
    with multiprocessing.Pool(jobs, initializer=init, initargs=(args.out, entries)) as pool:
        for name, err, outputs, dt in pool.imap_unordered(run_one, todo, chunksize=1):
            if err:
                failures.append((name, err))
            made.update(outputs)
    if not args.only:
        # Files produced by another entry (atlases, pages) must exist now.
        for e in entries:
            if e.kind in ("atlas", "page") and e.name not in made:
                failures.append((e.name, "not produced by %s\n" % e.get("of")))
    for name, err in failures:
        sys.stderr.write("assetgen: %s failed:\n%s\n" % (name, err))
    print("assetgen: %d entries, %d files, %d failed, %.1f s with %d jobs" %
          (len(todo), len(made), len(failures), time.time() - t0, jobs))
    if failures:
        return 1
    if args.prune and not args.only:
        for n in sorted(os.listdir(args.out)):
            p = os.path.join(args.out, n)
            if n not in made and os.path.isfile(p) and not os.path.islink(p):
                print("assetgen: removing %s (no longer in the manifest)" % n)
                os.remove(p)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d files\n" % len(made))
    return 0


if __name__ == "__main__":
    sys.exit(main())
