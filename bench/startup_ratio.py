#!/usr/bin/env python3
"""Start-up of the verolant process against a plain Qt main window, as processes, side by side.

The floor, bench/bare_qt_window, shows text: menus, a tool bar and a status line.
Both programs show their main window offscreen and quit on the first turn of the event loop
(verolant through VEROLANT_QUIT_WHEN_SHOWN). They are started alternately, the order swapped
every round, so load on the machine falls on both alike; the figure is the median of the
per-round ratios verolant / bare. Every folder verolant writes points into a temporary folder;
the first start, which creates the installation's registry key and INI file, is a warm-up
and not counted. The figure is the wall time of the whole process, from the start to its end
as its parent sees it (time the process spends waiting, for the kernel say, counts); the
processor time (user + system) of each process is printed beside it because it varies less on
a loaded machine.

    python3 bench/startup_ratio.py [--build build] [--runs 21] [--label-objects 50]
                                   [--one-instance] [--before other-build]

With --one-instance, the installation asks for one running copy (OnlyOneInstance), so every
start also looks for another copy and finds none.

With --before, the verolant of another build (its build folder) is started in the same rounds,
in the same installation, the three programs' order turned every round; its ratio to the bare
window and the median of the per-round ratios verolant / the other build are printed too.

With --label-objects N, verolant opens a label of N objects (printer-font texts, counters,
Code 128 and QR Code barcodes, boxes and rules in turn) given on its command line, so the
figure is exec to the main window shown with that label open.
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def environment(root):
    env = dict(os.environ)
    for name, sub in (("VEROLANT_REGISTRY_DIR", "registry"), ("VEROLANT_COMMON_DATA_DIR", "common"),
                      ("VEROLANT_USER_DATA_DIR", "user"), ("VEROLANT_PROGRAM_DIR", "program"),
                      ("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"),
                      ("XDG_DATA_HOME", "home/.local/share"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(root, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env.update(QT_QPA_PLATFORM="offscreen", VEROLANT_NONINTERACTIVE="1", VEROLANT_QUIT_WHEN_SHOWN="1")
    return env


def write_label(path, count):
    """A 100 x 150 mm label of count objects of the common kinds, in rows."""
    kinds = [
        (3, "<Text>Lot 4711 / line {i}</Text><Font>2</Font>"),
        (3, "<Text>{i:06d}</Text><IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero>"),
        (5, "<Kind>2</Kind><Text>BVL-{i:05d}</Text><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable>"),
        (5, "<Kind>23</Kind><Text>21001https://example.com/item/{i}</Text>"),
        (0, ""),
        (1, ""),
    ]
    parts = []
    for i in range(count):
        kind, extra = kinds[i % len(kinds)]
        left, top = 20 + (i % 3) * 320, 20 + (i // 3) * 85
        parts.append(f"<Component><Type>{kind}</Type><ID>{i}</ID><LeftMM>{left}</LeftMM><TopMM>{top}</TopMM>"
                     f"<WidthMM>300</WidthMM><HeightMM>{4 if kind == 1 else 80}</HeightMM>"
                     f"<ObjectName>Object{i}</ObjectName>{extra.format(i=i)}</Component>")
    height = 40 + (count // 3 + 1) * 85
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<Verolant version="1.0" type="VerolantLabel">'
                f"<Version>1.35</Version><WidthMM>1000</WidthMM><HeightMM>{height}</HeightMM>"
                f"<Components><Count>{count}</Count>{''.join(parts)}</Components></Verolant>\n")


def seconds(program, env, arguments=()):
    """Wall time from the start to the end of the process, and the processor time it used."""
    start = time.perf_counter()
    process = subprocess.Popen([program, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{program} ended with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime


def ask_for_one_instance(root):
    """Turns OnlyOneInstance on in the installation's registry key, which the warm-up wrote."""
    for path in glob.glob(os.path.join(root, "registry", "*.ini")):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = re.sub(r'"OnlyOneInstance"=dword:[0-9a-fA-F]+', '"OnlyOneInstance"=dword:00000001', text)
        if changed != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(changed)
            return
    sys.exit("the warm-up wrote no OnlyOneInstance value to the registry key")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--label-objects", type=int, default=0)
    parser.add_argument("--one-instance", action="store_true")
    parser.add_argument("--before", help="the build folder of another build to start in the same rounds")
    args = parser.parse_args()
    verolant = os.path.join(args.build, "src", "verolant")
    bare = os.path.join(args.build, "bench", "bare_qt_window")
    before = os.path.join(args.before, "src", "verolant") if args.before else None
    for program in (verolant, bare, before):
        if program and not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the targets verolant and bare_qt_window first")

    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="verolant-startup-") as root:
        env = environment(root)
        label = ()
        if args.label_objects > 0:
            label = (os.path.join(root, "bench_label.xml"),)
            write_label(label[0], args.label_objects)
        sides = {"verolant": (verolant, label), "bare": (bare, ())}
        if before:
            sides["before"] = (before, label)
        for _ in range(2):  # warm-up: the first start writes the registry key and INI; all get warm caches
            for program, arguments in sides.values():
                seconds(program, env, arguments)
        if args.one_instance:
            ask_for_one_instance(root)
        times = {name: [] for name in sides}
        names = list(sides)
        for i in range(args.runs):
            turn = i % len(names)
            for name in names[turn:] + names[:turn]:
                times[name].append(seconds(sides[name][0], env, sides[name][1]))
        ours, floor = times["verolant"], times["bare"]

    def ms(values):
        return f"median {statistics.median(values) * 1000:.1f} ms (min {min(values) * 1000:.1f})"

    for kind, index in (("wall", 0), ("processor", 1)):
        v = [o[index] for o in ours]
        b = [f[index] for f in floor]
        ratio = statistics.median(x / y for x, y in zip(v, b))
        print(f"{kind:9} verolant {ms(v)}, bare {ms(b)}; verolant / bare: median of {args.runs} pairs {ratio:.2f}")
        if before:
            w = [o[index] for o in times["before"]]
            print(f"{'':9} before {ms(w)}; before / bare {statistics.median(x / y for x, y in zip(w, b)):.2f}, "
                  f"verolant / before {statistics.median(x / y for x, y in zip(v, w)):.2f}")
    print(f"load average (1 min) {load_before:.1f} before, {os.getloadavg()[0]:.1f} after")

if __name__ == "__main__":
    main()
