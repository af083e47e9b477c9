#!/usr/bin/env python3
"""Draws the shell's small pictures (header button bitmaps, the dialog
background pattern, the progress box's picture, cursors and icons) and
writes them in the resource script's text form to shell_pictures.rc.
Run it again after changing a drawing; the output is checked in."""

import os

# --- a tiny canvas -----------------------------------------------------------

class Canvas:
    def __init__(self, w, h, fill='.'):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.set(x, y, c)
                elif fill:
                    self.set(x, y, fill)

    def circle(self, cx, cy, r, c, fill=None):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.set(x, y, c)
                elif fill and d < r - 0.4:
                    self.set(x, y, fill)

    def mask(self, x0, y0, rows, c):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == '#':
                    self.set(x0 + x, y0 + y, c)

    def text(self, x0, y0, s, c):
        x = x0
        for ch in s:
            glyph = FONT[ch]
            self.mask(x, y0, glyph, c)
            x += len(glyph[0]) + 1

    def outline(self, ink, halo, background):
        """Every background pixel next to ink becomes halo (cursors' white rim)."""
        marks = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] != background:
                    continue
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if self.get(x + dx, y + dy) == ink:
                            marks.append((x, y))
        for x, y in marks:
            self.px[y][x] = halo
        # Closed shapes are white inside: whatever the outside cannot reach.
        todo = [(x, y) for x in range(self.w) for y in (0, self.h - 1)]
        todo += [(x, y) for y in range(self.h) for x in (0, self.w - 1)]
        outside = set()
        while todo:
            x, y = todo.pop()
            if (x, y) in outside or self.get(x, y) != background:
                continue
            outside.add((x, y))
            todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] == background and (x, y) not in outside:
                    self.px[y][x] = halo

    def rows(self):
        return [''.join(r) for r in self.px]


FONT = {
    '0': ["###", "#.#", "#.#", "#.#", "###"],
    '1': [".#", "##", ".#", ".#", ".#"],
    '2': ["###", "..#", "###", "#..", "###"],
    '3': ["###", "..#", ".##", "..#", "###"],
    '4': ["#.#", "#.#", "###", "..#", "..#"],
    '5': ["###", "#..", "###", "..#", "###"],
    'X': ["#.#", "#.#", ".#.", "#.#", "#.#"],
    'A': [".#.", "#.#", "###", "#.#", "#.#"],
    'V': ["#.#", "#.#", "#.#", "#.#", ".#."],
    '+': ["...", ".#.", "###", ".#.", "..."],
    '-': ["...", "...", "###", "...", "..."],
}

# --- header buttons ---------------------------------------------------------

FACE, LIGHT, SHADOW, FRAME, INK, GREY, ACCENT = '.', 'w', 'g', '#', 'k', 'd', 'b'
BUTTON_PALETTE = ".=C0C0C0 w=FFFFFF g=808080 #=000000 k=000000 d=808080 b=1F5FAF y=F0D060"


def button(w, h, state, draw):
    """A raised (U), pressed (D) or inactive (I) button face of w x h with
    `draw(canvas, dx, ink, accent)` painting its symbol."""
    c = Canvas(w, h, FACE)
    c.rect(0, 0, w - 1, h - 1, FRAME)
    if state == 'D':
        c.line(1, 1, w - 2, 1, SHADOW)
        c.line(1, 1, 1, h - 2, SHADOW)
        shift = 1
    else:
        c.line(1, 1, w - 3, 1, LIGHT)
        c.line(1, 1, 1, h - 3, LIGHT)
        c.line(w - 2, 1, w - 2, h - 2, SHADOW)
        c.line(1, h - 2, w - 2, h - 2, SHADOW)
        shift = 0
    ink = GREY if state == 'I' else INK
    accent = GREY if state == 'I' else ACCENT
    draw(c, shift, ink, accent)
    if state == 'I':
        # The engraved look of a disabled symbol: a white copy one pixel down-right.
        for y in range(h - 3, 2, -1):
            for x in range(w - 3, 2, -1):
                if c.get(x - 1, y - 1) == GREY and c.get(x, y) == FACE:
                    c.set(x, y, LIGHT)
    return c


def centre(c, rows, d, colour):
    w, h = len(rows[0]), len(rows)
    c.mask((c.w - w) // 2 + d, (c.h - h) // 2 + d, rows, colour)


LOAD = ["....#....", "....#....", "....#....", "..#.#.#..", "...###...", "....#....",
        "#.......#", "#.......#", "#########"]
SAVE = ["#########", "#.#####.#", "#.#####.#", "#.......#", "#.......#", "#.#####.#",
        "#.#...#.#", "#.#...#.#", "#########"]
GLYPH_FILLED = ["...###...", "..#####..", "..##.##..", ".###.###.", ".#######.", "###...###",
                "###...###"]
GLYPH_HOLLOW = ["...###...", "..#...#..", "..#.#.#..", ".#.#.#.#.", ".#.....#.", "#..#.#..#",
                "###...###"]
STEMS = ["##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
         "##...##"]
HELPLINES = ["#########", ".........", "#.#.#.#.#", ".........", "#########", ".........",
             "#.#.#.#.#", ".........", "#########"]
BITMAP = ["#.#.#.#.#", ".#.#.#.#.", "#.#.#.#.#", ".#.#.#.#.", "#.#.#.#.#", ".#.#.#.#.",
          "#.#.#.#.#"]
OFF_CROSS = ["#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...",
             "..#...#..", ".#.....#.", "#.......#"]
GRID = ["#...#...#", ".........", ".........", ".........", "#...#...#", ".........",
        ".........", ".........", "#...#...#"]
LEFT = ["...#", "..##", ".###", "####", ".###", "..##", "...#"]
RIGHT = ["#...", "##..", "###.", "####", "###.", "##..", "#..."]
STAR = ["..#..", "#.#.#", ".###.", "#.#.#", "..#.."]


def sym(rows, colour_of='ink'):
    def draw(c, d, ink, accent):
        centre(c, rows, d, accent if colour_of == 'accent' else ink)
    return draw


def sym_with_off(rows):
    def draw(c, d, ink, accent):
        centre(c, rows, d, GREY if ink == INK else ink)
        w, h = len(OFF_CROSS[0]), len(OFF_CROSS)
        c.mask((c.w - w) // 2 + d, (c.h - h) // 2 + d, OFF_CROSS, ink)
    return draw


def both(first, second):
    """The two states of a toggle in one face: `first` left, `second` right (pressed faces)."""
    def draw(c, d, ink, accent):
        a, b = first, second
        c.mask(5 + d, (c.h - len(a)) // 2 + d, a, ink)
        c.mask(c.w - 5 - len(b[0]) + d, (c.h - len(b)) // 2 + d, b, GREY if ink == INK else ink)
    return draw


def raster(label):
    def draw(c, d, ink, accent):
        c.mask(5 + d, (c.h - len(GRID)) // 2 + d, GRID, ink)
        c.text(17 + d, 7 + d, label, accent)
    return draw


def kern_letters(gap, arrow=None):
    def draw(c, d, ink, accent):
        big_a = ["...#...", "...#...", "..#.#..", "..#.#..", ".#####.", ".#...#.", "#.....#"]
        big_v = ["#.....#", "#.....#", ".#...#.", ".#...#.", "..#.#..", "..#.#..", "...#..."]
        x = (c.w - (14 + gap)) // 2 + d
        c.mask(x, 6 + d, big_a, ink)
        c.mask(x + 7 + gap, 6 + d, big_v, ink)
        if arrow:
            c.mask(c.w - 7 + d, 2 + d, STAR, accent)
    return draw


def picture_rows(c):
    return c.rows()


def bitmap_block(name, c, palette):
    lines = [f"{name} BITMAP", "{", f'    PALETTE "{palette}"']
    lines += [f'    "{r}"' for r in c.rows()]
    lines.append("}")
    return "\n".join(lines)


HEADER_BUTTONS = [
    # name, width, state, drawing
    ("BM_LoadPair_U", 30, 'U', sym(LOAD)), ("BM_LoadPair_D", 30, 'D', sym(LOAD)),
    ("BM_SavePair_U", 30, 'U', sym(SAVE)), ("BM_SavePair_D", 30, 'D', sym(SAVE)),
    ("BM_SavePair_I", 30, 'I', sym(SAVE)),
    ("BM_FillOn_U", 30, 'U', sym(GLYPH_FILLED)), ("BM_FillOff_U", 30, 'U', sym(GLYPH_HOLLOW)),
    ("BM_FillOnOff_D", 30, 'D', both(GLYPH_FILLED, GLYPH_HOLLOW)),
    ("BM_StemsOn_U", 30, 'U', sym(STEMS)), ("BM_StemsOff_U", 30, 'U', sym_with_off(STEMS)),
    ("BM_StemsOnOff_D", 30, 'D', both(STEMS, STEMS)),
    ("BM_HlpLnsOn_U", 30, 'U', sym(HELPLINES)),
    ("BM_HlpLnsOff_U", 30, 'U', sym_with_off(HELPLINES)),
    ("BM_HlpLnsOnOff_D", 30, 'D', both(HELPLINES, HELPLINES)),
    ("BM_BkBmpOn_U", 30, 'U', sym(BITMAP)), ("BM_BkBmpOff_U", 30, 'U', sym_with_off(BITMAP)),
    ("BM_BkBmpOff_D", 30, 'D', sym_with_off(BITMAP)),
    ("BM_BkCharOn_U", 30, 'U', sym(GLYPH_FILLED, 'accent')),
    ("BM_BkCharOff_U", 30, 'U', sym_with_off(GLYPH_FILLED)),
    ("BM_BkCharOff_D", 30, 'D', sym_with_off(GLYPH_FILLED)),
    ("BM_Raster_Off_U", 30, 'U', sym_with_off(GRID)), ("BM_Raster_D", 30, 'D', sym(GRID)),
    ("BM_Raster_2_U", 30, 'U', raster("2")), ("BM_Raster_3_U", 30, 'U', raster("3")),
    ("BM_Raster_4_U", 30, 'U', raster("4")), ("BM_Raster_5_U", 30, 'U', raster("5")),
    ("BM_Raster_10_U", 30, 'U', raster("10")), ("BM_Raster_X_U", 30, 'U', raster("X")),
    ("BM_KernOn_U", 30, 'U', kern_letters(-2)), ("BM_KernOff_U", 30, 'U', kern_letters(2)),
    ("BM_Kern_D", 30, 'D', kern_letters(-2)),
    ("BM_Left_U", 15, 'U', sym(LEFT)), ("BM_Left_D", 15, 'D', sym(LEFT)),
    ("BM_Left_I", 15, 'I', sym(LEFT)),
    ("BM_Right_U", 15, 'U', sym(RIGHT)), ("BM_Right_D", 15, 'D', sym(RIGHT)),
    ("BM_Right_I", 15, 'I', sym(RIGHT)),
    ("BM_AutoKern_U", 30, 'U', kern_letters(0, True)),
    ("BM_AutoKern_D", 30, 'D', kern_letters(0, True)),
    ("BM_AutoKern_I", 30, 'I', kern_letters(0, True)),
]

# --- cursors -----------------------------------------------------------------

def cursor(name, hot, draw):
    c = Canvas(32, 32, '.')
    draw(c)
    c.outline('#', 'o', '.')
    lines = [f"{name} CURSOR", "{", f"    HOTSPOT {hot[0]}, {hot[1]}"]
    lines += [f'    "{r}"' for r in c.rows()]
    lines.append("}")
    return "\n".join(lines)


def d_cross(c):
    c.line(15, 3, 15, 13, '#'); c.line(15, 17, 15, 27, '#')
    c.line(3, 15, 13, 15, '#'); c.line(17, 15, 27, 15, '#')


HAND = ["....##......", "...#..#.....", "...#..#.....", "...#..###...", "...#..#..##.",
        ".##...#..#.#", "#..#......#.#", "#...#.......#", ".#..........#", "..#.........#",
        "...#.......#.", "....#......#.", ".....######.."]


def d_hand(c):
    c.mask(8, 6, HAND, '#')


def d_hand_x(c):
    d_hand(c)
    c.line(22, 22, 28, 28, '#'); c.line(28, 22, 22, 28, '#')


def d_hand_bkgrd(c):
    d_hand(c)
    c.rect(21, 21, 29, 29, '#')
    for y in range(22, 29):
        for x in range(22, 29):
            if (x + y) % 2 == 0:
                c.set(x, y, '#')


def d_lupe(sign):
    def draw(c):
        c.circle(12, 12, 7, '#')
        c.line(17, 17, 26, 26, '#'); c.line(18, 17, 27, 26, '#'); c.line(17, 18, 26, 27, '#')
        c.line(9, 12, 15, 12, '#')
        if sign == '+':
            c.line(12, 9, 12, 15, '#')
    return draw


def d_vertical_arrows(up):
    def draw(c):
        c.line(15, 4, 15, 26, '#')
        tip = 4 if up else 26
        step = 1 if up else -1
        for i in range(5):
            c.line(15 - i, tip + i * step, 15 + i, tip + i * step, '#')
        c.line(8, 29 if up else 1, 22, 29 if up else 1, '#')
    return draw


def d_split(horizontal):
    def draw(c):
        if horizontal:
            c.line(14, 2, 14, 28, '#'); c.line(16, 2, 16, 28, '#')
            for i in range(4):
                c.line(4 + i, 15 - i, 4 + i, 15 + i, '#'); c.line(26 - i, 15 - i, 26 - i, 15 + i, '#')
            c.line(4, 15, 12, 15, '#'); c.line(18, 15, 26, 15, '#')
        else:
            c.line(2, 14, 28, 14, '#'); c.line(2, 16, 28, 16, '#')
            for i in range(4):
                c.line(15 - i, 4 + i, 15 + i, 4 + i, '#'); c.line(15 - i, 26 - i, 15 + i, 26 - i, '#')
            c.line(15, 4, 15, 12, '#'); c.line(15, 18, 15, 26, '#')
    return draw


def d_arrow_with(badge):
    def draw(c):
        arrow = ["#.........", "##........", "#.#.......", "#..#......", "#...#.....", "#....#....",
                 "#.....#...", "#......#..", "#...####..", "#..#......", "#.#.......", "##........",
                 "#........."]
        c.mask(1, 1, arrow, '#')
        badge(c)
    return draw


def b_divide(c):
    c.circle(18, 24, 3, '#'); c.circle(26, 24, 3, '#')
    c.line(19, 21, 26, 12, '#'); c.line(25, 21, 18, 12, '#')


def b_purge(c):
    c.line(17, 17, 27, 27, '#'); c.line(18, 17, 28, 27, '#')
    c.line(27, 17, 17, 27, '#'); c.line(28, 17, 18, 27, '#')


def b_flip(c):
    c.line(16, 27, 28, 15, '#')
    c.circle(22, 21, 5, '#')


def d_pencil(extra=None):
    def draw(c):
        c.line(3, 28, 6, 20, '#'); c.line(3, 28, 11, 25, '#')
        c.line(6, 20, 22, 4, '#'); c.line(11, 25, 27, 9, '#'); c.line(22, 4, 27, 9, '#')
        c.line(19, 7, 24, 12, '#')
        if extra:
            extra(c)
    return draw


def e_trace(c):
    for x in range(14, 30, 3):
        c.set(x, 29, '#'); c.set(x + 1, 29, '#')


def e_traceback(c):
    e_trace(c)
    for i in range(3):
        c.line(14 - i, 29 - i, 14 - i, 29 + i, '#')


def e_start(c):
    c.circle(24, 25, 3, '#', '#')


def d_knife(c):
    c.line(3, 28, 18, 13, '#'); c.line(5, 28, 20, 13, '#'); c.line(3, 28, 5, 28, '#')
    c.line(18, 13, 20, 13, '#')
    c.rect(19, 6, 27, 13, '#')
    c.line(20, 12, 26, 7, '#')


def d_add_rect(c):
    d_cross(c)
    c.rect(19, 19, 29, 27, '#')


def d_add_circle(c):
    d_cross(c)
    c.circle(24, 24, 5, '#')


def d_shift(horizontal):
    def draw(c):
        if horizontal:
            c.line(3, 15, 27, 15, '#')
            for i in range(5):
                c.line(3 + i, 15 - i, 3 + i, 15 + i, '#'); c.line(27 - i, 15 - i, 27 - i, 15 + i, '#')
        else:
            c.line(15, 3, 15, 27, '#')
            for i in range(5):
                c.line(15 - i, 3 + i, 15 + i, 3 + i, '#'); c.line(15 - i, 27 - i, 15 + i, 27 - i, '#')
    return draw


CURSORS = [
    ("CUR_CROSS", (15, 15), d_cross),
    ("CUR_HAND", (14, 8), d_hand),
    ("CUR_HAND_X", (14, 8), d_hand_x),
    ("CUR_HAND_BKGRD", (14, 8), d_hand_bkgrd),
    ("CUR_LUPE_PLUS", (12, 12), d_lupe('+')),
    ("CUR_LUPE_MINUS", (12, 12), d_lupe('-')),
    ("CUR_Kern_UP", (15, 4), d_vertical_arrows(True)),
    ("CUR_Kern_DOWN", (15, 26), d_vertical_arrows(False)),
    ("CUR_WINSIZE1", (15, 15), d_split(True)),
    ("CUR_WINSIZE2", (15, 15), d_split(False)),
    ("CUR_COMDIVIDE", (1, 1), d_arrow_with(b_divide)),
    ("CUR_COMPURGE", (1, 1), d_arrow_with(b_purge)),
    ("CUR_COMFLIP", (1, 1), d_arrow_with(b_flip)),
    ("CUR_PATHDRAW", (3, 28), d_pencil()),
    ("CUR_PATHTRACE", (3, 28), d_pencil(e_trace)),
    ("CUR_PATHTRACEBACK", (3, 28), d_pencil(e_traceback)),
    ("CUR_PATHSTART", (3, 28), d_pencil(e_start)),
    ("CUR_PATHCUT", (3, 28), d_knife),
    ("CUR_PATHADDRECT", (15, 15), d_add_rect),
    ("CUR_PATHADDCIRCLE", (15, 15), d_add_circle),
    ("CUR_SHIFT_H", (15, 15), d_shift(True)),
    ("CUR_SHIFT_V", (15, 15), d_shift(False)),
]

# --- icons ---------------------------------------------------------------------

ICON_PALETTE = "x=transparent #=000000 w=FFFFFF b=1F3A5F l=7FB2E5 y=E6C65C g=C0C0C0"

BIG_A = ["......##......", ".....####.....", ".....####.....", "....##..##....", "....##..##....",
         "...##....##...", "...########...", "..##########..", "..##......##..", ".##........##.",
         ".##........##.", "####......####"]
BIG_V = ["####......####", ".##........##.", ".##........##.", "..##......##..", "..##......##..",
         "...##....##...", "...##....##...", "....##..##....", "....##..##....", ".....####.....",
         ".....####.....", "......##......"]


def icon(name, draw):
    c = Canvas(32, 32, 'x')
    draw(c)
    lines = [f"{name} ICON", "{", f'    PALETTE "{ICON_PALETTE}"']
    lines += [f'    "{r}"' for r in c.rows()]
    lines.append("}")
    return "\n".join(lines)


def page(c, left=5, right=26):
    c.rect(left, 2, right, 29, '#', 'w')
    c.line(right - 5, 2, right, 7, '#')
    for y in range(2, 7):
        for x in range(right - 5 + (y - 2) + 1, right + 1):
            c.set(x, y, 'x')


def i_file_child(c):
    page(c)
    c.mask(9, 10, BIG_A, 'b')
    c.set(10, 22, 'y'); c.set(21, 22, 'y')
    c.line(10, 26, 21, 26, 'l')


def i_kern_child(c):
    page(c, 1, 30)
    c.mask(3, 10, BIG_A, 'b')
    c.mask(15, 10, BIG_V, 'b')
    c.line(13, 25, 19, 25, 'y')
    c.set(13, 24, 'y'); c.set(19, 24, 'y'); c.set(13, 26, 'y'); c.set(19, 26, 'y')


def i_program(c):
    c.rect(0, 0, 31, 31, 'l', 'b')
    c.mask(9, 12, BIG_A, 'w')
    c.line(4, 9, 16, 4, 'y'); c.line(16, 4, 28, 9, 'y')
    for x, y in ((4, 9), (16, 4), (28, 9)):
        c.rect(x - 1, y - 1, x + 1, y + 1, 'y', 'y')


ICONS = [("SV_FILECHILD", i_file_child), ("SV_KERNCHILD", i_kern_child),
         ("ALPHA_SV_ICON", i_program)]

# --- the dialog background and the progress box's picture ---------------------


def dialog_pattern():
    c = Canvas(8, 8, '.')
    # A quiet grey with a faint diagonal grain.
    for i in range(8):
        c.set(i, i, 'l')
        c.set((i + 4) % 8, i, 'd')
    return bitmap_block("DlgBkgrd", c, ".=C0C0C0 l=C8C8C8 d=B8B8B8")


def progress_picture():
    c = Canvas(24, 24, '.')
    # An hourglass on the button face.
    c.line(6, 3, 17, 3, '#'); c.line(6, 20, 17, 20, '#')
    c.line(7, 4, 11, 11, '#'); c.line(16, 4, 12, 11, '#')
    c.line(11, 12, 7, 19, '#'); c.line(12, 12, 16, 19, '#')
    for y in range(5, 9):
        for x in range(8, 16):
            if c.get(x, y) == '.' and 7 + (y - 4) * 4 // 7 < x < 16 - (y - 4) * 4 // 7:
                c.set(x, y, 'y')
    for y in range(16, 20):
        for x in range(8, 16):
            if c.get(x, y) == '.' and 7 + (19 - y) * 4 // 7 < x < 16 - (19 - y) * 4 // 7:
                c.set(x, y, 'y')
    return bitmap_block("1400", c, ".=C0C0C0 #=000000 y=E6C65C")


def main():
    parts = ["// Drawn by make_pictures.py; edit the drawings there and run it again.", ""]
    parts.append(dialog_pattern())
    parts.append(progress_picture())
    for name, w, state, draw in HEADER_BUTTONS:
        parts.append(bitmap_block(name, button(w, 19, state, draw), BUTTON_PALETTE))
    for name, hot, draw in CURSORS:
        parts.append(cursor(name, hot, draw))
    for name, draw in ICONS:
        parts.append(icon(name, draw))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "shell_pictures.rc"), "w") as f:
        f.write("\n\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
