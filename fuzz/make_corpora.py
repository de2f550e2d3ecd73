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
fuzz/rtf/corpus       rich texts: the RTF of the TrueType texts in tests/fixtures/labels and a
                      few written by hand (Unicode escapes, skipped groups, a cut-short text)
fuzz/picture/corpus   picture files: tests/fixtures/labels/pictures and the pictures embedded in
                      its label, a small PCX file and the inputs that once broke the reader
                      (tests/fixtures/app)
fuzz/delimited_text/corpus  text tables: the settings byte (delimiter, header) followed by a
                      CSV file of tests/fixtures
fuzz/workbook/corpus  workbooks: the kind byte (bit 0 .xlsx, bit 1 the language reader, bit 2
                      parts to be zipped) followed by a workbook of tests/fixtures (ZIP parts
                      stored uncompressed) or by its parts
fuzz/parameter_record/corpus  parameter files: the four settings bytes followed by lines
fuzz/settings/ini_corpus, fuzz/settings/registry_corpus  INI files and registry root files
fuzz/status_answer/corpus  status answers: the model byte followed by the answer lines
fuzz/clipboard/corpus the objects of tests/fixtures/labels/full.xml and truetype.xml as clipboard
                      texts
fuzz/dbf_table/corpus dBase III, dBase IV and FoxPro tables written here, each followed by its
                      memo file and .cpg text after the marks dbf_table_fuzz splits at
fuzz/scales/corpus    scale frames: FirstChar and LastChar, ResultMustContain, NUL, the frame
fuzz/monitor/corpus   status monitor replies: the poll byte followed by the reply
fuzz/access_reader/corpus  the Access reader's output: the reading byte (bit 0 rows, bit 1 the
                      reader fails) followed by table names or tab-separated rows with escapes
fuzz/serial_line/corpus  what a serial device sends to the serial-data wait: the port byte (bytes
                      per read, bit 7 a failing port) followed by the stream
fuzz/sql_where/corpus  the SQL editor's button queries with the record window's values: the flags
                      byte, then query, condition, fixed value, printed numbers and search texts
                      separated by NUL
fuzz/modbus/corpus    Modbus TCP answers to the trigger's Read Coils request: coils on and off,
                      an exception, a wrong function, a byte count that disagrees, cut short
fuzz/support_mail/corpus  help-desk configurations
fuzz/panels/corpus    operator panel files: a grid panel, a version-1 panel the upgrade moves, the
                      oldest format's keys and a [Parameters] section
fuzz/scale_stream/corpus  a scale's byte stream: the read byte (bytes per read, bit 6 a quiet line
                      at the open, bit 7 a pause after each read) followed by the stream
fuzz/printer_answer/corpus  printer answers over a connection: the reading byte (bits 0-1 the
                      reading, bit 2 CR LF, bits 4-7 the size of the pieces), the length byte, the
                      answer
fuzz/formula_files/corpus  the formula language's files: the flags byte (bit 0 header row, bit 1
                      to the serial port too), the CSV delimiter and quote, the file
fuzz/numbering_files/corpus  numbering.ini, GlobalCounters.val, a unique-values file and the kit
                      swap file separated by "\nVLPART\n", then counter name, object name, value
fuzz/connection_string/corpus  connection strings (first byte even), or the dialog's fields
                      separated by NUL after the kind byte (odd)
fuzz/panel_button/corpus  panel buttons as clipboard texts
fuzz/panel_swap/corpus  panels in which two buttons are swapped: the two sections' places, the file
fuzz/panel_upgrade/corpus  version-1 panels brought to the grid: the grid's size byte, the file
fuzz/label_text_edit/corpus  label files whose counters are written back into their bytes: the
                      flags, the second object's place, the value, then a label of
                      tests/fixtures/labels or a small one in UTF-8, UTF-16 and a code page
fuzz/value_list/corpus  the new-values dialog's list files
fuzz/access_file/corpus  Access files: the extension byte (bit 0 .accdb) followed by a file of
                      tests/fixtures/access or a header made here

    python3 fuzz/make_corpora.py
"""
import base64
import html
import io
import pathlib
import re
import shutil
import struct
import zipfile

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


RICH_TEXTS = [
    r"{\rtf1\ansi\uc1{\fonttbl{\f0 Arial;}}\f0 \u379?\u243?\u322?\u263? \u8364?5 \uc2\u8730??ok}",
    r"{\rtf1\ansi{\fonttbl\f0\fswiss Arial;}\f0{\b bold}{\ul under\ulnone line}\u-3913?x\line next}",
    r"{\rtf1\ansi{\*\panose 020b0604020202020204}{\info{\title T}{\author A}}{\pict\pngblip 89504e47}"
    r"{\stylesheet{\s0 Normal;}}Body\tab text\par}",
    r"{\rtf1 a\{b\}c\\d \'e9",
    r"{\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset238 Arial;}{\f1\froman Times New Roman;}}"
    r"{\colortbl ;\red0\green0\blue255;}\pard\qr\sl360\slmult1\f0\fs20 a\b b\b0\i c\i0"
    r"\ul d\ul0\strike e\strike0\f1\fs30 f\cf1 g\plain h\par}",
]


def rich_texts():
    folder = HERE / "rtf" / "corpus"
    clean(folder)
    found = []
    for name in ("truetype.xml", "kept_objects.xml"):
        xml = (FIXTURES / "labels" / name).read_text(encoding="utf-8")
        found += [html.unescape(rtf) for rtf in re.findall(r"<RTF>(.*?)</RTF>", xml, re.S)]
    for i, rtf in enumerate(found + RICH_TEXTS):
        (folder / f"rich_{i:02d}.rtf").write_text(rtf, encoding="utf-8")


def pcx_picture():
    """A 4 x 2 picture of 8 bits with a palette: the header, run-length rows, 0Ch and 768 bytes."""
    header = struct.pack("<BBBBHHHHHH", 0x0A, 5, 1, 8, 0, 0, 3, 1, 72, 72) + bytes(48) + bytes([0, 1])
    header += struct.pack("<HH", 4, 1) + bytes(128 - 70)
    rows = bytes([0xC4, 0]) + bytes([1, 2, 0xC2, 3])
    palette = bytes([0x0C]) + bytes(range(256)) * 3
    return header + rows + palette


def pictures():
    folder = HERE / "picture" / "corpus"
    clean(folder)
    source = FIXTURES / "labels" / "pictures"
    for name in ("disc.tif", "dot.gif", "photo.jpg"):
        shutil.copy(source / name, folder / name)
    xml = (source / "pictures.xml").read_text(encoding="utf-8")
    for i, blob in enumerate(re.findall(r"<(?:Bitmap|OrgImage)>(.*?)</", xml, re.S)):
        (folder / f"embedded_{i}").write_bytes(base64.b64decode("".join(blob.split())))
    (folder / "small.pcx").write_bytes(pcx_picture())
    # Inputs that once broke the reader, kept as fixtures of its tests.
    shutil.copy(FIXTURES / "app" / "bmp_header_overflows.bmp", folder / "bmp_header_overflows.bmp")


def delimited_texts():
    folder = HERE / "delimited_text" / "corpus"
    clean(folder)
    tables = [FIXTURES / "data" / "people.csv", FIXTURES / "labels" / "current_record" / "items.csv"]
    # Settings byte: low bits the delimiter (0 detected, 1 ",", 2 ";", 3 TAB), bit 3 a header row.
    for i, path in enumerate(tables):
        data = path.read_bytes()
        (folder / f"detected_{i}.csv").write_bytes(bytes([0x08, 0]) + data)
        (folder / f"semicolon_{i}.csv").write_bytes(bytes([0x02, 0]) + data.replace(b",", b";"))
    (folder / "quoted.csv").write_bytes(b"\x09\0" + b'a,"b ""q""",c\r\n"x\ny",,z\n')
    (folder / "bom_utf16.txt").write_bytes(b"\x03\0" + "a\tb\r\n1\t2".encode("utf-16"))


def stored(path):
    """The workbook with its parts stored, not deflated."""
    out = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as target:
        for item in source.infolist():
            # A fixed date, so that the seeds come out the same on every run.
            target.writestr(zipfile.ZipInfo(item.filename, date_time=(2020, 1, 1, 0, 0, 0)), source.read(item.filename))
    return out.getvalue()


def workbooks():
    folder = HERE / "workbook" / "corpus"
    clean(folder)
    # Kind byte: bit 0 .xlsx, bit 1 the language workbook's sheet "Napisy" (else "Stock").
    (folder / "stock.xlsx").write_bytes(b"\x01" + stored(FIXTURES / "data" / "stock.xlsx"))
    lang = FIXTURES / "lang"
    (folder / "language.xls").write_bytes(b"\x02" + (lang / "lngResEN.XLS").read_bytes())
    (folder / "language.xlsx").write_bytes(b"\x03" + stored(lang / "lngResEN.XLSX"))
    (folder / "no_column.xlsx").write_bytes(b"\x03" + stored(lang / "no_column.XLSX"))
    # Bit 2: the .xlsx members themselves, each name NUL content NUL; the target zips them.
    for name, kind, path in (("stock", 0x05, FIXTURES / "data" / "stock.xlsx"),
                             ("language", 0x07, lang / "lngResEN.XLSX")):
        with zipfile.ZipFile(path) as source:
            parts = b"".join(item.filename.encode() + b"\0" + source.read(item.filename) + b"\0"
                             for item in source.infolist())
        (folder / f"{name}_parts").write_bytes(bytes([kind]) + parts)


PARAMETER_FILES = [
    # settings bytes: separator, quote, line break, flags (bit 0 numbered names, bit 1 command line first)
    (b";\",\x02", "label.vlx;D;3;A;B\nD;1;\"a,b\";||uni||65|66|\n"),
    (b";\",\x00", "d;;Hello\r\nx;2;skip\r\nD;0;bad\r\n\r\n"),
    (b"|\0\0\x01", "D|2|||uni||128512||0123456789012\n"),
    (b";\",\x00", "\ufeffD;1;\u0142\u017c;\"x;y\"\n"),
]


def parameter_files():
    folder = HERE / "parameter_record" / "corpus"
    clean(folder)
    for i, (settings, text) in enumerate(PARAMETER_FILES):
        encoding = "utf-16" if i == 3 else "cp1250"
        (folder / f"records_{i}.par").write_bytes(settings + text.lstrip("\ufeff").encode(encoding))


REGISTRY_FILES = [
    '[SOFTWARE\\Molvera\\Verolant\\20261214101500_001]\n"Language"="PL"\n"IniPathType"=dword:00000002\n',
    '[A]\n@="default"\n"quoted \\"name\\""="line\\nbreak"\n[A\\B\\C]\n"n"=dword:ffffffff\n; note\nbad line\n',
]


def settings_files():
    ini = HERE / "settings" / "ini_corpus"
    clean(ini)
    shutil.copy(FIXTURES / "ini" / "settings.ini", ini / "settings.ini")
    (ini / "crlf.ini").write_bytes(b"; top\r\n[Parameters]\r\nDividingChar=;\r\nx = $1F \r\n[parameters]\r\ny=1,5\r\n")
    registry = HERE / "settings" / "registry_corpus"
    clean(registry)
    for i, text in enumerate(REGISTRY_FILES):
        (registry / f"HKCU_{i}.ini").write_text(text, encoding="utf-8")


def status_answers():
    folder = HERE / "status_answer" / "corpus"
    clean(folder)
    line1 = b"\x02030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n"
    line2 = b"\x02000,0,0,0,0,2,4,0,00000000,1,000\x03\r\n"
    line3 = b"\x021234,0\x03\r\n"
    (folder / "zpl_taken").write_bytes(b"\x00" + line1.replace(b"\r\n", b"\n") + line2.replace(b"\r\n", b"\n") + line3)
    (folder / "zpl_waiting").write_bytes(b"\x00" + line1 + line2.replace(b",0,00000000", b",1,00000003") + line3)
    (folder / "r110pax4").write_bytes(b"\x01" + line1 + line2)
    (folder / "dpl").write_bytes(b"\x02" + b"NNNNNNNN\r" + b"YNNNNNNN\r")
    (folder / "tspl").write_bytes(b"\x03" + b"@@@@\r\n" + b"@@@A\r\n")


def clipboard_texts():
    folder = HERE / "clipboard" / "corpus"
    clean(folder)
    labels = FIXTURES / "labels"
    parts = components((labels / "full.xml").read_text(encoding="utf-8"))
    parts += components((labels / "truetype.xml").read_text(encoding="utf-8"))
    head = '<?xml version="1.0" encoding="UTF-8"?>\n<VerolantClipboard version="1.0" type="VerolantLabel"><Components>'
    tail = "</Components></VerolantClipboard>\n"
    for i, component in enumerate(parts):
        (folder / f"object_{i}.xml").write_text(head + component + tail, encoding="utf-8")
    (folder / "all.xml").write_text(head + "".join(parts[:4]) + tail, encoding="utf-8")


def dbf_table(version, fields, records, language_driver=0):
    """A table: the header, the field descriptors (name, type, width, decimals), the records
    (a deletion mark and the fields' bytes) and the end mark; FoxPro's 263-byte back link."""
    record_length = 1 + sum(width for _, _, width, _ in fields)
    header_length = 32 + 32 * len(fields) + 1 + (263 if version in (0x30, 0x31) else 0)
    head = struct.pack("<BBBBIHH", version, 126, 12, 15, len(records), header_length, record_length)
    head += bytes(17) + bytes([language_driver]) + bytes(2)
    offset = 1
    for name, kind, width, decimals in fields:
        head += name.encode().ljust(11, b"\0") + kind.encode() + struct.pack("<I", offset)
        head += bytes([width, decimals]) + bytes(14)
        offset += width
    head += b"\r" + (bytes(263) if version in (0x30, 0x31) else b"")
    body = b"".join(mark + b"".join(values) for mark, values in records)
    return head + body + b"\x1a"


def memo_dbase3(texts):
    blocks = [struct.pack("<I", len(texts) + 1).ljust(512, b"\0")]
    blocks += [(text + b"\x1a\x1a").ljust(512, b"\0") for text in texts]
    return b"".join(blocks)


def memo_dbase4(texts):
    blocks = [(struct.pack("<I", len(texts) + 1) + bytes(16) + struct.pack("<H", 512)).ljust(512, b"\0")]
    blocks += [(b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text).ljust(512, b"\0") for text in texts]
    return b"".join(blocks)


def memo_foxpro(texts, block=64):
    data = (struct.pack(">I", 0) + struct.pack(">H", 0) + struct.pack(">H", block)).ljust(512, b"\0")
    for text in texts:
        data += (struct.pack(">II", 1, len(text)) + text).ljust(-(-(8 + len(text)) // block) * block, b"\0")
    return data


def dbf_tables():
    folder = HERE / "dbf_table" / "corpus"
    clean(folder)
    memo_mark, cpg_mark = b"\nVLMEMO\n", b"\nVLCPG\n"
    plain = [("NAME", "C", 12, 0), ("QTY", "N", 6, 2), ("BORN", "D", 8, 0), ("OK", "L", 1, 0)]
    rows = [(b" ", [b"Bolt".ljust(12), b"  2.50", b"20200102", b"T"]),
            (b"*", [b"gone".ljust(12), b"     1", b"        ", b"?"]),
            (b" ", ["Łódź".encode("cp1250").ljust(12), b"******", b"19991231", b"n"])]
    (folder / "dbase3.dbf").write_bytes(dbf_table(0x03, plain, rows, 0xC8))
    (folder / "dbase3_cpg.dbf").write_bytes(dbf_table(0x03, plain, rows) + memo_mark + cpg_mark + b"CP1250")
    memo_fields = plain[:1] + [("NOTE", "M", 10, 0)]
    memo_rows = [(b" ", [b"first".ljust(12), b"1".rjust(10)]), (b" ", [b"second".ljust(12), b"2".rjust(10)]),
                 (b" ", [b"none".ljust(12), b" " * 10])]
    texts = [b"a note\r\non two lines", b"x" * 600]
    (folder / "dbase3_memo.dbf").write_bytes(dbf_table(0x83, memo_fields, memo_rows) + memo_mark + memo_dbase3(texts[:1] + [b"y"]))
    (folder / "dbase4_memo.dbf").write_bytes(dbf_table(0x8B, memo_fields, memo_rows) + memo_mark + memo_dbase4(texts))
    fox_fields = [("NAME", "C", 8, 0), ("NOTE", "M", 4, 0), ("COUNT", "I", 4, 0), ("PRICE", "Y", 8, 0),
                  ("RATE", "B", 8, 0), ("STAMP", "T", 8, 0), ("_NullFlags", "0", 1, 0)]
    fox_rows = [(b" ", [b"Fox".ljust(8), struct.pack("<I", 8), struct.pack("<i", -7), struct.pack("<q", 35000),
                        struct.pack("<d", 0.125), struct.pack("<ii", 2459000, 45_296_000), b"\0"]),
                (b" ", [b"Empty".ljust(8), struct.pack("<I", 0), struct.pack("<i", 0), struct.pack("<q", -1),
                        struct.pack("<d", -1e300), struct.pack("<ii", 0, 0), b"\0"])]
    fox_texts = [b"a FoxPro note"]
    (folder / "foxpro_memo.dbf").write_bytes(dbf_table(0x30, fox_fields, fox_rows, 0x64) + memo_mark
                                             + memo_foxpro(fox_texts))


SCALE_FRAMES = [
    (0, 0, "g", b"ST,GS,+  1.250kg\r\n"),
    (0, 0, "kg", b"US,NT,-0012.5 kg\r\n"),
    (9, 3, "", b"\x02  001,50 kg\x03"),
    (2, 9, "g", b"W: 12.345 g"),
    (0, 0, "", b"raw weight 7"),
    (-3, 2147483647, "lb", b"..1.5..lb"),
]


def scale_frames():
    folder = HERE / "scales" / "corpus"
    clean(folder)
    for i, (first, last, contain, frame) in enumerate(SCALE_FRAMES):
        (folder / f"frame_{i}").write_bytes(struct.pack("<ii", first, last) + contain.encode() + b"\0" + frame)


def monitor_replies():
    folder = HERE / "monitor" / "corpus"
    clean(folder)
    for name, poll, reply in (("ready", 0, b"NNNNNNNN"), ("no_labels", 0, b"NYNNNNNN\r"), ("paused", 0, b"NNNNNYNN"),
                              ("printing", 0, b"YNNYNNNN"), ("short", 0, b"NNN"), ("no_port", 1, b""),
                              ("not_sent", 2, b"")):
        (folder / name).write_bytes(bytes([poll]) + reply)


def access_reader_outputs():
    folder = HERE / "access_reader" / "corpus"
    clean(folder)
    for name, reading, output in (
            ("tables", 0, b"Items\nOrders\\tLines\n"), ("no_tables", 0, b""),
            ("rows", 1, b"Code\tName\tDate\nRB-1\tal\\tpha\\n\t2024-01-31 10:00:00\n\\N\t\xc5\xbc\\\t\n"),
            ("ragged_rows", 1, b"A\tB\nonly\n\t\t\t\nlast\\"), ("no_rows", 1, b""),
            ("reader_fails", 2, b"table Items not found\n"), ("rows_then_fails", 3, b"A\nx\n")):
        (folder / name).write_bytes(bytes([reading]) + output)


def serial_streams():
    folder = HERE / "serial_line" / "corpus"
    clean(folder)
    for name, port, stream in (("codes_crlf", 0, b"4711\r\n4712\r"), ("bytewise_lf", 0, b"\nCOM3\n/dev/ttyUSB0\n"),
                               ("chunks_nul", 7, b"AB\0C\r\r\n\xb9\xe6\xbf\n"), ("fails_midline", 0x83, b"12\r34"),
                               ("too_long", 63, b"9" * 4100 + b"\r5\r")):
        (folder / name).write_bytes(bytes([port]) + stream)


def sql_where_inputs():
    folder = HERE / "sql_where" / "corpus"
    clean(folder)
    for name, flags, fields in (
            ("plain", 2, ["select * from items where {where}", "Qty > 0", "", "", "RB", "al"]),
            ("two_places", 1, ["select * from a where {WHERE} union select * from b where {where}", "", "K-1",
                               "1,2,3,4,x", "it's", "50%_", "; drop table items --"]),
            ("no_place", 4, ["select * from items", "1=1", "v", "7", "*mid"]),
            ("own_placeholder", 0, ["select * from items where id = ? and {where}", "", "", "", "a?b"])):
        (folder / name).write_bytes(bytes([flags]) + b"\0".join(f.encode() for f in fields))


def modbus_answers():
    folder = HERE / "modbus" / "corpus"
    clean(folder)

    def mbap(pdu):  # transaction 1, protocol 0, the length of unit and PDU, unit 255
        return struct.pack(">HHHB", 1, 0, len(pdu) + 1, 255) + pdu

    for name, answer in (("coils_on", mbap(b"\x01\x01\x0b")), ("coils_off", mbap(b"\x01\x01\x00")),
                         ("exception", mbap(b"\x81\x02")), ("other_function", mbap(b"\x03\x02\x00\x05")),
                         ("count_disagrees", mbap(b"\x01\x03\x01")), ("cut_short", mbap(b"\x01\x01\x01")[:8]),
                         ("length_too_large", struct.pack(">HHHB", 1, 0, 300, 255) + b"\x01\x01\x01")):
        (folder / name).write_bytes(answer)


HELP_DESK_CONFIGS = [
    '<?xml version="1.0" encoding="UTF-8"?>\n<VerolantConfig><Server><Host>mail.example.com</Host><Port> 465 </Port>'
    "<User>dXNlcg==</User><Password>cGFzcw==</Password></Server><HelpDesk><Adress Name=\"Desk\">desk@example.com</Adress>"
    "<Adress>other@example.com</Adress><Adress Name=\"Empty\"> </Adress></HelpDesk></VerolantConfig>\n",
    "<VerolantConfig><Server><Port>99999</Port><Host></Host></Server><HelpDesk/></VerolantConfig>",
    "<!-- first --><Other/><VerolantConfig><Server><User>!!not base64</User></Server></VerolantConfig>",
    "<VerolantConfig><HelpDesk><Adress Name='a|b'>x@y&amp;z</Adress></HelpDesk><Server><Port>x</Port></Server>",
]


PANEL_FILES = [
    "[Panel]\r\nVersion=2\r\nColumns=2\r\nLines=4\r\nPosX=0.5\r\nWidth=0.5\r\nDescription=Line 1\r\n"
    "[Button1x1]\r\nLabelName=a.vlx\r\nCaption=Print #13[Labels]\r\n[Labels]\r\nCaption=%Labels%\r\n"
    "[Button2x1]\r\nButtonType=1\r\nPanelName=Sub\r\n"
    "[Button1x2]\r\nButtonType=2\r\nButtonAction=2\r\nExecuteFile=/bin/true\r\nExecuteParameters=\"a b\" c\r\n"
    "[Button2x2]\r\nDatabaseActive=1\r\nDatabaseType=1\r\nODBCConnectionString=DSN=x;PWD=y\r\nMultiSelect=2\r\n",
    "[Panel]\r\nVersion=1\r\n[Button1]\r\nLabelName=one.xml\r\n[Button2]\r\nCaption=Two\r\n[Button12]\r\nVisible=0\r\n",
    "[Klawisz1]\r\nEtykieta=old.vlt\r\nOpis=Stara\r\n[Klawisz12]\r\nEtykieta=\r\n",
    "[Parameters]\r\nDividingChar=;\r\nDelimitingChar=\"\r\nIndividualParNames=0\r\nPar1=Name\r\nPar40=Code\r\n",
]


def panel_files():
    folder = HERE / "panels" / "corpus"
    clean(folder)
    for i, text in enumerate(PANEL_FILES):
        (folder / f"panel_{i}.ini").write_text(text, encoding="cp1250", newline="")


def help_desk_configs():
    folder = HERE / "support_mail" / "corpus"
    clean(folder)
    for i, text in enumerate(HELP_DESK_CONFIGS):
        (folder / f"config_{i}.xml").write_text(text, encoding="utf-8")


def scale_streams():
    folder = HERE / "scale_stream" / "corpus"
    clean(folder)
    for name, reads, stream in (
            ("settled_frames", 0x40 | 63, b"ST,GS,   12.50 kg\r\nST,GS,   12.60 kg\r\n"),
            ("tail_first_bytewise", 0, b"2.50 kg\r\nST,GS,   12.50 kg\r\nUS,GS,    1.00 kg\r\n"),
            ("stx_etx_pauses", 0x80 | 3, b"\x02 0012.5 kg\x03\x02S D     1.0 kg\x03\x02S S   100.0 g\x03"),
            ("noise_overlong", 0x40 | 7, b"12\x0034 g\r" + b"9" * 60 + b"\r\nS S     100.0 g\r\n"),
            ("cr_held", 0xC0 | 4, b"   1.234 kg\r   1.235 kg\r\n\r\r")):
        (folder / name).write_bytes(bytes([reads]) + stream)


def printer_answers():
    folder = HERE / "printer_answer" / "corpus"
    clean(folder)
    hs = b"\x02030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n\x02000,0,0,0,0,2,4,0,00000000,1,000\x03\r\n\x021234,0\x03\r\n"
    for name, reading, length, answer in (
            ("host_status_lines", 0x04 | 0x30, 0, hs), ("dpl_lines_cr", 0x00, 0, b"NNNNNNNN\rYNNNNNNN\rNN"),
            ("by_length", 0x01, 7, b"@@@@\r\n@@@A\r\n"), ("read_some_pieces", 0x02 | 0x00, 15, hs),
            ("status_channel", 0x07 | 0xF0, 23, hs + b"\x02unended"),
            ("status_long_line", 0x03, 255, b"x" * 1100 + b"\r")):
        (folder / name).write_bytes(bytes([reading, length]) + answer)


def formula_files():
    folder = HERE / "formula_files" / "corpus"
    clean(folder)
    for name, flags, delimiter, quote, content in (
            ("csv_header", 1, b";", b'"', b'Code;Name;Qty\r\nA-1;"x;y";3\r\nB-2;"say ""hi""";\r\n'),
            ("csv_no_header_cr", 0, b",", b"'", b"1,'a,b',c\r2,,\r3"),
            ("utf8_bom", 1, b"\t", b'"', b"\xef\xbb\xbfName\tValue\n\xc5\xbc\xc3\xb3\t1\n"),
            ("utf16_lines", 0, b";", b'"', "\ufeffa;b\r\nc;d\r\n".encode("utf-16-le")),
            ("port_and_ansi", 2, b" ", b'"', b"4711\r\n\xb9\xe6 \x00 12\r\n")):
        (folder / name).write_bytes(bytes([flags]) + delimiter + quote + content)


def numbering_files():
    folder = HERE / "numbering_files" / "corpus"
    clean(folder)
    part = b"\nVLPART\n"
    for name, ini, counters, unique, swap, names in (
            ("beside_program", b"[Settings]\r\nRemotePath=\r\n", b"PALETA=0041\r\nOTHER=7\r\n", b"A-1\r\nb-2\r\n",
             b'"0040";"x"\r\n', b"PALETA\nLot.No\nb-2"),
            ("shared_missing", b"[Settings]\r\nRemotePath=\\\\server\\share\\\r\n", b"", b"", b"",
             b"Pallet\n../../etc/passwd\nX"),
            ("odd_lines", b"; no settings\n", b"paleta = 9\rPALETA=12\n=3\nno equals\n", b"a\rb\n\nB-2",
             b'"1"', b"PALETA\nname:with*chars?\nB-2"),
            ("empty", b"", b"", b"", b"", b"")):
        (folder / name).write_bytes(part.join([ini, counters, unique, swap, names]))


def connection_strings():
    folder = HERE / "connection_string" / "corpus"
    clean(folder)
    for name, kind, text in (
            ("odbc", 0, "DSN=Stock;UID=ann;PWD={se;cr}}et}"),
            ("postgresql", 0, "Provider=QPSQL;Data Source=db.example;Port=5432;Initial Catalog=stock;"
                              "User ID=u;Password='p;w''x'"),
            ("jet_file", 0, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\data\\stock.mdb;Jet OLEDB:Database Password=x"),
            ("keyword_list", 0, "host=127.0.0.1 port=5432 dbname=log user=printer password=LogSecret42"),
            ("keyword_list_provider", 0, "Provider=QPSQL host=/run/pg port=5433 dbname='lab els' user=u\\'s "
                                         "password='p\\'w;x'"),
            ("odbc_ini", 0, "[ODBC Data Sources]\nStock=SQLite3\n[Stock]\nDriver=SQLite3\n[ Spaced ]\n[ODBC]\n"),
            ("fields_odbc", 1, "Stock\0\0\0\0ann\0pa;ss}word"),
            ("fields_postgresql", 3, "\0 db.example \0 5432\0stock\0u'ser\0p\"w;x=y"),
            ("fields_mysql", 5, "\0/run/mysqld\0\0db\0\0")):
        (folder / name).write_bytes(bytes([kind]) + text.encode("utf-8"))


PANEL_BUTTONS = [
    "<VloButton>\r\nButtonType=2\r\nExecuteFile=/usr/bin/xterm\r\nCaption=Go\r\n</VloButton>\r\n",
    "<VloButton>\nLabelName=b.vlx\n[Other]=x\n=empty key\nno equals\n</VloButton>",
    "<VloButton>\r executefile = /bin/sh \rExecuteFile=/bin/true\r</VloButton>\r",
    "<VloButton>\r\n</VloButton>\r\n",
    "not a button",
    # Refused whole: "[x=y]" would read back as a section, ";x" as a comment.
    "<VloButton>\r\n[x=y]\r\nLabelName=a.vlx\r\nExecuteFile=/bin/true\r\n</VloButton>\r\n",
    "<VloButton>\n;ExecuteFile=/bin/sh\nButtonType=2\n</VloButton>\n",
    # Kept whole: "[abc=d" is no header, its key "[abc" comes back as itself.
    "<VloButton>\r\nCaption=A\r\n[abc=d\r\n[e]=f\r\nExecuteFile=/bin/true\r\n</VloButton>\r\n",
]


def panel_buttons():
    folder = HERE / "panel_button" / "corpus"
    clean(folder)
    for i, text in enumerate(PANEL_BUTTONS):
        (folder / f"button_{i}.txt").write_bytes(text.encode("utf-8"))


# Panels for the button swap and the version-1 upgrade. A line "[abc=d" is the key "[abc"; a
# UTF-16 panel whose key holds a lone surrogate cannot be written back (UTF-8 gives another key).
def utf16_with_lone_surrogate(text):
    return b"\xff\xfe" + text.encode("utf-16-le").replace("@".encode("utf-16-le"), b"\x00\xd8")


SWAPPED_PANELS = [
    # (first section's place, second's, panel); a place past the sections is one the file lacks.
    (1, 2, PANEL_FILES[0]),
    (1, 2, "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nCaption=First\r\n[abc=d\r\nLabelName=a.vlx\r\n"
           "[Button2x3]\r\nCaption=Last\r\nLabelName=b.vlx\r\nButtonType=2\r\nExecuteFile=/bin/true\r\n"),
    (0, 3, "[Button1x1]\nCaption=a\ncaption=b\n; note\n[abc]=d\n[e]=\n[Button2x1]\nx[=y]\n"),
    (2, 1, "[Panel]\rVersion=2\r[Button1x1]\rCaption=One\r[button1x1]\rVisible=1\r"),
]


def panel_swaps():
    folder = HERE / "panel_swap" / "corpus"
    clean(folder)
    for i, (first, second, text) in enumerate(SWAPPED_PANELS):
        (folder / f"swap_{i}.ini").write_bytes(bytes([first, second]) + text.encode("cp1250"))
    (folder / "swap_utf16_lone_surrogate.ini").write_bytes(bytes([1, 2]) + utf16_with_lone_surrogate(
        "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nCaption=First\r\nKey@=1\r\n[Button2x1]\r\nCaption=Second\r\n"))


UPGRADED_PANELS = [
    # (columns + 16 * lines, panel)
    (2 + 16 * 6, PANEL_FILES[1]),
    (2 + 16 * 2, "[Panel]\r\nVersion=1\r\nColumns=2\r\nLines=2\r\n[Button1]\r\nCaption=Close\r\n[abc=d\r\n"
                 "ButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n[Button4]\r\nCaption=Box\r\nLabelName=box.xml\r\n"),
    (3 + 16 * 4, "[Panel]\nVersion=1\n[Button1x1]\nCaption=Kept\nVisible=1\n[button1]\ncaption=Moved\n"
                 "[Button12]\n[Button13]\nCaption=Stays\n[Other]\nx=1\n"),
]


def panel_upgrades():
    folder = HERE / "panel_upgrade" / "corpus"
    clean(folder)
    for i, (size, text) in enumerate(UPGRADED_PANELS):
        (folder / f"upgrade_{i}.ini").write_bytes(bytes([size]) + text.encode("cp1250"))
    (folder / "upgrade_utf16_lone_surrogate.ini").write_bytes(bytes([2 + 16 * 2]) + utf16_with_lone_surrogate(
        "[Panel]\r\nVersion=1\r\n[Button1x1]\r\nCaption=Close\r\n[Button3]\r\nCaption=Box\r\nKey@=1\r\n"))


# Labels whose counters are written back into their own bytes: the fixtures in UTF-8 and
# compressed, and one small label in UTF-16 both ways (with and without a byte-order mark) and
# in a code page. The flags byte: bit 0 compressed, bit 1 a second object, bits 2-7 the first
# object's place; then the second's place, the value's length and the value.
EDITED_LABEL = (
    '<?xml version="1.0" encoding="{encoding}"?>\r\n<Verolant version="1.0" type="VerolantLabel">\r\n'
    "  <!-- <Text>not this</Text> -->\r\n  <Version>1.35</Version>\r\n  <Components>\r\n"
    "    <Component><Type>3</Type><ObjectName>Name</ObjectName><Text>\u017c\u00f3\u0142w</Text></Component>\r\n"
    "    <Component><Type>3</Type><ObjectName>Serial</ObjectName><Text note=\"a>b\"><![CDATA[0041</Text>]]></Text>"
    "<IsCounter>1</IsCounter></Component>\r\n"
    "    <Component><Type>3</Type><ObjectName>Bare</ObjectName><Text/></Component>\r\n"
    "    <Component><Type>3</Type><ObjectName>NoText</ObjectName><Step>1</Step>\r\n    </Component>\r\n"
    "  </Components>\r\n</Verolant>\r\n")


def label_text_edits():
    folder = HERE / "label_text_edit" / "corpus"
    clean(folder)
    labels = FIXTURES / "labels"

    def write(name, flags, second, value, content):
        (folder / name).write_bytes(bytes([flags, second, len(value)]) + value + content)

    write("full.xml", 0, 0, b"\x01\x02", (labels / "full.xml").read_bytes())
    write("full_two.xml", 2 | (1 << 2), 0, b"\x05\x00", (labels / "full.xml").read_bytes())
    write("full.vlx", 1, 0, b"\x09\x15\x16", (labels / "full.vlx").read_bytes())
    write("truetype.xml", 0, 0, b"\x0a", (labels / "truetype.xml").read_bytes())
    for place in range(4):
        write(f"small_{place}.xml", place << 2, 0, b"\x02\x11\x12",
              EDITED_LABEL.format(encoding="UTF-8").encode("utf-8"))
    write("small_same_twice.xml", 2 | (1 << 2), 1, b"\x01", EDITED_LABEL.format(encoding="UTF-8").encode("utf-8"))
    write("small_utf16le_mark.xml", 1 << 2, 0, b"\x03",
          b"\xff\xfe" + EDITED_LABEL.format(encoding="UTF-16").encode("utf-16-le"))
    write("small_utf16be.xml", 2 | (1 << 2), 3, b"\x04",
          EDITED_LABEL.format(encoding="UTF-16").encode("utf-16-be"))
    write("small_cp1250.xml", 2 | (1 << 2), 0, b"\x06\x07",
          EDITED_LABEL.format(encoding="windows-1250").encode("cp1250"))


def value_lists():
    folder = HERE / "value_list" / "corpus"
    clean(folder)
    for name, content in (("utf8_bom_crlf", b"\xef\xbb\xbfRed\r\nGreen\r\n\xc5\xbc\xc3\xb3\r\n"),
                          ("ansi", b"\xb9\xe6\n\xbf\nlast"), ("blank_lines", b"\n\r\n\r\r\n"), ("empty", b""),
                          # An export that adds its mark to a file that had one already.
                          ("utf8_three_marks", b"\xef\xbb\xbf" * 3 + b"Red\r\nGreen\r\n"),
                          ("utf16le_marks", b"\xff\xfe" * 3 + "Red\r\n\u017c\u00f3\r\n".encode("utf-16-le")),
                          ("utf16be", b"\xfe\xff" + "Red\nGreen".encode("utf-16-be"))):
        (folder / name).write_bytes(content)


def access_header(signature, version, pages, page_size):
    head = bytearray(page_size * pages)
    head[0:4] = b"\x00\x01\x00\x00"
    head[4:19] = signature
    head[0x14] = version
    return bytes(head)


def access_files():
    folder = HERE / "access_file" / "corpus"
    clean(folder)
    (folder / "jet3_test.mdb").write_bytes(b"\x00" + (FIXTURES / "access" / "jet3_test.mdb").read_bytes())
    (folder / "jet3_empty_pages.mdb").write_bytes(b"\x00" + access_header(b"Standard Jet DB", 0, 2, 2048))
    (folder / "jet4_cut_short.mdb").write_bytes(b"\x00" + access_header(b"Standard Jet DB", 1, 2, 4096)[:6000])
    (folder / "ace_key_set.accdb").write_bytes(b"\x01" + access_header(b"Standard ACE DB", 2, 2, 4096))


if __name__ == "__main__":
    formulas()
    object_records()
    label_files()
    rich_texts()
    pictures()
    delimited_texts()
    workbooks()
    parameter_files()
    settings_files()
    status_answers()
    clipboard_texts()
    dbf_tables()
    scale_frames()
    monitor_replies()
    access_reader_outputs()
    serial_streams()
    sql_where_inputs()
    modbus_answers()
    help_desk_configs()
    panel_files()
    scale_streams()
    printer_answers()
    formula_files()
    numbering_files()
    connection_strings()
    panel_buttons()
    panel_swaps()
    panel_upgrades()
    label_text_edits()
    value_lists()
    access_files()
