#!/usr/bin/env bash
# compare_fontforge_runs.sh [BUILD_OUT] [ROUNDS]
# Paired whole-process runs on NimbusRoman-Regular, ROUNDS (default 11)
# rounds, medians printed with the ratio ours / FontForge's:
#   kern:      `t1batch IN OUT kern=letters` against one FontForge process
#              that opens the font, auto-kerns the 2704 ordered pairs of A-Z
#              and a-z, and generates PFB, PFM and AFM; FontForge's
#              in-process autoKern time is printed too;
#   roundtrip: `t1roundtrip IN OUT` against FontForge's open + generate
#              (PFB, PFM and AFM).
# The in-process time of our kern run is BM_LettersAgainstAfm/NimbusRoman
# in auto_kern_bench.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(cd "${1:-$top/build/rel/out}" && pwd)
rounds=${2:-11}
name=NimbusRoman-Regular
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "/usr/share/fonts/X11/Type1/$name.pfb" "$work/$name.pfb"
cp "$top/tests/fixtures/urw-pfm/$name.pfm" "$work/$name.pfm"
mkdir -p "$work/ff" "$work/ours"
cat >"$work/ff.py" <<'PY'
import sys, time
import fontforge
src, dst, kern = sys.argv[1], sys.argv[2], sys.argv[3] == "kern"
font = fontforge.open(src)
if kern:
    letters = [chr(c) for c in range(65, 91)] + [chr(c) for c in range(97, 123)]
    font.addLookup("kern", "gpos_pair", None, (("kern", (("latn", ("dflt",)),)),))
    font.addLookupSubtable("kern", "kern-1")
    t = time.perf_counter()
    font.autoKern("kern-1", 150, letters, letters)
    print("autokern", time.perf_counter() - t)
font.generate(dst, flags=("pfm", "afm"))
PY
now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
for r in $(seq "$rounds"); do
    t=$(now)
    /usr/bin/python3 "$work/ff.py" "$work/$name.pfb" "$work/ff/$name.pfb" kern 2>/dev/null |
        awk '$1 == "autokern" {print $2}' >>"$work/ff-kern-inproc"
    echo "$(now) - $t" | bc -l >>"$work/ff-kern"
    t=$(now)
    (cd "$work/ours" && "$out/t1batch" "../$name.pfb" "$name.pfb" kern=letters >/dev/null)
    echo "$(now) - $t" | bc -l >>"$work/our-kern"
    t=$(now)
    /usr/bin/python3 "$work/ff.py" "$work/$name.pfb" "$work/ff/$name.pfb" save 2>/dev/null >/dev/null
    echo "$(now) - $t" | bc -l >>"$work/ff-save"
    t=$(now)
    "$out/t1roundtrip" "$work/$name.pfb" "$work/ours/$name.pfb" >/dev/null
    echo "$(now) - $t" | bc -l >>"$work/our-save"
done
ffk=$(median <"$work/ff-kern"); ourk=$(median <"$work/our-kern")
ffi=$(median <"$work/ff-kern-inproc")
ffs=$(median <"$work/ff-save"); ours=$(median <"$work/our-save")
printf 'kern=letters  FontForge %7.1f ms (autoKern in-process %6.1f ms)  t1batch     %7.1f ms  ratio %.3f\n' \
    "$(echo "$ffk * 1000" | bc -l)" "$(echo "$ffi * 1000" | bc -l)" "$(echo "$ourk * 1000" | bc -l)" \
    "$(echo "$ourk / $ffk" | bc -l)"
printf 'round trip    FontForge %7.1f ms                                t1roundtrip %7.1f ms  ratio %.3f\n' \
    "$(echo "$ffs * 1000" | bc -l)" "$(echo "$ours * 1000" | bc -l)" "$(echo "$ours / $ffs" | bc -l)"
