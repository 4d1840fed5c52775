#!/usr/bin/env python3
"""Writes the game page from what the compiler built: the files a browser downloads, named by
their content's hash (so a server may let browsers keep them for good), index.html naming them
with their sizes, the service worker listing them, the web app manifest and its icons, and a
gzip copy (and a brotli copy, where Python or the brotli command can make one) of every file
that shrinks by it.

usage: finish_page.py BUILT_DIR WEB_DIR OUT_DIR
BUILT_DIR holds index.js, index.wasm and index.data; WEB_DIR the page's sources (index.html,
sw.js, manifest.webmanifest). OUT_DIR is emptied first.
"""
import gzip
import hashlib
import json
import math
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

try:
    import brotli
except ImportError:
    brotli = None


def brotli_copy(body):
    """The brotli copy of `body`, by Python's module or else the brotli command; None without both."""
    if brotli:
        return brotli.compress(body, quality=11)
    tool = shutil.which("brotli")
    if not tool:
        return None
    return subprocess.run([tool, "-c", "-q", "11"], input=body, capture_output=True, check=True).stdout

BUILT = ("js", "wasm", "data")
ICONS = (192, 512)
COMPRESSED = (".js", ".wasm", ".data", ".html", ".webmanifest")


def png(size, pixel):
    """A square RGBA PNG of `size`, `pixel(x, y)` giving each pixel's (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(size)) for y in range(size))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def icon(size):
    """The game's icon: an amber keyhole on the loader's dark blue, filling the square (the
    keyhole stays inside the middle 60%, as a launcher's mask may cut the rest)."""
    ground, key = (22, 30, 40), (232, 169, 58)

    def inside(u, v):  # u, v in 0..1
        if math.hypot(u - 0.5, v - 0.40) < 0.14:
            return True
        half = 0.05 + (v - 0.40) * 0.18
        return 0.40 <= v <= 0.72 and abs(u - 0.5) < half

    def pixel(x, y):
        hits = sum(inside((x + dx) / size, (y + dy) / size) for dx in (0.25, 0.75) for dy in (0.25, 0.75))
        return tuple(round(g + (k - g) * hits / 4) for g, k in zip(ground, key)) + (255,)

    return png(size, pixel)


def main():
    built, web, out = (Path(a) for a in sys.argv[1:4])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    files, sizes = {}, {}
    for kind in BUILT:
        body = (built / f"index.{kind}").read_bytes()
        name = f"index.{hashlib.sha256(body).hexdigest()[:12]}.{kind}"
        (out / name).write_bytes(body)
        files[kind], sizes[kind] = name, len(body)
    for size in ICONS:
        (out / f"icon-{size}.png").write_bytes(icon(size))
    shutil.copy(web / "manifest.webmanifest", out / "manifest.webmanifest")

    page = (web / "index.html").read_text()
    page = page.replace("{{{ FILES }}}", json.dumps({**files, "bytes": sizes}))
    page = page.replace("{{{ JS }}}", files["js"])
    (out / "index.html").write_text(page)

    kept = ["./", "manifest.webmanifest"] + [f"icon-{s}.png" for s in ICONS] + [files[k] for k in BUILT]
    build = hashlib.sha256("".join(files.values()).encode() + page.encode()).hexdigest()[:12]
    worker = (web / "sw.js").read_text().replace("{{{ BUILD }}}", build)
    (out / "sw.js").write_text(worker.replace("{{{ FILES }}}", json.dumps(kept)))

    for path in sorted(out.iterdir()):
        if path.suffix not in COMPRESSED:
            continue
        body = path.read_bytes()
        copies = [(".gz", gzip.compress(body, 9, mtime=0))]
        smaller = brotli_copy(body)
        if smaller is not None:
            copies.append((".br", smaller))
        for suffix, smaller in copies:
            if len(smaller) < len(body):
                path.with_name(path.name + suffix).write_bytes(smaller)


if __name__ == "__main__":
    main()
