#!/usr/bin/env python3
"""Writes resources/icons/program.png, the program's icon: a label with a barcode, 64 x 64.

The windows show it in their title bars and window menus (without one Qt shows its own logo,
and reading that logo loaded every image-format plug-in installed as a label window opened).
Drawn here, not in an editor, so the picture is reproducible; run after changing it.

    python3 scripts/make_program_icon.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TARGET = os.path.join(ROOT, "resources", "icons", "program.png")
SIZE = 64
INK = (0x1f, 0x3a, 0x5f, 255)      # the label's edge and bars
PAPER = (0xff, 0xff, 0xff, 255)    # the label
CLEAR = (0, 0, 0, 0)
BARS = [1, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1]  # widths, bar and space in turn


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y):
    left, top, right, bottom = 4, 10, 59, 53
    if not inside_rounded(x + 0.5, y + 0.5, left, top, right + 1, bottom + 1, 6):
        return CLEAR
    if not inside_rounded(x + 0.5, y + 0.5, left + 2, top + 2, right - 1, bottom - 1, 4):
        return INK
    # The barcode: bars from x 12, rows 18 to 45.
    if 18 <= y <= 45:
        position = 12
        for i, width in enumerate(BARS):
            step = width + 1 if i % 2 == 0 else width
            if position <= x < position + step and i % 2 == 0:
                return INK
            position += step
    return PAPER


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = b"".join(b"\0" + bytes(c for x in range(SIZE) for c in pixel(x, y)) for y in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(TARGET, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
