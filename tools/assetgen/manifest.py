"""Reading the asset manifest (assets/manifest.tsv).

One entry per line: FILE <TAB> KIND <TAB> RECIPE <TAB> PARAMS.
PARAMS is a list of key=value pairs separated by ';'. A value holding ',' is a list.
Lines starting with '#' are comments (the reasons for sizes live there).
"""

import os

KINDS = {
    "png", "jpg",  # pictures
    "voice", "sfx", "music",  # sounds (MP3)
    "particle",  # particle plist
    "skeleton", "atlas", "page",  # skeleton JSON, its atlas and the atlas page image
    "strings", "font", "fonttable", "text",
}


class Entry:
    def __init__(self, name, kind, recipe, params, line):
        self.name = name
        self.kind = kind
        self.recipe = recipe
        self.params = params
        self.line = line

    def get(self, key, default=None):
        return self.params.get(key, default)

    def num(self, key, default=0.0):
        v = self.params.get(key)
        return default if v is None else float(v)

    def list(self, key):
        v = self.params.get(key)
        if v is None or v == "":
            return []
        return [x.strip() for x in v.split(",")]

    def __repr__(self):
        return "Entry(%r, %r, %r)" % (self.name, self.kind, self.recipe)


def parse_params(text):
    params = {}
    text = text.strip()
    if not text:
        return params
    for part in text.split(";"):
        part = part.strip()
        if not part:
            continue
        if "=" not in part:
            raise ValueError("parameter without '=': %r" % part)
        k, v = part.split("=", 1)
        params[k.strip()] = v.strip()
    return params


def read_manifest(path):
    """Returns the list of entries; raises ValueError naming the line on a malformed one."""
    entries = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 3:
                raise ValueError("%s:%d: expected FILE<TAB>KIND<TAB>RECIPE[<TAB>PARAMS]" % (path, lineno))
            # File names are kept exactly (blanks before ".mp3" are part of them).
            name, kind, recipe = cols[0], cols[1].strip(), cols[2].strip()
            if kind not in KINDS:
                raise ValueError("%s:%d: unknown kind %r" % (path, lineno, kind))
            if name in seen:
                raise ValueError("%s:%d: %r listed twice" % (path, lineno, name))
            if os.path.basename(name) != name or name.startswith("."):
                raise ValueError("%s:%d: %r must be a plain file name" % (path, lineno, name))
            seen.add(name)
            try:
                params = parse_params(cols[3] if len(cols) > 3 else "")
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, lineno, e))
            entries.append(Entry(name, kind, recipe, params, lineno))
    return entries
