#!/usr/bin/env python3
"""Writes dialog_icons.rc: the pictures beside the fields and groups of the
font box, font matrix, expand, outline and underline dialogs (20 x 20 pixels
on the dialog's grey, picture buttons by control id + 1000), and the zoom
menu's magnifier mark BM_LupeMenu (12 x 12). Run it again after changing a
picture."""
import math, os

PALETTE = ".=C0C0C0 w=FFFFFF g=808080 k=000000 b=000080 r=800000 c=0000FF"

def blank(w=20, h=20):
    return [['.'] * w for _ in range(h)]

def put(g, x, y, c):
    if 0 <= y < len(g) and 0 <= x < len(g[0]):
        g[y][x] = c

def line(g, x0, y0, x1, y1, c='k'):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        put(g, round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

def fill(g, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(g, x, y, c)

def framed(g, x0, y0, x1, y1):
    """A white rectangle with a navy frame."""
    fill(g, x0, y0, x1, y1, 'w')
    line(g, x0, y0, x1, y0, 'b'); line(g, x0, y1, x1, y1, 'b')
    line(g, x0, y0, x0, y1, 'b'); line(g, x1, y0, x1, y1, 'b')

def dashed_h(g, x0, x1, y, c='g'):
    for x in range(x0, x1 + 1):
        if (x - x0) % 3 != 2:
            put(g, x, y, c)

def arrow_h(g, x0, x1, y, c='r'):
    """A double-headed arrow across."""
    line(g, x0, y, x1, y, c)
    for d in (1, 2):
        put(g, x0 + d, y - d, c); put(g, x0 + d, y + d, c)
        put(g, x1 - d, y - d, c); put(g, x1 - d, y + d, c)

def arrow_to(g, x0, y0, x1, y1, c='r'):
    """An arrow from (x0, y0) with its head at (x1, y1), across or up."""
    line(g, x0, y0, x1, y1, c)
    sx = (x1 > x0) - (x1 < x0)
    sy = (y1 > y0) - (y1 < y0)
    for d in (1, 2):
        if sx:
            put(g, x1 - sx * d, y1 - d, c); put(g, x1 - sx * d, y1 + d, c)
        else:
            put(g, x1 - d, y1 - sy * d, c); put(g, x1 + d, y1 - sy * d, c)

def arrow_v(g, x, y0, y1, c='r'):
    line(g, x, y0, x, y1, c)
    for d in (1, 2):
        put(g, x - d, y0 + d, c); put(g, x + d, y0 + d, c)
        put(g, x - d, y1 - d, c); put(g, x + d, y1 - d, c)

A_SHAPE = ["...bbb...",
           "...bbb...",
           "..bb.bb..",
           "..bb.bb..",
           ".bb...bb.",
           ".bbbbbbb.",
           ".bb...bb.",
           "bb.....bb",
           "bb.....bb",
           "bb.....bb"]

def letter_a(g, x, y, c='b'):
    """A small sans-serif capital A, 9 wide and 10 high, its top at y."""
    for dy, row in enumerate(A_SHAPE):
        for dx, p in enumerate(row):
            if p != '.':
                put(g, x + dx, y + dy, c)

# --- FontBox and Guidelines: the group pictures -------------------------------

def font_box():
    g = blank()
    letter_a(g, 5, 5)
    # The bounding box around the letter, with its corner handles.
    for x in range(2, 18):
        if x % 2 == 0:
            put(g, x, 2, 'k'); put(g, x, 17, 'k')
    for y in range(2, 18):
        if y % 2 == 0:
            put(g, 2, y, 'k'); put(g, 17, y, 'k')
    for cx, cy in ((2, 2), (17, 2), (2, 17), (17, 17)):
        fill(g, cx - 1, cy - 1, cx + 1, cy + 1, 'r')
    return g

def guide_lines():
    g = blank()
    for y in (2, 6, 10, 15, 18):  # ascender, cap height, x-height, baseline, descender
        dashed_h(g, 0, 19, y, 'c' if y == 15 else 'g')
    # An "x" from the baseline to the x-height and a stem to the ascender.
    line(g, 6, 10, 11, 15, 'b'); line(g, 11, 10, 6, 15, 'b')
    line(g, 14, 2, 14, 15, 'b'); line(g, 15, 2, 15, 15, 'b')
    return g

# --- FontMatrix: width, height, the two slants --------------------------------

def matrix_width():
    g = blank()
    framed(g, 4, 4, 15, 12)
    arrow_h(g, 1, 18, 16)
    return g

def matrix_height():
    g = blank()
    framed(g, 6, 2, 13, 17)
    arrow_v(g, 17, 1, 18)
    return g

def matrix_angle_y():
    """Verticals slanted: the stem leans right, with the arc of its angle."""
    g = blank()
    line(g, 4, 17, 17, 17, 'k')
    line(g, 6, 16, 6, 2, 'g')
    for d in (0, 1, 2):
        line(g, 6 + d, 16, 12 + d, 2, 'b')
    return g

def matrix_angle_x():
    """Horizontals slanted: the bar rises to the right, with its angle."""
    g = blank()
    line(g, 2, 3, 2, 17, 'k')
    line(g, 3, 15, 18, 15, 'g')
    for d in (0, 1, 2):
        line(g, 3, 15 - d, 18, 9 - d, 'b')
    return g

# --- Expand and Outline: the horizontal and vertical groups --------------------

def expand_horizontal():
    g = blank()
    fill(g, 5, 2, 14, 14, 'w')        # the bolder stem
    line(g, 5, 2, 5, 14, 'g'); line(g, 14, 2, 14, 14, 'g')
    fill(g, 8, 2, 11, 14, 'b')        # the stem
    arrow_to(g, 8, 17, 2, 17); arrow_to(g, 11, 17, 17, 17)
    return g

def expand_vertical():
    g = blank()
    fill(g, 5, 5, 14, 14, 'w')        # the bolder bar
    line(g, 5, 5, 14, 5, 'g'); line(g, 5, 14, 14, 14, 'g')
    fill(g, 5, 8, 14, 11, 'b')        # the bar
    arrow_to(g, 17, 8, 17, 2); arrow_to(g, 17, 11, 17, 17)
    return g

def outline_ring(horizontal):
    g = blank()
    # An O whose ring is the outline's thickness: thicker across or up.
    rx, ry = 8, 8
    ix, iy = (rx - 4, ry - 1.5) if horizontal else (rx - 1.5, ry - 4)
    for y in range(20):
        for x in range(20):
            dx, dy = (x - 9.5) / rx, (y - 9.5) / ry
            inner = ((x - 9.5) / ix) ** 2 + ((y - 9.5) / iy) ** 2
            if dx * dx + dy * dy <= 1.0 and inner > 1.0:
                put(g, x, y, 'b')
            elif dx * dx + dy * dy <= 1.0:
                put(g, x, y, 'w')
    return g

# --- Underline: thickness and position -----------------------------------------

def underline_thickness():
    g = blank()
    fill(g, 2, 8, 13, 12, 'b')        # the underline band
    arrow_to(g, 17, 3, 17, 7); arrow_to(g, 17, 17, 17, 13)
    return g

def underline_position():
    g = blank()
    letter_a(g, 4, 1)
    dashed_h(g, 0, 19, 11, 'c')      # the baseline
    fill(g, 2, 16, 13, 17, 'b')       # the underline below it
    arrow_to(g, 17, 11, 17, 17)
    return g

# --- The zoom menu's mark ------------------------------------------------------

def magnifier():
    g = blank(12, 12)
    for y in range(12):
        for x in range(12):
            d = math.hypot(x - 4.5, y - 4.5)
            if 2.6 <= d <= 4.1:
                put(g, x, y, 'k')
            elif d < 2.6:
                put(g, x, y, 'w')
    put(g, 3, 3, 'c'); put(g, 3, 4, 'c'); put(g, 4, 3, 'c')  # the glint
    for i in range(4):
        line(g, 7 + i, 8 + i, 8 + i, 7 + i, 'r')  # the handle
        put(g, 8 + i, 8 + i, 'r')
    return g

PICTURES = [
    ("1731", "FontBox: the bounding box group", font_box),
    ("1732", "FontBox: the guidelines group", guide_lines),
    ("1701", "FontMatrix: width", matrix_width),
    ("1702", "FontMatrix: height", matrix_height),
    ("1703", "FontMatrix: angle Y", matrix_angle_y),
    ("1704", "FontMatrix: angle X", matrix_angle_x),
    ("1721", "Expand: horizontal", expand_horizontal),
    ("1722", "Expand: vertical", expand_vertical),
    ("1751", "Outline: horizontal", lambda: outline_ring(True)),
    ("1752", "Outline: vertical", lambda: outline_ring(False)),
    ("1761", "Underline: thickness", underline_thickness),
    ("1762", "Underline: position", underline_position),
    ("BM_LupeMenu", "The zoom menu's mark", magnifier),
]

def main():
    out = ["// The dialogs' picture buttons (bitmap id = control id + 1000) and the zoom",
           "// menu's mark, written by make_dialog_icons.py.", ""]
    for name, what, draw in PICTURES:
        g = draw()
        out.append("// " + what)
        out.append(name + " BITMAP")
        out.append("{")
        out.append('    PALETTE "' + PALETTE + '"')
        for row in g:
            out.append('    "' + "".join(row) + '"')
        out.append("}")
        out.append("")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dialog_icons.rc")
    with open(path, "w") as f:
        f.write("\n".join(out))

if __name__ == "__main__":
    main()
