"""Stage illustrations, answer close-ups, the catalogue Stage.json and the contact sheet.

Each stage has two sources in assets-src/stages/: stageNN.svg, the 640 x 800 illustration, in
which every piece of evidence is drawn inside a nested <svg id="qN" x y width height> viewport
(the viewport clips the drawing, and it is question N's answer rectangle), and stageNN.json with
the stage's and questions' texts. The rectangle is therefore written once, in the SVG. Elements
of class "setting" are the room and its furniture; every other element is an object a player may
tap, and velvane-catalogue check --art measures that no tap on one counts for another question."""

import base64
import glob
import json
import os
import re
import xml.etree.ElementTree as ET

from .common import FONT_FAMILY, OUT, SRC, esc, out_path, render_svg
from .ui import MARKER_SIZE

SVG_NS = "{http://www.w3.org/2000/svg}"
WIDTH, HEIGHT = 640, 800
# The explanation popup hangs the close-up from 300 units above its panel's bottom edge; 250 high
# leaves it clear of the panel's inner border, which runs about 20 units in.
CLOSEUP_W, CLOSEUP_H = 480, 250
ROOT_TAG = re.compile(r"<svg\b[^>]*>")


def load_stage(number):
    base = os.path.join(SRC, "stages", f"stage{number:02d}")
    with open(base + ".svg", encoding="utf-8") as f:
        svg = f.read()
    with open(base + ".json", encoding="utf-8") as f:
        texts = json.load(f)
    rects = {}
    for el in ET.fromstring(svg).iter(SVG_NS + "svg"):
        m = re.fullmatch(r"q(\d+)", el.get("id", ""))
        if m:
            rects[int(m.group(1))] = tuple(float(el.get(k)) for k in ("x", "y", "width", "height"))
    ids = [q["sectionId"] for q in texts["section"]]
    if sorted(rects) != ids:
        raise SystemExit(f"stage{number:02d}: evidence viewports {sorted(rects)} != questions {ids}")
    check_rects(number, rects)
    return svg, texts, rects


def check_rects(number, rects):
    """Refuses rectangles a player could not answer fairly: outside the picture, too small for
    the marker plus 16 units of play, or sharing with another question's rectangle a spot where
    the marker counts (its centre at least half a marker inside every edge)."""
    least = MARKER_SIZE + 16
    inset = MARKER_SIZE / 2
    for sid, (x, y, w, h) in rects.items():
        if x < 0 or y < 0 or x + w > WIDTH or y + h > HEIGHT or w < least or h < least:
            raise SystemExit(f"stage{number:02d} q{sid}: rectangle {x, y, w, h} breaks the rules")
        for other, (x2, y2, w2, h2) in rects.items():
            if (other > sid and x + inset < x2 + w2 - inset and x2 + inset < x + w - inset
                    and y + inset < y2 + h2 - inset and y2 + inset < y + h - inset):
                raise SystemExit(f"stage{number:02d}: a tap counts for both q{sid} and q{other}")


def stage_numbers():
    files = glob.glob(os.path.join(SRC, "stages", "stage[0-9][0-9].svg"))
    return sorted(int(os.path.basename(f)[5:7]) for f in files)


def with_view(svg, x, y, w, h, out_w, out_h, overlay=""):
    """The same drawing seen through another view box, with extra SVG drawn on top."""
    root = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{out_w}" height="{out_h}" '
            f'viewBox="{x:g} {y:g} {w:g} {h:g}">')
    body = ROOT_TAG.sub(root, svg, count=1)
    return body[:body.rindex("</svg>")] + overlay + "</svg>"


def closeup_box(rect):
    """Crop of the illustration around an answer rectangle, in the close-up's aspect ratio, with a
    margin around the evidence, magnified at most 2.4 times, kept inside the illustration."""
    x, y, w, h = rect
    aspect = CLOSEUP_W / CLOSEUP_H
    cw = max(w * 1.5, h * 1.5 * aspect, CLOSEUP_W / 2.4)
    ch = cw / aspect
    cx = min(max(x + w / 2, cw / 2), WIDTH - cw / 2)
    cy = min(max(y + h / 2, ch / 2), HEIGHT - ch / 2)
    return cx - cw / 2, cy - ch / 2, cw, ch


def highlight(rect):
    x, y, w, h = rect
    return (f'<rect x="{x - 4:g}" y="{y - 4:g}" width="{w + 8:g}" height="{h + 8:g}" rx="14" '
            f'fill="none" stroke="#ffffff" stroke-width="9"/>'
            f'<rect x="{x - 4:g}" y="{y - 4:g}" width="{w + 8:g}" height="{h + 8:g}" rx="14" '
            f'fill="none" stroke="#e8204f" stroke-width="5" stroke-dasharray="14 8"/>')


def illust_name(number):
    return f"stage{number:02d}.png"


def answer_name(number, section):
    return f"answer{number:02d}_{section:02d}.png"


def generate():
    catalogue = []
    for number in stage_numbers():
        svg, texts, rects = load_stage(number)
        render_svg(svg, "image/illust/" + illust_name(number), WIDTH, HEIGHT)
        sections = []
        for q in texts["section"]:
            sid = q["sectionId"]
            rect = rects[sid]
            box = closeup_box(rect)
            render_svg(with_view(svg, *box, CLOSEUP_W, CLOSEUP_H, highlight(rect)),
                       "image/answer/" + answer_name(number, sid), CLOSEUP_W, CLOSEUP_H)
            x, y, w, h = rect
            sections.append({
                "sectionId": sid, "sectionName": q["sectionName"], "question": q["question"],
                "answer": q["answer"], "answer_image": answer_name(number, sid), "hint": q["hint"],
                "answer_x": x + w / 2, "answer_y": y + h / 2, "answer_w": w, "answer_h": h})
        catalogue.append({"stageId": number, "stageName": texts["stageName"],
                          "illust": illust_name(number), "section": sections})
    with open(out_path("data/Stage.json"), "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False, indent=1)
        f.write("\n")


def data_uri(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def contact_sheet(out):
    """One cell per question: the shipped illustration, its answer rectangle, and the marker
    drawn at the rectangle's centre at its true size, with the question text below."""
    with open(os.path.join(OUT, "data", "Stage.json"), encoding="utf-8") as f:
        catalogue = json.load(f)
    marker = data_uri(os.path.join(OUT, "image", "play", "maru.png"))
    scale, cols = 0.5, 6
    cell_w, cell_h = WIDTH * scale + 20, HEIGHT * scale + 70
    rows = len(catalogue)
    parts = [f'<rect width="{cell_w * cols + 20}" height="{cell_h * rows + 20}" fill="#ffffff"/>']
    for r, stage in enumerate(catalogue):
        illust = data_uri(os.path.join(OUT, "image", "illust", stage["illust"]))
        for c, q in enumerate(stage["section"]):
            ox, oy = 20 + c * cell_w, 20 + r * cell_h
            w, h = q["answer_w"], q["answer_h"]
            x, y = q["answer_x"] - w / 2, q["answer_y"] - h / 2
            title = esc(f"{stage['stageId']}-{q['sectionId']} {q['sectionName']}")
            question = esc(q["question"][:30])
            mx, my = q["answer_x"] - MARKER_SIZE / 2, q["answer_y"] - MARKER_SIZE / 2
            parts.append(
                f'<g transform="translate({ox} {oy})">'
                f'<text x="0" y="14" font-family="{FONT_FAMILY}" font-weight="bold" '
                f'font-size="14">{title}</text>'
                f'<g transform="translate(0 22) scale({scale})">'
                f'<image href="{illust}" width="{WIDTH}" height="{HEIGHT}"/>'
                f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#00ff00" fill-opacity="0.15" '
                f'stroke="#00c000" stroke-width="4"/>'
                f'<image href="{marker}" x="{mx}" y="{my}" width="{MARKER_SIZE}" '
                f'height="{MARKER_SIZE}"/></g>'
                f'<text x="0" y="{HEIGHT * scale + 40}" font-family="{FONT_FAMILY}" '
                f'font-size="11">{question}</text></g>')
    width, height = int(cell_w * cols + 20), int(cell_h * rows + 20)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">'
           + "".join(parts) + "</svg>")
    render_svg(svg, os.path.relpath(out, OUT), width, height, doubled=False)
