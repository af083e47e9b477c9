#!/usr/bin/env bash
# Compares Remove Overlaps with FontForge's removeOverlap() on the same
# glyphs: every glyph of NimbusRoman-Regular doubled by a copy moved by
# (37, 23) units. FontForge's time counts only its removeOverlap() calls;
# ours is the overlap_bench benchmark of the optimised build. Prints the
# time per glyph of both and FontForge's over ours (the target is 3 or more).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build/bench"
font=/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIL_TESTS=OFF \
      -DTESSARIL_BENCH=ON >/dev/null
cmake --build "$build" -j 6 --target overlap_bench >/dev/null

ff=$(/usr/bin/python3 - "$font" <<'PY' 2>/dev/null
import sys, time
import fontforge, psMat
font = fontforge.open(sys.argv[1])
total, count = 0.0, 0
for g in font.glyphs():
    layer = g.foreground
    if layer.isEmpty() or g.references:
        continue
    moved = layer.dup()
    moved.transform(psMat.translate(37, 23))
    g.foreground = layer + moved
    t = time.perf_counter()
    g.removeOverlap()
    total += time.perf_counter() - t
    count += 1
print(total / count * 1000.0)
PY
)
ours=$("$build/out/overlap_bench" --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; b=[b for b in json.load(sys.stdin)["benchmarks"] if b["name"].endswith("/2")][0]; print(1000.0/b["items_per_second"])')
/usr/bin/python3 - "$ff" "$ours" <<'PY'
import sys
ff, ours = float(sys.argv[1]), float(sys.argv[2])
print(f"FontForge removeOverlap: {ff:.3f} ms per glyph")
print(f"Tessaril Remove Overlaps: {ours:.3f} ms per glyph")
print(f"ratio (FontForge / ours): {ff / ours:.2f}")
PY
