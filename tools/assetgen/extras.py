"""The font with its licence, the house advertisement's text and the sparkle particle."""

import os
import shutil

from .common import FONT_FILE, SRC, out_path, render_svg
from .style import sparkle, svg_doc

FONT_LICENCE = "/usr/share/doc/fonts-mplus/copyright"


def font():
    shutil.copyfile(FONT_FILE, out_path("fonts/logotypejp_mp_b_1.1.ttf"))
    shutil.copyfile(FONT_LICENCE, out_path("fonts/logotypejp_mp_b_1.1.LICENSE.txt"))


def house_ad():
    shutil.copyfile(os.path.join(SRC, "ui", "housead.json"), out_path("image/housead/housead.json"))


# Emitter settings of the sparkle that bursts from the clear stamp: about 0.8 s of pink and gold
# stars thrown outwards in every direction, slowing under a light downward pull.
SPARKLE = [
    ("maxParticles", 90), ("duration", 0.25), ("emissionRate", 360),
    ("particleLifespan", 0.6), ("particleLifespanVariance", 0.2),
    ("angle", 90), ("angleVariance", 180), ("speed", 380), ("speedVariance", 140),
    ("gravityx", 0), ("gravityy", -420),
    ("sourcePositionVariancex", 40), ("sourcePositionVariancey", 40),
    ("startParticleSize", 44), ("startParticleSizeVariance", 18),
    ("finishParticleSize", 8), ("finishParticleSizeVariance", 4),
    ("startColorRed", 1.0), ("startColorGreen", 0.72), ("startColorBlue", 0.82), ("startColorAlpha", 1.0),
    ("startColorVarianceRed", 0.0), ("startColorVarianceGreen", 0.25), ("startColorVarianceBlue", 0.18),
    ("startColorVarianceAlpha", 0.0),
    ("finishColorRed", 1.0), ("finishColorGreen", 0.86), ("finishColorBlue", 0.4), ("finishColorAlpha", 0.0),
    ("finishColorVarianceRed", 0.0), ("finishColorVarianceGreen", 0.1), ("finishColorVarianceBlue", 0.1),
    ("finishColorVarianceAlpha", 0.0),
    ("rotationStart", 0), ("rotationStartVariance", 180), ("rotationEnd", 180), ("rotationEndVariance", 180),
]


def particle():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key, value in SPARKLE:
        lines.append(f"    <key>{key}</key>")
        lines.append(f"    <real>{float(value):g}</real>")
    lines.append("    <key>textureFileName</key>")
    lines.append("    <string>seikai_texture.png</string>")
    lines += ["</dict>", "</plist>", ""]
    with open(out_path("particle/seikai_texture.plist"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    defs = ('<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.35" stop-color="#ffffff" stop-opacity="0.6"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    body = '<circle cx="32" cy="32" r="32" fill="url(#g)"/>' + sparkle(32, 32, 30, "#ffffff")
    render_svg(svg_doc(64, 64, body, defs), "particle/seikai_texture.png", 64, 64, palette=False)


def generate():
    font()
    house_ad()
    particle()
