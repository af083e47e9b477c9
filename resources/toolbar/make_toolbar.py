#!/usr/bin/env python3
"""Writes toolbar.rc: the toolbar's 18 button faces, 27 x 25 pixels each, in
three forms: _U raised, _D pressed (the picture one pixel down and right),
_I inactive (the picture in grey). Run it again after changing a picture."""
import math, os

W, H = 27, 25

def blank():
    return [[None] * 15 for _ in range(13)]  # the picture area, 15 x 13

def line(g, x0, y0, x1, y1, c='#'):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n); y = round(y0 + (y1 - y0) * i / n)
        if 0 <= x < 15 and 0 <= y < 13: g[y][x] = c

def rect(g, x0, y0, x1, y1, c='#'):
    line(g, x0, y0, x1, y0, c); line(g, x1, y0, x1, y1, c)
    line(g, x1, y1, x0, y1, c); line(g, x0, y1, x0, y0, c)

def fill(g, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1): g[y][x] = c

def ellipse(g, cx, cy, rx, ry, c='#'):
    for i in range(96):
        a = 2 * math.pi * i / 96
        x = round(cx + rx * math.cos(a)); y = round(cy + ry * math.sin(a))
        if 0 <= x < 15 and 0 <= y < 13: g[y][x] = c

def lens(g, sign):
    ellipse(g, 5, 5, 4, 4); line(g, 8, 8, 13, 12); line(g, 9, 8, 14, 12)
    line(g, 3, 5, 7, 5, 'b')
    if sign == '+': line(g, 5, 3, 5, 7, 'b')

def pictures():
    p = {}
    g = blank(); lens(g, '+'); p['BM_PLUS'] = g
    g = blank(); lens(g, '-'); p['BM_Minus'] = g
    g = blank(); rect(g, 2, 1, 12, 11); line(g, 4, 9, 7, 3, 'b'); line(g, 7, 3, 10, 9, 'b'); line(g, 5, 7, 9, 7, 'b'); p['BM_Standard'] = g
    g = blank(); ellipse(g, 6, 6, 5, 5); fill(g, 4, 4, 8, 8, 'b'); line(g, 10, 10, 14, 12); p['BM_LUPE'] = g
    g = blank(); rect(g, 1, 1, 8, 9); rect(g, 5, 3, 12, 11); fill(g, 6, 4, 11, 10, 'w'); p['BM_COPY'] = g
    g = blank(); rect(g, 2, 2, 11, 12); fill(g, 3, 3, 10, 11, 'y'); rect(g, 5, 0, 8, 2); line(g, 4, 6, 9, 6); line(g, 4, 9, 9, 9); p['BM_PASTE'] = g
    g = blank(); fill(g, 4, 0, 5, 12, 'b'); fill(g, 9, 0, 10, 12, 'b'); line(g, 2, 6, 12, 6, 'r'); p['BM_vstem'] = g
    g = blank(); fill(g, 0, 3, 14, 4, 'b'); fill(g, 0, 8, 14, 9, 'b'); line(g, 7, 1, 7, 11, 'r'); p['BM_hstem'] = g
    g = blank(); line(g, 3, 2, 11, 10, 'r'); line(g, 4, 2, 12, 10, 'r'); line(g, 11, 2, 3, 10, 'r'); line(g, 12, 2, 4, 10, 'r'); p['BM_Delete'] = g
    g = blank()
    for i in range(10):
        a = math.pi * (0.1 + 1.1 * i / 9)
        g[round(6 - 4 * math.sin(a))][round(8 + 5 * math.cos(a))] = 'b'
    line(g, 2, 6, 4, 9, 'b'); line(g, 2, 6, 6, 8, 'b'); p['BM_Undo'] = g
    g = blank(); line(g, 1, 11, 13, 1); fill(g, 6, 5, 8, 7, 'r'); line(g, 4, 3, 10, 9, 'r'); p['BM_COMDIVIDE'] = g
    g = blank(); line(g, 1, 11, 13, 1); rect(g, 6, 5, 8, 7, 'r'); line(g, 10, 9, 14, 12, 'r'); line(g, 14, 9, 10, 12, 'r'); p['BM_COMPURGE'] = g
    g = blank()
    pts = [(1, 10), (3, 6), (5, 9), (7, 4), (9, 8), (11, 2), (13, 6)]
    for a, b in zip(pts, pts[1:]): line(g, a[0], a[1], b[0], b[1], 'b')
    p['BM_PATHTRACE'] = g
    g = blank(); line(g, 7, 0, 7, 12, 'r'); line(g, 1, 10, 5, 3); line(g, 5, 3, 5, 10); line(g, 13, 10, 9, 3, 'b'); line(g, 9, 3, 9, 10, 'b'); p['BM_COMFLIP'] = g
    g = blank(); line(g, 1, 11, 5, 2); line(g, 5, 2, 10, 9); line(g, 10, 9, 13, 3)
    for x, y in [(1, 11), (5, 2), (10, 9), (13, 3)]: fill(g, max(x - 1, 0), max(y - 1, 0), min(x + 1, 14), min(y + 1, 12), 'r')
    p['BM_PATHDRAW'] = g
    g = blank(); rect(g, 1, 3, 8, 11); line(g, 14, 0, 4, 12, 'r'); line(g, 13, 0, 3, 12, 'r'); p['BM_PATHCUT'] = g
    g = blank(); rect(g, 2, 2, 12, 10); fill(g, 3, 3, 11, 9, 'y'); p['BM_PATHADDRECT'] = g
    g = blank(); ellipse(g, 7, 6, 6, 5); p['BM_PATHADDCIRCLE'] = g
    return p

COLOURS = {'.': 'C0C0C0', 'w': 'FFFFFF', 'g': '808080', 'k': '000000',
           '#': '000000', 'b': '000080', 'r': '800000', 'y': 'FFFF00', 'e': 'A0A0A0'}

def face(picture, form):
    rows = [['.'] * W for _ in range(H)]
    pressed = form == 'D'
    for x in range(W):
        rows[0][x] = 'k'; rows[H - 1][x] = 'k'
    for y in range(H):
        rows[y][0] = 'k'; rows[y][W - 1] = 'k'
    light, dark = ('g', 'w') if pressed else ('w', 'g')
    for x in range(1, W - 1):
        rows[1][x] = light; rows[H - 2][x] = dark
    for y in range(1, H - 1):
        rows[y][1] = light; rows[y][W - 2] = dark
    if not pressed:
        for x in range(2, W - 2): rows[H - 3][x] = 'g'
        for y in range(2, H - 2): rows[y][W - 3] = 'g'
    ox, oy = 6 + pressed, 6 + pressed
    for y in range(13):
        for x in range(15):
            c = picture[y][x]
            if c is None: continue
            if form == 'I':
                c = 'e' if c in 'wy' else 'g'
                if oy + y + 1 < H - 3 and ox + x + 1 < W - 3 and picture[y + 1][x + 1] if y + 1 < 13 and x + 1 < 15 else False:
                    pass
                rows[oy + y][ox + x] = c
                if picture[y][x] not in 'wy' and rows[oy + y + 1][ox + x + 1] == '.':
                    rows[oy + y + 1][ox + x + 1] = 'w'  # the etched look of a grey button
            else:
                rows[oy + y][ox + x] = c
    return [''.join(r) for r in rows]

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pal = ' '.join('%s=%s' % (k, v) for k, v in COLOURS.items() if k != '#')
    out = ['// The toolbar\'s button faces, written by make_toolbar.py: _U raised,',
           '// _D pressed, _I inactive; 27 x 25 pixels, the 16 colours of the screen.', '']
    for name, picture in pictures().items():
        for form in 'UDI':
            out.append('%s_%s BITMAP' % (name, form))
            out.append('{')
            out.append('    PALETTE "%s"' % pal)
            for row in face([[('k' if c == '#' else c) for c in r] for r in picture], form):
                out.append('    "%s"' % row)
            out.append('}')
            out.append('')
    open(os.path.join(here, 'toolbar.rc'), 'w').write('\n'.join(out))

main()
