#!/usr/bin/env python3
"""Lays out the web site from the compiled module and the page's sources.

site/ gets the page (its style, its script and the module's script inline),
the module's WebAssembly, the font subset (only the characters the program
draws, under a name of its own, with the font's licence), the banners (vector
pictures), the answer pictures and the icons (recompressed), the web app manifest and the service
worker with the list of files it keeps. The one-file page gets the same with
everything inlined, for use from file:// without a server.
"""
import argparse
import base64
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

FONT_FAMILY = "Ravelto Gothic"
FONT_FILE = "ravelto-gothic.woff2"
LICENCE_FILE = "LICENSE-font.txt"


def subset_font(source, text, target):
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
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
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
        "holding only the characters Ravelto draws. It is a derived program of the\n"
        "IPA Font and is distributed under the IPA Font License Agreement v1.0 below.\n"
        "The original font is available from https://moji.or.jp/ipafont/ and in\n"
        "Debian's package fonts-ipafont-gothic.\n\n"
    )
    return head + "\n".join(out).strip() + "\n"


def early_pictures(width, height, banners, answers):
    """Asks for the form's pictures from the page's head, so they load beside
    the module instead of after it: the banners (vector pictures, one file for
    every scale) and the answer pictures at the resolution the page will pick
    (app.js: 2x above one device pixel per form pixel)."""
    links = "\n".join(f'<link rel="preload" href="pictures/{name}.svg" as="image">' for name in banners)
    return links + "\n" + (
        "<script>(function () {\n"
        f"  var k = Math.max(1, Math.min(innerWidth / {width}, innerHeight / {height})) * (devicePixelRatio || 1);\n"
        f"  {json.dumps(answers)}.forEach(function (name) {{\n"
        "    var link = document.createElement('link');\n"
        "    link.rel = 'preload'; link.as = 'image';\n"
        "    link.href = 'pictures/' + name + (k > 1 ? '@2x' : '') + '.png';\n"
        "    document.head.appendChild(link);\n"
        "  });\n"
        "})();</script>")


def script(code):
    return "<script>\n" + code.replace("</script", "<\\/script") + "\n</script>"


def description(form):
    """The form's description, for the page to build its controls from as soon
    as its script runs, while the module is still on its way."""
    text = json.dumps(form, ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
    return '<script type="application/json" id="form-description">' + text + "</script>"


def data_url(path, mime):
    return f"data:{mime};base64," + base64.b64encode(pathlib.Path(path).read_bytes()).decode()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--page", required=True)
    p.add_argument("--module", required=True)
    p.add_argument("--single-module", required=True)
    p.add_argument("--print-page", nargs=2, required=True, metavar=("NODE", "TOOL"))
    p.add_argument("--font", required=True)
    p.add_argument("--licence", required=True)
    p.add_argument("--zopflipng", required=True)
    p.add_argument("--pictures", nargs="+", required=True)
    p.add_argument("--site", required=True)
    p.add_argument("--single", required=True)
    p.add_argument("--work", required=True)
    a = p.parse_args()

    page = pathlib.Path(a.page)
    site = pathlib.Path(a.site)
    work = pathlib.Path(a.work)
    if site.exists():
        shutil.rmtree(site)
    (site / "pictures").mkdir(parents=True)
    work.mkdir(parents=True, exist_ok=True)

    printed = subprocess.run(list(a.print_page), check=True, capture_output=True, text=True).stdout
    text, form_json = printed.split("\n")[:2]
    form = json.loads(form_json)
    banners = [c["picture"] for c in form["controls"] if c["kind"] == "picture"]
    answers = [c["picture"] for c in form["controls"] if c["kind"] == "pictureButton"]
    chars = "".join(sorted(set(text)))
    subset_font(a.font, chars, site / FONT_FILE)
    (site / LICENCE_FILE).write_text(licence_text(a.licence), encoding="utf-8")

    for picture in a.pictures:
        target = site / "pictures" / pathlib.Path(picture).name
        if target.suffix != ".png":
            shutil.copyfile(picture, target)
            continue
        cached = work / (hashlib.sha256(pathlib.Path(picture).read_bytes()).hexdigest() + ".png")
        if not cached.exists():
            subprocess.run([a.zopflipng, "-y", "-q", "--iterations=10", picture, str(cached)],
                           check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(cached, target)

    # The page carries its style and scripts itself, so that nothing but the
    # module's WebAssembly, the font and the pictures stands between the page
    # and its first frame; those three are asked for from the page's head.
    module = pathlib.Path(a.module)
    shutil.copyfile(module.with_suffix(".wasm"), site / "ravelto.wasm")
    shutil.copyfile(page / "manifest.webmanifest", site / "manifest.webmanifest")
    style = (page / "style.css").read_text(encoding="utf-8")
    app = (page / "app.js").read_text(encoding="utf-8")
    html = (page / "index.html").read_text(encoding="utf-8")
    site_html = (html
                 .replace("<!--manifest-->", '<link rel="manifest" href="manifest.webmanifest">\n'
                          '<link rel="icon" href="pictures/icon.png" sizes="32x32">\n'
                          '<link rel="apple-touch-icon" href="pictures/icon-192.png">')
                 .replace("<!--style-->", "<style>\n" + style + "</style>")
                 .replace("<!--font-preload-->",
                          f'<link rel="preload" href="{FONT_FILE}" as="font" type="font/woff2" crossorigin>\n'
                          '<link rel="preload" href="ravelto.wasm" as="fetch" type="application/wasm" crossorigin>\n'
                          + early_pictures(form["width"], form["height"], banners, answers))
                 .replace("<!--scripts-->", "\n".join([
                     description(form), script(module.read_text(encoding="utf-8")), script(app)])))
    (site / "index.html").write_text(site_html, encoding="utf-8")

    # The service worker keeps every file of the site; its version follows their contents.
    files = sorted(f.relative_to(site).as_posix() for f in site.rglob("*") if f.is_file())
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (site / f).read_bytes())
    kept = ["./"] + [f for f in files if f != "index.html"]
    sw = (page / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(kept))
    (site / "sw.js").write_text(sw, encoding="utf-8")

    # The one-file page: the module with its WebAssembly inside, the font and the pictures as data.
    single_style = style.replace(f'url("{FONT_FILE}")', 'url("' + data_url(site / FONT_FILE, "font/woff2") + '")')
    mime = {".png": "image/png", ".svg": "image/svg+xml"}
    pictures = {pathlib.Path(pic).stem: data_url(site / "pictures" / pathlib.Path(pic).name, mime[pathlib.Path(pic).suffix])
                for pic in a.pictures if not pathlib.Path(pic).stem.startswith("icon-")}
    single_module = pathlib.Path(a.single_module).read_text(encoding="utf-8")

    single_html = (html
                   .replace("<!--manifest-->", '<link rel="icon" href="' + pictures["icon"] + '">')
                   .replace("<!--style-->", "<style>\n" + single_style + "</style>")
                   .replace("<!--font-preload-->", "")
                   .replace("<!--scripts-->", "\n".join([
                       description(form),
                       script("window.RAVELTO_PICTURES = " + json.dumps(pictures) + ";"),
                       script(single_module), script(app)])))
    pathlib.Path(a.single).write_text(single_html, encoding="utf-8")


if __name__ == "__main__":
    main()
