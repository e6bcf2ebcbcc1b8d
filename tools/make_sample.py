#!/usr/bin/env python3
"""Builds data/sample.aqm, the model the editor opens when no file is named.

A small fox-like creature made of boxes, with its own 256-colour palette, a painted
256 x 256 skin and three named runs of frames (stand01..stand04, run1..run6,
jump1..jump5). Everything here is generated, so the output can be rebuilt at will:

    python3 tools/make_sample.py [OUTPUT]

The file is written in the project format ("AQ2"): little-endian, the header, the skin
with its palette, the skin name, skin vertices, triangles, frame records, then the
vertices of every frame.
"""

import math
import os
import struct
import sys

SKIN_W = 256
SKIN_H = 256
IDENT_IDPO = 0x4F504449
SKIN_NAME = b"sample_skin.pcx"

# ---- palette ----------------------------------------------------------------------------
# The skin carries the program's default palette (tools/make_palette.py), since every view
# shows skins through that palette: the colours look the same in the skin editor, the panes
# and an exported file. Ramps of sixteen shades, dark to light, named by their use here.

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_palette  # noqa: E402

GREY, BROWN, SLATE, OLIVE, RUST_RED, OCHRE, YELLOW, PINK, CREAM, TEAL, BLUE, VIOLET, GREEN, \
    RED, BRIGHT_BLUE, ACCENT = range(16)
# The fox's coat is the rust ramp, its darker bands the brown one.
ORANGE = RUST_RED
RUST = BROWN
INDIGO = SLATE


def build_palette():
    return make_palette.build()


def ix(ramp, level):
    return ramp * 16 + max(0, min(15, int(level)))


# ---- a deterministic little noise source for the painting ------------------------------

class Noise:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state >> 16


# ---- geometry ---------------------------------------------------------------------------

def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, 0, -s), (0, 1, 0), (s, 0, c))  # +x turns toward +z


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


IDENTITY = ((1, 0, 0), (0, 1, 0), (0, 0, 1))


def mat_mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                 for i in range(3))


def mat_vec(m, v):
    return tuple(sum(m[i][k] * v[k] for k in range(3)) for i in range(3))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


class Xform:
    """p -> rot * (p - pivot) + pivot + move."""

    def __init__(self, rot=IDENTITY, pivot=(0, 0, 0), move=(0, 0, 0)):
        self.rot, self.pivot, self.move = rot, pivot, move

    def apply(self, p):
        return add(add(mat_vec(self.rot, sub(p, self.pivot)), self.pivot), self.move)


def chain(*xforms):
    def f(p):
        for x in xforms:
            p = x.apply(p)
        return p
    return f


# Box faces: outward normal, the skin's right-hand axis and its downward axis, so that
# side faces stand upright on the skin and top faces have the front at the top.
FACES = {
    "front":  ((1, 0, 0), (0, 1, 0), (0, 0, -1)),
    "back":   ((-1, 0, 0), (0, -1, 0), (0, 0, -1)),
    "left":   ((0, 1, 0), (-1, 0, 0), (0, 0, -1)),
    "right":  ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
    "top":    ((0, 0, 1), (0, -1, 0), (-1, 0, 0)),
    "bottom": ((0, 0, -1), (0, 1, 0), (-1, 0, 0)),
}


class Box:
    def __init__(self, name, lo, hi, part):
        self.name, self.lo, self.hi, self.part = name, lo, hi, part

    def corner(self, i):
        return tuple(self.hi[k] if (i >> k) & 1 else self.lo[k] for k in range(3))

    def corners(self):
        return [self.corner(i) for i in range(8)]


# The creature, feet at z = -24 and facing +x, as the games' models stand.
BOXES = [
    Box("body", (-14, -8, -10), (14, 8, 4), "body"),
    Box("head", (11, -6, -1), (23, 6, 11), "head"),
    Box("snout", (23, -3, 0), (29, 3, 5), "head"),
    Box("ear_l", (14, 1.5, 11), (17, 4.5, 16), "head"),
    Box("ear_r", (14, -4.5, 11), (17, -1.5, 16), "head"),
    Box("tail", (-24, -2, -1), (-14, 2, 3), "tail"),
    Box("tail_tip", (-30, -2.5, -1.5), (-24, 2.5, 3.5), "tail"),
    Box("leg_fl", (7.5, 3, -24), (12.5, 8, -8), "leg_fl"),
    Box("leg_fr", (7.5, -8, -24), (12.5, -3, -8), "leg_fr"),
    Box("leg_bl", (-12.5, 3, -24), (-7.5, 8, -8), "leg_bl"),
    Box("leg_br", (-12.5, -8, -24), (-7.5, -3, -8), "leg_br"),
]

BODY_PIVOT = (0, 0, -3)
NECK_PIVOT = (11, 0, 3)
TAIL_PIVOT = (-14, 0, 1)
HIP_Z = -9


def pose(bob=0.0, pitch=0.0, head_pitch=0.0, tail_pitch=0.45, tail_yaw=0.0,
         legs=(0, 0, 0, 0), lift=0.0):
    """The transform of every part for one frame. Angles in radians; legs in the order
    front-left, front-right, back-left, back-right (positive swings the foot forward)."""
    body = Xform(rot_y(pitch), BODY_PIVOT, (0, 0, bob + lift))
    parts = {
        "body": chain(body),
        "head": chain(Xform(rot_y(head_pitch), NECK_PIVOT), body),
        "tail": chain(Xform(mat_mul(rot_z(tail_yaw), rot_y(tail_pitch)), TAIL_PIVOT), body),
    }
    for name, (x, y), angle in zip(("leg_fl", "leg_fr", "leg_bl", "leg_br"),
                                   ((10, 5.5), (10, -5.5), (-10, 5.5), (-10, -5.5)), legs):
        hip = (x, y, HIP_Z)
        # The hip rides on the body; the leg swings about it.
        hip_moved = body.apply(hip)
        parts[name] = chain(Xform(rot_y(-angle), hip), Xform(move=sub(hip_moved, hip)))
    return parts


def frames():
    out = []
    for i in range(4):
        p = 2 * math.pi * i / 4
        out.append(("stand%02d" % (i + 1),
                    pose(bob=0.5 * math.sin(p), head_pitch=0.05 * math.sin(p),
                         tail_yaw=0.3 * math.sin(p))))
    for i in range(6):
        p = 2 * math.pi * i / 6
        s = math.sin(p)
        out.append(("run%d" % (i + 1),
                    pose(bob=1.2 * math.cos(2 * p), pitch=0.06 * math.sin(p),
                         head_pitch=-0.08 * math.cos(2 * p), tail_pitch=0.25,
                         tail_yaw=0.12 * s, legs=(0.6 * s, -0.6 * s, -0.6 * s, 0.6 * s))))
    jump = [  # lift, body pitch, front legs, back legs
        (-2.0, 0.10, 0.15, -0.15),
        (4.0, -0.25, 0.75, -0.55),
        (9.0, -0.05, 0.55, -0.85),
        (4.0, 0.20, -0.35, -0.30),
        (-1.0, 0.05, 0.10, 0.05),
    ]
    for i, (lift, pitch, front, back) in enumerate(jump):
        out.append(("jump%d" % (i + 1),
                    pose(lift=lift, pitch=pitch, head_pitch=-pitch * 0.5,
                         tail_pitch=0.45 - pitch, legs=(front, front, back, back))))
    return out


# ---- skin layout and painting -----------------------------------------------------------

def face_quads(box):
    """For each face: (face name, its four corner indices in the games' order)."""
    quads = []
    centre = tuple((a + b) / 2 for a, b in zip(box.lo, box.hi))
    for face, (normal, _, _) in FACES.items():
        axis = [k for k in range(3) if normal[k] != 0][0]
        bit = 1 << axis
        want = bit if normal[axis] > 0 else 0
        idx = [i for i in range(8) if (i & bit) == want]
        pts = [box.corner(i) for i in idx]
        fc = tuple(sum(p[k] for p in pts) / 4 for k in range(3))
        # Order the corners around the face centre.
        u = [k for k in range(3) if k != axis]
        idx.sort(key=lambda i: math.atan2(box.corner(i)[u[1]] - fc[u[1]],
                                          box.corner(i)[u[0]] - fc[u[0]]))
        a, b, c = (box.corner(i) for i in idx[:3])
        n = cross(sub(b, a), sub(c, b))
        # The games wind front faces clockwise seen from outside.
        if dot(n, sub(fc, centre)) > 0:
            idx.reverse()
        quads.append((face, idx))
    return quads


def face_extent(box, face):
    _, right, down = FACES[face]
    pts = box.corners()
    us = [dot(p, right) for p in pts]
    vs = [dot(p, down) for p in pts]
    return (min(us), max(us), min(vs), max(vs))


def pack(rects, scale):
    """Shelf packing; rects are (key, w, h). Returns {key: (x, y, w, h)} or None."""
    placed = {}
    x = y = shelf = 2
    shelf_h = 0
    for key, w, h in sorted(rects, key=lambda r: (-r[2], -r[1])):
        w = max(3, int(round(w * scale)))
        h = max(3, int(round(h * scale)))
        if x + w + 2 > SKIN_W:
            x = 2
            shelf += shelf_h + 3
            shelf_h = 0
        if shelf + h + 2 > SKIN_H:
            return None
        placed[key] = (x, shelf, w, h)
        x += w + 3
        shelf_h = max(shelf_h, h)
    y = shelf
    return placed


class Skin:
    def __init__(self):
        self.px = bytearray(SKIN_W * SKIN_H)
        self.noise = Noise(20261220)
        # Unused skin: deep indigo with a faint grid, so the skin editor shows its size.
        for y in range(SKIN_H):
            for x in range(SKIN_W):
                grid = (x % 16 == 0) or (y % 16 == 0)
                self.px[y * SKIN_W + x] = ix(INDIGO, 3 if grid else 1)

    def put(self, x, y, c):
        if 0 <= x < SKIN_W and 0 <= y < SKIN_H:
            self.px[y * SKIN_W + x] = c

    def fill(self, rect, ramp, level, jitter=1):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                j = (self.noise.next() % (2 * jitter + 1)) - jitter if jitter else 0
                self.put(x, y, ix(ramp, level + j))

    def border(self, rect, ramp, level):
        x0, y0, w, h = rect
        for x in range(x0, x0 + w):
            self.put(x, y0, ix(ramp, level))
            self.put(x, y0 + h - 1, ix(ramp, level))
        for y in range(y0, y0 + h):
            self.put(x0, y, ix(ramp, level))
            self.put(x0 + w - 1, y, ix(ramp, level))

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def stripes(self, rect, ramp, level, every, width, vertical=False):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                k = (x - x0) if vertical else (y - y0)
                if k % every < width:
                    self.put(x, y, ix(ramp, level + (self.noise.next() % 2)))


def paint(skin, box, face, rect):
    x0, y0, w, h = rect
    name = box.name
    if name == "body":
        if face == "bottom":
            skin.fill(rect, CREAM, 12)
        else:
            skin.fill(rect, ORANGE, 8)
            if face == "top":
                skin.stripes(rect, RUST, 6, 9, 3)  # bands across the back
            elif face in ("left", "right"):
                skin.stripes(rect, RUST, 6, 9, 3, vertical=True)
                # a cream belly edge along the bottom of the flanks
                skin.fill((x0, y0 + h - max(3, h // 4), w, max(3, h // 4)), CREAM, 12)
        skin.border(rect, RUST, 5)
    elif name == "head":
        skin.fill(rect, ORANGE, 9)
        if face == "front":
            # eyes above the snout, one each side
            r = max(2.5, w / 9)
            for cx in (x0 + w * 0.27, x0 + w * 0.73):
                cy = y0 + h * 0.33
                skin.disc(cx, cy, r, ix(GREY, 15))
                skin.disc(cx + 0.5, cy + 0.5, r * 0.55, ix(GREEN, 6))
                skin.disc(cx + 0.5, cy + 0.5, r * 0.25, ix(GREY, 0))
                skin.put(int(cx - r * 0.3), int(cy - r * 0.3), ix(GREY, 15))
            # a cream blaze down to the snout
            skin.fill((x0 + w // 2 - 2, y0 + int(h * 0.55), 4, h - int(h * 0.55)), CREAM, 12)
        elif face == "bottom":
            skin.fill(rect, CREAM, 12)
        skin.border(rect, RUST, 6)
    elif name == "snout":
        skin.fill(rect, CREAM, 12)
        if face == "front":
            skin.disc(x0 + w / 2, y0 + h * 0.3, max(2.0, w / 5), ix(GREY, 1))
            for x in range(x0 + w // 4, x0 + w - w // 4):
                skin.put(x, y0 + int(h * 0.75), ix(BROWN, 3))
        skin.border(rect, BROWN, 8)
    elif name.startswith("ear"):
        skin.fill(rect, ORANGE, 7)
        if face == "front":
            skin.fill((x0 + 1, y0 + 1, max(1, w - 2), max(1, h - 2)), PINK, 10)
        if face == "top":
            skin.fill(rect, BROWN, 3)
        skin.border(rect, BROWN, 4)
    elif name == "tail":
        skin.fill(rect, ORANGE, 8)
        skin.stripes(rect, RUST, 6, 7, 2, vertical=face in ("left", "right", "top", "bottom"))
        skin.border(rect, RUST, 5)
    elif name == "tail_tip":
        skin.fill(rect, CREAM, 13)
        skin.border(rect, CREAM, 9)
    elif name.startswith("leg"):
        if face == "bottom":
            skin.fill(rect, BROWN, 2)
        elif face == "top":
            skin.fill(rect, BROWN, 6)
        else:
            skin.fill(rect, BROWN, 6)
            paw = max(3, h // 5)
            skin.fill((x0, y0 + h - paw, w, paw), CREAM, 11)
            skin.border((x0, y0 + h - paw, w, paw), BROWN, 4)
        skin.border(rect, BROWN, 3)


# ---- building and writing ---------------------------------------------------------------

def build():
    rects = []
    for b in BOXES:
        for face in FACES:
            u0, u1, v0, v1 = face_extent(b, face)
            rects.append(((b.name, face), u1 - u0, v1 - v0))
    scale = 4.0
    layout = None
    while layout is None:
        layout = pack(rects, scale)
        scale -= 0.05

    skin = Skin()
    verts0 = []    # rest positions
    owner = []     # part of each vertex
    skin_verts = []
    tris = []
    for b in BOXES:
        base = len(verts0)
        verts0.extend(b.corners())
        owner.extend([b.part] * 8)
        for face, quad in face_quads(b):
            rect = layout[(b.name, face)]
            paint(skin, b, face, rect)
            u0, u1, v0, v1 = face_extent(b, face)
            _, right, down = FACES[face]
            st_base = len(skin_verts)
            for ci in quad:
                p = b.corner(ci)
                s = rect[0] + (dot(p, right) - u0) / (u1 - u0) * rect[2]
                t = rect[1] + (dot(p, down) - v0) / (v1 - v0) * rect[3]
                skin_verts.append((s, t))
            a, bb, c, d = (base + ci for ci in quad)
            tris.append(((a, bb, c), (st_base, st_base + 1, st_base + 2)))
            tris.append(((a, c, d), (st_base, st_base + 2, st_base + 3)))

    frame_list = []
    for name, parts in frames():
        frame_list.append((name, [parts[owner[i]](p) for i, p in enumerate(verts0)]))
    return skin, skin_verts, tris, frame_list


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def normal_and_centre(a, b, c):
    n = cross(sub(b, a), sub(c, b))
    length = math.sqrt(dot(n, n))
    n = tuple(f32(x / length) for x in n) if length else (0.0, 0.0, 0.0)
    centre = tuple(f32((a[k] + b[k] + c[k]) / 3) for k in range(3))
    return n, centre


def write(path):
    skin, skin_verts, tris, frame_list = build()
    out = bytearray(b"AQ2")
    header = [IDENT_IDPO, 6, SKIN_W, SKIN_H, 0, 1, len(frame_list[0][1]), len(skin_verts),
              len(tris), 0, len(frame_list), 0, 0, 0, 0, 0, 0]
    out += struct.pack("<17i", *header)
    out += build_palette()
    out += skin.px
    out += SKIN_NAME.ljust(64, b"\0")
    for s, t in skin_verts:
        out += struct.pack("<ffB3x", s, t, 0)
    first = [tuple(f32(x) for x in p) for p in frame_list[0][1]]
    for (v, st) in tris:
        n, centre = normal_and_centre(first[v[0]], first[v[1]], first[v[2]])
        out += struct.pack("<3h3h3f3fBBBx", *v, *st, *centre, *n, 0, 1, 0)
    for name, _ in frame_list:
        out += name.encode("ascii").ljust(16, b"\0") + bytes(12)
    for _, positions in frame_list:
        for x, y, z in positions:
            out += struct.pack("<3fBB2xf16x", x, y, z, 0, 1, 1.0)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)
    return len(out), len(frame_list), len(tris)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sample.aqm")
    size, nframes, ntris = write(path)
    print("wrote %s: %d bytes, %d frames, %d triangles" % (path, size, nframes, ntris))


if __name__ == "__main__":
    main()
