#!/usr/bin/env python3
"""Makes the five layer fonts of an icon font family from a free icon font.

    make-icon-fonts.py SOURCE.ttf TABLE FAMILY OUTDIR LICENCE...

TABLE lists one icon per line: the glyph code the program draws, the name
of the source icon and its code in the source font ("0xE0A1 content_copy
0xE14D"); '#' starts a comment. The family is written as five fonts that
share those codes: FAMILY Base (every glyph), FAMILY Accent, Color1 and
Color3 (the codes mapped to empty glyphs) and FAMILY Color2 (every glyph),
so that a colour icon paints the glyph in the second colour layer. The
licence files of the source font are copied, one after the other, into
one licence file beside the fonts.
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph

LAYERS = [("Base", True), ("Accent", False), ("Color1", False), ("Color2", True), ("Color3", False)]


def read_table(path):
    icons = []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split()
        if len(fields) != 3:
            sys.exit(f"{path}:{number}: expected 'code name source-code'")
        icons.append((int(fields[0], 16), fields[1], int(fields[2], 16)))
    return icons


def layer_font(source, icons, family, style, filled):
    font = TTFont(source)
    cmap = font.getBestCmap()
    for code, name, source_code in icons:
        if source_code not in cmap:
            sys.exit(f"{source}: has no glyph for {name} (0x{source_code:04X})")
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted({s for _, _, s in icons}))
    subsetter.subset(font)
    kept = font.getBestCmap()
    mapping = {code: kept[source_code] for code, _, source_code in icons}
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(mapping)
    if not filled:
        glyf = font["glyf"]
        for glyph in set(mapping.values()):
            empty = Glyph()
            empty.numberOfContours = 0
            glyf[glyph] = empty
    full = f"{family} {style}"
    postscript = full.replace(" ", "")
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17):
            names.removeNames(nameID=record.nameID)
    for name_id, text in ((1, full), (2, "Regular"), (3, f"Torvela icons: {full}"), (4, full), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    return font, postscript


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    source, table, family, outdir = argv[1:5]
    icons = read_table(table)
    out = Path(outdir)
    out.mkdir(parents=True, exist_ok=True)
    for style, filled in LAYERS:
        font, postscript = layer_font(source, icons, family, style, filled)
        font.save(str(out / f"{postscript}.ttf"))
    with open(out / f"{family.replace(' ', '')}-LICENSE", "w", encoding="utf-8") as licence:
        licence.write(f"The {family} icon fonts are made from Material Icons (MaterialIcons-Regular.ttf),\n"
                      "which is distributed under the licence below.\n\n")
        for path in argv[5:]:
            licence.write(Path(path).read_text(encoding="utf-8"))
            licence.write("\n")


if __name__ == "__main__":
    main(sys.argv)
