"""The one visual style of the game's art: palette, pill buttons, panels and text."""

import json
import os

from .common import FONT_FAMILY, SRC, esc

# name: {top, bottom of the face's gradient, shade (shadow and label outline), label colour},
# shared with the content tests that check the labels' contrast.
with open(os.path.join(SRC, "ui", "buttons.json"), encoding="utf-8") as _f:
    SCHEMES = {k: v for k, v in json.load(_f)["schemes"].items() if k != "comment"}
INK = "#3a2140"      # dark plum for outlines and dark text
CREAM = "#fff6f8"    # panel paper
ROSE = "#ff5c8f"


def svg_doc(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">'
            f'<defs>{defs}</defs>{body}</svg>')


def text(x, y, label, size, fill="#ffffff", outline=None, outline_width=0, anchor="middle",
         weight="bold", extra=""):
    """A line of text whose visual centre sits at (x, y)."""
    stroke = (f' stroke="{outline}" stroke-width="{outline_width}" stroke-linejoin="round" '
              f'paint-order="stroke"') if outline else ""
    return (f'<text x="{x}" y="{y + size * 0.36:.1f}" font-family="{FONT_FAMILY}" '
            f'font-weight="{weight}" font-size="{size}" text-anchor="{anchor}" fill="{fill}"'
            f'{stroke} {extra}>{esc(label)}</text>')


def label_size(label, width, height):
    """Largest font size (design units) at which the label fits a space of width x height."""
    units = sum(0.62 if ord(c) < 0x2000 else 1.0 for c in label)
    return min(height * 0.44, width / max(units, 1.0))


def icon(kind, x, y, size, colour):
    """A small white glyph drawn left of a button's label: a music note or a star."""
    if kind == "note":
        return (f'<g transform="translate({x:.1f} {y:.1f}) scale({size / 40:.3f})" fill="{colour}">'
                f'<ellipse cx="-8" cy="12" rx="9" ry="7"/><ellipse cx="12" cy="8" rx="9" ry="7"/>'
                f'<path d="M-1 12 L-1 -16 L21 -20 L21 8 L17 8 L17 -13 L3 -10 L3 12 Z"/></g>')
    if kind == "star":
        return sparkle(x, y, size * 0.55, colour)
    return ""


def button(width, height, label, scheme, pressed, icon_kind=None):
    """A pill button with a drop shadow; pressed art sinks onto its shadow and darkens. An icon,
    when given, stands at the left end of the face and the label moves to its right."""
    colours = SCHEMES[scheme]
    top, bottom, shade = colours["top"], colours["bottom"], colours["shade"]
    depth = max(4, round(height * 0.08))
    sink = depth - 2 if pressed else 0
    face_h = height - depth
    r = face_h / 2
    gid = f"g{scheme}{int(pressed)}"
    defs = (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')
    body = [f'<rect x="2" y="{depth}" width="{width - 4}" height="{face_h - 2}" rx="{r - 1}" '
            f'fill="{shade}"/>',
            f'<g transform="translate(0 {sink})">',
            f'<rect x="2" y="2" width="{width - 4}" height="{face_h - 4}" rx="{r - 2}" '
            f'fill="url(#{gid})" stroke="#ffffff" stroke-width="4"/>',
            f'<rect x="{r * 0.6:.1f}" y="7" width="{width - r * 1.2:.1f}" height="{face_h * 0.3:.1f}" '
            f'rx="{face_h * 0.15:.1f}" fill="#ffffff" opacity="{0.18 if pressed else 0.32}"/>']
    if pressed:
        body.append(f'<rect x="2" y="2" width="{width - 4}" height="{face_h - 4}" rx="{r - 2}" '
                    f'fill="#000000" opacity="0.12"/>')
    left, right = 22, width - 22
    if icon_kind:
        body.append(icon(icon_kind, face_h * 0.5, face_h / 2, face_h * 0.46, "#ffffff"))
        left = face_h * 0.85
    label_x, label_w = (left + right) / 2, right - left
    size = label_size(label, label_w, face_h)
    # The outline is at least 4 wide (2 outside the glyphs): the label is read against it.
    body.append(text(label_x, face_h / 2, label, round(size), colours["label"], shade,
                     max(4, size * 0.16)))
    body.append("</g>")
    return svg_doc(width, height, "".join(body), defs)


def panel(width, height, title=None):
    """Dark plum card with a pink frame and a dotted lining, used by every popup (texts are white)."""
    body = [f'<rect x="6" y="10" width="{width - 12}" height="{height - 14}" rx="34" fill="{INK}" '
            f'opacity="0.35"/>',
            f'<rect x="4" y="4" width="{width - 8}" height="{height - 12}" rx="32" fill="{ROSE}"/>',
            f'<rect x="14" y="14" width="{width - 28}" height="{height - 32}" rx="24" '
            f'fill="#3b2347"/>',
            f'<rect x="24" y="24" width="{width - 48}" height="{height - 52}" rx="18" fill="none" '
            f'stroke="#ff9fc0" stroke-width="2" stroke-dasharray="2 9" stroke-linecap="round"/>']
    for cx in (44, width - 44):
        body.append(heart(cx, 44, 9, "#ff8fb1"))
    if title:
        body.append(text(width / 2, 60, title, 30, "#ffffff"))
    return svg_doc(width, height, "".join(body))


def heart(cx, cy, r, fill, extra=""):
    """A heart of half-width r centred on (cx, cy)."""
    return (f'<path d="M{cx} {cy + r * 0.95} C{cx - r * 1.9} {cy - r * 0.2} {cx - r * 0.9} '
            f'{cy - r * 1.45} {cx} {cy - r * 0.45} C{cx + r * 0.9} {cy - r * 1.45} {cx + r * 1.9} '
            f'{cy - r * 0.2} {cx} {cy + r * 0.95} Z" fill="{fill}" {extra}/>')


def sparkle(cx, cy, r, fill="#ffffff", extra=""):
    """A four-pointed star of radius r."""
    k = r * 0.22
    return (f'<path d="M{cx} {cy - r} Q{cx + k} {cy - k} {cx + r} {cy} Q{cx + k} {cy + k} {cx} '
            f'{cy + r} Q{cx - k} {cy + k} {cx - r} {cy} Q{cx - k} {cy - k} {cx} {cy - r} Z" '
            f'fill="{fill}" {extra}/>')
