#!/usr/bin/env bash
# compare_speed_outputs.sh OLD_OUT NEW_OUT
# Runs two builds (their out/ folders) over the 35 URW fonts by name and the
# Type 1 fixtures, and compares everything they write: t1batch kern=letters
# (PFB, PFM, AFM and the saved KRN), t1batch overlaps, overlapstress with
# one and with 7 moved copies (the latter on two fonts), and t1roundtrip,
# with their messages and exit codes. Only creation date lines may differ.
# Prints SAME or the files that differ.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$top/bench/urw_fonts.sh"
copy_urw_fonts "$work/in"
# The fixtures have no PFM of their own; NimbusSans-Regular's lets them open
# (the subroutine fixtures then show the renumbering of a purge).
for f in "$top"/tests/fixtures/type1/*.pfb; do
    cp "$f" "$work/in/fixture-$(basename "$f")"
    cp "$top/tests/fixtures/urw-pfm/NimbusSans-Regular.pfm" "$work/in/fixture-$(basename "$f" .pfb).pfm"
done
# One job: BUILD OUTDIR FONT RUN; writes OUTDIR/RUN/FONT.* and its messages.
job() {
    local build=$1 out=$2 font=$3 run=$4 n
    n=$(basename "$font" .pfb)
    local d="$out/$run"
    mkdir -p "$d"
    cp "$font" "$d/$n.in.pfb"
    [ -e "${font%.pfb}.pfm" ] && cp "${font%.pfb}.pfm" "$d/$n.in.pfm"
    case $run in
    kern) (cd "$d" && "$build/t1batch" "$n.in.pfb" "$n.pfb" kern=letters "kernsave=$n.krn") ;;
    overlaps) "$build/t1batch" "$d/$n.in.pfb" "$d/$n.pfb" overlaps ;;
    stress2) "$build/overlapstress" "$d/$n.in.pfb" "$d/$n.pfb" 37 23 ;;
    stress8) "$build/overlapstress" --copies=8 "$d/$n.in.pfb" "$d/$n.pfb" 37 23 ;;
    roundtrip) "$build/t1roundtrip" "$d/$n.in.pfb" "$d/$n.pfb" ;;
    esac >"$d/$n.stdout" 2>"$d/$n.stderr"
    echo "exit $?" >>"$d/$n.stderr"
    rm -f "$d/$n.in.pfb" "$d/$n.in.pfm"
}
export -f job
jobs_of() { # BUILD OUTDIR
    for f in "$work"/in/*.pfb; do
        for run in kern overlaps stress2 roundtrip; do
            echo "$1 $2 $f $run"
        done
    done
    for n in NimbusSans-Regular NimbusRoman-Regular fixture-flex; do
        echo "$1 $2 $work/in/$n.pfb stress8"
    done
}
{ jobs_of "$old" "$work/old"; jobs_of "$new" "$work/new"; } |
    xargs -P "${JOBS:-5}" -L 1 bash -c 'job "$@"' _
undated() {
    sed -e 's/%%CreationDate:[^\r]*/%%CreationDate:/' \
        -e 's/Comment Creation Date:.*/Comment Creation Date:/' "$1"
}
same=1
count=0
while IFS= read -r rel; do
    count=$((count + 1))
    if [ ! -e "$work/new/$rel" ] || ! cmp -s <(undated "$work/old/$rel") <(undated "$work/new/$rel"); then
        echo "differs: $rel"
        same=0
    fi
done < <(cd "$work/old" && find . -type f | sort)
if [ "$(cd "$work/old" && find . -type f | wc -l)" != "$(cd "$work/new" && find . -type f | wc -l)" ]; then
    echo "differs: the set of files written"
    same=0
fi
echo "compared $count files"
[ "$same" = 1 ] && echo SAME || { echo DIFFERENT; exit 1; }
