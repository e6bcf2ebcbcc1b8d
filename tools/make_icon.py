#!/usr/bin/env python3
"""Draws Velmora's application icon: data/desktop/velmora.svg and a 256 px velmora.png.

The picture is a flat-shaded, faceted gem standing on a tile, lit from the upper left, with its
edges traced the way the editor's wireframe mode draws them: a low-polygon model in a box.
Both files come from the same polygons; the PNG is drawn four times larger and scaled down, so
its edges are smooth. The PNG needs Pillow (python3-pil); without it only the SVG is written.

Usage: make_icon.py [FOLDER]   (default: data/desktop beside this script's folder)
"""

import math
import os
import sys

SIZE = 256
TILE = (16, 16, 224, 224, 40)  # x, y, width, height, corner radius
TILE_TOP, TILE_BOTTOM = (0x3A, 0x46, 0x58), (0x1C, 0x22, 0x2E)
EDGE = (0xF4, 0xE3, 0xC0)
BASE = (0xD8, 0x7A, 0x2E)  # the gem's colour at full light
LIGHT = (-0.45, -0.6, -0.66)  # towards the light: upper left, in front (y down, +z away)


def gem():
    """The gem's faces as (points in view space, normal): a ring of six around a tall axis."""
    ring, top, bottom = [], (0.0, -1.0, 0.0), (0.0, 1.15, 0.0)
    for i in range(6):
        a = math.radians(i * 60 + 15)
        ring.append((0.78 * math.cos(a), -0.1, 0.78 * math.sin(a)))
    faces = []
    for i in range(6):
        a, b = ring[i], ring[(i + 1) % 6]
        faces.append((top, a, b))
        faces.append((a, bottom, b))
    return faces


def rotate(p, yaw, pitch):
    x, y, z = p
    x, z = x * math.cos(yaw) - z * math.sin(yaw), x * math.sin(yaw) + z * math.cos(yaw)
    y, z = y * math.cos(pitch) - z * math.sin(pitch), y * math.sin(pitch) + z * math.cos(pitch)
    return x, y, z


def visible_faces():
    """Front faces in screen pixels, back to front, each with its shaded colour."""
    out = []
    for face in gem():
        pts = [rotate(p, 0.35, -0.32) for p in face]
        u = [pts[1][i] - pts[0][i] for i in range(3)]
        v = [pts[2][i] - pts[0][i] for i in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        n = tuple(c / length for c in n)
        if n[2] >= 0:  # facing away from the viewer, who looks along +z
            continue
        norm = math.sqrt(sum(c * c for c in LIGHT))
        lit = max(0.0, sum(n[i] * LIGHT[i] for i in range(3)) / norm)
        shade = 0.38 + 0.62 * lit
        colour = tuple(min(255, int(c * shade + 40 * lit * lit)) for c in BASE)
        screen = [(128 + 84 * p[0], 132 + 84 * p[1]) for p in pts]
        depth = sum(p[2] for p in pts) / 3
        out.append((depth, screen, colour))
    out.sort(key=lambda f: -f[0])
    return [(s, c) for _, s, c in out]


def hex_colour(c):
    return "#%02x%02x%02x" % c


def write_svg(path):
    x, y, w, h, r = TILE
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (SIZE, SIZE, SIZE, SIZE),
        "  <defs>",
        '    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">',
        '      <stop offset="0" stop-color="%s"/>' % hex_colour(TILE_TOP),
        '      <stop offset="1" stop-color="%s"/>' % hex_colour(TILE_BOTTOM),
        "    </linearGradient>",
        "  </defs>",
        '  <rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="url(#tile)"/>' % (x, y, w, h, r),
        '  <ellipse cx="128" cy="214" rx="66" ry="10" fill="#000000" fill-opacity="0.35"/>',
    ]
    for screen, colour in visible_faces():
        points = " ".join("%.2f,%.2f" % p for p in screen)
        lines.append(
            '  <polygon points="%s" fill="%s" stroke="%s" stroke-width="2.5" '
            'stroke-linejoin="round"/>' % (points, hex_colour(colour), hex_colour(EDGE))
        )
    lines.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path):
    try:
        from PIL import Image, ImageDraw
    except ImportError:
        print("Pillow is missing: %s not written" % path, file=sys.stderr)
        return
    k = 4
    big = Image.new("RGBA", (SIZE * k, SIZE * k), (0, 0, 0, 0))
    x, y, w, h, r = TILE
    gradient = Image.new("RGBA", (1, h * k))
    for row in range(h * k):
        t = row / (h * k - 1)
        gradient.putpixel(
            (0, row), tuple(int(a + (b - a) * t) for a, b in zip(TILE_TOP, TILE_BOTTOM)) + (255,)
        )
    gradient = gradient.resize((w * k, h * k))
    mask = Image.new("L", (w * k, h * k), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * k - 1, h * k - 1), r * k, fill=255)
    big.paste(gradient, (x * k, y * k), mask)
    shadow = Image.new("RGBA", big.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse(
        ((128 - 66) * k, (214 - 10) * k, (128 + 66) * k, (214 + 10) * k), fill=(0, 0, 0, 90)
    )
    big = Image.alpha_composite(big, shadow)
    draw = ImageDraw.Draw(big)
    for screen, colour in visible_faces():
        pts = [(px * k, py * k) for px, py in screen]
        draw.polygon(pts, fill=colour + (255,))
        draw.line(pts + [pts[0]], fill=EDGE + (255,), width=int(2.5 * k), joint="curve")
    big.resize((SIZE, SIZE), Image.LANCZOS).save(path, optimize=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "desktop")
    os.makedirs(folder, exist_ok=True)
    write_svg(os.path.join(folder, "velmora.svg"))
    write_png(os.path.join(folder, "velmora.png"))


if __name__ == "__main__":
    main()
