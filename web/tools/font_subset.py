"""The page's face: a subset of IPAGothic holding only the characters the
program draws or lays out, and the banners' lettering (lettering.py), under a
name of its own, and the font's licence as plain text to travel beside it."""
import pathlib
import sys

import lettering

FONT_FAMILY = "Ravelto Gothic"
FONT_FILE = "ravelto-gothic.woff2"
LICENCE_FILE = "LICENSE-font.txt"


def subset_font(source, text, target, letterings=()):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False            # drawn unhinted, as on the desktop
    options.desubroutinize = True
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = []
    # The subset keeps the original's timestamp: the same build gives the same file, and
    # the service worker sees no new version where nothing changed.
    font = TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    lettering.add_glyphs(font, letterings)
    # A subset is a derived font: it goes under a name of its own.
    names = font["name"]
    original = names.getDebugName(4) or "IPAGothic"
    for record in list(names.names):
        if record.nameID in (1, 4, 16):
            record.string = FONT_FAMILY
        elif record.nameID == 3:
            record.string = FONT_FAMILY + " (subset of " + str(original) + ")"
        elif record.nameID == 6:
            record.string = FONT_FAMILY.replace(" ", "")
    subset.save_font(font, str(target), options)


def licence_text(copyright_file):
    """The IPA Font License from Debian's copyright file, as plain text."""
    lines = pathlib.Path(copyright_file).read_text(encoding="utf-8").splitlines()
    out, inside, previous = [], False, ""
    for line in lines:
        # The licence's own paragraph, not the reference to it under Files.
        if line.strip() == "License: IPA-1" and previous == "":
            inside = True
        elif inside:
            if not line.startswith(" "):
                break
            body = line[1:]
            out.append("" if body == "." else body)
        previous = line
    if not out:
        sys.exit("build_site: no IPA licence text in " + copyright_file)
    head = (
        f"{FONT_FILE} (font name \"{FONT_FAMILY}\") is a subset of IPAGothic (IPAゴシック),\n"
        "holding only the characters Ravelto draws or lays out, and the lettering of its two\n"
        "banners as two glyphs, outlines drawn from IPAPGothic (IPA Pゴシック). It is a derived\n"
        "program of the IPA Font and is distributed under the IPA Font License Agreement v1.0 below.\n"
        "The original font is available from https://moji.or.jp/ipafont/ and in\n"
        "Debian's package fonts-ipafont-gothic.\n\n"
    )
    return head + "\n".join(out).strip() + "\n"
