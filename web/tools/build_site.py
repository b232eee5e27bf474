#!/usr/bin/env python3
"""Lays out the web site from the compiled module and the page's sources: the
two pages from the one template (index.html), the files beside them, and the
site's manifest, from which the service worker's lists are made.

site/ gets the page (its style, its scripts and the module's script inline,
minified), the module's WebAssembly (plain, and gzip-compressed for the browsers
that expand it themselves, so that it travels small whatever the server does),
the font subset with its licence (font_subset.py), the guide for teachers, the
answer pictures and the icons (recompressed), the web app manifest, the server
files (server_files.py) and the service worker with the list of files it keeps
and their digests (site_manifest.py). The banners travel in the page
(compaction.py), their lettering in the font (lettering.py). The one-file page gets the same with everything inlined, for
use from file:// without a server. Both pages carry a Content-Security-Policy
that allows exactly what they need.
"""
import argparse
import base64
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

import compaction
import font_subset
import lettering
import server_files
import site_manifest
from font_subset import FONT_FILE, LICENCE_FILE
from server_files import SERVER_FILES, TEACHERS_FILE

MODULE_FILE = "ravelto.wasm"
COMPRESSED_MODULE_FILE = MODULE_FILE + ".gz"
MANIFEST_FILE = "manifest.webmanifest"
# The page's script, in the order its parts are joined: each part hangs what it
# offers on the page's one object, and main.js, last, wires them.
PAGE_SCRIPTS = ("bridge.js", "form.js", "drawing.js", "grid.js", "ring.js", "input.js", "speech.js", "loading.js",
                "failures.js", "offline.js", "main.js")


def early(page, form, answers, files, one_file):
    """The page's first script (early.js, then pictures.js), with the form's size, the answer
    pictures it asks for at once, the names of the files the page loads and
    whether it is the one-file page."""
    code = "\n".join((page / name).read_text(encoding="utf-8") for name in ("early.js", "pictures.js"))
    code = code.replace("__ONE_FILE__", json.dumps(one_file))
    return (code.replace("__FORM_SIZE__", json.dumps([form["width"], form["height"]]))
            .replace("__ANSWERS__", json.dumps(answers))
            .replace("__FILES__", json.dumps(files)))


def versioned(site, name):
    """The file's address with its contents' digest: a browser that keeps an
    older copy of it (a server's caching, with no service worker) asks anew
    after an update, so a new page never meets an old module or font. The
    service worker finds its copy under the plain name."""
    return name + "?v=" + hashlib.sha256((site / name).read_bytes()).hexdigest()[:12]


def script(code):
    return "<script>\n" + code.replace("</script", "<\\/script") + "\n</script>"


def description(form):
    """The form's description, for the page to build its controls from as soon
    as its script runs, while the module is still on its way."""
    text = json.dumps(form, ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
    return '<script type="application/json" id="form-description">' + text + "</script>"


def data_url(path, mime):
    return f"data:{mime};base64," + base64.b64encode(pathlib.Path(path).read_bytes()).decode()


def page_html(template, head, style, early_code, scripts, single):
    """One of the two pages from the one template: its links in the head, its
    style, its first script (after `early_code`'s own head lines, where it has
    them), the scripts at the end of the body, and its policy over them all.
    Returns the page and its policy."""
    early_head, early_script = early_code
    html = (template
            .replace("<!--guide-->", TEACHERS_FILE)
            .replace("<!--manifest-->", "\n".join(head))
            .replace("<!--style-->", "<style>\n" + style + "</style>")
            .replace("<!--early-->", "\n".join(early_head + [script(early_script)]))
            .replace("<!--scripts-->", "\n".join(scripts)))
    return server_files.with_policy(html, single)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--page", required=True)
    p.add_argument("--module", required=True)
    p.add_argument("--single-module", required=True)
    p.add_argument("--print-page", nargs=2, required=True, metavar=("NODE", "TOOL"))
    p.add_argument("--font", required=True)
    p.add_argument("--licence", required=True)
    p.add_argument("--zopflipng", required=True)
    p.add_argument("--zopfli", required=True)
    p.add_argument("--minifier", nargs=2, required=True, metavar=("NODE", "SCRIPT"))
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
    minify = lambda scripts: compaction.minified(a.minifier[0], a.minifier[1], scripts)

    printed = subprocess.run(list(a.print_page), check=True, capture_output=True, text=True).stdout
    text, form_json = printed.split("\n")[:2]
    form = json.loads(form_json)
    banners_named = [c["picture"] for c in form["controls"] if c["kind"] == "picture"]
    answers = [c["picture"] for c in form["controls"] if c["kind"] == "pictureButton"]
    vectors = [p for p in a.pictures if p.endswith(".svg")]
    if sorted(pathlib.Path(p).stem for p in vectors) != sorted(banners_named):
        sys.exit(f"the banners {banners_named} want pictures of their own: {vectors}")
    # The banners' lettering travels in the font, drawn as text in the page.
    banner_svgs, letterings = lettering.carried(vectors, font_subset.FONT_FAMILY)
    font_subset.subset_font(a.font, "".join(sorted(set(text))), site / FONT_FILE, letterings)
    (site / LICENCE_FILE).write_text(font_subset.licence_text(a.licence), encoding="utf-8")
    carried = compaction.banners(banner_svgs)
    for picture in a.pictures:
        if picture in vectors:
            continue  # carried in the page
        target = site / "pictures" / pathlib.Path(picture).name
        cached = work / (hashlib.sha256(pathlib.Path(picture).read_bytes()).hexdigest() + ".png")
        if not cached.exists():
            subprocess.run([a.zopflipng, "-y", "-q", "--iterations=10", picture, str(cached)],
                           check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(cached, target)

    # The page carries its style and scripts itself, so that nothing but the
    # module's WebAssembly, the font and the pictures stands between the page
    # and its first frame; those three are asked for from the page's head. The
    # site's page fetches its font itself (loading.js), to see it arrive; the
    # one-file page's style carries it.
    module = pathlib.Path(a.module)
    shutil.copyfile(module.with_suffix(".wasm"), site / MODULE_FILE)
    compressed = subprocess.run([a.zopfli, "--gzip", "-c", str(site / MODULE_FILE)], check=True,
                                capture_output=True).stdout
    (site / COMPRESSED_MODULE_FILE).write_bytes(compressed)
    (site / MANIFEST_FILE).write_text(
        compaction.compact_json((page / MANIFEST_FILE).read_text(encoding="utf-8")), encoding="utf-8")
    style = compaction.compact_css((page / "style.css").read_text(encoding="utf-8"))
    addresses = {f: versioned(site, f) for f in (MODULE_FILE, COMPRESSED_MODULE_FILE, FONT_FILE)}
    files = {"module": MODULE_FILE, "moduleAddress": addresses[MODULE_FILE], "font": FONT_FILE,
             "fontAddress": addresses[FONT_FILE],
             "guide": TEACHERS_FILE, "compressedModule": COMPRESSED_MODULE_FILE,
             "compressedModuleAddress": addresses[COMPRESSED_MODULE_FILE]}
    single_files = {"module": MODULE_FILE, "moduleAddress": MODULE_FILE, "font": FONT_FILE, "guide": TEACHERS_FILE}
    # The module's script (emscripten's) is minified for the site as well.
    site_early, single_early, app, glue = minify([
        early(page, form, answers, files, one_file=False), early(page, form, [], single_files, one_file=True),
        "\n".join((page / name).read_text(encoding="utf-8") for name in PAGE_SCRIPTS),
        module.read_text(encoding="utf-8")])
    template = (page / "index.html").read_text(encoding="utf-8")
    font_url = f'url("{FONT_FILE}")'
    site_html, site_policy = page_html(
        template,
        ['<link rel="manifest" href="manifest.webmanifest">',
         '<link rel="icon" href="pictures/icon.png" sizes="32x32">',
         '<link rel="apple-touch-icon" href="pictures/icon-192.png">'],
        compaction.without_font_face(style),
        ([], site_early),
        [description(form), carried, script(glue), script(app)],
        single=False)
    (site / "index.html").write_text(site_html, encoding="utf-8")
    (site / TEACHERS_FILE).write_text(server_files.teachers(page, site_policy), encoding="utf-8")
    (site / "web.config").write_text(server_files.web_config(site_policy), encoding="utf-8")
    (site / ".htaccess").write_text(server_files.htaccess(site_policy), encoding="utf-8")

    # The one-file page: the module with its WebAssembly inside, the font and the drawn pictures as data,
    # the banners as the site's page carries them.
    pictures = {pathlib.Path(pic).stem: data_url(site / "pictures" / pathlib.Path(pic).name, "image/png")
                for pic in a.pictures if pic not in vectors and not pathlib.Path(pic).stem.startswith("icon-")}
    single_html, _ = page_html(
        template,
        ['<link rel="icon" href="' + pictures["icon"] + '">'],
        style.replace(font_url, 'url("' + data_url(site / FONT_FILE, "font/woff2") + '")'),
        ([], single_early),
        [description(form), carried, script("window.RAVELTO_PICTURES = " + json.dumps(pictures) + ";"),
         script(pathlib.Path(a.single_module).read_text(encoding="utf-8")), script(app)],
        single=True)
    single = pathlib.Path(a.single)
    single.write_text(single_html, encoding="utf-8")

    # The manifest: what the page cannot run without (itself, its banners in it;
    # the module as the browser can take it, compressed where it can expand it;
    # the font), kept by the service worker at once under the addresses the
    # page asks for them by, so that one download serves both. The manifest,
    # the icons, the licence, the guide and the drawn answer pictures (which the
    # page asks for only at the ratios they fit) are kept once the browser asks
    # for them.
    def use_of(f):
        if f in SERVER_FILES:
            return "server"
        if f == single.name and single.parent == site:
            return "offline"
        if f in ("index.html", MODULE_FILE, COMPRESSED_MODULE_FILE, FONT_FILE):
            return "needed"
        if f in (MANIFEST_FILE, LICENCE_FILE, TEACHERS_FILE) or (f.startswith("pictures/") and f.endswith(".png")):
            return "asked"
        return None

    data = site_manifest.manifest(site, use_of, [["index.html"], [COMPRESSED_MODULE_FILE, MODULE_FILE], [FONT_FILE]],
                                  {"index.html": "./", **addresses})
    # The service worker keeps the site; its version follows the files' contents.
    # Its copy of each file is checked against the file's digest, so that a
    # broken answer (cut short, a login page in its place) is never kept.
    sw = (page / "sw.js").read_text(encoding="utf-8")
    for placeholder, value in site_manifest.worker_lists(data).items():
        sw = sw.replace(placeholder, value)
    (site / "sw.js").write_text(minify([sw])[0] + "\n", encoding="utf-8")
    data["files"]["sw.js"] = site_manifest.entry(site, "sw.js", "worker")
    site_manifest.write(site, data)


if __name__ == "__main__":
    main()
