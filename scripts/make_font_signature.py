#!/usr/bin/env python3
"""Writes resources/fontsignature.xml: the Unicode blocks of the OpenType OS/2 table's
Unicode-range bits (ulUnicodeRange1-4), as fontTools lists them, one subset per block.
Within a bit the blocks go by their first code point. Run with Debian's python3-fonttools."""
import pathlib
import re
from xml.sax.saxutils import escape

from fontTools.ttLib.tables.O_S_2f_2 import OS2_UNICODE_RANGES

lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<fontsubsets version="3.0">']
for bit, blocks in enumerate(OS2_UNICODE_RANGES):
    for name, (first, last) in sorted(blocks, key=lambda block: block[1][0]):
        name = name.rstrip(" *")
        ident = re.sub(r"[^A-Za-z0-9]", "", name)
        lines += [
            f'  <subset id="{ident}">',
            f"    <description>{escape(name)}</description>",
            f"    <bit>{bit}</bit>",
            f"    <word>{bit // 32}</word>",
            f"    <mask>{1 << (bit % 32):X}</mask>",
            f"    <from>{first:04X}</from>",
            f"    <to>{last:04X}</to>",
            "  </subset>",
        ]
lines.append("</fontsubsets>")
target = pathlib.Path(__file__).resolve().parent.parent / "resources" / "fontsignature.xml"
target.write_text("\n".join(lines) + "\n", encoding="utf-8")
