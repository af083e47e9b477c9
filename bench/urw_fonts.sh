# Sourced by the comparison scripts (after they set $top): the 35 fonts of
# fonts-urw-base35 by name (their folder holds other packages' fonts too),
# from the list the tests use, each with its committed PFM.
urw_names() {
    sed -n '/NAMES = {/,/};/p' "$top/tests/support/urw_fonts.h" | grep -o '"[^"]*"' | tr -d '"'
}
# copy_urw_fonts FOLDER: every URW font's PFB and PFM into FOLDER.
copy_urw_fonts() {
    local n
    mkdir -p "$1"
    for n in $(urw_names); do
        cp "/usr/share/fonts/X11/Type1/$n.pfb" "$1/$n.pfb"
        cp "$top/tests/fixtures/urw-pfm/$n.pfm" "$1/$n.pfm"
    done
}
