"""Paths, external tools and PNG helpers shared by every asset generator."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC = os.path.join(ROOT, "assets-src")
OUT = os.path.join(ROOT, "assets")

# Debian package that provides each command the generators run.
TOOLS = {
    "rsvg-convert": "librsvg2-bin",
    "sox": "sox",
    "lame": "lame",
    "pngquant": "pngquant",
    "optipng": "optipng",
    "cjpeg": "libjpeg-turbo-progs",
}
FONT_PACKAGE = "fonts-mplus"
FONT_FILE = "/usr/share/fonts/opentype/mplus/Mplus1-Bold.otf"

# The font every text of the art is set in: the game's own font, seen through fontconfig.
FONT_FAMILY = "'M PLUS 1'"


def ensure_tools():
    """Installs the Debian packages of missing commands (and the font), using sudo when not root."""
    missing = sorted({pkg for cmd, pkg in TOOLS.items() if shutil.which(cmd) is None})
    if not os.path.exists(FONT_FILE):
        missing.append(FONT_PACKAGE)
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    print("make-assets: installing " + " ".join(missing), file=sys.stderr)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + missing,
                   check=True, env=env)


def out_path(rel):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def run(args):
    subprocess.run(args, check=True)


def optimise_png(path, palette=True):
    """Shrinks a PNG in place: palette quantisation (when it keeps the look) and deflate -o2."""
    if palette:
        tmp = path + ".q.png"
        res = subprocess.run(["pngquant", "--force", "--skip-if-larger", "--strip", "--speed", "1",
                              "--quality", "75-100", "--output", tmp, path])
        if res.returncode == 0 and os.path.exists(tmp):
            os.replace(tmp, path)
        elif os.path.exists(tmp):
            os.remove(tmp)
    run(["optipng", "-quiet", "-o2", "-strip", "all", path])


# The doubled set: every image of the art again at twice its pixel size, at
# assets/2x/<the same path>, for screens of 1.5 frame pixels per design unit and more (the
# engine picks it; an image missing there is drawn from the single set).
DOUBLED = "2x"


def render_svg(svg_text, rel, width, height, palette=True, doubled=True):
    """Renders SVG text to assets/<rel> as a PNG of exactly width x height pixels, and (unless
    `doubled` is false) to assets/2x/<rel> at twice that size."""
    path = _render_png(svg_text, rel, width, height, palette)
    if doubled:
        _render_png(svg_text, DOUBLED + "/" + rel, 2 * width, 2 * height, palette)
    return path


def _render_png(svg_text, rel, width, height, palette):
    path = out_path(rel)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        tmp_svg = f.name
    try:
        run(["rsvg-convert", "--width", str(width), "--height", str(height), "--format", "png",
             "--output", path, tmp_svg])
    finally:
        os.remove(tmp_svg)
    optimise_png(path, palette)
    w, h = png_size(path)
    if (w, h) != (width, height):
        raise SystemExit(f"{rel}: rendered {w}x{h}, wanted {width}x{height}")
    return path


def render_svg_jpeg(svg_text, rel, width, height, quality=88):
    """Renders SVG text to assets/<rel> as a JPEG (opaque images only), and to assets/2x/<rel>
    at twice the size."""
    _render_jpeg(svg_text, rel, width, height, quality)
    _render_jpeg(svg_text, DOUBLED + "/" + rel, 2 * width, 2 * height, quality)


def _render_jpeg(svg_text, rel, width, height, quality):
    tmp_png = out_path(rel) + ".tmp.png"
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg_text)
        tmp_svg = f.name
    try:
        run(["rsvg-convert", "--width", str(width), "--height", str(height), "--background-color",
             "white", "--output", tmp_png, tmp_svg])
        w, h, rgba = decode_png(tmp_png)
        ppm = tmp_png + ".ppm"
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w, h))
            f.write(bytes(b for i, b in enumerate(rgba) if i % 4 != 3))
        run(["cjpeg", "-quality", str(quality), "-optimize", "-outfile", out_path(rel), ppm])
        os.remove(ppm)
    finally:
        os.remove(tmp_svg)
        if os.path.exists(tmp_png):
            os.remove(tmp_png)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def decode_png(path):
    """Decodes a non-interlaced 8-bit RGB or RGBA PNG into (width, height, RGBA bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6) or body[12] != 0:
                raise ValueError(path + ": only 8-bit RGB(A) non-interlaced PNGs are read")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        prev = line
        if bpp == 4:
            out += line
        else:
            for x in range(width):
                out += line[x * 3:x * 3 + 3] + b"\xff"
    return width, height, bytes(out)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
