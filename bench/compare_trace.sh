#!/usr/bin/env bash
# Our tracer against potrace on the same 2000-pixel rendering of NimbusRoman
# "&": CPU time per trace and the contours each finds. Builds the optimised
# benchmarks first (tools/dev/run's build folder).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build/release"
command -v potrace >/dev/null || { echo "potrace is not installed (apt-get install potrace)"; exit 1; }
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTESSARIL_SANITIZE=OFF -DTESSARIL_TESTS=OFF -DTESSARIL_BENCH=ON >/dev/null
cmake --build "$build" --target trace_bench >/dev/null
"$build/out/trace_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_filter='Ampersand2000' 2>/dev/null |
    awk '/_median/ { print }
         END { print "ours: the CPU column of BM_TraceAmpersand2000;",
                     "potrace: its potrace_cpu_ms counter (the process, start-up included)" }'
