"""The site's manifest (files.json in the folder): each of its files with its
digest, its size and what it is for, and what the page cannot run without.
The service worker's lists are made from it here; the tests, the benchmark
and a school's IT person (checking a copy of the folder) read it."""
import hashlib
import json
import pathlib

MANIFEST_NAME = "files.json"

# What each file is for, as the manifest says it.
USES = {
    "needed": "the page cannot run without it: kept by the service worker at once, or nothing is",
    "asked": "kept by the service worker once the browser asks for it",
    "worker": "the service worker itself",
    "server": "read by a server from the folder, never sent to a browser",
    "offline": "the one-file page, opened from a drive without a server; never asked for by the page",
}


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def manifest(site, use_of, needs, addresses):
    """The manifest of every file in `site`: `use_of(file)` is its use (one of
    USES), `needs` lists what the page needs, each a list of the files that
    can stand for it, the first where the browser can take it, and
    `addresses` the address the page asks for a file by, where that is not
    its name."""
    files = sorted(f.relative_to(site).as_posix() for f in site.rglob("*")
                   if f.is_file() and f.name != MANIFEST_NAME)
    unknown = [f for f in files if use_of(f) not in USES]
    if unknown:
        raise SystemExit(f"build_site: no use given for {unknown}")
    version = hashlib.sha256()
    for f in files:
        version.update(f.encode() + b"\0" + (site / f).read_bytes())
    return {
        "about": "The files of this folder, each with its sha-256 digest, its size in bytes and what it is for; "
                 "`needs` lists what the page cannot run without, each by the files that can stand for it, "
                 "the first where the browser can take it; `address` is what the page asks for a file by.",
        "uses": USES,
        "version": version.hexdigest()[:16],
        "needs": needs,
        "files": {f: entry(site, f, use_of(f), addresses.get(f)) for f in files},
    }


def entry(site, f, use, address=None):
    """A file's line in the manifest."""
    out = {"sha256": sha256(site / f), "bytes": (site / f).stat().st_size, "use": use}
    return {**out, "address": address} if address else out


def write(site, data):
    (site / MANIFEST_NAME).write_text(json.dumps(data, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def worker_lists(data):
    """What the service worker keeps, from the manifest: its version, what it
    keeps at once (a pair of addresses where the browser picks one), what
    once asked for, and the digest of each file it may keep, by name (the first
    16 hex digits), the page's under the folder's own address."""
    short = {f: entry["sha256"][:16] for f, entry in data["files"].items()}
    address = {f: entry.get("address", f) for f, entry in data["files"].items()}
    required = [[address[f] for f in need] for need in data["needs"]]
    return {
        "__VERSION__": data["version"],
        "__REQUIRED__": json.dumps([r[0] if len(r) == 1 else r for r in required]),
        "__OPTIONAL__": json.dumps([f for f, e in data["files"].items() if e["use"] == "asked"]),
        "__DIGESTS__": json.dumps({pathlib.PurePosixPath(f).name: short[f] for f, e in data["files"].items()
                                   if e["use"] in ("needed", "asked") and f != "index.html"}),
        "__PAGE__": short["index.html"],
    }
