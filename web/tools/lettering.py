"""The banners' lettering carried by the page's font. Each banner's vector
picture (from the picture generator) holds its lettering as one outline, the
generator's drawing of its words in IPA P Gothic, used twice: in its ink, and
a pixel down and right in its shadow. Here that outline becomes one glyph of
the page's font subset, at a code point of the private use area, and the
banner draws it as text in that font, in its ink and in its shadow, where it
drew the outline: the same outline exactly, carried in a fraction of the bytes
(a font's outlines travel compressed in the font file, a path's numbers as
text in the page, which a server may send as it is). The glyph's em is the
banner's height and its baseline the banner's bottom edge, so the banner draws
it at its own height in its own units, at any scale."""
import pathlib
import re
import sys

FIRST_CODE_POINT = 0xE000  # private use: no character of any text maps there

LETTERING = re.compile(r'<defs><path id="lettering" d="([^"]*)"/></defs>\n')
USE = re.compile(r'<use href="#lettering"((?: [a-z]+="[^"]*")*)/>\n')
ATTRIBUTE = re.compile(r' ([a-z]+)="([^"]*)"')
SIZE = re.compile(r'<svg [^>]*width="(\d+)" height="(\d+)" viewBox="0 0 \1 \2">')


class Lettering:
    """A banner's lettering: its outline (SVG path data in the banner's
    pixels), the banner's size, and the code point its glyph takes."""

    def __init__(self, name, outline, width, height, code_point):
        self.name = name
        self.outline = outline
        self.width = width
        self.height = height
        self.code_point = code_point

    @property
    def glyph_name(self):
        return "lettering." + self.name


def carried(pictures, family):
    """The banners' vector pictures in `pictures` with their lettering drawn as
    text in the font `family`, by name, and the letterings that font must
    hold (Lettering), in the order of the pictures' names."""
    svgs, letterings = {}, []
    for picture in sorted(pictures, key=lambda p: pathlib.Path(p).stem):
        name = pathlib.Path(picture).stem
        svg = pathlib.Path(picture).read_text(encoding="utf-8")
        size, outline, uses = SIZE.search(svg), LETTERING.search(svg), USE.findall(svg)
        if not size or not outline or not uses:
            sys.exit(f"{picture}: not a banner with its lettering as one outline")
        lettering = Lettering(name, outline.group(1), int(size.group(1)), int(size.group(2)),
                              FIRST_CODE_POINT + len(letterings))
        letterings.append(lettering)
        texts = "".join(text(lettering, dict(ATTRIBUTE.findall(use))) for use in uses)
        # Its own face and size whatever the banner lies in (the title lies in a heading, bold);
        # seen, never read: the banner is a picture named by what it shows, and its glyph no word.
        group = (f'<g aria-hidden="true" font-family="{family}" font-size="{lettering.height}" '
                 f'font-weight="normal" font-style="normal" text-rendering="geometricPrecision">{texts}</g>\n')
        svg = LETTERING.sub("", svg)
        svg = USE.sub("", svg, count=len(uses) - 1)
        svgs[name] = USE.sub(lambda _: group, svg)
    return svgs, letterings


def text(lettering, use):
    """The lettering drawn as text where `use` (a <use>'s attributes) drew its
    outline: the glyph's origin at the banner's bottom left, shifted as the
    outline was. Drawn without hinting (geometricPrecision), as the outline."""
    unknown = set(use) - {"x", "y", "fill"}
    if unknown or "fill" not in use:
        sys.exit(f"{lettering.name}: the lettering is drawn with {sorted(unknown) or 'no fill'}")
    x = float(use.get("x", "0"))
    y = float(use.get("y", "0")) + lettering.height
    place = (f' x="{x:g}"' if x else "") + f' y="{y:g}"'
    return f'<text{place} fill="{use["fill"]}">&#x{lettering.code_point:X};</text>'


def add_glyphs(font, letterings):
    """Adds each lettering to `font` (a TrueType font) as a glyph of its own,
    mapped from its code point: its outline in font units, the curves as
    TrueType's quadratic ones within half a unit (a sixtieth of a pixel at the
    title's height), its advance the banner's width."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.svgLib.path import parse_path

    units = font["head"].unitsPerEm
    order = list(font.getGlyphOrder())
    glyf = font["glyf"]
    for lettering in letterings:
        k = units / lettering.height
        pen = TTGlyphPen(None)
        # From the picture's pixels (y down from the top) to font units (y up from the baseline, its bottom).
        parse_path(lettering.outline,
                   TransformPen(Cu2QuPen(pen, max_err=0.5), (k, 0, 0, -k, 0, lettering.height * k)))
        glyph = pen.glyph()
        glyph.recalcBounds(glyf)
        name = lettering.glyph_name
        order.append(name)
        glyf.glyphs[name] = glyph
        font["hmtx"].metrics[name] = (round(lettering.width * k), glyph.xMin)
        if "vmtx" in font:
            font["vmtx"].metrics[name] = (units, 0)
        for table in font["cmap"].tables:
            if table.isUnicode():
                table.cmap[lettering.code_point] = name
    font.setGlyphOrder(order)
    glyf.glyphOrder = order
    font["maxp"].numGlyphs = len(order)
