"""UI art: buttons from assets-src/ui/buttons.json, pictures from assets-src/ui/art/*.svg, and the
small parametric pieces (panels, rows, locks, stamp and arrow frames, marker, flash)."""

import json
import os

from . import style
from .common import SRC, render_svg, render_svg_jpeg
from .style import INK, ROSE, heart, sparkle, svg_doc, text

# Pictures drawn by hand: source file in assets-src/ui/art, output path, pixel size.
PICTURES = [
    ("title.svg", "image/top/title.png", 640, 1136),
    ("splash.svg", "image/top/splash.png", 480, 480),
    ("menu_bg.svg", "image/top/bg.png", 640, 1136),
    ("clear_bg.svg", "image/result/clear/clear_bg.png", 640, 1136),
    ("title_clear.svg", "image/result/clear/title_clear.png", 640, 160),
    ("clear_mikke.svg", "image/result/clear/clear_mikke.png", 500, 500),
    ("miss_bg.svg", "image/result/miss/miss_bg.png", 640, 1136),
    ("title_miss.svg", "image/result/miss/title_miss.png", 640, 140),
    ("icon_miss.svg", "image/result/miss/icon_miss.png", 720, 720),
    ("miss_title1.svg", "image/result/miss/miss_title1.png", 1200, 520),
    ("miss_title2.svg", "image/result/miss/miss_title2.png", 1200, 520),
    ("miss_title3.svg", "image/result/miss/miss_title3.png", 1200, 520),
    ("housead.svg", "image/housead/housead.png", 600, 400),
]

MARKER_SIZE = 56  # diameter of image/play/maru.png; answer rectangles are at least this + 16


def buttons():
    with open(os.path.join(SRC, "ui", "buttons.json"), encoding="utf-8") as f:
        table = json.load(f)["buttons"]
    for b in table:
        w, h = b["size"]
        states = [("", False)] if b.get("single") else [("_off", False), ("_on", True)]
        for suffix, pressed in states:
            svg = style.button(w, h, b["label"], b["scheme"], pressed, b.get("icon"))
            render_svg(svg, b["path"] + suffix + ".png", w, h)


def pictures():
    for src, out, w, h in PICTURES:
        with open(os.path.join(SRC, "ui", "art", src), encoding="utf-8") as f:
            render_svg(f.read(), out, w, h)
    with open(os.path.join(SRC, "ui", "art", "play_bg.svg"), encoding="utf-8") as f:
        render_svg_jpeg(f.read(), "image/play/bg.jpg", 640, 1136)


def header():
    body = (f'<rect width="640" height="100" fill="{INK}"/>'
            f'<rect y="92" width="640" height="8" fill="{ROSE}"/>'
            + "".join(heart(x, 46, 7, "#ff8fb1", 'opacity="0.35"') for x in (240, 262, 284)))
    render_svg(svg_doc(640, 100, body), "image/play/header_bg.png", 640, 100)


def panels():
    render_svg(style.panel(560, 400), "image/play/popup_bg.png", 560, 400)
    render_svg(style.panel(560, 520), "image/play/popup_big_bg.png", 560, 520)
    body = (f'<path d="M4 4 L556 4 L540 35 L556 66 L4 66 L20 35 Z" fill="{ROSE}" stroke="#ffffff" '
            f'stroke-width="4" stroke-linejoin="round"/>'
            + text(280, 35, "解説", 36, "#ffffff", "#c2285d", 6))
    render_svg(svg_doc(560, 70, body), "image/result/clear/kaisetsu.png", 560, 70)
    body = (f'<rect x="4" y="6" width="192" height="100" rx="22" fill="{INK}" opacity="0.4"/>'
            f'<rect x="2" y="2" width="192" height="100" rx="22" fill="#fff6f8" stroke="{ROSE}" '
            f'stroke-width="4"/>'
            f'<rect x="40" y="2" width="116" height="30" rx="10" fill="#c2285d"/>'
            + text(98, 17, "クリア", 20, "#ffffff"))
    render_svg(svg_doc(200, 110, body), "image/stage/number_bg.png", 200, 110)
    # Fully transparent, used for its size alone: no doubled copy.
    render_svg(svg_doc(640, 1136, ""), "image/play/alpha_bg.png", 640, 1136, doubled=False)
    # The prompt under each list: it slides in and out with its list.
    for name, prompt in (("prompt_stages", "ファイルをえらんでね"),
                         ("prompt_questions", "しつもんをえらんでね")):
        render_svg(svg_doc(400, 44, text(200, 22, prompt, 26, INK)), f"image/stage/{name}.png",
                   400, 44)


# A list row is a file folder: a tab at the top left joined to the body in one outline. The row's
# number label sits 15 units in from the top-left corner and is about 45 units tall, so the tab
# reaches from the top edge past the label's bottom and the body's top edge (22 units down)
# starts only right of the widest label ("QUESTION.00" is about 215 units wide).
ROW_OUTLINE = ("M4 20 Q4 4 20 4 L242 4 Q252 4 258 10 L268 20 Q270 22 274 22 L580 22 "
               "Q596 22 596 38 L596 110 Q596 126 580 126 L20 126 Q4 126 4 110 Z")


def rows():
    for name, paper, stripe in (("stage_open", "#fff6f8", ROSE),
                                ("stage_close", "#d9d5dc", "#9a94a0")):
        defs = f'<clipPath id="row"><path d="{ROW_OUTLINE}"/></clipPath>'
        body = (f'<path d="{ROW_OUTLINE}" transform="translate(3 3)" fill="{INK}" opacity="0.3"/>'
                f'<path d="{ROW_OUTLINE}" fill="{paper}"/>'
                f'<rect x="0" y="0" width="11" height="130" fill="{stripe}" clip-path="url(#row)"/>'
                f'<path d="{ROW_OUTLINE}" fill="none" stroke="{stripe}" stroke-width="4" '
                f'stroke-linejoin="round"/>')
        render_svg(svg_doc(600, 130, body, defs), f"image/stage/{name}.png", 600, 130)
    shackle_closed = 'M18 38 L18 24 Q18 8 32 8 Q46 8 46 24 L46 38'
    shackle_open = 'M18 38 L18 24 Q18 8 32 8 Q46 8 46 24 L46 28'
    for name, shackle, fill, lift in (("lock_close", shackle_closed, "#8a8296", 0),
                                      ("lock_open", shackle_open, "#ffb43a", -8)):
        body = (f'<g transform="translate(0 {lift + 8})">'
                f'<path d="{shackle}" fill="none" stroke="{INK}" stroke-width="8" '
                f'stroke-linecap="round"/></g>'
                f'<rect x="6" y="38" width="52" height="38" rx="9" fill="{fill}" stroke="{INK}" '
                f'stroke-width="4"/>'
                f'<circle cx="32" cy="53" r="5" fill="{INK}"/><rect x="29.5" y="55" width="5" '
                f'height="11" rx="2" fill="{INK}"/>')
        render_svg(svg_doc(64, 80, body), f"image/stage/{name}.png", 64, 80)


def stamp(scale, opacity):
    """The red 'done' stamp of a cleared row at the given scale and opacity (110 x 110)."""
    if scale == 0:
        return svg_doc(110, 110, "")
    body = (f'<g opacity="{opacity}" transform="translate(55 55) scale({scale}) rotate(-14)">'
            f'<circle r="46" fill="#ffffff" opacity="0.6"/>'
            f'<circle r="44" fill="none" stroke="#c8103f" stroke-width="7"/>'
            f'<circle r="35" fill="none" stroke="#c8103f" stroke-width="2.5"/>'
            + text(0, 0, "済", 44, "#c8103f") + '</g>')
    return svg_doc(110, 110, body)


def frames():
    # The stamp falls onto the row: nothing, large and faint, closer, squashed on impact, at rest.
    for i, (scale, opacity) in enumerate(((0, 0), (1.17, 0.3), (1.08, 0.6), (0.92, 1.0),
                                          (1.0, 1.0))):
        svg = stamp(scale, opacity)
        render_svg(svg, f"image/stage/sumi_{i:02d}.png", 110, 110)
    # A heart pointer on the start button that beats: still image, then four frames of a beat.
    for i, (scale, glow) in enumerate(((0.8, 0), (0.78, 0), (0.92, 0.3), (1.08, 0.6), (0.92, 0.3)),
                                      start=1):
        body = ((f'<circle cx="28" cy="28" r="26" fill="#ffffff" opacity="{glow * 0.5}"/>' if glow
                 else "")
                + heart(28, 30, 15 * scale, "#ffffff")
                + heart(28, 30, 11 * scale, "#ff4f86"))
        render_svg(svg_doc(56, 56, body), f"image/top/arrow_{i:02d}.png", 56, 56)


def marker_and_flash():
    r = MARKER_SIZE / 2
    body = (f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="#ff4f86" fill-opacity="0.18" '
            f'stroke="#ffffff" stroke-width="8"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="none" stroke="#e8204f" stroke-width="4.5"/>'
            f'<circle cx="{r}" cy="{r}" r="3.5" fill="#e8204f"/>')
    render_svg(svg_doc(MARKER_SIZE, MARKER_SIZE, body), "image/play/maru.png", MARKER_SIZE,
               MARKER_SIZE)
    defs = ('<radialGradient id="f" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.45" stop-color="#fff2a8" stop-opacity="0.7"/>'
            '<stop offset="1" stop-color="#ffd166" stop-opacity="0"/></radialGradient>')
    body = ('<circle cx="60" cy="60" r="60" fill="url(#f)"/>' + sparkle(60, 60, 52, "#ffffff",
                                                                          'opacity="0.9"'))
    render_svg(svg_doc(120, 120, body, defs), "image/play/flush.png", 120, 120)


def generate():
    buttons()
    pictures()
    header()
    panels()
    rows()
    frames()
    marker_and_flash()
