#!/usr/bin/env python3
"""Lays out the web site from the compiled module and the page's sources.

site/ gets the page (its style, its scripts and the module's script inline,
minified), the module's WebAssembly (plain, and gzip-compressed for the browsers
that expand it themselves, so that it travels small whatever the server does),
the font subset (only the characters the program draws or lays out, under a name of its
own, with the font's licence), the guide for teachers, the answer pictures and the icons
(recompressed), the web app
manifest and the service worker with the list of files it keeps and their digests. The
banners (vector pictures, their paths written short) travel in the page, compressed
with it wherever the server compresses pages. The one-file page gets the same with
everything inlined, for use from file:// without a server.

Both pages carry a Content-Security-Policy that allows exactly what they need,
with the sha-256 hashes of the inline blocks as written; site/ also gets the
same policy and the types its files need in the files the common servers read
from the folder they serve: web.config (IIS) and .htaccess (Apache).
"""
import argparse
import base64
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

FONT_FAMILY = "Ravelto Gothic"
FONT_FILE = "ravelto-gothic.woff2"
MODULE_FILE = "ravelto.wasm"
COMPRESSED_MODULE_FILE = MODULE_FILE + ".gz"
LICENCE_FILE = "LICENSE-font.txt"
MANIFEST_FILE = "manifest.webmanifest"
TEACHERS_FILE = "teachers.html"  # the guide for teachers, titled 先生へ
# What a server that does not know them must be told: the types of those of the site's files.
TYPES = {ext: t["type"] for ext, t in json.loads((pathlib.Path(__file__).parent / "file-types.json")
                                                 .read_text(encoding="utf-8"))["types"].items()
         if t["unknownToServers"]}
# The page's script, in the order its parts are joined: each part hangs what it
# offers on the page's one object, and main.js, last, wires them.
PAGE_SCRIPTS = ("bridge.js", "form.js", "drawing.js", "grid.js", "ring.js", "input.js", "speech.js", "loading.js",
                "failures.js", "offline.js", "main.js")
# Read by the servers, never served: not kept by the service worker.
SERVER_FILES = ("web.config", ".htaccess")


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
    # The subset keeps the original's timestamp: the same build gives the same file, and
    # the service worker sees no new version where nothing changed.
    font = TTFont(source, recalcTimestamp=False)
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
        "holding only the characters Ravelto draws or lays out. It is a derived program of the\n"
        "IPA Font and is distributed under the IPA Font License Agreement v1.0 below.\n"
        "The original font is available from https://moji.or.jp/ipafont/ and in\n"
        "Debian's package fonts-ipafont-gothic.\n\n"
    )
    return head + "\n".join(out).strip() + "\n"


def early(page, form, answers, files, one_file):
    """The page's first script (early.js, then pictures.js), with the form's size, the answer
    pictures it asks for at once, the names of the files the page loads and
    whether it is the one-file page."""
    code = "\n".join((page / name).read_text(encoding="utf-8") for name in ("early.js", "pictures.js"))
    code = code.replace("__ONE_FILE__", json.dumps(one_file))
    return (code.replace("__FORM_SIZE__", json.dumps([form["width"], form["height"]]))
            .replace("__ANSWERS__", json.dumps(answers))
            .replace("__FILES__", json.dumps(files)))


def minified(node, minifier, scripts):
    """The scripts, minified by terser (web/tools/minify.mjs); the sources stay readable."""
    done = subprocess.run([node, minifier], input=json.dumps(scripts), check=True,
                          capture_output=True, text=True)
    return json.loads(done.stdout)


PATH_TOKEN = re.compile(r"[MLCHVZ]|-?(?:\d+\.?\d*|\.\d+)")
ARITY = {"M": 2, "L": 2, "C": 6, "H": 1, "V": 1, "Z": 0}


def short_path(d):
    """An SVG path of absolute M, L, C, H, V and Z commands (numbers of at most
    two decimals) written with relative ones, as short as the numbers allow:
    the same points exactly, in fewer bytes. Any other path is left as it is."""
    if not re.fullmatch(r"[\sMLCHVZ0-9.,-]*", d):
        return d
    tokens = PATH_TOKEN.findall(d)
    if any(t not in ARITY and abs(float(t) * 100 - round(float(t) * 100)) > 1e-6 for t in tokens):
        return d

    def number(n):  # n hundredths, written short: "-.5", ".25", "12"
        text = f"{abs(n) // 100}.{abs(n) % 100:02d}".rstrip("0").rstrip(".")
        text = text[1:] if text.startswith("0.") else text
        return "-" + text if n < 0 and text != "0" else text

    items, previous = [], None
    x = y = start_x = start_y = 0
    i = 0
    while i < len(tokens):
        command = tokens[i]
        args = [round(float(t) * 100) for t in tokens[i + 1:i + 1 + ARITY[command]]]
        i += 1 + ARITY[command]
        if command == "C":
            rel = [v - (x if k % 2 == 0 else y) for k, v in enumerate(args)]
            x, y = args[4], args[5]
        elif command == "H":
            rel, x = [args[0] - x], args[0]
        elif command == "V":
            rel, y = [args[0] - y], args[0]
        elif command == "Z":
            rel, x, y = [], start_x, start_y
        else:
            rel = [args[0] - x, args[1] - y]
            x, y = args
            if command == "M":
                start_x, start_y = args
        letter = command.lower()
        # A command repeats itself; the pairs after a moveto are linetos.
        if letter != previous or letter == "m":
            items.append(letter)
        items += [number(n) for n in rel]
        previous = "l" if letter == "m" else letter
    out = ""
    for item in items:
        after_number = out and out[-1] not in "mlchvz"
        fused = item.startswith("-") or (item.startswith(".") and "." in re.split(r"[-mlchvz ]", out)[-1])
        if after_number and item not in ARITY and item[0] not in "mlchvz" and not fused:
            out += " "
        out += item
    return out


def short_svg(text):
    """A vector picture with its paths written short."""
    return re.sub(r'(\sd=")([^"]*)(")', lambda m: m.group(1) + short_path(m.group(2)) + m.group(3), text)


def banners(pictures):
    """The banners as the page carries them: a <template> of inline vector
    pictures, each marked with its name, its paths written short, on one line,
    its ids made its own (the page holds them all in one document)."""
    out = []
    for picture in pictures:
        name = pathlib.Path(picture).stem
        svg = short_svg(pathlib.Path(picture).read_text(encoding="utf-8"))
        svg = re.sub(r"<\?xml[^>]*>|<!--.*?-->", "", svg, flags=re.S).strip()
        svg = svg.replace(' id="', f' id="{name}-').replace(' href="#', f' href="#{name}-')
        svg = re.sub(r">\s+<", "><", svg).replace("<svg ", f'<svg data-picture="{name}" ', 1)
        out.append(svg)
    return '<template id="banners">' + "".join(out) + "</template>"


CSS_TOKEN = re.compile(r'("(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\')|/\*.*?\*/', re.S)


def compact_css(text):
    """The page's style as it travels: without its comments (strings kept as
    written), each line without its indent, no empty lines. A server that
    compresses nothing sends every byte of it with the page."""
    text = CSS_TOKEN.sub(lambda m: m.group(1) or "", text)
    return "".join(line.strip() + "\n" for line in text.splitlines() if line.strip())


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


INLINE = re.compile(r"<(script|style)\b([^>]*)>(.*?)</\1>", re.S)
SCRIPT_TYPES = ("", "text/javascript", "module")


def inline_hashes(page):
    """The sha-256 hashes, as a policy names them, of the page's inline scripts
    and styles, each block exactly as written; data blocks (a script of another
    type) are never run and need none."""
    hashes = {"script": [], "style": []}
    for kind, attributes, body in INLINE.findall(page):
        if kind == "script":
            if re.search(r"\bsrc\s*=", attributes):
                continue
            declared = re.search(r'\btype\s*=\s*"([^"]*)"', attributes)
            if declared and declared.group(1).strip().lower() not in SCRIPT_TYPES:
                continue
        digest = base64.b64encode(hashlib.sha256(body.encode("utf-8")).digest()).decode()
        hashes[kind].append(f"'sha256-{digest}'")
    return hashes


def policy(page, single):
    """The Content-Security-Policy for a page: nothing but what it needs. The
    site's page takes everything from its own origin and runs its service
    worker from there; the one-file page has its pictures, its font and its
    module's WebAssembly as data: URLs. Both need 'wasm-unsafe-eval' to compile
    the module."""
    hashes = inline_hashes(page)
    here = "data:" if single else "'self'"
    directives = [
        ("default-src", ["'none'"]),
        ("script-src", ([] if single else ["'self'"]) + ["'wasm-unsafe-eval'"] + hashes["script"]),
        ("style-src", hashes["style"]),
        ("img-src", [here]),
        ("font-src", [here]),
        ("connect-src", [here]),
    ]
    if not single:
        directives += [("manifest-src", ["'self'"]), ("worker-src", ["'self'"])]
    directives += [("base-uri", ["'none'"]), ("form-action", ["'none'"])]
    return "; ".join(name + " " + " ".join(values) for name, values in directives)


def with_policy(page, single):
    """The page with its policy in a <meta> at the top of its head, ahead of every block it covers."""
    csp = policy(page, single)
    meta = f'<meta http-equiv="Content-Security-Policy" content="{attribute(csp)}">'
    return page.replace("<!--policy-->", meta), csp


def attribute(value):
    """A value for a double-quoted attribute, in HTML and in XML."""
    return value.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")


def teachers(page, csp):
    """The guide for teachers, with the types a server may not know and the page's policy."""
    guide = (page / TEACHERS_FILE).read_text(encoding="utf-8")
    types = "・".join(ext for ext in TYPES)
    return guide.replace("<!--types-->", types).replace("<!--policy-->", attribute(csp))


def web_config(csp):
    """For IIS: the types it does not know, and the headers. Each entry is
    removed first, so that one the server already has is replaced, not doubled
    (a doubled entry is an error for the whole folder)."""
    types = "\n".join(f'      <remove fileExtension="{ext}" />\n      <mimeMap fileExtension="{ext}" mimeType="{mime}" />'
                      for ext, mime in TYPES.items())
    headers = {"Content-Security-Policy": csp, "X-Content-Type-Options": "nosniff"}
    custom = "\n".join(f'        <remove name="{name}" />\n        <add name="{name}" value="{attribute(value)}" />'
                       for name, value in headers.items())
    no_cache = "\n".join(f"""  <location path="{path}">
    <system.webServer>
      <staticContent>
        <clientCache cacheControlMode="DisableCache" />
      </staticContent>
    </system.webServer>
  </location>""" for path in ("index.html", "sw.js"))
    return f"""<?xml version="1.0" encoding="utf-8"?>
<!-- Ravelto: how a Windows server (IIS) is to send this folder. Made by the
     build with the page; copy it with the other files, unchanged. -->
<configuration>
  <system.webServer>
    <staticContent>
{types}
    </staticContent>
    <httpProtocol>
      <customHeaders>
{custom}
      </customHeaders>
    </httpProtocol>
  </system.webServer>
  <!-- The page and the service worker: asked again on each visit, so that a new version is seen. -->
{no_cache}
</configuration>
"""


def htaccess(csp):
    """For Apache where the folder may set types and headers (AllowOverride
    FileInfo); where overrides are off the server does not read it."""
    types = "\n".join(f"  AddType {mime} {ext}" for ext, mime in TYPES.items())
    return f"""# Ravelto: how Apache is to send this folder. Made by the build with the page;
# copy it with the other files, unchanged.
<IfModule mod_mime.c>
{types}
</IfModule>
<IfModule mod_headers.c>
  # This page's policy in place of any the server sends for it.
  Header unset Content-Security-Policy
  Header always set Content-Security-Policy "{csp}"
  Header always set X-Content-Type-Options "nosniff"
  # The page and the service worker: asked again on each visit, so that a new version is seen.
  <FilesMatch "^(index\.html|sw\.js)$">
    Header set Cache-Control "no-cache"
  </FilesMatch>
</IfModule>
"""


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

    printed = subprocess.run(list(a.print_page), check=True, capture_output=True, text=True).stdout
    text, form_json = printed.split("\n")[:2]
    form = json.loads(form_json)
    banners_named = [c["picture"] for c in form["controls"] if c["kind"] == "picture"]
    answers = [c["picture"] for c in form["controls"] if c["kind"] == "pictureButton"]
    chars = "".join(sorted(set(text)))
    subset_font(a.font, chars, site / FONT_FILE)
    (site / LICENCE_FILE).write_text(licence_text(a.licence), encoding="utf-8")

    vectors = [p for p in a.pictures if p.endswith(".svg")]
    if sorted(pathlib.Path(p).stem for p in vectors) != sorted(banners_named):
        sys.exit(f"the banners {banners_named} want pictures of their own: {vectors}")
    carried = banners(vectors)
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
    # and its first frame; those three are asked for from the page's head.
    module = pathlib.Path(a.module)
    shutil.copyfile(module.with_suffix(".wasm"), site / MODULE_FILE)
    compressed = subprocess.run([a.zopfli, "--gzip", "-c", str(site / MODULE_FILE)], check=True,
                                capture_output=True).stdout
    (site / COMPRESSED_MODULE_FILE).write_bytes(compressed)
    shutil.copyfile(page / MANIFEST_FILE, site / MANIFEST_FILE)
    style = compact_css((page / "style.css").read_text(encoding="utf-8"))
    module_address = versioned(site, MODULE_FILE)
    compressed_address = versioned(site, COMPRESSED_MODULE_FILE)
    font_address = versioned(site, FONT_FILE)
    site_style = style.replace(f'url("{FONT_FILE}")', f'url("{font_address}")')
    files = {"module": MODULE_FILE, "moduleAddress": module_address, "font": FONT_FILE, "guide": TEACHERS_FILE,
             "compressedModule": COMPRESSED_MODULE_FILE, "compressedModuleAddress": compressed_address}
    single_files = {"module": MODULE_FILE, "moduleAddress": MODULE_FILE, "font": FONT_FILE, "guide": TEACHERS_FILE}
    # The module's script (emscripten's) is minified for the site as well.
    site_early, single_early, app, glue = minified(a.minifier[0], a.minifier[1], [
        early(page, form, answers, files, one_file=False), early(page, form, [], single_files, one_file=True),
        "\n".join((page / name).read_text(encoding="utf-8") for name in PAGE_SCRIPTS),
        module.read_text(encoding="utf-8")])
    html = (page / "index.html").read_text(encoding="utf-8").replace("<!--guide-->", TEACHERS_FILE)
    site_html = (html
                 .replace("<!--manifest-->", '<link rel="manifest" href="manifest.webmanifest">\n'
                          '<link rel="icon" href="pictures/icon.png" sizes="32x32">\n'
                          '<link rel="apple-touch-icon" href="pictures/icon-192.png">')
                 .replace("<!--style-->", "<style>\n" + site_style + "</style>")
                 .replace("<!--early-->",
                          f'<link rel="preload" href="{font_address}" as="font" type="font/woff2" crossorigin>\n'
                          + script(site_early))
                 .replace("<!--scripts-->", "\n".join([
                     description(form), carried, script(glue), script(app)])))
    site_html, site_policy = with_policy(site_html, single=False)
    (site / "index.html").write_text(site_html, encoding="utf-8")
    (site / TEACHERS_FILE).write_text(teachers(page, site_policy), encoding="utf-8")
    (site / "web.config").write_text(web_config(site_policy), encoding="utf-8")
    (site / ".htaccess").write_text(htaccess(site_policy), encoding="utf-8")

    # The service worker keeps the site; its version follows the files' contents.
    # What the page cannot run without is required; the manifest, the icons and
    # the licence are kept where the server sends them.
    # Its copy of each file is checked against the file's digest, so that a
    # broken answer (cut short, a login page in its place) is never kept.
    files = sorted(f.relative_to(site).as_posix() for f in site.rglob("*") if f.is_file())
    digest = hashlib.sha256()
    for f in files:
        digest.update(f.encode() + b"\0" + (site / f).read_bytes())
    short_digest = lambda f: hashlib.sha256((site / f).read_bytes()).hexdigest()[:16]
    served = [f for f in files if f not in SERVER_FILES and f != "index.html"]
    # The manifest, the icons, the licence, the guide and the drawn answer pictures (which
    # the page asks for only at the ratios they fit) are kept once the browser
    # asks for them.
    optional = [f for f in served if f in (MANIFEST_FILE, LICENCE_FILE, TEACHERS_FILE)
                or (f.startswith("pictures/") and f.endswith(".png"))]
    # Kept under the addresses the page asks for them by, so that one download serves both;
    # the module as the browser can take it, compressed where it can expand it.
    addresses = {MODULE_FILE: [compressed_address, module_address], FONT_FILE: font_address}
    required = ["./"] + [addresses.get(f, f) for f in served
                         if f not in optional and f != COMPRESSED_MODULE_FILE]
    digests = {pathlib.PurePosixPath(f).name: short_digest(f) for f in served}
    sw = (page / "sw.js").read_text(encoding="utf-8")
    sw = (sw.replace("__VERSION__", digest.hexdigest()[:16])
          .replace("__REQUIRED__", json.dumps(required)).replace("__OPTIONAL__", json.dumps(optional))
          .replace("__DIGESTS__", json.dumps(digests)).replace("__PAGE__", short_digest("index.html")))
    (site / "sw.js").write_text(minified(a.minifier[0], a.minifier[1], [sw])[0] + "\n", encoding="utf-8")

    # The one-file page: the module with its WebAssembly inside, the font and the drawn pictures as data,
    # the banners as the site's page carries them.
    single_style = style.replace(f'url("{FONT_FILE}")', 'url("' + data_url(site / FONT_FILE, "font/woff2") + '")')
    pictures = {pathlib.Path(pic).stem: data_url(site / "pictures" / pathlib.Path(pic).name, "image/png")
                for pic in a.pictures if pic not in vectors and not pathlib.Path(pic).stem.startswith("icon-")}
    single_module = pathlib.Path(a.single_module).read_text(encoding="utf-8")

    single_html = (html
                   .replace("<!--manifest-->", '<link rel="icon" href="' + pictures["icon"] + '">')
                   .replace("<!--style-->", "<style>\n" + single_style + "</style>")
                   .replace("<!--early-->", script(single_early))
                   .replace("<!--scripts-->", "\n".join([
                       description(form), carried,
                       script("window.RAVELTO_PICTURES = " + json.dumps(pictures) + ";"),
                       script(single_module), script(app)])))
    single_html, _ = with_policy(single_html, single=True)
    pathlib.Path(a.single).write_text(single_html, encoding="utf-8")


if __name__ == "__main__":
    main()
