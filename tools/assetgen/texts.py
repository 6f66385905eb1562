"""The string table, fonts, the font table and copied text files."""

import os
import shutil
from xml.sax.saxutils import escape

# Language of each index of the string table. Index 10 is English (the default language).
# Indices 6 and 9 hold the languages with the longest words (German, Finnish): the game
# draws their labels smaller.
LANGUAGES = ["Spanish", "French", "Italian", "Portuguese", "Dutch", "Russian", "German", "Turkish", "Polish",
             "Finnish", "English"]

STRINGS = {
    "level failed": ["Nivel fallido", "Niveau échoué", "Livello fallito", "Nível falhou", "Level mislukt",
                     "Уровень не пройден", "Level nicht geschafft", "Seviye başarısız", "Poziom nieudany",
                     "Taso epäonnistui", "Level failed"],
    "Can you find ?": ["¿Puedes encontrarlos?", "Peux-tu les trouver ?", "Riesci a trovarli?",
                       "Você consegue encontrar?", "Kun jij ze vinden?", "Сможешь найти?", "Kannst du sie finden?",
                       "Onları bulabilir misin?", "Czy potrafisz je znaleźć?", "Löydätkö ne?", "Can you find them?"],
    "Ready": ["¡Listo!", "Prêt !", "Pronto!", "Pronto!", "Klaar!", "Готово!", "Fertig!", "Hazır!", "Gotowe!",
              "Valmis!", "Ready!"],
    "Hold it": ["¡Sostenlo!", "Tiens bon !", "Tienilo!", "Segure!", "Vasthouden!", "Держи!", "Festhalten!",
                "Tut onu!", "Trzymaj!", "Pidä kiinni!", "Hold it!"],
    "Burned": ["¡Quemado!", "Brûlé !", "Bruciato!", "Queimado!", "Verbrand!", "Сгорело!", "Verbrannt!", "Yandı!",
               "Spalone!", "Palanut!", "Burned!"],
    "Tap to catch the butterfly": ["Toca para atrapar la mariposa", "Touche pour attraper le papillon",
                                   "Tocca per prendere la farfalla", "Toque para pegar a borboleta",
                                   "Tik om de vlinder te vangen", "Нажми, чтобы поймать бабочку",
                                   "Tippe, um den Schmetterling zu fangen", "Kelebeği yakalamak için dokun",
                                   "Dotknij, aby złapać motyla", "Napauta ja nappaa perhonen",
                                   "Tap to catch the butterfly"],
}

# Each language's own name, for the language buttons.
LANGUAGE_NAMES = ["Español", "Français", "Italiano", "Português", "Nederlands", "Русский", "Deutsch", "Türkçe",
                  "Polski", "Suomi", "English"]


def write_strings(e, out_dir):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key in STRINGS:
        values = STRINGS[key]
        assert len(values) == len(LANGUAGES), key
        lines.append("    <key>%s</key>" % escape(key))
        lines.append("    <array>")
        for i, v in enumerate(values):
            lines.append("        <string>%s</string> <!-- %d %s -->" % (escape(v), i, LANGUAGES[i]))
        lines.append("    </array>")
    lines += ["</dict>", "</plist>", ""]
    with open(os.path.join(out_dir, e.name), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return [e.name]


def copy_file(e, out_dir):
    src = e.get("src")
    if not src or not os.path.isfile(src):
        raise FileNotFoundError("%s: source %r not found (is its Debian package installed?)" % (e.name, src))
    shutil.copyfile(src, os.path.join(out_dir, e.name))
    return [e.name]


def write_font_table(e, out_dir, entries):
    rows = []
    for f in entries:
        if f.kind == "font":
            for name in f.list("names"):
                rows.append("%s\t%s" % (name, f.name))
    if not rows:
        raise ValueError("font table: no fonts in the manifest")
    with open(os.path.join(out_dir, e.name), "w", encoding="utf-8") as out:
        out.write("\n".join(rows) + "\n")
    return [e.name]
