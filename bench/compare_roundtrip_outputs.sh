#!/usr/bin/env bash
# compare_roundtrip_outputs.sh OLD_T1ROUNDTRIP NEW_T1ROUNDTRIP
# Runs both builds of t1roundtrip over every URW font with its PFM, with the
# default options and with --no-afm --no-purge, and compares what they
# write (PFB, PFM, AFM), their messages and exit codes. Only the creation
# date lines may differ. Prints SAME or the files that differ.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
old=$1
new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$top/bench/urw_fonts.sh"
copy_urw_fonts "$work/in"
run() { # run TOOL OUTDIR [OPTIONS]
    local tool=$1 out=$2
    shift 2
    mkdir -p "$out"
    for f in "$work"/in/*.pfb; do
        n=$(basename "$f")
        "$tool" "$@" "$f" "$out/$n" 2>"$out/$n.messages"
        echo "exit $?" >>"$out/$n.messages"
    done
}
run "$old" "$work/old"
run "$new" "$work/new"
run "$old" "$work/old-plain" --no-afm --no-purge
run "$new" "$work/new-plain" --no-afm --no-purge
undated() {
    sed -e 's/%%CreationDate:[^\r]*/%%CreationDate:/' \
        -e 's/Comment Creation Date:.*/Comment Creation Date:/' "$1"
}
same=1
for pair in "old new" "old-plain new-plain"; do
    set -- $pair
    for a in "$work/$1"/*; do
        b="$work/$2/$(basename "$a")"
        if [ ! -e "$b" ] || ! cmp -s <(undated "$a") <(undated "$b"); then
            echo "differs: $2/$(basename "$a")"
            same=0
        fi
    done
    if [ "$(ls "$work/$1" | wc -l)" != "$(ls "$work/$2" | wc -l)" ]; then
        echo "differs: the files written to $2"
        same=0
    fi
done
echo "compared $(ls "$work/old" "$work/old-plain" | grep -c .) files"
[ "$same" = 1 ] && echo SAME || { echo DIFFERENT; exit 1; }
