#!/usr/bin/env bash
# Our tracer against potrace. In-process: the same 2000-pixel rendering of
# NimbusRoman "&" (CPU time per trace and the contours each finds) and the
# batch trace's read, reduction and trace of a 4000-pixel BMP file beside
# potrace of that file. Whole-process: `t1batch ... trace=FILE.bmp,GLYPH`
# against `potrace -b svg` of a 3000 x 3000 BMP of "&" at 4000 pixels per em
# (Ghostscript's rendering), paired runs, median wall time and peak memory.
# Builds the optimised programs first (tools/dev/run's build folder).
#   bench/compare_trace.sh [RUNS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build/release"
runs=${1:-11}
for tool in potrace gs; do
    command -v $tool >/dev/null || { echo "$tool is not installed (apt-get install potrace ghostscript)"; exit 1; }
done
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTESSARIL_SANITIZE=OFF -DTESSARIL_TESTS=OFF -DTESSARIL_BENCH=ON >/dev/null
cmake --build "$build" --target trace_bench t1batch >/dev/null
"$build/out/trace_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_filter='Ampersand2000|File4000' 2>/dev/null |
    awk '/_median/ { print }
         END { print "ours: the CPU column of BM_Trace*;",
                     "potrace: its potrace_cpu_ms counter (the process, start-up included)" }'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=NimbusRoman-Regular
cp "/usr/share/fonts/X11/Type1/$name.pfb" "$top/tests/fixtures/urw-pfm/$name.pfm" "$work/"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bmpmono -r72 -dDEVICEWIDTHPOINTS=3000 \
   -dDEVICEHEIGHTPOINTS=3000 -sOutputFile="$work/amp.bmp" \
   -c "/$name findfont 4000 scalefont setfont -80 150 moveto (&) show showpage"
# Paired runs: ours, then potrace's, each line "seconds peak-KiB".
: >"$work/ours.all"
: >"$work/potrace.all"
for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -a -o "$work/ours.all" "$build/out/t1batch" --no-afm \
        "$work/$name.pfb" "$work/out.pfb" "trace=$work/amp.bmp,a" >/dev/null
    /usr/bin/time -f "%e %M" -a -o "$work/potrace.all" potrace -b svg -o "$work/amp.svg" \
        "$work/amp.bmp"
done
median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
echo "whole process, 3000 x 3000 BMP of \"&\", medians of $runs paired runs:"
echo "  t1batch trace= : $(median "$work/ours.all" 1) s, peak $(( $(median "$work/ours.all" 2) / 1024 )) MiB"
echo "  potrace -b svg : $(median "$work/potrace.all" 1) s, peak $(( $(median "$work/potrace.all" 2) / 1024 )) MiB"
