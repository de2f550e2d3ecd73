#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the test fixtures under tests/fixtures.

fuzz/formula/corpus   formulas: the built-ins of tests/fixtures/formula/python_expected.tsv
                      (one row of each function), and the language's statements
fuzz/model/corpus     object records: the first byte chooses the reader as object_record_fuzz
                      reads it (bit 0x80 XML, bit 0x40 import, the low bits the file version),
                      followed by a binary record of tests/fixtures/model or a component of
                      tests/fixtures/labels/full.xml
fuzz/document/corpus  label files: the first byte chooses the kind as label_file_fuzz reads it
                      (0 .xml, 1 .vlx, 2 .vlt), followed by a label of tests/fixtures/labels or
                      a small label made of one of its objects

    python3 fuzz/make_corpora.py
"""
import pathlib
import re
import shutil

HERE = pathlib.Path(__file__).resolve().parent
FIXTURES = HERE.parent / "tests" / "fixtures"

# The file versions object_record_fuzz chooses from, in its order.
VERSIONS = [100, 102, 116, 126, 131, 132, 135, 137]

LANGUAGE = [
    "'12' + 3 @ 'ab'",
    "2^3^2 - -2 * 7 \\ 2 % 3",
    "1 SHR 2 BOR 8 SHL 2 XOR NOT 0 AND BNOT 1",
    "$0FF + 1 <> 2 >= 1 <= 3",
    "'a'#13#10\"b\" {comment} // line\n + PI",
    "IF 1 THEN 2 ELSE 3 END",
    "IF 0 THEN 2 ENDIF",
    "BEGIN DEFINE('n', 0); WHILE $n < 5 DO $n++ WEND END",
    "BEGIN DEFINE('n', 0); REPEAT $n := $n + 2 UNTIL $n > 5 END; $n END",
    "BEGIN DEFINE('s', 0); FOR DEFINE('i', 1); $i <= 4; $i++ DO $s := $s + $i NEXT; $s END",
    "BEGIN VAR 'a', 'b' END; $a := 4; $b := $a * 2; $b END",
    "BEGIN DEFINE('a1_2', 0); $a[1, 2] := 5; $a1_2 END",
    "BEGIN DEFINE('v', 3); $('v')-- END",
    "RETURN(5) + 1",
    "CONDITION(1, 2, 3",
    "MAX(1, 2,) + RND() * 0",
    "FORMAT('#,##0.00;(0)', -1234.5) @ FORMATF('%8.2f', 3.14159)",
    "STRINGOFCHAR('ab', 3) @ MIDSTR('abcdef', 2, 3) @ TOKEN('a;b;c', ';', 2)",
    "INTTOHEX(255, 4) @ HEXTOINT('FF') @ DECODEBASE64('QUJD')",
    "GETCOMPVAL('Serial') @ SETCOMPVAL('Serial', '1')",
]


def clean(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)


def formulas():
    folder = HERE / "formula" / "corpus"
    clean(folder)
    seen = set()
    rows = (FIXTURES / "formula" / "python_expected.tsv").read_text(encoding="utf-8").splitlines()
    picked = []
    for row in rows:
        if row.startswith("#") or not row.strip():
            continue
        formula = row.split("\t")[0]
        function = re.match(r"[A-Z]+", formula)
        name = function.group(0) if function else formula
        if name in seen:
            continue
        seen.add(name)
        picked.append(formula)
    for i, formula in enumerate(picked[::2] + LANGUAGE):
        (folder / f"formula_{i:02d}.txt").write_text(formula, encoding="utf-8")


def version_index(version):
    return max(i for i, v in enumerate(VERSIONS) if v <= version)


def components(xml):
    return re.findall(r"<Component>.*?</Component>", xml, re.S)


def object_records():
    folder = HERE / "model" / "corpus"
    clean(folder)
    for path in sorted((FIXTURES / "model").glob("*.bin")):
        version = int(re.search(r"_v(\d+)", path.stem).group(1))
        index = version_index(version)
        data = path.read_bytes()
        (folder / path.name).write_bytes(bytes([index]) + data)
        if path.stem.startswith("record_v13"):
            (folder / ("import_" + path.name)).write_bytes(bytes([0x40 | index]) + data)
    full = (FIXTURES / "labels" / "full.xml").read_text(encoding="utf-8")
    for i, component in enumerate(components(full)):
        (folder / f"component_{i}.xml").write_bytes(bytes([0x80]) + component.encode("utf-8"))


def label(components_xml):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Verolant version="1.0" type="VerolantLabel">'
            "<Version>1.35</Version><Components>" + components_xml + "</Components></Verolant>\n")


def label_files():
    folder = HERE / "document" / "corpus"
    clean(folder)
    labels = FIXTURES / "labels"
    full = (labels / "full.xml").read_text(encoding="utf-8")
    (folder / "full.xml").write_bytes(b"\x00" + full.encode("utf-8"))
    (folder / "full.vlx").write_bytes(b"\x01" + (labels / "full.vlx").read_bytes())
    for path in sorted(labels.glob("*.vlt")):
        (folder / path.name).write_bytes(b"\x02" + path.read_bytes())
    # Objects this program cannot make, kept and written back; sizes no label has.
    for name in ("kept_objects.xml", "claims_2e9.xml"):
        (folder / name).write_bytes(b"\x00" + (labels / name).read_bytes())
    # TrueType and rich texts, pictures (an embedded one among them) and pictograms.
    for name in ("truetype.xml", "pictures/pictures.xml"):
        (folder / pathlib.PurePath(name).name).write_bytes(b"\x00" + (labels / name).read_bytes())
    parts = components(full)
    for i, component in enumerate(parts):
        (folder / f"object_{i}.xml").write_bytes(b"\x00" + label(component).encode("utf-8"))
    # Links and formulas: a value passed on, and one computed from it.
    linked = ("<Component><Type>3</Type><ObjectName>Copy</ObjectName><Text>x</Text><Sources><Count>1</Count>"
              "<Component><Name>Serial</Name></Component></Sources><Link>1</Link></Component>"
              "<Component><Type>3</Type><ObjectName>Sum</ObjectName><Parser>1</Parser>"
              "<ValueDefinition>GETCOMPVAL('Copy') + 1</ValueDefinition></Component>")
    (folder / "linked.xml").write_bytes(b"\x00" + label(parts[0] + linked).encode("utf-8"))


if __name__ == "__main__":
    formulas()
    object_records()
    label_files()
