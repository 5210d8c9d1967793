#!/usr/bin/env python3
"""Compares two screenshots of the same size channel by channel.

    tools/png_diff.py A.png B.png [TOLERANCE]     (default tolerance 0)

Prints how many channels differ, by how much at most, and how many differ by
more than TOLERANCE; exits 1 when any does.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png, unfiltered_rows  # noqa: E402


def rows(path):
    width, height, bpp, raw = read_png(path)
    stride = width * bpp
    out = [bytes(line[i] for i in range(stride) if bpp == 3 or i % 4 != 3)
           for line in unfiltered_rows(width, height, bpp, raw)]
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
