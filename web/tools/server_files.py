"""The site's security policy and the files the common servers read from the
folder they serve: the Content-Security-Policy of a page (nothing but what it
needs, its inline blocks by their sha-256 hashes), web.config (IIS) and
.htaccess (Apache) with that policy, the types a server may not know and the
site's caching policy, and the guide for teachers with the same."""
import base64
import hashlib
import json
import pathlib
import re

TEACHERS_FILE = "teachers.html"  # the guide for teachers, titled 先生へ
# What a server that does not know them must be told: the types of those of the site's files.
TYPES = {ext: t["type"] for ext, t in json.loads((pathlib.Path(__file__).parent / "file-types.json")
                                                 .read_text(encoding="utf-8"))["types"].items()
         if t["unknownToServers"]}
# Read by the servers, never served.
SERVER_FILES = ("web.config", ".htaccess")
# Every file of the site, as the server files send it: asked again each time it
# is needed. The service worker keeps the copy for use without a network, so a
# next visit costs a few "not changed" answers at most, and a browser or a
# proxy never goes on handing out a file the teacher has since put right.
CACHE_CONTROL = "no-cache"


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
    return f"""<?xml version="1.0" encoding="utf-8"?>
<!-- Ravelto: how a Windows server (IIS) is to send this folder. Made by the
     build with the page; copy it with the other files, unchanged. -->
<configuration>
  <system.webServer>
    <staticContent>
{types}
      <!-- Every file asked again each time it is needed (answered "not changed" while it is not),
           so that a file put right is what browsers and proxies hand out next. -->
      <clientCache cacheControlMode="DisableCache" />
    </staticContent>
    <httpProtocol>
      <customHeaders>
{custom}
      </customHeaders>
    </httpProtocol>
  </system.webServer>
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
  # Every file asked again each time it is needed (answered "not changed" while it is not),
  # so that a file put right is what browsers and proxies hand out next.
  Header always set Cache-Control "{CACHE_CONTROL}"
</IfModule>
"""
