#!/usr/bin/env python3
"""Writes resources/splash/splash.rgb32 from resources/splash/splash.png.

The splash window draws the .rgb32 file: its pixels as the program holds them (32-bit
0xffRRGGBB words, little-endian), after an 8-byte header of width and height (little-endian
32-bit). Nothing has to be decoded before the splash shows. Run this after changing the PNG;
a test checks that both hold the same picture.

    python3 scripts/make_splash_pixels.py
"""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOURCE = os.path.join(ROOT, "resources", "splash", "splash.png")
TARGET = os.path.join(ROOT, "resources", "splash", "splash.rgb32")


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """Width, height and the rows of RGB bytes of an 8-bit RGB or RGBA PNG without interlace."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("only 8-bit RGB or RGBA pictures without interlace are written")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - channels] if x >= channels else 0
            up = previous[x]
            upper_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[x] = (row[x] + paeth(left, up, upper_left)) & 0xFF
        rows.append([row[x:x + 3] for x in range(0, stride, channels)])
        previous = row
    return width, height, rows


def main():
    width, height, rows = read_png(SOURCE)
    out = bytearray(struct.pack("<II", width, height))
    for row in rows:
        for r, g, b in row:
            out += bytes((b, g, r, 0xFF))
    with open(TARGET, "wb") as f:
        f.write(out)
    print(f"{TARGET}: {width} x {height}")


if __name__ == "__main__":
    main()
