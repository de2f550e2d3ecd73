#!/usr/bin/env python3
"""Prints one parameter file of 1,000 lines on the same label in each thermal printer language
with two builds of the program, to a file port, and compares the jobs byte for byte: a change
made for speed must send exactly what the program sent before it.

    bench/compare_command_line_jobs.py BEFORE/verolant AFTER/verolant [LINES] [--wide]

The label (100 x 50 mm: four printer-font texts, a Code 128 and a QR Code filled from the
line) and an installation of its own are written to a temporary folder. --wide prints each
language at all four print directions, on a label that also holds a second QR Code turned a
quarter, a Data Matrix, a PDF417, a DataBar, a grey-ramp picture file and a reversed QR Code,
so the graphics of every picture language are compared in every turn. Exit status 0 when
every language's job is the same."""
import os
import struct
import zlib
import subprocess
import sys
import tempfile

# Printer model numbers as label files store them (printers/printer_models.def).
LANGUAGES = [("ZplII", 7), ("CitizenDpl", 0), ("DatamaxDpl", 2), ("TecTpcl", 39), ("Intermec", 54),
             ("SatoSbpl", 62), ("AstroMed", 16), ("TscTspl", 52), ("Epl2", 10), ("EasyPlug", 12)]


def grey_ramp_png(width=48, height=32):
    """A PNG of grey levels from black to white, left to right (written here, no image library)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(x * 255 // (width - 1) for x in range(width)) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def wide_components(picture):
    """The extra objects of --wide: 2D symbols in both turns, one reversed, and a picture file."""
    def barcode(i, left, top, size, name, kind, text, extra=""):
        return (f"<Component><Type>5</Type><ID>{i}</ID><LeftMM>{left}</LeftMM><TopMM>{top}</TopMM>"
                f"<WidthMM>{size}</WidthMM><HeightMM>{size}</HeightMM><ObjectName>{name}</ObjectName>"
                f"<Kind>{kind}</Kind><Text>{text}</Text><ThinBar>3</ThinBar>{extra}</Component>")
    return [barcode(6, 650, 20, 120, "Turned", 23, "Turned QR", "<Orientation>2</Orientation>"),
            barcode(7, 780, 20, 120, "Matrix", 17, "Data Matrix 123"),
            barcode(8, 780, 160, 200, "Stacked", 7, "PDF417 text"),
            barcode(9, 50, 380, 100, "Bar", 24, "0950110153000"),
            barcode(10, 200, 380, 100, "Reversed", 23, "Reversed QR", "<Reversed>1</Reversed>"),
            f"<Component><Type>4</Type><ID>11</ID><LeftMM>400</LeftMM><TopMM>380</TopMM><WidthMM>100</WidthMM>"
            f"<HeightMM>80</HeightMM><ObjectName>Ramp</ObjectName><InternalStore>0</InternalStore>"
            f"<BitmapFilename>{picture}</BitmapFilename></Component>"]


def label_xml(model, direction=0, picture=None):
    parts = []
    for i in range(4):
        parts.append(f"<Component><Type>3</Type><ID>{i}</ID><LeftMM>50</LeftMM><TopMM>{30 + 60 * i}</TopMM>"
                     f"<WidthMM>550</WidthMM><HeightMM>50</HeightMM><ObjectName>Text{i + 1}</ObjectName>"
                     f"<Text>Text {i + 1}</Text><Font>0</Font></Component>")
    parts.append("<Component><Type>5</Type><ID>4</ID><LeftMM>50</LeftMM><TopMM>290</TopMM><WidthMM>550</WidthMM>"
                 "<HeightMM>180</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>SN-00000000</Text>"
                 "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><ThickBar>4</ThickBar>"
                 "<HumanReadable>1</HumanReadable></Component>")
    parts.append("<Component><Type>5</Type><ID>5</ID><LeftMM>650</LeftMM><TopMM>150</TopMM><WidthMM>300</WidthMM>"
                 "<HeightMM>300</HeightMM><ObjectName>QR</ObjectName><Kind>23</Kind>"
                 "<Text>https://example.com/item?id=0</Text><ThinBar>4</ThinBar></Component>")
    if picture:
        parts += wide_components(picture)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Verolant version="1.0" type="VerolantLabel">'
            f"<Version>1.35</Version><Printer>{model}</Printer><DPI>0</DPI><WidthMM>1000</WidthMM>"
            f"<HeightMM>500</HeightMM><Columns>1</Columns><PrintDirection>{direction}</PrintDirection><Components><Count>{len(parts)}</Count>"
            + "".join(parts) + "</Components></Verolant>\n")


def parameter_lines(lines):
    return "".join(f"D;1;Batch {i} line;Shelf {i % 97} row {i % 13};Lot {i % 1000};Made by line {i % 7};"
                   f"SN-{i:08d};https://example.com/item?id={i}\r\n" for i in range(1, lines + 1))


def run(program, root, name, port):
    env = dict(os.environ)
    for key, sub in [("VEROLANT_REGISTRY_DIR", "registry"), ("VEROLANT_COMMON_DATA_DIR", "common"),
                     ("VEROLANT_USER_DATA_DIR", "user"), ("VEROLANT_PROGRAM_DIR", "program"), ("HOME", "home")]:
        env[key] = os.path.join(root, sub)
    env.update(QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", VLOPORTNAME=port)
    env.pop("VEROLANT_NONINTERACTIVE", None)
    done = subprocess.run([program, os.path.join(root, "job", name + ".xml")], cwd=os.path.join(root, "job"),
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{program} failed on {name} ({done.returncode}): {done.stderr.decode(errors='replace')}")
    with open(port, "rb") as f:
        return f.read()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    before, after = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wide = "--wide" in sys.argv
    rest = [a for a in sys.argv[3:] if a != "--wide"]
    lines = int(rest[0]) if rest else 1000
    with tempfile.TemporaryDirectory() as root:
        for sub in ["registry", "common", "user", "program", "home", "job"]:
            os.makedirs(os.path.join(root, sub))
        with open(os.path.join(root, "program", "Verolant.ini"), "w", newline="") as f:
            f.write("[Parameters]\r\n1=Text1\r\n2=Text2\r\n3=Text3\r\n4=Text4\r\n5=Code\r\n6=QR\r\n")
        text = parameter_lines(lines)
        picture = os.path.join(root, "job", "ramp.png") if wide else None
        if picture:
            with open(picture, "wb") as f:
                f.write(grey_ramp_png())
        same = True
        for language, model in LANGUAGES:
            for direction in range(4) if wide else [0]:
                name = f"{language}{direction}" if wide else language
                with open(os.path.join(root, "job", name + ".xml"), "w", newline="") as f:
                    f.write(label_xml(model, direction, picture))
                with open(os.path.join(root, "job", name + ".par"), "w", newline="") as f:
                    f.write(text)
                old = run(before, root, name, os.path.join(root, name + ".before"))
                new = run(after, root, name, os.path.join(root, name + ".after"))
                verdict = "same" if old == new else "DIFFERENT"
                same = same and old == new
                print(f"{name:13} {len(old):9} bytes before {len(new):9} after: {verdict}", flush=True)
        sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
