#!/usr/bin/env bash
# Compares opening and saving the 35 URW fonts (PFB and PFM) with FontForge
# and with Tessaril, in one run, and prints two ratios (FontForge time over
# ours; the target is 10 or more on both):
#   work:      FontForge's open + generate inside one Python process, against
#              the font_files_bench benchmark of the optimised build;
#   processes: one FontForge process for the whole batch, against one
#              t1roundtrip process per font.
# Then the floor of the second: the same loop of processes that do nothing
# (/bin/true, and t1roundtrip stopping at its usage message).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build/bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIL_TESTS=OFF \
      -DTESSARIL_BENCH=ON >/dev/null
cmake --build "$build" -j 6 --target font_files_bench t1roundtrip >/dev/null
. "$top/bench/urw_fonts.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy_urw_fonts "$work"

# FontForge, one process: the time of the work measured inside it, and the
# time of the whole process.
ff_start=$(date +%s.%N)
ff_work=$(/usr/bin/python3 - "$work" <<'PY' 2>/dev/null
import glob, os, sys, time
import fontforge
work = sys.argv[1]
out = os.path.join(work, "ff")
os.makedirs(out, exist_ok=True)
total = 0.0
for pfb in sorted(glob.glob(os.path.join(work, "*.pfb"))):
    t = time.perf_counter()
    font = fontforge.open(pfb)
    font.generate(os.path.join(out, os.path.basename(pfb)), flags=("pfm",))
    font.close()
    total += time.perf_counter() - t
print(total)
PY
)
ff_end=$(date +%s.%N)
ff_process=$(echo "$ff_end - $ff_start" | bc -l)

# Ours: the benchmark's time for the batch (without the purge), and one
# t1roundtrip process per font.
TESSARIL_SOURCE_DIR="$top" "$build/out/font_files_bench" --benchmark_filter='BM_RoundTripAllUrwFonts/0' \
    --benchmark_format=csv 2>/dev/null > "$work/bench.csv"
our_work_ms=$(awk -F, '/BM_RoundTripAllUrwFonts\/0/ {print $3}' "$work/bench.csv")
our_work=$(echo "$our_work_ms / 1000" | bc -l)
mkdir -p "$work/ours"
our_start=$(date +%s.%N)
for f in "$work"/*.pfb; do
    "$build/out/t1roundtrip" --no-afm --no-purge "$f" "$work/ours/$(basename "$f")"
done
our_end=$(date +%s.%N)
our_process=$(echo "$our_end - $our_start" | bc -l)

printf 'FontForge work      %8.3f s   Tessaril work      %8.3f s   ratio %6.1f\n' \
    "$ff_work" "$our_work" "$(echo "$ff_work / $our_work" | bc -l)"
printf 'FontForge process   %8.3f s   Tessaril processes %8.3f s   ratio %6.1f\n' \
    "$ff_process" "$our_process" "$(echo "$ff_process / $our_process" | bc -l)"

# The floor of one process per font on this machine.
loop_time() {
    local start end
    start=$(date +%s.%N)
    for _ in "$work"/*.pfb; do
        "$@" >/dev/null 2>&1 || true
    done
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
fonts=$(find "$work" -maxdepth 1 -name '*.pfb' | wc -l)
printf 'Floor of %d processes: /bin/true %8.3f s   t1roundtrip without work %8.3f s\n' \
    "$fonts" "$(loop_time /bin/true)" "$(loop_time "$build/out/t1roundtrip")"
