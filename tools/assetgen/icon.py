"""The desktop icon (256 x 256): the game's answer marker landing on a heart, on the pink of its
buttons. The window shows it, and the installed game names it in its .desktop file."""

from .common import render_svg
from .style import SCHEMES, heart, sparkle, svg_doc

SIZE = 256
OUT = "icon/velvane.png"


def generate():
    top, bottom, shade = SCHEMES["pink"]
    defs = (f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
            f'stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
    body = (
        # The tile, with a darker rim below like the buttons' shadow.
        f'<rect x="12" y="18" width="232" height="232" rx="52" fill="{shade}"/>'
        f'<rect x="12" y="8" width="232" height="232" rx="52" fill="url(#bg)"/>'
        + heart(128, 132, 52, "#ffffff")
        # The marker: white halo, red ring and centre dot, as image/play/maru.png draws them.
        + '<circle cx="150" cy="112" r="58" fill="#ff4f86" fill-opacity="0.18" stroke="#ffffff" '
          'stroke-width="16"/>'
        + '<circle cx="150" cy="112" r="58" fill="none" stroke="#e8204f" stroke-width="8"/>'
        + '<circle cx="150" cy="112" r="7" fill="#e8204f"/>'
        + sparkle(62, 58, 24, "#ffffff") + sparkle(206, 200, 14, "#fff2a8"))
    render_svg(svg_doc(SIZE, SIZE, body, defs), OUT, SIZE, SIZE, palette=False, doubled=False)
