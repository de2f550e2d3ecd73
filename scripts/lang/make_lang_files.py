#!/usr/bin/env python3
"""Writes the 13 built-in language files resources/lang/lngResXX.xml from texts.tsv.

texts.tsv is the single source of the UI texts: a header row "key BG CR ... DK", then one
row per key with the text in each language, separated by tabs (UTF-8). In a text, "\\n"
stands for a line break, "\\t" for a tab and "\\\\" for a backslash. Every text must be
filled in (the program shows an empty text for a missing key, so a gap is an error here)
and hold the same placeholders ("%s", "%d" ...) in the same order as the English text.

To add a key: add a row to texts.tsv, run this script, commit both.
    python3 scripts/lang/make_lang_files.py
"""
import csv
import pathlib
import re
import sys
from xml.sax.saxutils import escape

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE / "texts.tsv"
TARGET = HERE.parent.parent / "resources" / "lang"
CODES = ["BG", "CR", "CZ", "EN", "FR", "DE", "IT", "PL", "RO", "RU", "SK", "ES", "DK"]
KEY = re.compile(r"^[A-Za-z_][A-Za-z0-9_.-]*$")
PLACEHOLDER = re.compile(r"%(?:\d+:)?-?\d*(?:\.\d+)?[sdfgexnmpu]")  # Format-style: %s, %d, %.2f ...


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "\\": "\\"}.get(m.group(1), m.group(0)), text)


def main():
    with SOURCE.open(encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    if rows[0] != ["key"] + CODES:
        sys.exit(f"{SOURCE}: the header must be: key {' '.join(CODES)}")
    errors, seen, entries = [], set(), []
    for number, row in enumerate(rows[1:], start=2):
        if not row or not row[0] or row[0].startswith("#"):
            continue
        key = row[0]
        if len(row) != len(CODES) + 1:
            errors.append(f"line {number}: {key}: {len(row) - 1} texts instead of {len(CODES)}")
            continue
        if not KEY.match(key):
            errors.append(f"line {number}: {key!r} is not a valid key")
        if key.lower() in seen:
            errors.append(f"line {number}: {key} appears twice (keys ignore case)")
        seen.add(key.lower())
        english = row[1 + CODES.index("EN")]
        for code, text in zip(CODES, row[1:]):
            if not text.strip():
                errors.append(f"line {number}: {key} has no {code} text")
            elif PLACEHOLDER.findall(text) != PLACEHOLDER.findall(english):
                errors.append(f"line {number}: {key}: the {code} text has other placeholders than the English one")
        entries.append((key, [unescape(t) for t in row[1:]]))
    if errors:
        sys.exit("\n".join(errors))
    TARGET.mkdir(parents=True, exist_ok=True)
    for i, code in enumerate(CODES):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<langRes version="2.99">']
        lines += [f"  <{key}><Value>{escape(texts[i])}</Value></{key}>" for key, texts in entries]
        lines.append("</langRes>")
        (TARGET / f"lngRes{code}.xml").write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"{len(entries)} keys written to {len(CODES)} files in {TARGET}")


if __name__ == "__main__":
    main()
