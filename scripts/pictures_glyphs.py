#!/usr/bin/env python3
"""The framework's glyphs, drawn as vectors: a printer, a padlock, a magnifier... one plain picture per
thing a button does, on a 32 x 32 grid, rendered by ImageMagick at any cell size.

GLYPHS maps a glyph's name to its drawing (ImageMagick draw primitives on the 32-unit grid);
glyph_of(image name) says which glyph an image of the repository shows; render_cell() and strip()
turn drawings into pictures. Used by scripts/pictures_repository.py.
"""
import math
import re
import subprocess

INK = '#27313f'       # outlines
PAPER = '#ffffff'
FOLD = '#d5dbe2'
GREY = '#6b7480'
LGREY = '#b9c2cc'
BLUE = '#2f6fd0'
DBLUE = '#1f4f9a'
LBLUE = '#cfe6f7'
GREEN = '#2e8b3a'
LGREEN = '#7bc96f'
RED = '#c8322d'
ORANGE = '#e07b1a'
YELLOW = '#e8b828'
BROWN = '#9a6a3a'
LBROWN = '#d9b07a'
PURPLE = '#7a4f9a'
STEEL = '#4f5a68'
FONT = 'DejaVu-Sans-Bold'


def text(x, y, s, size, colour, anchor='middle'):
    return (f"stroke none fill '{colour}' font '{FONT}' font-size {size} text-anchor {anchor} "
            f"text {x},{y} '{s}'")


def sub(mvg, dx, dy, scale):
    """A drawing moved and shrunk, to stand as a small sign on another."""
    return f'push graphic-context\ntranslate {dx},{dy}\nscale {scale},{scale}\n{mvg}\npop graphic-context'


def outline(w=1.4):
    return f"stroke '{INK}' stroke-width {w} stroke-linejoin round stroke-linecap round"


# ---- shapes the glyphs share ----------------------------------------------------------------------

def page(x0=6, y0=3, x1=25, y1=29, fold=6, fill=PAPER, lines=0, ink=INK):
    s = [f"stroke '{ink}' stroke-width 1.4 stroke-linejoin round fill '{fill}' "
         f"path 'M {x0},{y0} L {x1 - fold},{y0} L {x1},{y0 + fold} L {x1},{y1} L {x0},{y1} Z'",
         f"fill '{FOLD}' path 'M {x1 - fold},{y0} L {x1 - fold},{y0 + fold} L {x1},{y0 + fold}'"]
    for i in range(lines):
        y = y0 + fold + 4 + i * 4
        if y < y1 - 2:
            s.append(f"stroke '{LGREY}' stroke-width 1.6 line {x0 + 3},{y} {x1 - 3},{y}")
    return '\n'.join(s)


def badge(kind, cx=24, cy=24, r=6.5):
    """A round sign on the corner of a glyph: plus, minus, cross, question, star, lock, arrows."""
    back = {'plus': GREEN, 'minus': ORANGE, 'x': RED, 'q': BLUE, 'star': YELLOW, 'ok': GREEN, 'euro': GREEN,
            'pct': ORANGE, 'in': GREEN, 'out': RED, 'next': BLUE, 'back': BLUE, 'lock': YELLOW, 'up': BLUE,
            'down': GREEN, 'warn': ORANGE}[kind]
    s = [f"stroke '{PAPER}' stroke-width 1.2 fill '{back}' circle {cx},{cy} {cx + r},{cy}",
         f"stroke '{PAPER}' stroke-width 2.2 stroke-linecap round fill none"]
    a = r * 0.5
    if kind == 'plus':
        s += [f'line {cx - a},{cy} {cx + a},{cy}', f'line {cx},{cy - a} {cx},{cy + a}']
    elif kind == 'minus':
        s += [f'line {cx - a},{cy} {cx + a},{cy}']
    elif kind == 'x':
        s += [f'line {cx - a},{cy - a} {cx + a},{cy + a}', f'line {cx + a},{cy - a} {cx - a},{cy + a}']
    elif kind == 'ok':
        s += [f'polyline {cx - a},{cy} {cx - a / 3},{cy + a * 0.7} {cx + a},{cy - a * 0.6}']
    elif kind in ('in', 'down'):
        s += [f'line {cx},{cy - a} {cx},{cy + a}', f'polyline {cx - a * 0.8},{cy + a * 0.1} {cx},{cy + a} '
              f'{cx + a * 0.8},{cy + a * 0.1}']
    elif kind in ('out', 'up'):
        s += [f'line {cx},{cy + a} {cx},{cy - a}', f'polyline {cx - a * 0.8},{cy - a * 0.1} {cx},{cy - a} '
              f'{cx + a * 0.8},{cy - a * 0.1}']
    elif kind == 'next':
        s += [f'line {cx - a},{cy} {cx + a},{cy}', f'polyline {cx + a * 0.1},{cy - a * 0.8} {cx + a},{cy} '
              f'{cx + a * 0.1},{cy + a * 0.8}']
    elif kind == 'back':
        s += [f'line {cx + a},{cy} {cx - a},{cy}', f'polyline {cx - a * 0.1},{cy - a * 0.8} {cx - a},{cy} '
              f'{cx - a * 0.1},{cy + a * 0.8}']
    elif kind == 'q':
        s += [text(cx, cy + r * 0.55, '?', r * 1.6, PAPER)]
    elif kind == 'euro':
        s += [text(cx, cy + r * 0.5, '€', r * 1.4, PAPER)]
    elif kind == 'pct':
        s += [text(cx, cy + r * 0.5, '%', r * 1.3, PAPER)]
    elif kind == 'warn':
        s += [text(cx, cy + r * 0.55, '!', r * 1.6, PAPER)]
    elif kind == 'star':
        s += [f"stroke none fill '{PAPER}' polygon " + star_points(cx, cy, r * 0.75, r * 0.32)]
    elif kind == 'lock':
        s += [f"stroke '{PAPER}' stroke-width 1.3 path 'M {cx - 2},{cy} L {cx - 2},{cy - 2} "
              f"A 2,2 0 0 1 {cx + 2},{cy - 2} L {cx + 2},{cy}'",
              f"stroke none fill '{PAPER}' rectangle {cx - 3.2},{cy - 0.5} {cx + 3.2},{cy + 3.5}"]
    return '\n'.join(s)


def star_points(cx, cy, ro, ri, n=5):
    pts = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + i * math.pi / n
        pts.append(f'{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}')
    return ' '.join(pts)


def gear_points(cx, cy, ro, ri, teeth=8):
    pts = []
    for i in range(teeth):
        a0 = 2 * math.pi * i / teeth
        for da, r in ((-0.16, ri), (-0.1, ro), (0.1, ro), (0.16, ri)):
            a = a0 + da * 2 * math.pi / teeth * 2.2
            pts.append(f'{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}')
    return ' '.join(pts)


def arrow(x0, y0, x1, y1, colour, w=4.0, head=6.0):
    """A thick arrow from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    ux, uy = dx / L, dy / L
    bx, by = x1 - ux * head, y1 - uy * head
    px, py = -uy, ux
    return (f"stroke '{colour}' stroke-width {w} stroke-linecap round line {x0},{y0} {bx:.2f},{by:.2f}\n"
            f"stroke none fill '{colour}' polygon {x1},{y1} {bx + px * head * 0.8:.2f},{by + py * head * 0.8:.2f} "
            f"{bx - px * head * 0.8:.2f},{by - py * head * 0.8:.2f}")


def solid_arrow(direction, colour=BLUE):
    """A block arrow filling the cell, pointing left, right, up or down."""
    pts = [(4, 12), (17, 12), (17, 5), (28, 16), (17, 27), (17, 20), (4, 20)]   # pointing right
    rot = {'right': lambda x, y: (x, y), 'left': lambda x, y: (32 - x, y), 'down': lambda x, y: (y, x),
           'up': lambda x, y: (y, 32 - x)}[direction]
    p = ' '.join(f'{a},{b}' for a, b in (rot(x, y) for x, y in pts))
    return f"{outline(1.2)} fill '{colour}' polygon {p}"


def triangle(direction, colour=BLUE, x=16, w=19):
    h = w * 0.9
    if direction == 'right':
        p = f'{x - h / 2},{16 - w / 2 - 1} {x + h / 2},16 {x - h / 2},{16 + w / 2 + 1}'
    else:
        p = f'{x + h / 2},{16 - w / 2 - 1} {x - h / 2},16 {x + h / 2},{16 + w / 2 + 1}'
    return f"{outline(1.2)} fill '{colour}' polygon {p}"


def floppy(colour=BLUE):
    return '\n'.join([
        f"{outline()} fill '{colour}' path 'M 4,4 L 24,4 L 28,8 L 28,28 L 4,28 Z'",
        f"stroke none fill '{LGREY}' rectangle 9,4.7 22,12",
        f"fill '{GREY}' rectangle 17,6 20,11",
        f"fill '{PAPER}' stroke '{INK}' stroke-width 1 rectangle 8,17 24,27.3",
        f"stroke '{LGREY}' stroke-width 1.2 line 10.5,20.5 21.5,20.5 line 10.5,23.5 21.5,23.5"])


def printer(colour=GREY):
    return '\n'.join([
        f"{outline(1.5)} fill '{PAPER}' rectangle 9,4 23,13",
        f"fill '{colour}' roundrectangle 3,12 29,24 3,3",
        f"fill '{PAPER}' rectangle 9,19 23,29",
        f"stroke none fill '{INK}' rectangle 11,22 21,23.2 rectangle 11,25.5 18,26.7",
        f"fill '{LGREEN}' circle 25,16 26.2,16"])


def magnifier(inner=''):
    s = [f"stroke '{INK}' stroke-width 3.4 stroke-linecap round line 19.5,19.5 27,27",
         f"stroke '{INK}' stroke-width 2.2 fill '{LBLUE}' circle 13,13 13,4.5",
         f"stroke none fill '{PAPER}' fill-opacity 0.85 path 'M 8.3,12 A 5,5 0 0 1 12,8.3 L 12,10.3 "
         f"A 3,3 0 0 0 10.3,12 Z'"]
    if inner == 'plus':
        s += [f"fill-opacity 1 stroke '{DBLUE}' stroke-width 2 line 9.5,13 16.5,13 line 13,9.5 13,16.5"]
    return '\n'.join(s)


def padlock(open_=False, colour=YELLOW):
    shackle = ("M 10,15 L 10,10 A 6,6 0 0 1 22,10 L 22,11" if open_ else
               "M 10,15 L 10,10 A 6,6 0 0 1 22,10 L 22,15")
    return '\n'.join([
        f"fill none stroke '{GREY}' stroke-width 3.2 path '{shackle}'",
        f"stroke '#7a5a10' stroke-width 1.5 fill '{colour}' roundrectangle 6,14 26,29 3,3",
        f"stroke none fill '#5a4008' circle 16,20.5 16,22.6",
        "rectangle 15,21 17,25.8"])


def envelope(colour=PAPER, flap=BLUE):
    return '\n'.join([
        f"{outline(1.5)} fill '{colour}' rectangle 3,8 29,25",
        f"fill none stroke '{flap}' stroke-width 1.8 polyline 4,9 16,18 28,9",
        f"stroke '{LGREY}' stroke-width 1.2 polyline 4,24 12.5,16 polyline 28,24 19.5,16"])


def folder(colour=YELLOW, back=None):
    s = []
    if back:
        s.append(f"{outline(1.2)} fill '{back}' path 'M 6,6 L 13,6 L 15,8 L 29,8 L 29,23 L 6,23 Z'")
    s += [f"{outline(1.4)} fill '{colour}' path 'M 3,9 L 10,9 L 12,11 L 26,11 L 26,27 L 3,27 Z'",
          f"fill '{PAPER}' fill-opacity 0.35 stroke none rectangle 4,14 25,16"]
    return '\n'.join(s)


def calendar(mark=''):
    s = [f"{outline(1.4)} fill '{PAPER}' rectangle 4,6 28,28",
         f"fill '{RED}' rectangle 4,6 28,12",
         f"stroke '{INK}' stroke-width 2 line 10,3.5 10,8.5 line 22,3.5 22,8.5",
         f"stroke none fill '{GREY}'"]
    for r in range(3):
        for c in range(4):
            x, y = 7 + c * 5.3, 15 + r * 4.3
            s.append(f'rectangle {x:.1f},{y:.1f} {x + 2.8:.1f},{y + 2.4:.1f}')
    if mark:
        s.append(badge(mark))
    return '\n'.join(s)


def clock():
    s = [f"stroke '{INK}' stroke-width 1.8 fill '{PAPER}' circle 16,16 16,3",
         f"stroke '{INK}' stroke-width 1.2"]
    for i in range(12):
        a = i * math.pi / 6
        r0 = 10.4 if i % 3 else 9.2
        s.append(f'line {16 + r0 * math.sin(a):.2f},{16 - r0 * math.cos(a):.2f} '
                 f'{16 + 11.6 * math.sin(a):.2f},{16 - 11.6 * math.cos(a):.2f}')
    s += [f"stroke '{INK}' stroke-width 2.2 stroke-linecap round line 16,16 16,8.5",
          f"stroke '{RED}' stroke-width 1.8 line 16,16 21.5,19",
          f"stroke none fill '{INK}' circle 16,16 17.3,16"]
    return '\n'.join(s)


def gear(colour=GREY, cx=16, cy=16, scale=1.0):
    return '\n'.join([
        f"{outline(1.2)} fill '{colour}' polygon {gear_points(cx, cy, 13 * scale, 10 * scale)}",
        f"fill '{PAPER}' circle {cx},{cy} {cx + 4.2 * scale},{cy}"])


def tray(arrow_dir, colour):
    s = [f"{outline(1.5)} fill '{LGREY}' path 'M 3,19 L 9,19 L 11,23 L 21,23 L 23,19 L 29,19 L 29,29 L 3,29 Z'"]
    if arrow_dir == 'in':
        s.append(arrow(16, 3, 16, 20, colour, 4.2, 7))
    else:
        s.append(arrow(16, 20, 16, 3, colour, 4.2, 7))
    return '\n'.join(s)


def building(colour='#8aa0b8'):
    s = [f"{outline(1.4)} fill '{colour}' rectangle 7,4 25,29", f"stroke none fill '{PAPER}'"]
    for r in range(4):
        for c in range(3):
            x, y = 9.5 + c * 5, 7 + r * 5
            s.append(f'rectangle {x},{y} {x + 3},{y + 3}')
    s.append(f"fill '{INK}' rectangle 14,24 18,29")
    return '\n'.join(s)


def house():
    return '\n'.join([
        f"{outline(1.4)} fill '{RED}' polygon 3,15 16,4 29,15",
        f"fill '{LBROWN}' rectangle 6,14 26,28",
        f"fill '{BROWN}' rectangle 13,19 19,28",
        f"fill '{LBLUE}' rectangle 20,17 24,21"])


def people():
    return '\n'.join([
        f"{outline(1.3)} fill '#8aa0b8' circle 21,10 21,5.2",
        "path 'M 13,28 L 13,23 A 8,7 0 0 1 29,23 L 29,28 Z'",
        f"fill '{BLUE}' circle 11,12 11,6.8",
        "path 'M 2,29 L 2,25 A 9,8 0 0 1 20,25 L 20,29 Z'"])


def truck(colour=ORANGE):
    return '\n'.join([
        f"{outline(1.3)} fill '{colour}' rectangle 2,9 19,23",
        f"fill '{BLUE}' path 'M 19,13 L 25,13 L 29,18 L 29,23 L 19,23 Z'",
        f"fill '{LBLUE}' path 'M 21,15 L 24.5,15 L 27,18.5 L 21,18.5 Z'",
        f"fill '{INK}' circle 8,24 8,27.2 circle 24,24 24,27.2",
        f"fill '{LGREY}' stroke none circle 8,24 8,25.3 circle 24,24 24,25.3"])


def car(colour=BLUE):
    return '\n'.join([
        f"{outline(1.3)} fill '{colour}' path 'M 2,22 L 3,16 L 8,15 L 12,9 L 22,9 L 26,15 L 30,16 L 30,22 Z'",
        f"fill '{LBLUE}' path 'M 13,11 L 17,11 L 17,15 L 10.5,15 Z' path 'M 19,11 L 21.5,11 L 24,15 L 19,15 Z'",
        f"fill '{INK}' circle 9,23 9,26.2 circle 23,23 23,26.2",
        f"fill '{LGREY}' stroke none circle 9,23 9,24.3 circle 23,23 23,24.3"])


def warning():
    return '\n'.join([f"{outline(1.4)} fill '{YELLOW}' polygon 16,3 30,28 2,28",
                      text(16, 26, '!', 18, INK)])


def refresh(colour=GREEN):
    return '\n'.join([
        f"fill none stroke '{colour}' stroke-width 4 stroke-linecap round "
        "path 'M 26,16 A 10,10 0 1 1 22.5,8.4'",
        f"stroke none fill '{colour}' polygon 18.5,3.5 29,5 25,14"])


def chart():
    return '\n'.join([
        f"fill none stroke '{INK}' stroke-width 1.6 stroke-linecap round polyline 4,3 4,28 29,28",
        f"{outline(1.1)} fill '{BLUE}' rectangle 7,17 11,28",
        f"fill '{GREEN}' rectangle 13.5,10 17.5,28",
        f"fill '{ORANGE}' rectangle 20,14 24,28",
        f"fill '{RED}' rectangle 26,6 29.5,28"])


def pie():
    return '\n'.join([
        f"{outline(1.3)} fill '{BLUE}' path 'M 16,17 L 16,5 A 12,12 0 1 1 5.6,23 Z'",
        f"fill '{ORANGE}' path 'M 16,17 L 5.6,23 A 12,12 0 0 1 12,5.7 Z'",
        f"fill '{GREEN}' path 'M 18,15 L 14,3.7 A 12,12 0 0 1 28,12 Z'"])


def scales():
    return '\n'.join([
        f"stroke '{INK}' stroke-width 2 stroke-linecap round line 16,5 16,27 line 10,28 22,28 line 5,8 27,8",
        f"stroke '{INK}' stroke-width 1 line 5,8 2,18 line 5,8 8,18 line 27,8 24,18 line 27,8 30,18",
        f"{outline(1.2)} fill '{YELLOW}' path 'M 1.5,18 L 8.5,18 A 3.5,3 0 0 1 1.5,18 Z'",
        "path 'M 23.5,18 L 30.5,18 A 3.5,3 0 0 1 23.5,18 Z'",
        f"fill '{INK}' circle 16,5 17.5,5"])


def barcode():
    widths = [2, 1, 1, 2, 3, 1, 2, 1, 1, 3, 1, 2]
    s, x = [f"stroke none fill '{INK}'"], 4.0
    for i, w in enumerate(widths):
        if i % 2 == 0:
            s.append(f'rectangle {x:.1f},6 {x + w * 0.9:.1f},26')
        x += w * 1.08
    return '\n'.join(s)


def headset():
    return '\n'.join([
        f"fill none stroke '{INK}' stroke-width 2.4 path 'M 6,17 L 6,14 A 10,10 0 0 1 26,14 L 26,17'",
        f"{outline(1.2)} fill '{BLUE}' roundrectangle 3,15 9,25 2,2 roundrectangle 23,15 29,25 2,2",
        f"fill none stroke '{INK}' stroke-width 1.6 path 'M 26,24 Q 25,29 18,29'",
        f"stroke none fill '{INK}' roundrectangle 14,27.5 19,30.5 1.2,1.2"])


def key(colour=YELLOW):
    return '\n'.join([
        f"{outline(1.3)} fill '{colour}' circle 9,16 9,9",
        f"fill '{PAPER}' circle 7,16 7,13.3",
        f"fill '{colour}' path 'M 15.5,14 L 29,14 L 29,18 L 27,18 L 27,22 L 24,22 L 24,18 L 21,18 L 21,21 "
        "L 18.5,21 L 18.5,18 L 15.5,18 Z'"])


def flag(colour=RED):
    return '\n'.join([
        f"stroke '{INK}' stroke-width 2 stroke-linecap round line 6,3 6,29",
        f"{outline(1.2)} fill '{colour}' path 'M 7,5 Q 13,2 18,6 Q 23,9 28,6 L 28,17 Q 23,20 18,17 "
        "Q 13,13 7,16 Z'"])


def bolt():
    return f"{outline(1.2)} fill '{YELLOW}' polygon 19,2 6,18 14,18 11,30 26,12 17,12 22,2"


def cap():
    return '\n'.join([
        f"{outline(1.2)} fill '{INK}' polygon 16,6 31,13 16,20 1,13",
        f"fill '{GREY}' path 'M 8,16.5 L 8,23 Q 16,28 24,23 L 24,16.5 L 16,20 Z'",
        f"stroke '{YELLOW}' stroke-width 1.5 fill none polyline 27,15 27,24",
        f"stroke none fill '{YELLOW}' circle 27,25 28.4,25"])


def tree():
    return '\n'.join([
        f"stroke '{INK}' stroke-width 1.5 fill none polyline 16,10 16,15 polyline 6,20 6,15 26,15 26,20 "
        "polyline 16,15 16,20",
        f"{outline(1.2)} fill '{BLUE}' rectangle 11,3 21,10",
        f"fill '{GREEN}' rectangle 2,20 10,27 rectangle 12,20 20,27 rectangle 22,20 30,27"])


def cube():
    s = [f"{outline(1.3)} fill '{RED}' polygon 16,3 28,9 16,15 4,9",
         f"fill '{BLUE}' polygon 4,9 16,15 16,29 4,23",
         f"fill '{YELLOW}' polygon 28,9 16,15 16,29 28,23",
         f"stroke '{INK}' stroke-width 0.8 fill none",
         "line 8,11 20,5 line 12,13 24,7 line 8,7 20,13 line 12,5 24,11",
         "line 8,11 8,25 line 12,13 12,27 line 4,14 16,20 line 4,19 16,25",
         "line 20,13 20,27 line 24,11 24,25 line 28,14 16,20 line 28,19 16,25"]
    return '\n'.join(s)


def palette():
    return '\n'.join([
        f"{outline(1.3)} fill '{LBROWN}' path 'M 16,3 A 13,12 0 1 0 16,28 Q 12,28 12,24 Q 12,20 17,20 "
        "Q 29,21 29,13 Q 28,3 16,3 Z'",
        f"stroke none fill '{RED}' circle 9,11 11,11",
        f"fill '{YELLOW}' circle 15,7.5 17,7.5",
        f"fill '{GREEN}' circle 22,9.5 24,9.5",
        f"fill '{BLUE}' circle 7.5,18 9.5,18"])


def dropper():
    return '\n'.join([
        f"{outline(1.3)} fill '{GREY}' path 'M 20,4 A 4,4 0 0 1 28,12 L 25,15 L 17,7 Z'",
        f"fill '{LBLUE}' path 'M 18,11 L 21,14 L 9,26 L 5,28 L 4,27 L 6,23 Z'",
        f"stroke none fill '{BLUE}' path 'M 14,15 L 17,18 L 9,26 L 5,28 L 4,27 L 6,23 Z'"])


def dice():
    s = [f"{outline(1.4)} fill '{PAPER}' roundrectangle 4,4 28,28 5,5", f"stroke none fill '{RED}'"]
    for x, y in ((10, 10), (22, 10), (16, 16), (10, 22), (22, 22)):
        s.append(f'circle {x},{y} {x + 2.2},{y}')
    return '\n'.join(s)


def box(x=4, y=9, w=24, h=19, colour=LBROWN):
    return '\n'.join([
        f"{outline(1.3)} fill '{colour}' rectangle {x},{y} {x + w},{y + h}",
        f"fill '{BROWN}' polygon {x},{y} {x + 4},{y - 5} {x + w + 4},{y - 5} {x + w},{y}",
        f"stroke '{BROWN}' stroke-width 2 line {x + w / 2},{y} {x + w / 2},{y + h * 0.4}"])


def crates():
    return '\n'.join([box(3, 18, 12, 11), box(17, 18, 12, 11), box(10, 7, 12, 11)])


def chain():
    return '\n'.join([
        f"fill none stroke '{GREY}' stroke-width 3.2 roundrectangle 3,11 18,21 5,5",
        f"stroke '{DBLUE}' roundrectangle 14,11 29,21 5,5"])


def archive():
    return '\n'.join([
        f"{outline(1.3)} fill '{LBROWN}' rectangle 3,5 29,11",
        "rectangle 5,11 27,28",
        f"fill '{PAPER}' rectangle 12,14 20,18",
        f"stroke '{BROWN}' stroke-width 1.5 line 13.5,16 18.5,16"])


def eye():
    return '\n'.join([
        f"{outline(1.5)} fill '{PAPER}' path 'M 2,16 Q 16,3 30,16 Q 16,29 2,16 Z'",
        f"fill '{BLUE}' circle 16,16 16,10.5",
        f"stroke none fill '{INK}' circle 16,16 16,13",
        f"fill '{PAPER}' circle 18,13.5 19.2,13.5"])


def door_exit():
    return '\n'.join([
        f"{outline(1.4)} fill '{LGREY}' rectangle 4,3 19,29",
        f"fill '{BROWN}' polygon 4,3 14,6 14,29 4,29",
        f"stroke none fill '{YELLOW}' circle 12,17 13,17",
        arrow(15, 16, 30, 16, RED, 3.6, 6.5)])


def power():
    return '\n'.join([
        f"fill none stroke '{RED}' stroke-width 3.4 stroke-linecap round path 'M 10,8 A 10,10 0 1 0 22,8'",
        "line 16,3 16,15"])


def lines_list(colour=BLUE):
    s = []
    for i, y in enumerate((7, 13, 19, 25)):
        s += [f"stroke none fill '{colour}' rectangle 4,{y - 2} 8,{y + 2}",
              f"stroke '{INK}' stroke-width 2.4 stroke-linecap round line 12,{y} 28,{y}"]
    return '\n'.join(s)


def grid_table(colour=GREEN, cross=False):
    s = [f"{outline(1.3)} fill '{PAPER}' rectangle 3,5 29,28", f"stroke none fill '{colour}' rectangle 3.7,5.7 28.3,10",
         f"stroke '{LGREY}' stroke-width 1 line 3,15.5 29,15.5 line 3,21.5 29,21.5 line 12,10 12,28 line 20.5,10 20.5,28"]
    if cross:
        s = [f"{outline(1.3)} fill '{colour}' roundrectangle 3,4 29,28 3,3",
             f"stroke '{PAPER}' stroke-width 3.6 stroke-linecap round line 10,10 22,22 line 22,10 10,22"]
    return '\n'.join(s)


def checklist():
    s = [page(5, 2, 27, 30, 5)]
    for y in (9, 16, 23):
        s += [f"stroke '{INK}' stroke-width 1.2 fill '{PAPER}' rectangle 8,{y - 2.5} 13,{y + 2.5}",
              f"stroke '{GREEN}' stroke-width 1.8 fill none polyline 8.8,{y} 10.5,{y + 1.8} 13.8,{y - 3}",
              f"stroke '{LGREY}' stroke-width 1.6 line 16,{y} 24,{y}"]
    return '\n'.join(s)


def info(colour=BLUE):
    return '\n'.join([f"{outline(1.2)} fill '{colour}' circle 16,16 16,3",
                      f"stroke none fill '{PAPER}' circle 16,9.5 16,11.7",
                      "roundrectangle 13.8,14 18.2,25 1,1"])


def help_():
    return '\n'.join([f"{outline(1.2)} fill '{BLUE}' circle 16,16 16,3", text(16, 23, '?', 19, PAPER)])


def circled(sym, colour=BLUE):
    return f"{outline(1.2)} fill '{colour}' circle 16,16 16,3\n" + sym


def cross(colour=RED, w=5):
    return (f"stroke '{colour}' stroke-width {w} stroke-linecap round line 7,7 25,25 line 25,7 7,25")


def check(colour=GREEN, w=5):
    return f"fill none stroke '{colour}' stroke-width {w} stroke-linecap round stroke-linejoin round polyline 5,17 12.5,24.5 27,8"


def plus(colour=GREEN):
    return f"{outline(1.2)} fill '{colour}' polygon 13,4 19,4 19,13 28,13 28,19 19,19 19,28 13,28 13,19 4,19 4,13 13,13"


def minus(colour=ORANGE):
    return f"{outline(1.2)} fill '{colour}' rectangle 4,13 28,19"


def pencil():
    return '\n'.join([
        f"{outline(1.3)} fill '{YELLOW}' polygon 22,3 29,10 12,27 5,20",
        f"fill '{LBROWN}' polygon 5,20 12,27 3,29",
        f"stroke none fill '{INK}' polygon 3,29 4.3,25 7,27.7",
        f"fill '{RED}' stroke '{INK}' stroke-width 1.3 polygon 22,3 29,10 26.5,12.5 19.5,5.5"])


def signature():
    return '\n'.join([page(4, 2, 24, 28, 5, lines=3),
                      f"fill none stroke '{DBLUE}' stroke-width 1.5 path 'M 7,24 Q 9,19 11,23 Q 13,27 15,22 Q 16,20 18,23'",
                      sub(pencil(), 15, 13, 0.55)])


def medal():
    return '\n'.join([
        f"{outline(1.2)} fill '{RED}' polygon 10,18 6,30 11,27 14,30 16,20",
        "polygon 22,18 26,30 21,27 18,30 16,20",
        f"fill '{YELLOW}' circle 16,12 16,2",
        f"stroke none fill '{PAPER}' fill-opacity 0.9 polygon {star_points(16, 12, 6.5, 2.8)}"])


def star(colour=YELLOW, hollow=False):
    if hollow:
        return f"fill none stroke '{colour}' stroke-width 2.6 stroke-linejoin round polygon {star_points(16, 17, 14, 6)}"
    return f"{outline(1.2)} fill '{colour}' polygon {star_points(16, 17, 14.5, 6.2)}"


def traffic_light():
    return '\n'.join([f"{outline(1.2)} fill '{INK}' roundrectangle 9,2 23,30 4,4",
                      f"stroke none fill '{RED}' circle 16,8 16,4.7",
                      f"fill '{YELLOW}' circle 16,16 16,12.7",
                      f"fill '{LGREEN}' circle 16,24 16,20.7"])


def prohibition():
    return (f"fill none stroke '{RED}' stroke-width 4 circle 16,16 16,4.5\n"
            f"stroke-linecap round line 8,8 24,24")


def play(colour=BLUE):
    return circled(f"stroke none fill '{PAPER}' polygon 12.5,9 23.5,16 12.5,23", colour)


def record():
    return f"{outline(1.2)} fill '{RED}' circle 16,16 16,4"


def swap_arrows(colour=BLUE):
    return '\n'.join([arrow(5, 11, 27, 11, colour, 3.2, 6), arrow(27, 21, 5, 21, ORANGE, 3.2, 6)])


def split():
    return '\n'.join([f"stroke '{INK}' stroke-width 2.4 line 16,4 16,28",
                      arrow(13, 16, 2, 16, BLUE, 3.2, 6), arrow(19, 16, 30, 16, BLUE, 3.2, 6)])


def chevrons():
    return (f"fill none stroke '{BLUE}' stroke-width 3.4 stroke-linecap round stroke-linejoin round "
            "polyline 6,7 15,16 6,25 polyline 16,7 25,16 16,25")


def three_dots(vertical=False, colour=BLUE):
    pts = ((16, 7), (16, 16), (16, 25)) if vertical else ((7, 16), (16, 16), (25, 16))
    return f"stroke none fill '{colour}' " + ' '.join(f'circle {x},{y} {x + 3},{y}' for x, y in pts)


def money():
    return '\n'.join([
        f"{outline(1.2)} fill '{LGREEN}' rectangle 2,8 27,22",
        f"fill '{GREEN}' circle 14.5,15 14.5,10.5",
        text(14.5, 18.7, '€', 10, PAPER),
        f"{outline(1.2)} fill '{YELLOW}' circle 24,23 24,16.5",
        f"stroke '#a07a10' stroke-width 1 fill none circle 24,23 24,19"])


def coins_in():
    return '\n'.join([
        f"{outline(1.2)} fill '{YELLOW}' ellipse 12,26 9,3 0,360",
        "ellipse 12,22 9,3 0,360", "ellipse 12,18 9,3 0,360",
        arrow(25, 3, 25, 20, GREEN, 3.4, 6)])


def sigma():
    return (f"{outline(1.2)} fill '{DBLUE}' roundrectangle 3,3 29,29 4,4\n" + text(16, 25, 'Σ', 22, PAPER))


def pi():
    return (f"{outline(1.2)} fill '{PURPLE}' roundrectangle 3,3 29,29 4,4\n" + text(16, 24.5, 'π', 22, PAPER))


def tag(sym='%'):
    return '\n'.join([f"{outline(1.3)} fill '{ORANGE}' polygon 3,16 13,4 29,4 29,28 13,28",
                      f"fill '{PAPER}' circle 10,16 11.6,16", text(21, 21.5, sym, 13, PAPER)])


def speech(label='Aa'):
    return '\n'.join([f"{outline(1.3)} fill '{BLUE}' path 'M 4,4 L 28,4 L 28,21 L 14,21 L 7,28 L 8,21 L 4,21 Z'",
                      text(16, 17.5, label, 11, PAPER)])


def shield():
    return '\n'.join([f"{outline(1.3)} fill '{DBLUE}' path 'M 16,2 L 28,6 Q 28,22 16,30 Q 4,22 4,6 Z'",
                      sub(padlock(), 9, 8.5, 0.45)])


def hand_glyph(colour=LBROWN):
    """A hand pointing left (the "this one" sign of the glyph set)."""
    return '\n'.join([f"{outline(1.3)} fill '{colour}' path 'M 2,13 L 17,13 L 17,10 Q 18,8 20,9 "
                      "L 28,13 L 29,25 L 17,27 L 14,27 Q 12,26 13,24 L 12,24 Q 10,23 11,21 L 10,21 "
                      "Q 8,20 9,18 L 2,18 Q 0,15.5 2,13 Z'",
                      f"fill none stroke '{INK}' stroke-width 1 polyline 13,24 17,24 polyline 11,21 17,21 "
                      "polyline 9,18 17,18"])


def nav_first(colour=BLUE):
    return f"{outline(1.2)} fill '{colour}' rectangle 6,6 10,26 polygon 27,6 12,16 27,26"


def nav_last(colour=BLUE):
    return f"{outline(1.2)} fill '{colour}' rectangle 22,6 26,26 polygon 5,6 20,16 5,26"


def page_nav(kind):
    sign = {'first': nav_first(), 'last': nav_last(), 'prev': triangle('left'), 'next': triangle('right')}[kind]
    return '\n'.join([page(3, 2, 23, 28, 5, lines=4), sub(sign, 12, 12, 0.62)])


def circle_arrow(direction):
    pts = {'left': 'polygon 8,16 16,9 16,13.5 24,13.5 24,18.5 16,18.5 16,23',
           'right': 'polygon 24,16 16,9 16,13.5 8,13.5 8,18.5 16,18.5 16,23'}[direction]
    return circled(f"stroke none fill '{PAPER}' {pts}", BLUE)


def velmora():
    return circled(text(16, 23.5, 'V', 20, PAPER), DBLUE)


def document_letter(letter, colour):
    return '\n'.join([page(5, 2, 27, 30, 6),
                      f"stroke none fill '{colour}' roundrectangle 3,13 20,27 2,2",
                      text(11.5, 24.5, letter, 12, PAPER)])


def to_word():
    return '\n'.join([sub(document_letter('W', DBLUE), 9, 0, 0.75), arrow(2, 26, 14, 26, GREEN, 2.8, 5)])


def pivot():
    return '\n'.join([grid_table(BLUE), f"fill none stroke '{ORANGE}' stroke-width 2.4 "
                      "path 'M 6,26 A 7,7 0 0 1 13,19'", f"stroke none fill '{ORANGE}' polygon 12,15.5 17,19 12,22.5"])


def stairs():
    return f"{outline(1.3)} fill '{LGREY}' polygon 3,29 3,22 10,22 10,15 17,15 17,8 24,8 24,3 29,3 29,29"


def suplim():
    return '\n'.join([page(4, 2, 24, 28, 5, lines=4), badge('plus', 23, 23, 7)])


def wrench():
    return '\n'.join([
        f"fill none stroke '{STEEL}' stroke-width 3.6 stroke-linecap round path 'M 26.5,9.5 A 6,6 0 1 1 22.5,5.3'",
        f"stroke '{STEEL}' stroke-width 4.2 line 17.5,14.5 5,27",
        f"stroke '{INK}' stroke-width 1 fill none circle 5.5,26.5 6.8,26.5"])


def analytic():
    return '\n'.join([page(4, 2, 26, 30, 5),
                      f"stroke '{LGREY}' stroke-width 1 line 7,12 23,12 line 7,17 23,17 line 7,22 23,22 line 14,8 14,27",
                      f"stroke '{BLUE}' stroke-width 1.6 line 16,10 21,10 line 16,15 22,15 line 16,20 20,20 line 16,25 22,25",
                      f"stroke '{INK}' line 8,10 12,10 line 8,15 12,15 line 8,20 12,20 line 8,25 12,25"])


def details():
    return '\n'.join([page(4, 2, 24, 28, 5, lines=4), sub(magnifier(), 12, 12, 0.6)])


def sheet():
    return page(6, 2, 26, 30, 6, lines=5)


def find_next():
    return '\n'.join([magnifier(), badge('next', 24, 24, 7)])


def save_as():
    return '\n'.join([floppy(), sub(pencil(), 14, 13, 0.55)])


def disk_arrow(direction):
    return '\n'.join([sub(floppy(), 0, 0, 0.85), badge('down' if direction == 'in' else 'up', 24, 24, 7)])


def doc_badge(kind):
    return '\n'.join([page(4, 2, 24, 28, 5, lines=4), badge(kind, 23, 23, 7)])


def doc_arrow(direction):
    s = [page(4, 2, 22, 28, 5, lines=4)]
    s.append(arrow(14, 21, 30, 21, RED, 3.2, 5.5) if direction == 'out' else arrow(30, 21, 15, 21, GREEN, 3.2, 5.5))
    return '\n'.join(s)


def printer_setup():
    return '\n'.join([sub(printer(), 0, 0, 0.9), f"{outline(1)} fill '{BLUE}' polygon {gear_points(24, 24, 7, 5.2)}",
                      f"fill '{PAPER}' circle 24,24 26,24"])


def mail_stack():
    return '\n'.join([sub(envelope(), 4, -2, 0.85), sub(envelope(), -1, 6, 0.85)])


def velmora_logo_badge():
    return velmora()


def damage(vehicle):
    base = {'car': car(), 'truck': truck(), 'machine': gear(GREY)}[vehicle]
    return '\n'.join([base, sub(warning(), 16, 14, 0.5)])


def sold_glyph():
    return sigma()


def double_check():
    return (f"fill none stroke '{GREEN}' stroke-width 3.6 stroke-linecap round stroke-linejoin round "
            "polyline 2,17 8.5,23.5 20,9 polyline 11,19 15.5,23.5 29,8")


def stack_of_docs():
    return '\n'.join([page(10, 2, 28, 24, 5), page(4, 8, 22, 30, 5, lines=3)])


def list2d():
    return grid_table(BLUE)


def menu():
    return (f"stroke '{INK}' stroke-width 3.6 stroke-linecap round line 6,9 26,9 line 6,16 26,16 line 6,23 26,23")


def transfer():
    return '\n'.join([sub(building(), -3, 6, 0.6), sub(building(), 16, 6, 0.6), arrow(8, 4, 24, 4, GREEN, 2.6, 5)])


def trash():
    return '\n'.join([f"{outline(1.3)} fill '{LGREY}' path 'M 7,10 L 25,10 L 23,29 L 9,29 Z'",
                      "rectangle 4,6 28,10", "rectangle 12,3 20,6",
                      f"stroke '{GREY}' stroke-width 1.4 line 12,13 12.8,26 line 16,13 16,26 line 20,13 19.2,26"])


def checkbox(state):
    tick = (f"fill none stroke '{GREEN if state == 'checked' else GREY}' stroke-width 4 stroke-linecap round "
            "stroke-linejoin round polyline 8,16 14,22 25,9")
    return '\n'.join([f"stroke '{INK}' stroke-width 2.4 fill '{PAPER if state != 'grey' else LGREY}' "
                      "roundrectangle 3,3 29,29 3,3"] + ([tick] if state != 'empty' else []))


def radio(checked):
    s = [f"stroke '{INK}' stroke-width 2.4 fill '{PAPER}' circle 16,16 16,3"]
    if checked:
        s.append(f"stroke none fill '{BLUE}' circle 16,16 16,9")
    return '\n'.join(s)


# The glyphs by name. A name of the repository's images that is not here is looked up through
# glyph_of() (numbers and small prefixes left out, a few aliases).
GLYPHS = {
    'ok': check(), 'x': cross(), 'help': help_(), 'exit': door_exit(), 'power': power(), 'list': lines_list(),
    'menu': menu(), 'edit': pencil(), 'analytic': analytic(),
    'nfirst': nav_first(), 'nlast': nav_last(), 'nprev': triangle('left'), 'nnext': triangle('right'),
    'back': circle_arrow('left'), 'forward': circle_arrow('right'),
    'plus': plus(), 'plusblue': plus(BLUE), 'bluecircleplus': circled("stroke '" + PAPER + "' stroke-width 3.6 stroke-linecap round line 9,16 23,16 line 16,9 16,23", BLUE),
    'minus': minus(), 'save': floppy(), 'saveas': save_as(), 'tools': wrench(), 'gear': gear(),
    'crates': crates(), 'sigma': sigma(), 'in': tray('in', GREEN), 'out': tray('out', RED), 'building': building(),
    'money': money(), 'advanced': chevrons(), 'eye': eye(), 'printsetup': printer_setup(),
    'firstpage': page_nav('first'), 'lastpage': page_nav('last'), 'prevpage': page_nav('prev'),
    'nextpage': page_nav('next'), 'mail': envelope(), 'mails': mail_stack(), 'velmora': velmora(), 'print': printer(),
    'refresh': refresh(), 'details': details(), 'find': magnifier(), 'zoom': magnifier('plus'),
    'findnext': find_next(), 'chart': chart(), 'sheet': sheet(), 'clock': clock(), 'split': split(), 'info': info(),
    'left': solid_arrow('left'), 'right': solid_arrow('right'), 'up': solid_arrow('up'), 'down': solid_arrow('down'),
    'barcode': barcode(), 'scales': scales(), 'support': headset(), 'house': house(), 'docin': doc_arrow('in'),
    'docout': doc_arrow('out'), 'contract': signature(), 'certificate': medal(), 'docstar': doc_badge('star'),
    'diskin': disk_arrow('in'), 'diskout': disk_arrow('out'), 'trafficlight': traffic_light(), 'people': people(),
    'key': key(), 'blocked': prohibition(), 'folder': folder(), 'bluefolder': folder(BLUE, LBLUE),
    'folders': folder(YELLOW, LBROWN), 'tree': tree(), 'flag': flag(), 'bolt': bolt(), 'expert': cap(),
    'play': play(), 'record': record(), 'swap': swap_arrows(), 'cube': cube(), 'pi': pi(),
    'word': document_letter('W', DBLUE), 'excel': grid_table(GREEN, cross=True), 'toword': to_word(),
    'pivot': pivot(), 'checklist': checklist(), 'box': box(), 'boxes': crates(), 'calendar': calendar(),
    'calendarback': calendar('back'), 'calendarnext': calendar('next'), 'calendarlocked': calendar('lock'),
    'cashin': coins_in(), 'dochelp': doc_badge('q'), 'docminus': doc_badge('minus'), 'docx': doc_badge('x'),
    'lock': padlock(), 'unlock': padlock(open_=True), 'dice': dice(), 'palette': palette(), 'dropper': dropper(),
    'dotsv': three_dots(True),
    'discount': tag('%'), 'promo': star(ORANGE), 'star': star(), 'starhollow': star(YELLOW, True),
    'taxes': doc_badge('pct'), 'transfer': transfer(), 'swapplain': swap_arrows(BLUE), 'language': speech('Aa'),
    'archive': archive(), 'link': chain(), 'grid': list2d(), 'allok': double_check(), 'truck': truck(),
    'warning': warning(), 'damagecar': damage('car'), 'damagemachine': damage('machine'),
    'damagetruck': damage('truck'), 'invoice': doc_badge('euro'), 'custody': shield(), 'hand': hand_glyph(),
    'stairs': stairs(), 'pie': pie(), 'suplim': suplim(), 'docs': stack_of_docs(), 'xred': cross(RED, 5.5),
    'minusorange': minus(ORANGE), 'plusgreen': plus(GREEN), 'trash': trash(),
    'boxchecked': checkbox('checked'), 'boxempty': checkbox('empty'), 'boxgrey': checkbox('grey'),
    'radioempty': radio(False), 'radiochecked': radio(True),
    'blueclose': f"stroke '{PAPER}' stroke-width 4.5 stroke-linecap round line 9,9 23,23 line 23,9 9,23",
}



# Image names (without their trailing number) and the glyph each shows.
BY_NAME = {
    'OK': 'ok', 'Nu': 'x', 'Cancel': 'x', 'Delete': 'x', 'DeleteMic': 'x', 'BlueClose': 'blueclose', 'XRosu': 'xred',
    'Help': 'help', 'Exit': 'exit', 'ExitMic': 'exit', 'BigExit': 'exit', 'MainExitImg': 'power',
    'Jurnal': 'list', 'bJurnal': 'list', 'BlueDetalii': 'list', 'List': 'list', 'bMeniu': 'menu', 'Edit': 'edit',
    'Analitic': 'analytic', 'nFirst': 'nfirst', 'nLast': 'nlast', 'nPrev': 'nprev', 'nNext': 'nnext',
    'Precedent': 'back', 'Urmator': 'forward', 'Plus': 'plus', 'PlusAdd': 'plus', 'Add': 'plus', 'AddMic': 'plus',
    'BlueAdd': 'bluecircleplus', 'PlusAlbastru': 'plusblue', 'PlusVerde': 'plusgreen', 'MinusDel': 'minus',
    'MinusOrange': 'minusorange', 'Save': 'save', 'SaveAs': 'saveas', 'BUnelte': 'tools', 'Tools': 'tools',
    'Config': 'gear', 'Angrenaj': 'gear', 'Stoc': 'crates', 'Sold': 'sigma', 'BIntr': 'in', 'BIes': 'out',
    'BSediu': 'building', 'BBani': 'money', 'Buget': 'money', 'Avansat': 'advanced', 'Vizual': 'eye',
    'PrnSetup': 'printsetup', 'FirstPag': 'firstpage', 'LastPag': 'lastpage', 'PrevPag': 'prevpage',
    'NextPag': 'nextpage', 'Mail': 'mail', 'Plic': 'mail', 'bMail': 'mail', 'Velmora': 'velmora',
    'Print': 'print', 'bPrint': 'print', 'Retry': 'refresh', 'Refresh': 'refresh', 'Detalii': 'details',
    'DetaliiMic': 'details', 'Find': 'find', 'Lupa': 'zoom', 'BlueSearch': 'find', 'FindNext': 'findnext',
    'Grafic': 'chart', 'Foaie': 'sheet', 'Ceas': 'clock', 'Clock': 'clock', 'Split': 'split', 'BlueInfo': 'info',
    'InfoBig': 'info', 'InfoStroke': 'info', 'InfoAdanc': 'info', 'SagLeft': 'left', 'SagRight': 'right',
    'SagUp': 'up', 'SagDown': 'down', 'CodBare': 'barcode', 'CodBareBig': 'barcode', 'Balanta': 'scales',
    'CantarBig': 'scales', 'Suport': 'support', 'Subunit': 'house', 'DocIn': 'docin', 'FileIn': 'docin',
    'DocOut': 'docout', 'FileOut': 'docout', 'Contract': 'contract', 'Certif': 'certificate', 'DocStar': 'docstar',
    'DiskIn': 'diskin', 'DiscIn': 'diskin', 'DiskOut': 'diskout', 'DiscOut': 'diskout', 'Semafor': 'trafficlight',
    'Guys': 'people', 'Keie': 'key', 'Blocaj': 'blocked', 'FilesBlue': 'bluefolder', 'Dosare': 'folders',
    'Folder': 'folder', 'Clasif': 'tree', 'Steag': 'flag', 'Blitz': 'bolt', 'Expert': 'expert', 'bExpert': 'expert',
    'BluePlay': 'play', 'BlueRec': 'record', 'BlueEkiv': 'swap', 'Echiv': 'swapplain', 'Rubic': 'cube',
    'Constante': 'pi', 'Word': 'word', 'bToWord': 'toword', 'Excel': 'excel', 'Pivot': 'pivot',
    'Checklist': 'checklist', 'Cutie': 'box', 'Cutii': 'boxes', 'Calendar': 'calendar',
    'CalendarBack': 'calendarback', 'CalendarNext': 'calendarnext', 'Calendar2Next': 'calendarnext',
    'CalendarBlocat': 'calendarlocked', 'CasaIn': 'cashin', 'DocHelp': 'dochelp', 'DocMin': 'docminus',
    'DocX': 'docx', 'Lacat': 'lock', 'Zar': 'dice', 'Color': 'palette', 'ColorPicker': 'dropper',
    'Puncte': 'dotsv', 'Discount': 'discount', 'Promo': 'promo', 'Stea': 'star', 'Taxe': 'taxes',
    'Transfer': 'transfer', 'Limba': 'language', 'bArhiva': 'archive', 'bAsoc': 'link', 'bList2D': 'grid',
    'bToate': 'allok', 'Camion': 'truck', 'DaunaAutoturism': 'damagecar', 'DaunaUtilaj': 'damagemachine',
    'DaunaCamion': 'damagetruck', 'Factura': 'invoice', 'Custodie': 'custody', 'Sold2': 'sigma',
    'Selector': 'nnext', 'MainExitImgX': 'power', 'Atentie': 'warning', 'Operat': 'ok',
    'Suplim': 'suplim', 'Etaj': 'stairs', 'Pie': 'pie', 'X': 'xred',
}


def glyph_of(name):
    """The glyph an image of this name shows, or None."""
    if name in BY_NAME:
        return BY_NAME[name]
    base = re.sub(r'\d+$', '', name)
    if name.startswith('Lacat'):
        # the even-numbered padlocks stand open
        n = int(name[5:] or 1)
        return 'unlock' if n % 2 == 0 else 'lock'
    for n in (base, base.replace('Mic', '')):
        if n in BY_NAME:
            return BY_NAME[n]
    return None


# What each column of the icon strips shows (the kinds' icon columns); the columns no kind uses stay
# empty.
ICON_COLUMNS = ['help', 'support', 'right', 'left', 'x', 'swap', 'analytic', 'crates', 'info', 'blocked', 'allok',
                'clock', 'edit', 'clock', 'sheet', 'people', 'in', 'out', 'transfer', 'money', 'list', 'chart', 'pi',
                'barcode', 'exit', 'power', 'save', 'refresh', 'gear', 'pivot', 'suplim', 'diskin', 'diskout',
                'palette', 'dropper', 'find', 'zoom', 'print', 'stairs', 'pie', 'xred', 'trash', 'mail', 'eye']


def as_paths(mvg):
    """Polylines become paths: this ImageMagick refuses a scaled polyline with round caps."""
    def path(m):
        pts = m.group(1).split()
        return "path 'M " + ' L '.join(pts) + "'"
    return re.sub(r'polyline((?:\s+-?[\d.]+,-?[\d.]+)+)', path, mvg)


def shade(colour, f):
    """Darker (f < 1) or lighter (f > 1) colour."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    if f < 1:
        return '#%02x%02x%02x' % tuple(int(c * f) for c in (r, g, b))
    return '#%02x%02x%02x' % tuple(int(c + (255 - c) * (f - 1)) for c in (r, g, b))


def _run(args):
    subprocess.run(['convert'] + args, check=True)


# Glyphs that cover their whole cell, in this colour: a button of the blue closing kind fills its
# background with the colour its glyph has at (1, 1).
CELL_BACK = {'blueclose': BLUE}


def cell_args(glyph, cw, ch, margin=1):
    """ImageMagick arguments that leave one glyph, centred in a cw x ch cell, on the stack."""
    back = CELL_BACK.get(glyph, 'none')
    side = max(4, min(cw, ch) - 2 * (0 if glyph in CELL_BACK else margin))
    return ['(', '-size', '128x128', f'xc:{back}', '-draw',
            f'push graphic-context\nscale 4,4\n{as_paths(GLYPHS[glyph])}\npop graphic-context',
            '-resize', f'{side}x{side}', '-background', back, '-gravity', 'center', '-extent', f'{cw}x{ch}', ')']


def finish(out, bitmap, key):
    """A bitmap keeps no partial transparency: what is mostly clear takes the key colour."""
    if bitmap:
        return ['-channel', 'A', '-threshold', '50%', '+channel', '-background', key, '-alpha', 'remove',
                '-alpha', 'off', 'PNG24:' + str(out)]
    return ['PNG32:' + str(out)]


PNG_OPTS = ['-strip', '-define', 'png:exclude-chunks=date,time']


def strip(out, glyph, w, h, bitmap, key, cells=3):
    """A glyph strip: normal, disabled (grey) and lighted cells side by side."""
    cw = w // cells
    args = cell_args(glyph, cw, h)
    if cells >= 2:
        args += ['(', '-clone', '0', '-modulate', '135,0', ')']
    if cells >= 3:
        args += ['(', '-clone', '0', '-modulate', '112,150', ')']
    args += ['+append', '-background', 'none', '-gravity', 'West', '-extent', f'{w}x{h}']
    _run(args + PNG_OPTS + finish(out, bitmap, key))


def icon_strip(out, colour, key, columns=51):
    """The icons of the touch buttons: 32 x 32 each, in one colour, white where the glyph is light."""
    args = []
    for i in range(columns):
        g = ICON_COLUMNS[i] if i < len(ICON_COLUMNS) else None
        if g:
            # outlines dark, fills in the strip's colour, paper in a light tint of it
            args += cell_args(g, 32, 32, 2)[:-1] + [
                '-colorspace', 'gray', '(', '-size', '1x100', f'gradient:{shade(colour, 0.45)}-{colour}',
                '-size', '1x156', f'gradient:{colour}-{shade(colour, 1.6)}', '-append', ')', '-clut', ')']
        else:
            args += ['(', '-size', '32x32', 'xc:none', ')']
    args += ['+append']
    _run(args + PNG_OPTS + finish(out, True, key))


def row(out, glyphs, cw, h, bitmap, key):
    """Several glyphs side by side, one per cell (the navigation strip)."""
    args = []
    for g in glyphs:
        args += cell_args(g, cw, h, 2)
    _run(args + ['+append'] + PNG_OPTS + finish(out, bitmap, key))


def moving(out, glyph, frames, cw, h, key):
    """An animation strip: the glyph, h high, a few pixels further right in each frame."""
    args = []
    for i in range(frames):
        args += ['(', '-size', '128x128', 'xc:none', '-draw',
                 f'push graphic-context\nscale 4,4\n{as_paths(GLYPHS[glyph])}\npop graphic-context',
                 '-resize', f'{h - 2}x{h - 2}', '-background', 'none', '-gravity', 'West',
                 '-extent', f'{cw}x{h}-{2 + i * 3}-1', ')']
    _run(args + ['+append'] + PNG_OPTS + finish(out, True, key))
