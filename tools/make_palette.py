#!/usr/bin/env python3
"""Generates data/QUAKE2.PAL, Velmora's default 256-colour palette.

The palette is sixteen ramps of sixteen colours, each running from near black to a light
tint of its hue, the way palettised game art is usually organised: shading and tinting stay
within a ramp, and the lighting table finds good matches at every brightness. The last ramp
holds bright accent colours for overlays (grid, ticks, selections).

Usage: make_palette.py [OUT.PAL]   (default: data/QUAKE2.PAL beside this script's folder)
"""

import colorsys
import os
import sys

# (hue in degrees, saturation 0..1) per ramp; None means grey.
RAMPS = [
    None,          #   0- 15 greys
    (30, 0.45),    #  16- 31 warm brown
    (210, 0.25),   #  32- 47 slate blue-grey
    (95, 0.45),    #  48- 63 olive green
    (15, 0.70),    #  64- 79 rust red
    (40, 0.65),    #  80- 95 ochre
    (55, 0.80),    #  96-111 yellow
    (330, 0.40),   # 112-127 mauve
    (25, 0.35),    # 128-143 skin
    (180, 0.45),   # 144-159 teal
    (230, 0.60),   # 160-175 blue
    (275, 0.50),   # 176-191 violet
    (120, 0.60),   # 192-207 green
    (0, 0.85),     # 208-223 red
    (200, 0.85),   # 224-239 bright blue
]

# The accent ramp: saturated colours, then a few light ones.
ACCENTS = [
    (255, 64, 64), (255, 128, 0), (255, 200, 0), (255, 255, 64),
    (128, 255, 0), (0, 255, 64), (0, 255, 200), (0, 200, 255),
    (64, 128, 255), (128, 64, 255), (200, 64, 255), (255, 255, 255),
    (255, 64, 200), (192, 255, 255), (255, 255, 192), (255, 192, 224),
]


def ramp(hue, saturation):
    colours = []
    for step in range(16):
        t = step / 15.0
        # Lightness from 4 % to 88 %, slightly eased so the dark end keeps detail.
        lightness = 0.04 + 0.84 * (t ** 0.9)
        if hue is None:
            r = g = b = lightness
        else:
            # Highlights lose some saturation, as lit surfaces do.
            s = saturation * (1.0 - 0.35 * t * t)
            r, g, b = colorsys.hls_to_rgb(hue / 360.0, lightness, s)
        colours.append(tuple(max(0, min(255, round(c * 255))) for c in (r, g, b)))
    return colours


def build():
    colours = []
    for entry in RAMPS:
        colours += ramp(None, 0) if entry is None else ramp(*entry)
    colours += ACCENTS
    # The grey ramp ends in pure black and pure white.
    colours[0] = (0, 0, 0)
    colours[15] = (255, 255, 255)
    assert len(colours) == 256
    return bytes(c for rgb in colours for c in rgb)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "QUAKE2.PAL")
    with open(out, "wb") as f:
        f.write(build())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
