#!/usr/bin/env python3
"""Compares two screenshots of the same size channel by channel.

    tools/png_diff.py A.png B.png [TOLERANCE]     (default tolerance 0)

Prints how many channels differ, by how much at most, and how many differ by
more than TOLERANCE; exits 1 when any does.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402


def rows(path):
    width, height, bpp, raw = read_png(path)
    stride = width * bpp
    out, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line[i] for i in range(stride) if bpp == 3 or i % 4 != 3))
        prev = line
    return width, height, out


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    wa, ha, a = rows(sys.argv[1])
    wb, hb, b = rows(sys.argv[2])
    if (wa, ha) != (wb, hb):
        sys.exit(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
    differ = over = worst = 0
    for ra, rb in zip(a, b):
        for x, y in zip(ra, rb):
            d = abs(x - y)
            if d:
                differ += 1
                worst = max(worst, d)
                over += d > tolerance
    print(f"{differ} of {wa * ha * 3} channels differ, at most by {worst}; {over} by more than {tolerance}")
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
