#!/usr/bin/env python3
"""Draws the crafting category icons (content/Icons/*.png): flat pictograms on a
round badge, 64 by 64, anti-aliased by supersampling. Standard library only."""
import math
import os
import struct
import zlib

SIZE = 64
SS = 4  # samples per pixel along each axis


def seg(px, py, ax, ay, bx, by):
    """Distance from a point to a segment."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def in_poly(px, py, pts):
    inside = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


# Each icon: a list of (test(x, y) -> bool, colour), painted in order. Coordinates 0..1, y down.
def line(ax, ay, bx, by, w):
    return lambda x, y: seg(x, y, ax, ay, bx, by) < w


def poly(*pts):
    return lambda x, y: in_poly(x, y, pts)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) < r


WOOD, STONE, LEAF, FLAME, CORE = (154, 107, 60), (200, 198, 190), (92, 170, 70), (255, 150, 46), (255, 224, 102)
ICONS = {
    "tools": [(line(0.3, 0.78, 0.62, 0.28, 0.05), WOOD), (poly((0.5, 0.2), (0.78, 0.3), (0.7, 0.48), (0.52, 0.38)), STONE)],
    "weapons": [(line(0.25, 0.8, 0.7, 0.3, 0.04), WOOD), (poly((0.64, 0.24), (0.82, 0.18), (0.76, 0.36)), STONE)],
    "survival": [(poly((0.5, 0.16), (0.7, 0.52), (0.64, 0.72), (0.36, 0.72), (0.3, 0.52)), FLAME),
                 (poly((0.5, 0.42), (0.6, 0.6), (0.56, 0.7), (0.44, 0.7), (0.4, 0.6)), CORE),
                 (line(0.28, 0.8, 0.72, 0.72, 0.04), WOOD), (line(0.28, 0.72, 0.72, 0.8, 0.04), WOOD)],
    "building": [(poly((0.5, 0.2), (0.8, 0.46), (0.2, 0.46)), (178, 84, 60)),
                 (poly((0.27, 0.46), (0.73, 0.46), (0.73, 0.8), (0.27, 0.8)), WOOD),
                 (poly((0.44, 0.58), (0.56, 0.58), (0.56, 0.8), (0.44, 0.8)), (90, 60, 36))],
    "farming": [(line(0.5, 0.82, 0.5, 0.42, 0.035), LEAF),
                (poly((0.5, 0.5), (0.3, 0.36), (0.22, 0.22), (0.4, 0.3)), LEAF),
                (poly((0.5, 0.44), (0.7, 0.26), (0.8, 0.16), (0.62, 0.36)), LEAF),
                (poly((0.24, 0.82), (0.76, 0.82), (0.7, 0.74), (0.3, 0.74)), (107, 74, 46))],
    "workbench": [(poly((0.18, 0.4), (0.82, 0.4), (0.82, 0.5), (0.18, 0.5)), WOOD),
                  (line(0.26, 0.5, 0.26, 0.8, 0.04), (122, 82, 48)), (line(0.74, 0.5, 0.74, 0.8, 0.04), (122, 82, 48)),
                  (disc(0.62, 0.32, 0.07), STONE)],
}
BADGE, RIM = (46, 52, 60, 235), (230, 220, 190, 255)


def render(shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    r = math.hypot(x - 0.5, y - 0.5)
                    c = None
                    if r < 0.48:
                        c = RIM if r > 0.44 else BADGE
                        for test, colour in shapes:
                            if test(x, y):
                                c = colour + (255,)
                    if c:
                        for i in range(4):
                            acc[i] += c[i] * (c[3] / 255 if i < 3 else 1)
            n = SS * SS
            a = acc[3] / n
            rgb = [int(acc[i] / n * 255 / a) if a > 0 else 0 for i in range(3)]
            row += bytes(min(255, v) for v in rgb) + bytes([int(a)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Icons")
    os.makedirs(out, exist_ok=True)
    for name, shapes in ICONS.items():
        write_png(os.path.join(out, name + ".png"), render(shapes))


if __name__ == "__main__":
    main()
