#!/usr/bin/env python3
"""Quality of auto-spacing and autohinting against the URW fonts' own data.

Spacing: NimbusSans-Regular and NimbusRoman-Regular auto-spaced at 100 %
(t1batch "space"); the median |difference| of both side bearings of A-Z,
a-z and zero-nine against the font's AFM, per class.

Hinting: the 33 Latin URW fonts (all but D050000L and StandardSymbolsPS)
stripped of their hints and autohinted (t1batch "unhint hint"); the stems
of A-Z, a-z and zero-nine compared with the font's own (the union of a
glyph's hint-replacement sets; a stem matches when both edges are within
2 units). Recall and precision per font and direction, and pooled.

With --fontforge, FontForge's autoHint (the system python3's fontforge
module) hints the same stripped glyphs, scored the same way and timed per
glyph, for comparison.

Usage: bench/hint_space_quality.py [--build DIR] [--fonts NAME,...]
         [--no-spacing] [--no-hinting] [--fontforge]
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = "/usr/share/fonts/X11/Type1"
AFM_DIR = "/usr/share/fonts/type1/urw-base35"
TOLERANCE = 2
SPACING_FONTS = ["NimbusSans-Regular", "NimbusRoman-Regular"]
NOT_LATIN = {"D050000L", "StandardSymbolsPS"}
DIGITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
CLASSES = [
    ("capitals", [chr(c) for c in range(ord("A"), ord("Z") + 1)]),
    ("small", [chr(c) for c in range(ord("a"), ord("z") + 1)]),
    ("figures", DIGITS),
]
GLYPHS = [g for _, names in CLASSES for g in names]


def urw_names():
    text = open(os.path.join(TOP, "tests/support/urw_fonts.h")).read()
    block = text[text.index("NAMES = {"):]
    return re.findall(r'"([^"]+)"', block[: block.index("};")])


# --- Type 1 reading: just enough to collect each glyph's stems ---------------


def pfb_parts(data):
    """The clear text and the eexec-encrypted part of a PFB (or PFA)."""
    if data[:1] != b"\x80":
        at = data.index(b"eexec") + 5
        hexpart = re.sub(rb"\s", b"", data[at:])
        return data[:at], bytes.fromhex(hexpart[: len(hexpart) // 2 * 2].decode())
    clear, binary, at = b"", b"", 0
    while at + 2 <= len(data) and data[at] == 0x80 and data[at + 1] in (1, 2):
        kind = data[at + 1]
        n = int.from_bytes(data[at + 2 : at + 6], "little")
        chunk = data[at + 6 : at + 6 + n]
        if kind == 1 and not binary:
            clear += chunk
        elif kind == 2:
            binary += chunk
        at += 6 + n
    return clear, binary


def decrypt(data, key, skip):
    out = bytearray()
    r = key
    for c in data:
        out.append(c ^ (r >> 8))
        r = ((c + r) * 52845 + 22719) & 0xFFFF
    return bytes(out[skip:])


def read_font(path):
    """Subrs and CharStrings (decrypted) of a Type 1 font file."""
    _, binary = pfb_parts(open(path, "rb").read())
    private = decrypt(binary, 55665, 4)
    m = re.search(rb"/lenIV\s+(-?\d+)", private)
    len_iv = int(m.group(1)) if m else 4

    def charstring(raw):
        return raw if len_iv < 0 else decrypt(raw, 4330, len_iv)

    subrs = {}
    at = private.find(b"/Subrs")
    entry = re.compile(rb"dup\s+(\d+)\s+(\d+)\s+\S+ ")
    chars_at = private.find(b"/CharStrings")
    while at >= 0:
        m = entry.search(private, at)
        if not m or (chars_at >= 0 and m.start() > chars_at):
            break
        n = int(m.group(2))
        subrs[int(m.group(1))] = charstring(private[m.end() : m.end() + n])
        at = m.end() + n
    glyphs = {}
    entry = re.compile(rb"/([^\s/]+)\s+(\d+)\s+\S+ ")
    at = private.find(b"begin", chars_at) if chars_at >= 0 else -1
    while at >= 0:
        m = entry.search(private, at)
        if not m:
            break
        n = int(m.group(2))
        glyphs[m.group(1).decode("latin-1")] = charstring(private[m.end() : m.end() + n])
        at = m.end() + n
    return subrs, glyphs


def stems_of(program, subrs):
    """The union of every stem the glyph ever sets, in absolute coordinates:
    (set of (low, high) horizontal, set of vertical)."""
    h, v = set(), set()
    sb = [0, 0]

    def run(code, depth, stack, ps):
        i = 0
        while i < len(code):
            b = code[i]
            if b >= 32:
                if b <= 246:
                    stack.append(b - 139)
                    i += 1
                elif b <= 250:
                    stack.append((b - 247) * 256 + code[i + 1] + 108)
                    i += 2
                elif b <= 254:
                    stack.append(-(b - 251) * 256 - code[i + 1] - 108)
                    i += 2
                else:
                    stack.append(int.from_bytes(code[i + 1 : i + 5], "big", signed=True))
                    i += 5
                continue
            i += 1
            op = b
            if b == 12:
                op = 1200 + code[i]
                i += 1
            if op == 13 and len(stack) >= 2:  # hsbw
                sb[0] = stack[-2]
            elif op == 1207 and len(stack) >= 4:  # sbw
                sb[0], sb[1] = stack[-4], stack[-3]
            elif op == 1 and len(stack) >= 2:  # hstem
                y, dy = stack[-2], stack[-1]
                h.add(tuple(sorted((sb[1] + y, sb[1] + y + dy))))
            elif op == 3 and len(stack) >= 2:  # vstem
                x, dx = stack[-2], stack[-1]
                v.add(tuple(sorted((sb[0] + x, sb[0] + x + dx))))
            elif op == 1202 and len(stack) >= 6:  # hstem3
                for k in range(3):
                    y, dy = stack[2 * k], stack[2 * k + 1]
                    h.add(tuple(sorted((sb[1] + y, sb[1] + y + dy))))
            elif op == 1201 and len(stack) >= 6:  # vstem3
                for k in range(3):
                    x, dx = stack[2 * k], stack[2 * k + 1]
                    v.add(tuple(sorted((sb[0] + x, sb[0] + x + dx))))
            elif op == 10:  # callsubr
                n = stack.pop() if stack else -1
                if n in subrs and depth < 10:
                    run(subrs[n], depth + 1, stack, ps)
                continue
            elif op == 11:  # return
                return
            elif op == 1216:  # callothersubr: hand the arguments back to pop
                if len(stack) >= 2:
                    other, n = stack.pop(), stack.pop()
                    args = [stack.pop() for _ in range(min(n, len(stack)))]
                    ps[:] = args[::-1] if other == 3 else args
                continue
            elif op == 1217:  # pop
                stack.append(ps.pop() if ps else 0)
                continue
            elif op == 1212 and len(stack) >= 2:  # div
                b2, a2 = stack.pop(), stack.pop()
                stack.append(a2 / b2 if b2 else 0)
                continue
            elif op == 14:  # endchar
                return
            stack.clear()

    run(program, 0, [], [])
    return h, v


# --- Comparison --------------------------------------------------------------


def matched(stems, others):
    return sum(
        1
        for lo, hi in stems
        if any(abs(lo - a) <= TOLERANCE and abs(hi - b) <= TOLERANCE for a, b in others)
    )


def t1batch(build, *args):
    exe = os.path.join(build, "out", "t1batch")
    r = subprocess.run([exe, *args], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"t1batch {' '.join(args)} failed: {r.stderr.strip()}")


def copy_font(name, work):
    pfb = os.path.join(work, name + ".pfb")
    shutil.copy(os.path.join(FONT_DIR, name + ".pfb"), pfb)
    shutil.copy(os.path.join(TOP, "tests/fixtures/urw-pfm", name + ".pfm"),
                os.path.join(work, name + ".pfm"))
    return pfb


def afm_bearings(path):
    """name -> (left, right) side bearing from an AFM's C lines."""
    out = {}
    for line in open(path, encoding="latin-1"):
        if not line.startswith("C "):
            continue
        fields = dict(
            (p.split()[0], p.split()[1:]) for p in line.split(";") if p.strip()
        )
        if "N" not in fields or "B" not in fields or "WX" not in fields:
            continue
        llx, _, urx, _ = (float(x) for x in fields["B"])
        out[fields["N"][0]] = (llx, float(fields["WX"][0]) - urx)
    return out


def spacing(build, fonts, work):
    print("Auto-spacing at 100 %: median |delta| of both side bearings against the AFM")
    print(f"{'font':28} {'capitals':>9} {'small':>9} {'figures':>9} {'all':>9}")
    for name in fonts:
        pfb = copy_font(name, work)
        out = os.path.join(work, name + "-spaced.pfb")
        t1batch(build, pfb, out, "space")
        ours = afm_bearings(os.path.splitext(out)[0] + ".afm")
        theirs = afm_bearings(os.path.join(AFM_DIR, name + ".afm"))
        row, everything = [], []
        for _, names in CLASSES:
            d = []
            for g in names:
                if g in ours and g in theirs:
                    d += [abs(ours[g][k] - theirs[g][k]) for k in (0, 1)]
            everything += d
            row.append(statistics.median(d) if d else float("nan"))
        row.append(statistics.median(everything))
        print(f"{name:28} " + " ".join(f"{x:9.1f}" for x in row))


FONTFORGE_HINTS = r"""
import json, sys, time
import fontforge
out, seconds, count = {}, 0.0, 0
font = fontforge.open(sys.argv[1])
for name in sys.argv[2:]:
    if name not in font:
        continue
    g = font[name]
    g.hhints, g.vhints = (), ()
    t = time.perf_counter()
    g.autoHint()
    seconds += time.perf_counter() - t
    count += 1
    out[name] = [[[a, a + w] for a, w in g.hhints], [[a, a + w] for a, w in g.vhints]]
print(json.dumps({"glyphs": out, "seconds": seconds, "count": count}))
"""


def fontforge_stems(stripped):
    """name -> (h, v) stem sets of FontForge's autoHint, and its seconds and glyph count."""
    r = subprocess.run(["/usr/bin/python3", "-c", FONTFORGE_HINTS, stripped, *GLYPHS],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("FontForge failed: " + r.stderr.strip()[-300:])
    data = json.loads(r.stdout.strip().splitlines()[-1])
    glyphs = {
        n: tuple({tuple(sorted((round(a), round(b)))) for a, b in d} for d in hv)
        for n, hv in data["glyphs"].items()
    }
    return glyphs, data["seconds"], data["count"]


def hinting(build, fonts, work, fontforge=False):
    who = "FontForge's autoHint" if fontforge else "Autohinting"
    print(f"{who}: recall / precision per direction (both edges within 2 units)")
    print(f"{'font':28} {'H recall':>9} {'H prec':>9} {'V recall':>9} {'V prec':>9}")
    total = [[0, 0, 0, 0], [0, 0, 0, 0]]  # per direction: orig, orig matched, ours, ours matched
    seconds, hinted = 0.0, 0
    for name in fonts:
        pfb = copy_font(name, work)
        osubrs, oglyphs = read_font(pfb)
        if fontforge:
            stripped = os.path.join(work, name + "-stripped.pfb")
            t1batch(build, "--no-afm", pfb, stripped, "unhint")
            theirs, s, n = fontforge_stems(stripped)
            seconds, hinted = seconds + s, hinted + n
        else:
            out = os.path.join(work, name + "-hinted.pfb")
            t1batch(build, "--no-afm", pfb, out, "unhint", "hint")
            nsubrs, nglyphs = read_font(out)
            theirs = {g: stems_of(p, nsubrs) for g, p in nglyphs.items() if g in GLYPHS}
        counts = [[0, 0, 0, 0], [0, 0, 0, 0]]
        for g in GLYPHS:
            if g not in oglyphs or g not in theirs:
                continue
            orig = stems_of(oglyphs[g], osubrs)
            ours = theirs[g]
            for d in (0, 1):
                c = counts[d]
                c[0] += len(orig[d])
                c[1] += matched(orig[d], ours[d])
                c[2] += len(ours[d])
                c[3] += matched(ours[d], orig[d])
        for d in (0, 1):
            for k in range(4):
                total[d][k] += counts[d][k]
        print(f"{name:28} " + figures(counts))
    print(f"{'all fonts':28} " + figures(total))
    if hinted:
        print(f"FontForge's autoHint: {1000 * seconds / hinted:.3f} ms per glyph")


def figures(counts):
    def pct(a, b):
        return 100.0 * a / b if b else float("nan")

    return " ".join(
        f"{pct(c[1], c[0]):8.1f}% {pct(c[3], c[2]):8.1f}%" for c in counts
    )


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(TOP, "build", "release"))
    p.add_argument("--fonts", help="comma-separated font names for the hinting figures")
    p.add_argument("--no-spacing", action="store_true")
    p.add_argument("--no-hinting", action="store_true")
    p.add_argument("--fontforge", action="store_true", help="score FontForge's autoHint too")
    a = p.parse_args()
    if not os.path.exists(os.path.join(a.build, "out", "t1batch")):
        sys.exit(f"no t1batch in {a.build}/out: build it first (tools/dev/run builds build/release)")
    fonts = a.fonts.split(",") if a.fonts else [n for n in urw_names() if n not in NOT_LATIN]
    with tempfile.TemporaryDirectory() as work:
        if not a.no_spacing:
            spacing(a.build, SPACING_FONTS, work)
        if not a.no_hinting:
            hinting(a.build, fonts, work)
            if a.fontforge:
                hinting(a.build, fonts, work, fontforge=True)


if __name__ == "__main__":
    main()
