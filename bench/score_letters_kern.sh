#!/usr/bin/env bash
# Scores `t1batch kern=letters` (every ordered pair of A-Z and a-z
# auto-kerned with the default settings) against the KPX pairs of each
# font's own AFM, over all 2704 pairs:
#   recall:    AFM pairs of 20 units or more that we kern with the same sign;
#   precision: our kerns of 10 units or more that are such AFM pairs;
#   F1, and the rank correlation (Spearman) over the pairs the AFM lists.
# FontForge's auto-kerning at its best settings gives F1 56.7 on
# NimbusSans-Regular and 48.9 on NimbusRoman-Regular.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIL_TESTS=OFF \
      -DTESSARIL_BENCH=ON >/dev/null
cmake --build "$build" -j 6 --target t1batch >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in NimbusSans-Regular NimbusRoman-Regular; do
    cp "/usr/share/fonts/X11/Type1/$n.pfb" "$work/$n.pfb"
    cp "$top/tests/fixtures/urw-pfm/$n.pfm" "$work/$n.pfm"
    (cd "$work" && "$build/out/t1batch" "$n.pfb" out.pfb kern=letters "kernsave=$n.krn" >/dev/null)
    python3 - "$work/$n.krn" "/usr/share/fonts/type1/urw-base35/$n.afm" "$n" <<'PY'
import sys

def kpx(path):
    pairs = {}
    for line in open(path, encoding="latin-1"):
        w = line.split()
        if len(w) >= 4 and w[0] == "KPX":
            pairs[(w[1], w[2])] = int(w[3])
    return pairs

def ranks(v):
    order = sorted(range(len(v)), key=lambda i: v[i])
    r = [0.0] * len(v)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and v[order[j + 1]] == v[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2
        i = j + 1
    return r

def spearman(x, y):
    rx, ry = ranks(x), ranks(y)
    n = len(x)
    mx, my = sum(rx) / n, sum(ry) / n
    sxy = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sxx = sum((a - mx) ** 2 for a in rx)
    syy = sum((b - my) ** 2 for b in ry)
    return sxy / (sxx * syy) ** 0.5 if sxx and syy else 0.0

ours, afm, name = kpx(sys.argv[1]), kpx(sys.argv[2]), sys.argv[3]
letters = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
relevant = found = kerned = correct = 0
xs, ys = [], []
for a in letters:
    for b in letters:
        v, want = ours.get((a, b), 0), afm.get((a, b), 0)
        strong = abs(want) >= 20
        same = v != 0 and (v < 0) == (want < 0)
        relevant += strong
        found += strong and same
        if abs(v) >= 10:
            kerned += 1
            correct += strong and same
        if (a, b) in afm:
            xs.append(v)
            ys.append(want)
recall = 100 * found / relevant
precision = 100 * correct / kerned if kerned else 0
f1 = 2 * recall * precision / (recall + precision) if recall + precision else 0
print(f"{name}: recall {recall:.1f} %  precision {precision:.1f} %  F1 {f1:.1f}  "
      f"Spearman {spearman(xs, ys):.3f}  ({relevant} AFM pairs of 20+, {kerned} kerns of 10+)")
PY
done
