"""What the site's text files lose on the way to the browser, the same
content in fewer bytes: the scripts minified (by terser, web/tools/minify.mjs),
the style without its comments and indents, the manifest without its spaces,
and the banners' vector pictures (their lettering drawn with the page's font,
lettering.py) with their paths written short, as one <template> the page
carries."""
import json
import re
import subprocess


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
    pictures (`pictures`, their texts by name), each marked with its name, its
    paths written short, on one line, its ids made its own (the page holds them
    all in one document)."""
    out = []
    for name, text in pictures.items():
        svg = short_svg(text)
        svg = re.sub(r"<\?xml[^>]*>|<!--.*?-->", "", svg, flags=re.S).strip()
        svg = svg.replace(' id="', f' id="{name}-').replace(' href="#', f' href="#{name}-')
        svg = re.sub(r">\s+<", "><", svg).replace("<svg ", f'<svg data-picture="{name}" ', 1)
        out.append(svg)
    return '<template id="banners">' + "".join(out) + "</template>"


def compact_json(text):
    """A JSON file (the web app's manifest) as it travels: the same data with
    no space between its tokens."""
    return json.dumps(json.loads(text), ensure_ascii=False, separators=(",", ":")) + "\n"


CSS_TOKEN = re.compile(r'("(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\')|/\*.*?\*/', re.S)


def compact_css(text):
    """The page's style as it travels: without its comments (strings kept as
    written), each line without its indent, no empty lines. A server that
    compresses nothing sends every byte of it with the page."""
    text = CSS_TOKEN.sub(lambda m: m.group(1) or "", text)
    return "".join(line.strip() + "\n" for line in text.splitlines() if line.strip())


def without_font_face(style):
    """The compacted style without its @font-face rule, for a page that loads its font itself."""
    out, count = re.subn(r"@font-face \{[^}]*\}\n", "", style)
    if count != 1:
        raise SystemExit("build_site: the style should hold one @font-face rule")
    return out
