#!/usr/bin/python3
"""Writes tests/app/text_utility_cases.h: expected results for the counter, check-digit and
Base64-line routines of src/app, computed here by code we did not write in C++:

* counters inside texts: Python's own int(s, base) arithmetic on the collected digits;
* EAN/UPC and Luhn check digits: python-stdnum (Debian package python3-stdnum);
* the GS1 price check digit, the modulo-11 kinds and Code 39: computed below from their
  definitions (stdnum has none of them), arithmetically rather than by the C++ tables;
* Base64 lines: Python's base64 module on each 45-byte block.

Run once after changing the cases:  /usr/bin/python3 scripts/make_text_utility_cases.py
The output is committed, so building and testing need no Python.
"""
import base64
import os
import random

from stdnum import ean, luhn

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "app", "text_utility_cases.h")
DIGITS36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"

rng = random.Random(20240515)


def c_string(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            raise ValueError("cases are plain ASCII: %r" % s)
    return '"' + "".join(out) + '"'


# --- counters inside texts --------------------------------------------------------------

def in_class(ch, base):
    if base == 10:
        return ch.isascii() and ch.isdigit()
    if base == 16:
        return ch in "0123456789ABCDEFabcdef"
    return ch.isascii() and ch.isalnum()


def to_base(value, base, width):
    digits = ""
    for _ in range(width):
        digits = DIGITS36[value % base] + digits
        value //= base
    return digits


def increment(text, value, hexa, base36):
    base = 16 if hexa else 36 if base36 else 10
    width = 15 if hexa else 12 if base36 else 9
    places = [i for i in range(len(text) - 1, -1, -1) if in_class(text[i], base)][:width]
    if not places:
        return text
    places.reverse()
    number = int("".join(text[i] for i in places), base)
    n = len(places)
    new = to_base((number + value) % base ** n, base, n)
    chars = list(text)
    for place, digit in zip(places, new):
        chars[place] = digit
    return "".join(chars)


def counter_cases():
    cases = [
        ("AB-12-34", 1, False, False), ("LOT 999", 1, False, False), ("X000", -1, False, False),
        ("0FF", 1, True, False), ("FFF", 1, True, False), ("1234567890123", 1, False, False),
        ("9999999999", 1, False, False), ("ZZ", 1, False, True), ("A9Z", 1, False, True),
        ("00", -1, False, True), ("ff", 1, True, False), ("abc", 1, True, False),
        ("no digits", 5, False, False), ("", 1, False, False), ("7", 2147483647, False, False),
        ("123456789", -2147483648, False, False), ("FFFFFFFFFFFFFFF", 1, True, False),
        ("ZZZZZZZZZZZZ", 1, False, True), ("ZZZZZZZZZZZZ", -9223372036854775807, False, True),
        ("ZZZZZZZZZZZZ", 2147483647, False, True), ("000000000000", -1, False, True),
        ("LOT 999", 2001, False, False), ("LOT 005", -2000, False, False),
        ("12/34 56", 47, False, False), ("box A1", 1, True, True), ("Q-1Z", 35, False, True),
    ]
    separators = "-/ .:_"
    letters = "ABCDEFGHJKLMNPQRSTUVWXYZabcxyz"
    values = [1, -1, 2, -2, 10, -10, 36, 255, 1000, -999, 65536, 999999999, -1000000000,
              2147483647, -2147483648]
    for _ in range(120):
        kind = rng.choice(["dec", "hex", "b36"])
        pool = {"dec": "0123456789", "hex": "0123456789ABCDEF", "b36": DIGITS36}[kind]
        text = "".join(rng.choice(letters) for _ in range(rng.randint(0, 3)))
        for _ in range(rng.randint(1, 4)):
            text += "".join(rng.choice(pool) for _ in range(rng.randint(1, 6)))
            if rng.random() < 0.6:
                text += rng.choice(separators)
        if rng.random() < 0.3:
            text += "".join(rng.choice(pool) for _ in range(rng.randint(6, 16)))
        value = rng.choice(values) if rng.random() < 0.6 else rng.randint(-10 ** 6, 10 ** 6)
        cases.append((text, value, kind == "hex", kind == "b36"))
    return [(t, v, h, b, increment(t, v, h, b)) for t, v, h, b in cases]


# --- check digits -----------------------------------------------------------------------

def random_digits(n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def price_check(price):
    """GS1 check digit of a five-digit price field, from the definition of the weights:
    2- is the units digit of 2d less its tens digit, 5+ the digit sum of 5d, 5- the units
    digit of 5d less its tens digit (all modulo 10)."""
    def w2minus(d):
        return (2 * d % 10 - 2 * d // 10) % 10

    def w5plus(d):
        return (5 * d % 10 + 5 * d // 10) % 10

    def w5minus(d):
        return (5 * d % 10 - 5 * d // 10) % 10

    d = [int(c) for c in price]
    total = w5plus(d[0]) + w2minus(d[1]) + w5minus(d[2]) + w5plus(d[3]) + w2minus(d[4])
    wanted = (10 - total % 10) % 10
    return str([x for x in range(10) if w5minus(x) == wanted][0])


def mod11(digits, weights):
    return sum(int(c) * w for c, w in zip(digits, weights)) % 11


def quenvale(text):
    r = mod11(text[:15], [4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2])
    return "0" if r < 2 else str(11 - r)


def morsk(text):
    weights = [7, 6, 5, 4, 3, 2] * (len(text) // 6 + 1)
    r = mod11(text[::-1], weights)
    return "0" if r == 10 else str(r)


CODE39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"


def code39(text):
    starred = text.startswith("*")
    body = text.replace("*", "") if starred else text
    body = body[:-1]
    check = CODE39[sum(CODE39.index(c) for c in body if c in CODE39) % 43]
    return "*" + body + check + "*" if starred else body + check


def check_digit_cases():
    rows = []
    for n in [1, 2, 3, 7, 11, 12, 13, 17]:
        for _ in range(6):
            s = random_digits(n)
            rows.append(("EAN", s, ean.calc_check_digit(s)))
    for _ in range(10):  # UPC-A: eleven digits and the GS1 check digit
        s = random_digits(11)
        rows.append(("EAN", s, ean.calc_check_digit(s)))
    for _ in range(20):
        s = random_digits(5)
        rows.append(("Luhn5", s, "-" + luhn.calc_check_digit(s)))
    for _ in range(20):
        p = random_digits(5)
        rows.append(("Price", p, price_check(p)))
        rows.append(("Price", random_digits(7) + p, price_check(p)))
    for _ in range(12):
        s = random_digits(rng.choice([15, 16, 18]))
        rows.append(("Quenvale", s, quenvale(s)))
    for _ in range(12):
        s = random_digits(rng.randint(1, 20))
        rows.append(("Morsk", s, morsk(s)))
    for _ in range(12):
        s = "".join(rng.choice(CODE39 + "ab") for _ in range(rng.randint(1, 12)))
        if rng.random() < 0.5:
            s = "*" + s + "*"
        rows.append(("Code39", s, code39(s)))
    return rows


# --- Base64 lines -----------------------------------------------------------------------

def base64_cases():
    rows = []
    for n in [0, 1, 2, 3, 44, 45, 46, 89, 90, 91, 100, 136, 600]:
        data = bytes(rng.randrange(256) for _ in range(n))
        lines = [base64.b64encode(data[i:i + 45]).decode("ascii") for i in range(0, n, 45)]
        rows.append((data.hex().upper(), "\\n".join(lines)))
    return rows


def main():
    out = [
        "// Generated by scripts/make_text_utility_cases.py; do not edit. The expected values come",
        "// from Python's int(s, base), python-stdnum and Python's base64 (see the script).",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace TextUtilityCases {",
        "",
        "struct TIncrementCase {",
        "  const char* Text;",
        "  int64_t Value;",
        "  bool Hex;",
        "  bool Base36;",
        "  const char* Expected;",
        "};",
        "",
        "inline constexpr TIncrementCase kIncrement[] = {",
    ]
    for t, v, h, b, e in counter_cases():
        value = "INT64_MIN + 1" if v == -9223372036854775807 else "INT64_C(%d)" % v
        out.append("    {%s, %s, %s, %s, %s}," % (c_string(t), value, str(h).lower(), str(b).lower(), c_string(e)))
    out += [
        "};",
        "",
        "struct TCheckDigitCase {",
        "  const char* Routine;",
        "  const char* Text;",
        "  const char* Expected;",
        "};",
        "",
        "inline constexpr TCheckDigitCase kCheckDigits[] = {",
    ]
    for r, t, e in check_digit_cases():
        out.append("    {%s, %s, %s}," % (c_string(r), c_string(t), c_string(e)))
    out += [
        "};",
        "",
        "// Bytes as hexadecimal; the lines joined by \\n.",
        "struct TBase64Case {",
        "  const char* BytesHex;",
        "  const char* Lines;",
        "};",
        "",
        "inline constexpr TBase64Case kBase64[] = {",
    ]
    for hx, lines in base64_cases():
        out.append('    {"%s",\n     "%s"},' % (hx, lines))
    out += ["};", "", "}  // namespace TextUtilityCases", ""]
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
