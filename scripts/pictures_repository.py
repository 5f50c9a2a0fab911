#!/usr/bin/env python3
"""Draws the pictures of the two image-repository forms and writes their form resources.

resources/images/VelmImageSource/<name>.png  the first form: every picture is kept as a bitmap
resources/images/VelmImageSource1/<name>.png the second form's graphics; <name>.bmp for its bitmaps
resources/forms/TVelmImageSource.form, TVelmImageSource1.form: the component trees, in their order

Glyph strips hold three cells side by side (normal, disabled, lighted); a bitmap strip keeps its
pixel (0, 0) in the key colour that the buttons leave out. Run by scripts/pictures.
"""
import os
import pathlib
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import pictures_glyphs as glyphs
from pictures_glyphs import glyph_of

ROOT = pathlib.Path(__file__).resolve().parent.parent
IMG1 = ROOT / 'resources/images/VelmImageSource'
IMG2 = ROOT / 'resources/images/VelmImageSource1'
FORMS = ROOT / 'resources/forms'
KEY = '#ff00ff'        # left out when a bitmap glyph is copied
BOLD = 'DejaVu-Sans-Bold'
SANS = 'DejaVu-Sans'
PNG = ['-strip', '-define', 'png:exclude-chunks=date,time']

FIRST = """Warning Error Confirmation Information OK Cancel Help Nu Exit Jurnal Delete Surub Interzis Permis Edit
Analitic Linii nFirst nPrev nNext nLast SpeedFace LookupFace IconFace Mijloc Hartie StopModi Precedent Urmator Plus
Save Anulat crescator GrupX Grup0 ToolbVert ToolbOriz BUnelte Config Stoc Sold BIntr BIes BSediu BBani BigExit
Avansat Vizual PrnSetup SCLogo Pag PlusAdd MinusDel FirstPag LastPag PrevPag NextPag Mail Velmora Print Retry
Detalii Find FindNext Grafic SaveAs Buget EmptyBitmap TabCtrlFace MainExitImgX GridSortDown GridSortUp
GridSortUpDown LookupFaceLight Radio Check Hand Operat Blocat AddMic DetaliiMic DeleteMic Foaie Ceas
TitleBarSliceE TitleBarSliceD Split EscapeImg Selector HatchB BlueClose BlueSearch BlueAdd BlueDetalii BlueInfo
Add SagLeft SagRight SagUp SagDown descrescator NewTask CodBare Balanta Compuse Serii Suport Subunit DocIn FileIn
Contract Certif DocStar DiskOut Lupa Semafor Guys FileOut Keie Blocaj Angrenaj Tools FilesBlue Clasif Steag Blitz
Clock Dosare Info NoFilter XImageDate XImageListe XImageService NewMess Expert BluePlay BlueRec BlueEkiv
MenuTabCtrlFace Rubic MainTitleBarSliceD TabCtrlFace120 Constante TouchGreen TouchOrange TouchPerl TouchPerlW
TouchPerlH ImageService ImageListe ImageDate MenuTabCtrlFace120Old TouchPink TouchBLUE TOUCHRED Adaugare ExitMic
TabCtrlFace120x TabCtrlFacex MenuTabCtrlFaceL MenuTabCtrlFace120LOld TouchPerlMic MainTitleBarSliceELX
SiglaVelmoraImgLX MainTitleBarSliceEX MainExitImg SiglaVelmoraImgX ButtonFace120 ButtonFace DarkBlueIcons BlueIcons
TurquazIcons RedIcons OrangeIcons YellowIcons GreenIcons Atentie Word Excel DisableIcons DiskIn""".split()
# The glyphs of the kinds 100 to 107, which the repository lacked: a button of such a kind showed the logo.
FIRST += 'Pivot Suplim Color1 Color2 Lupa1 Etaj Pie X1'.split()

SECOND_HEAD = """Guys SiglaBlack60L SiglaBlack60R SiglaBlack60M BtnFace1 BtnFace2 MenuTabCtrlFace120 MenuTabCtrlFace120L
SiglaBlack100L Tab SiglaBlack100R TabDoc TitleBut1 TitleBut2 TitleBut0 TitleLuna1 TitleLuna2 TitleLuna1A TitleLuna2A
SiglaBlack100M Close2 Close1 Min2 Min1 Max2 Max1 Date2 Date1 Date3 SiglaWhite100L SiglaWhite100R SiglaWhite100M
SiglaWhite60L SiglaWhite60R SiglaWhite60M SiglaBlack20L SiglaBlack20R SiglaBlack20M SiglaWhite20L SiglaWhite20R
SiglaWhite20M ForSigla Print Print1 Print2 Print3 DiskIn DiskOut DiscIn1 DiscOut1 Save SaveAs SaveAs1 Save1
BlueClose ExitMic Cancel BlueClose1 ExitMic1 Cancel1 Steag Velmora Velmora1 Steag1 Retry Word Excel Retry1 Word1
Excel1 Retry2 Retry3 Retry4 Retry5 Edit Analitic BBani Edit1 Edit2 Edit3 BBani1 BBani3 BBani2 Analitic1 Analitic2
Analitic3 Balanta Rubic Balanta1 Rubic1 BBani4 BBani5 Semafor Keie Nu Suport Suport1 Nu1 Ceas Clock Ceas1 Ceas2
Ceas3 Ceas4 Ceas5 Clock1 Clock3 Clock2 Detalii Detalii1 Detalii2 Detalii3 Detalii4 Detalii5 Tools Tools1 Tools2
BIntr BIes BSediu BIes1 BIntr1 BSediu1 SagLeft SagRight SagUp SagDown BUnelte Grafic Grafic1 Grafic2 Grafic3
BUnelte1 BUnelte2 Vizual Vizual1 BlueSearch FindNext1 Lupa FindNext BlueSearch1 Lupa1 PlusAdd MinusDel Add Delete
DeleteMic DeleteMic1 Rubic2 BluePlay BlueRec BluePlay1 BlueRec1 BUnelte3 Config Avansat AddMic DetaliiMic AddMic1
DetaliiMic1 Foaie Foaie1 Foaie2 LookupFace Mijloc Hartie EmptyBitmap TabCtrlFace LookupFaceLight MenuTabCtrlFace
MainTitleBarSliceD TabCtrlFace120 TouchPerl TouchPerlW TouchPerlH MenuTabCtrlFace120Old TabCtrlFace120x TabCtrlFacex
MenuTabCtrlFaceL MenuTabCtrlFace120LOld TouchPerlMic MainTitleBarSliceELX SiglaVelmoraImgLX MainTitleBarSliceEX
MainExitImg SiglaVelmoraImgX ButtonFace120 ButtonFace Precedent Urmator Plus Help Help1 Find Find1 Angrenaj
Angrenaj1 Angrenaj2 Clasif CodBare Clasif1 Clasif2 Clasif3 CodBare1 CodBare2 CodBare3 BlueInfo3 Surub Interzis
Permis Linii SpeedFace ToolbVert ToolbOriz Pag Blocat TitleBarSliceE TitleBarSliceD HatchB Compuse Serii Blocaj
BlueInfo XImageDate XImageListe XImageService Expert ImageService ImageListe ImageDate Adaugare Warning Error
Confirmation Information StopModi Anulat SCLogo Hand NewTask NoFilter NewMess Sold Contract Sold1 BlueInfo1
Contract1 Guys1 Radio Check Stoc Stoc1 Mail4 Mail3 Mail Mail1 FilesBlue FilesBlue1 nFirst nPrev nNext nLast
FirstPag LastPag PrevPag NextPag Selector OK Exit Jurnal IconFace BigExit PrnSetup Split BlueAdd BlueDetalii
Subunit DocIn FileIn Certif DocStar FileOut Blitz Atentie Buget Constante Dosare Dosare1 Dosare2 Dosare3 Operat
Calendar1 Calendar2 CalendarBack1 CalendarBack2 CasaIn1 CalendarBlocat1 CalendarBlocat2 CalendarNext1
CalendarNext2 Checklist1 Checklist2 Cutie1 Cutie2 DocHelp1 Checklist3 Checklist4 Cutii1 Cutii2 DocHelp2 Lacat1
Lacat3 Lacat5 List1 Lacat2 Lacat4 List2 Zar1 Color1 Refresh1 DocMin1 DocOut1 DocX1 Plic1 Puncte1 DocMin2 DocOut2
DocX2 Plic2 Puncte2 Folder1 Folder3 Folder5 Pivot1 Pivot2 Folder2 Folder4 Folder6 BlueEkiv Pivot4 Zar2 Refresh2
Lacat6""".split()
SECOND = (SECOND_HEAD + [f'BtnFace{i}' for i in range(3, 18)] + 'InfoBig CodBareBig CantarBig BtnFace18 TitleFace '
          'TitleFaceOld BtnFace19 GridSortDown GridSortUp GridSortUpDown'.split() + [f'BtnFace{i}' for i in range(20, 24)]
          + """PlusAlbastru Echiv XRosu Stea MinusOrange Discount Transfer Sold2 Custodie Promo Taxe InfoStroke
PlusVerde Factura InfoAdanc DaunaAutoturism DaunaUtilaj DaunaCamion Limba Limba1 Limba2 Nav Camion bArhiva bAsoc
bExpert bJurnal bList2D bMail bPrint bToate bToWord ColorPicker bMeniu Image1 Image2""".split())
# The graphics the kinds name that the repository lacked (it had DiscIn1 and DiscOut1, not DiskIn1 and DiskOut1).
SECOND += 'Pivot Suplim Color2 Etaj Pie X1 DiskIn1 DiskOut1 Mail2 Calendar2Next Pivot3'.split()
assert len(FIRST) == 189 and len(set(FIRST)) == 189, len(FIRST)
assert len(SECOND) == 419 and len(set(SECOND)) == 419, len(SECOND)
NO_PICTURE = {'EmptyBitmap', 'ForSigla'}

# Sizes that other pictures or code rely on.
SIZES = {
    'Permis': (7, 7), 'Interzis': (7, 7), 'Surub': (7, 7), 'Linii': (8, 8), 'Check': (54, 16), 'Radio': (32, 13),
    'Anulat': (92, 53), 'GrupX': (42, 15), 'Grup0': (42, 15), 'crescator': (20, 15), 'descrescator': (20, 15),
    'ToolbVert': (7, 26), 'ToolbOriz': (26, 8), 'EscapeImg': (105, 24), 'SCLogo': (159, 24), 'Pag': (17, 28),
    'Buget': (99, 30), 'Expert': (84, 35), 'Rubic': (66, 22), 'MainExitImg': (117, 14), 'MainExitImgX': (117, 14),
    'GridSortDown': (10, 15), 'GridSortUp': (10, 15), 'GridSortUpDown': (9, 15), 'Operat': (34, 32),
    'Hand': (41, 60), 'Blocat': (19, 19), 'Selector': (60, 21), 'HatchB': (44, 11), 'ButtonFace': (180, 28),
    'ButtonFace120': (180, 28), 'SpeedFace': (54, 16), 'LookupFace': (120, 60), 'LookupFaceLight': (120, 60),
    'IconFace': (99, 31), 'Mijloc': (41, 96), 'Hartie': (26, 96), 'StopModi': (68, 51), 'ImageListe': (20, 20),
    'ImageDate': (20, 20), 'ImageService': (20, 20), 'XImageListe': (20, 20), 'XImageDate': (20, 20),
    'XImageService': (20, 20), 'TabCtrlFace': (140, 24), 'TabCtrlFacex': (140, 24), 'TabCtrlFace120x': (140, 24),
    'TabCtrlFace120': (234, 46), 'MenuTabCtrlFace': (280, 23), 'MenuTabCtrlFaceL': (280, 23),
    'MenuTabCtrlFace120': (234, 46), 'MenuTabCtrlFace120L': (234, 46), 'MenuTabCtrlFace120Old': (234, 46),
    'MenuTabCtrlFace120LOld': (234, 46), 'SiglaVelmoraImgX': (251, 29), 'SiglaVelmoraImgLX': (251, 29),
    'MainTitleBarSliceEX': (352, 39), 'MainTitleBarSliceELX': (352, 39), 'MainTitleBarSliceD': (352, 39),
    'TitleBarSliceE': (34, 30), 'TitleBarSliceD': (34, 30), 'NewTask': (70, 21), 'NoFilter': (70, 21),
    'NewMess': (70, 21), 'Compuse': (14, 15), 'Serii': (22, 12), 'Info': (6, 15), 'Adaugare': (17, 17),
    'Warning': (86, 53), 'Error': (86, 53), 'Information': (86, 53), 'Confirmation': (86, 53), 'Atentie': (24, 24),
    'TouchGreen': (106, 54), 'TouchOrange': (106, 54), 'TouchPink': (106, 54), 'TouchBLUE': (106, 54),
    'TOUCHRED': (106, 54), 'TouchPerl': (60, 60), 'TouchPerlW': (123, 60), 'TouchPerlH': (60, 123),
    'TouchPerlMic': (48, 48), 'OK': (72, 25), 'Nu': (72, 24), 'Cancel': (70, 22), 'Help': (58, 25),
    'Exit': (69, 26), 'Save': (78, 23), 'Print': (105, 31), 'Retry': (105, 31), 'Detalii': (105, 31),
    'Find': (105, 31), 'Grafic': (105, 31), 'SaveAs': (105, 31), 'Velmora': (132, 15),
}
ICON_STRIPS = {'DarkBlueIcons': '#1f3a78', 'BlueIcons': '#2f6fd0', 'TurquazIcons': '#1e9aa0', 'GreenIcons': '#2f8f3a',
               'RedIcons': '#c0392b', 'OrangeIcons': '#e07b1a', 'YellowIcons': '#c9a400', 'DisableIcons': '#8c8c8c'}

def run(args):
    subprocess.run(['convert'] + args, check=True)


def lighter(hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return '#%02x%02x%02x' % tuple(min(255, c + (255 - c) // 2) for c in (r, g, b))


def glyph_strip(out, name, w, h, bitmap, cells=3):
    """Normal, disabled and lighted cells of the glyph that says what the image's buttons do."""
    glyph = glyph_of(name)
    if glyph is None:
        sys.exit(f'pictures: no glyph says what {name} does')
    glyphs.strip(out, glyph, w, h, bitmap, KEY, cells)


def plate(out, w, h, top, bottom, text='', fg='white', bitmap=True, radius=0):
    args = ['-size', f'{w}x{h}', f'gradient:{top}-{bottom}']
    if radius:
        args = ['-size', f'{w}x{h}', 'xc:none', '(', '-size', f'{w}x{h}', f'gradient:{top}-{bottom}', ')',
                '(', '-size', f'{w}x{h}', 'xc:none', '-fill', 'white',
                '-draw', f'roundrectangle 0,0 {w - 1},{h - 1} {radius},{radius}', ')',
                '-compose', 'DstIn', '-composite', '-compose', 'Over']
    if text and h >= 9:
        pt = max(6, min(h * 0.55, w / max(len(text), 1) * 1.5))
        args += ['-font', BOLD, '-pointsize', f'{pt:.1f}', '-fill', fg, '-gravity', 'center', '-annotate', '+0+0', text]
    if bitmap:
        args += ['-background', KEY, '-alpha', 'remove', '-alpha', 'off']
    run(args + PNG + [('PNG24:' if bitmap else 'PNG32:') + str(out)])


def face3x3(out, w, h, top, bottom, edge, bitmap, states=3):
    """A strip of state faces (normal, lighted, pressed), each a rounded plate."""
    sw = w // states
    parts = []
    tones = [(top, bottom), (lighter(top), top), (bottom, top)]
    for i in range(states):
        t, b = tones[i]
        parts += ['(', '-size', f'{sw}x{h}', f'gradient:{t}-{b}', '-fill', 'none', '-stroke', edge,
                  '-draw', f'roundrectangle 0,0 {sw - 1},{h - 1} {min(6, sw // 4)},{min(6, h // 4)}', ')']
    args = parts + ['+append']
    if bitmap:
        # the corners outside the rounding take the key colour
        args += ['(', '-size', f'{w}x{h}', f'xc:{KEY}', ')', '+swap', '-compose', 'Over', '-composite']
        for i in range(states):
            x = i * sw
            args += ['-fill', KEY, '-draw', f'point {x},0', '-draw', f'point {x + sw - 1},0',
                     '-draw', f'point {x},{h - 1}', '-draw', f'point {x + sw - 1},{h - 1}']
        args += ['-alpha', 'off']
    run(args + PNG + [('PNG24:' if bitmap else 'PNG32:') + str(out)])


def button_face(out, w, h, bitmap=True):
    """Nine equal cells: left cap, middle and right cap of the normal, lighted and pressed states."""
    c = w // 9
    args = []
    for top, bottom, edge in (('#f4f6f8', '#c9d0d8', '#8a96a3'), ('#fff4d6', '#f2c45a', '#c98a12'),
                              ('#b9c3cd', '#e3e8ee', '#6f7b88')):
        args += ['(', '-size', f'{3 * c}x{h}', f'gradient:{top}-{bottom}', '-fill', 'none', '-stroke', edge,
                 '-draw', f'roundrectangle 0,0 {3 * c - 1},{h - 1} 5,5', ')']
    args += ['+append', '-background', KEY, '-alpha', 'remove']
    for s in range(3):
        x = 3 * c * s
        args += ['-fill', KEY, '-draw', f'point {x},0', '-draw', f'point {x},{h - 1}',
                 '-draw', f'point {x + 3 * c - 1},0', '-draw', f'point {x + 3 * c - 1},{h - 1}']
    run(args + ['-alpha', 'off'] + PNG + ['PNG24:' + str(out)])


def badge(out, w, h, colour, cells):
    cw = w // cells
    args = []
    for i, c in enumerate((colour, '#a0a0a0')[:cells]):
        args += ['(', '-size', f'{cw}x{h}', f'xc:{KEY}', '+antialias', '-fill', c,
                 '-draw', f'roundrectangle 2,2 {cw - 3},{h - 3} {min(cw, h) // 3},{min(cw, h) // 3}', ')']
    run(args + ['+append', '-alpha', 'off'] + PNG + ['PNG24:' + str(out)])


def tab_face(out, w, h):
    """The tab face: row 15 carries, at the points the repository tints, seven colours of their own."""
    args = ['-size', f'{w}x{h}', 'gradient:#f2f2f2-#c8c8c8', '-fill', '#a0a0a0', '-draw', f'line 0,{h - 1} {w},{h - 1}']
    marks = {1: '#f0f0f1', 2: '#e0e0e2', 3: '#d0d0d3', 67: '#b0b0b4', 71: '#a0a0a5', 68: '#909096', 69: '#808087'}
    for x, c in marks.items():
        args += ['-fill', c, '-draw', f'point {x},15']
    run(args + ['-alpha', 'off'] + PNG + ['PNG24:' + str(out)])


# The menu tab faces: three states side by side (normal, lighted, active), each cut by the tab controls
# into a left edge, a tiled middle and a right edge. The controls recolour them at fixed points: the
# surround at (0,0), the active page at (190,20), the edge shades on row 15 at x = 1, 2, 3 and 67, 68,
# 69, 71, and the strip's border lines in the bottom rows of column 0. Each of those is a colour of
# its own, and the surround and the active body are flat so that a flood fill takes them whole.
TAB_FACE_COLOURS = {
    False: dict(surround='#2b3f57', normal='#8ea2b7', hot='#b4c4d4', active='#d6d6d6',
                lines=('#1c2a3b', '#4a5f77', '#a9b8c7')),
    True: dict(surround='#5d7894', normal='#a7b8c9', hot='#c6d3e0', active='#e4e4e4',
               lines=('#33475c', '#6b829a', '#c1ccd7')),
}
TAB_FACE_EDGES = {1: '#f0f0f1', 2: '#e0e0e2', 3: '#d0d0d3', 67: '#b0b0b4', 68: '#909096', 69: '#808087',
                  70: '#808087', 71: '#a0a0a5'}


def tab_face_args(w, h, light):
    c = TAB_FACE_COLOURS[light]
    sw = w // 3
    args = ['-size', f'{w}x{h}', f'xc:{c["surround"]}', '+antialias']
    for i, body in enumerate((c['normal'], c['hot'], c['active'])):
        o = i * sw
        args += ['-fill', body, '-draw', f'roundrectangle {o + 1},6 {o + 71},{h + 6} 5,5']
        for x, col in TAB_FACE_EDGES.items():
            args += ['-fill', col, '-draw', f'line {o + x},9 {o + x},{h - 1}']
        args += ['-fill', TAB_FACE_EDGES[1], '-draw', f'line {o + 5},6 {o + 67},6']
    # the border under the strip, below the normal and lighted tabs; the active tab opens onto its page
    for k, col in enumerate(c['lines']):
        args += ['-fill', col, '-draw', f'line 0,{h - 3 + k} {2 * sw - 1},{h - 3 + k}']
    return args


def menu_tab_face(out, w, h, light):
    run(tab_face_args(w, h, light) + ['-alpha', 'off'] + PNG + ['PNG24:' + str(out)])


def tab_piece(out):
    """The bottom of the normal tab's left edge: only its edge shades, the rest transparent, so that
    drawn over either menu face, refilled or not, it brings back no colour of its own."""
    c = TAB_FACE_COLOURS[False]
    clear = []
    for col in (c['surround'], c['normal']) + c['lines']:
        clear += ['-transparent', col]
    run(tab_face_args(234, 46, False) + ['-crop', '60x20+0+26', '+repage'] + clear + PNG + ['PNG32:' + str(out)])


def lookup_face(out, w, h, escape_colour):
    """Its background is the colour the escape picture has at (2, 2), which the repository greys."""
    args = ['-size', f'{w}x{h}', f'xc:{escape_colour}', '-fill', '#5a6b7d',
            '-draw', f'roundrectangle 4,4 {w - 5},{h - 5} 6,6', '-fill', escape_colour,
            '-draw', f'roundrectangle 7,7 {w - 8},{h - 8} 5,5']
    run(args + ['-alpha', 'off'] + PNG + ['PNG24:' + str(out)])


# Pictures of the first form that are one glyph, not a strip of three.
SINGLE = {'Atentie': 'warning', 'Blocat': 'lock', 'Adaugare': 'plus', 'Hand': 'hand', 'Operat': 'ok', 'Pag': 'sheet'}

FACE_COLOURS = ['#6a7f95', '#4f8a3c', '#b5651d', '#3d6fa8', '#7a4f9a', '#a83d3d', '#3d9aa8', '#8a8a3d', '#566270',
                '#2f4f6f', '#7f6a55', '#4a7a6a', '#8f5f7f', '#5f7f9f', '#9f7f3f', '#3f5f3f', '#6f3f3f', '#3f3f6f',
                '#5a5a5a', '#708090', '#2e8b57', '#b8860b', '#4682b4']


def draw_first(name, out=None):
    out = out or IMG1 / f'{name}.png'
    w, h = SIZES.get(name, (99, 31))
    if name in ICON_STRIPS:
        glyphs.icon_strip(out, ICON_STRIPS[name], KEY)
    elif name in ('TouchGreen', 'TouchOrange', 'TouchPink', 'TouchBLUE', 'TOUCHRED'):
        badge(out, w, h, {'TouchGreen': '#3aa757', 'TouchOrange': '#f08a24', 'TouchPink': '#e86fa8',
                          'TouchBLUE': '#3a7bd5', 'TOUCHRED': '#d6403a'}[name], 2)
    elif name.startswith('TouchPerl'):
        badge(out, w, h, '#e8e4dc', 1)
    elif name in ('ButtonFace', 'ButtonFace120'):
        button_face(out, w, h)
    elif name == 'TabCtrlFace':
        tab_face(out, w, h)
    elif name in ('MenuTabCtrlFace120', 'MenuTabCtrlFace120L'):
        menu_tab_face(out, w, h, name.endswith('L'))
    elif name == 'EscapeImg':
        plate(out, w, h, '#3c4a5a', '#3c4a5a', 'Esc')
    elif name in ('LookupFace', 'LookupFaceLight'):
        lookup_face(out, w, h, '#3c4a5a' if name == 'LookupFace' else '#e9eef3')
    elif name in ('Warning', 'Error', 'Information', 'Confirmation'):
        col = {'Warning': '#ffc600', 'Error': '#fe501d', 'Information': '#26d97b', 'Confirmation': '#58c9f3'}[name]
        text = {'Warning': '!', 'Error': '×', 'Information': 'i', 'Confirmation': '?'}[name]
        plate(out, w, h, col, col, text, fg='#232830')
    elif name in SINGLE:
        glyphs.strip(out, SINGLE[name], w, h, True, KEY, cells=1)
    elif name == 'Check':
        glyphs.row(out, ['boxchecked', 'boxempty', 'boxgrey'], w // 3, h, True, KEY)
    elif name == 'Radio':
        glyphs.row(out, ['radioempty', 'radiochecked'], w // 2, h, True, KEY)
    elif name in ('ToolbVert', 'ToolbOriz'):
        grip = ('polygon 1,9 6,9 3.5,5 polygon 1,17 6,17 3.5,21' if name == 'ToolbVert'
                else 'polygon 9,1 9,7 5,4 polygon 17,1 17,7 21,4')
        run(['-size', f'{w}x{h}', f'xc:{KEY}', '+antialias', '-fill', '#27313f', '-draw', grip.split(' polygon ')[0],
             '-draw', 'polygon ' + grip.split(' polygon ')[1], '-alpha', 'off'] + PNG + ['PNG24:' + str(out)])
    elif name in ('Permis', 'Interzis', 'Surub', 'Linii', 'Info', 'Compuse', 'Serii'):
        col = {'Permis': '#2e8b3a', 'Interzis': '#c8322d'}.get(name, '#4a5a6a')
        plate(out, w, h, col, col)
    elif name in ('crescator', 'descrescator', 'GridSortDown', 'GridSortUp', 'GridSortUpDown'):
        arrow = {'crescator': 'polygon 4,12 16,12 10,3', 'descrescator': 'polygon 4,3 16,3 10,12',
                 'GridSortUp': 'polygon 1,11 9,11 5,3', 'GridSortDown': 'polygon 1,4 9,4 5,12',
                 'GridSortUpDown': 'polygon 1,6 8,6 4,1 polygon 1,9 8,9 4,14'}[name]
        args = ['-size', f'{w}x{h}', f'xc:{KEY}', '+antialias', '-fill', glyphs.INK]
        for p in arrow.split(' polygon '):
            args += ['-draw', p if p.startswith('polygon') else 'polygon ' + p]
        run(args + ['-alpha', 'off'] + PNG + ['PNG24:' + str(out)])
    elif name in SIZES and glyph_of(name) is None:
        label = {'SiglaVelmoraImgX': 'Velmora', 'SiglaVelmoraImgLX': 'Velmora', 'SCLogo': 'Velmora SERVICE',
                 'NewTask': 'Sarcina', 'NoFilter': 'Fara filtru', 'NewMess': 'Mesaj', 'Anulat': 'ANULAT',
                 'StopModi': 'STOP', 'GrupX': '✗', 'Grup0': '○'}.get(name, '')
        face3 = name.startswith(('MenuTab', 'TabCtrl', 'MainTitle', 'TitleBar'))
        top, bottom = ('#4f6f92', '#2b3f57') if face3 else ('#e9eef3', '#b9c4cf')
        plate(out, w, h, top, bottom, label, fg='white' if face3 else glyphs.INK)
    else:
        glyph_strip(out, name, w, h, bitmap=True)


SECOND_BMP = {
    'MenuTabCtrlFace120', 'MenuTabCtrlFace120L', 'LookupFace', 'Mijloc', 'Hartie', 'TabCtrlFace', 'LookupFaceLight',
    'MenuTabCtrlFace', 'MainTitleBarSliceD', 'TabCtrlFace120', 'TouchPerl', 'TouchPerlW', 'TouchPerlH',
    'MenuTabCtrlFace120Old', 'TabCtrlFace120x', 'TabCtrlFacex', 'MenuTabCtrlFaceL', 'MenuTabCtrlFace120LOld',
    'TouchPerlMic', 'MainTitleBarSliceELX', 'SiglaVelmoraImgLX', 'MainTitleBarSliceEX', 'SiglaVelmoraImgX',
    'ButtonFace120', 'ButtonFace', 'Surub', 'Interzis', 'Permis', 'Linii', 'SpeedFace', 'ToolbVert', 'ToolbOriz',
    'Pag', 'Blocat', 'TitleBarSliceE', 'TitleBarSliceD', 'HatchB', 'Compuse', 'Serii', 'XImageDate', 'XImageListe',
    'XImageService', 'ImageService', 'ImageListe', 'ImageDate', 'Adaugare', 'Warning', 'Error', 'Confirmation',
    'Information', 'StopModi', 'Anulat', 'SCLogo', 'Hand', 'NewTask', 'NoFilter', 'NewMess', 'Radio', 'Check',
    'IconFace', 'Selector', 'GridSortDown', 'GridSortUp', 'GridSortUpDown'}
SECOND_SIZES = {
    'Nav': (270, 28), 'SiglaBlack100L': (282, 41), 'SiglaBlack100R': (232, 41), 'SiglaBlack100M': (220, 41),
}
for n in ('Black', 'White'):
    for s in ('100', '60', '20'):
        SECOND_SIZES[f'Sigla{n}{s}L'] = (282, 41)
        SECOND_SIZES[f'Sigla{n}{s}R'] = (232, 41)
        SECOND_SIZES[f'Sigla{n}{s}M'] = (220, 41)
# the main window's title-bar elements, as large as the elements they draw
TITLE_SIZES = {'Close1': (40, 26), 'Close2': (40, 26), 'Max1': (30, 26), 'Max2': (30, 26), 'Min1': (32, 26),
               'Min2': (32, 26), 'Date1': (110, 26), 'Date2': (110, 26), 'Date3': (110, 26), 'TitleLuna1': (40, 26),
               'TitleLuna2': (40, 26), 'TitleLuna1A': (40, 26), 'TitleLuna2A': (40, 26), 'TitleBut0': (28, 26),
               'TitleBut1': (28, 26)}
# the pictures of a hot element (the cursor rests on it)
TITLE_HOT = {'Close1', 'Max1', 'Min1', 'TitleBut0', 'TitleLuna2', 'TitleLuna2A'}
PIECES = {'Tab', 'TabDoc', 'TitleBut0', 'TitleBut1', 'TitleBut2', 'TitleLuna1', 'TitleLuna2', 'TitleLuna1A',
          'TitleLuna2A', 'Close1', 'Close2', 'Min1', 'Min2', 'Max1', 'Max2', 'Date1', 'Date2', 'Date3', 'Image1',
          'Image2', 'TitleFace', 'TitleFaceOld'}


def draw_second(name):
    if name in SECOND_BMP:
        tmp = IMG2 / f'{name}.tmp.png'
        draw_first(name, tmp)
        run([str(tmp), '-alpha', 'off', '-type', 'TrueColor', 'BMP3:' + str(IMG2 / f'{name}.bmp')])
        tmp.unlink()
        return
    out = IMG2 / f'{name}.png'
    m = re.fullmatch(r'BtnFace(\d+)', name)
    if m:
        n = int(m.group(1))
        col = FACE_COLOURS[(n - 1) % len(FACE_COLOURS)]
        face3x3(out, 180, 60, lighter(col), col, '#20262c', bitmap=False)
    elif name.startswith('Sigla'):
        w, h = SECOND_SIZES[name]
        white = 'White' in name
        part = {'L': 'Velmora', 'M': 'ENTERPRISE', 'R': 'SERVICE'}[name[-1]]
        plate(out, w, h, '#00000000' if white else '#00000000', '#00000000', part,
              fg='white' if white else '#20262c', bitmap=False)
    elif name == 'Nav':
        # the record navigator's nine commands: first, prior, next, last, add, delete, post, cancel, refresh
        glyphs.row(out, ['nfirst', 'nprev', 'nnext', 'nlast', 'plus', 'minus', 'ok', 'x', 'refresh'], 30, 28, False, KEY)
    elif name == 'Tab':
        tab_piece(out)
    elif name in PIECES:
        label = {'Close1': '✗', 'Close2': '✗', 'Min1': '−', 'Min2': '−', 'Max1': '□', 'Max2': '□', 'TitleLuna1': '◀', 'TitleLuna2': '▶', 'TitleLuna1A': '◀',
                 'TitleLuna2A': '▶', 'TitleBut0': '▾', 'TitleBut1': '▾'}.get(name, '')
        w, h = TITLE_SIZES.get(name, (60, 20))
        top, bottom = ('#79a7d8', '#3d5f86') if name in TITLE_HOT else ('#4f6f92', '#2b3f57')
        plate(out, w, h, top, bottom, label, bitmap=False, radius=0 if name in TITLE_SIZES else 4)
    else:
        glyph_strip(out, name, 96, 32, bitmap=False)


def write_form(path, cls, caption, width, height, names, lists=(), dblclick=None, extra=''):
    lines = [f'object {cls[1:]}: {cls}', f'  Caption = \'{caption}\'', f'  ClientWidth = {width}',
             f'  ClientHeight = {height}', '  Color = 12103849', extra.rstrip()] if extra else \
            [f'object {cls[1:]}: {cls}', f'  Caption = \'{caption}\'', f'  ClientWidth = {width}',
             f'  ClientHeight = {height}', '  Color = 12103849']
    x = y = 0
    for n in names:
        lines += [f'  object {n}: TImage', f'    Left = {x}', f'    Top = {y}', '    AutoSize = True']
        if dblclick and n not in NO_PICTURE:
            lines.append(f'    OnDblClick = {dblclick}')
        lines.append('  end')
        x += 40
        if x > width - 40:
            x, y = 0, y + 40
    for n, w, h in lists:
        lines += [f'  object {n}: TImageList', f'    Width = {w}', f'    Height = {h}', '  end']
    lines.append('end')
    path.write_text('\n'.join(l for l in lines if l) + '\n')


def main():
    IMG1.mkdir(parents=True, exist_ok=True)
    IMG2.mkdir(parents=True, exist_ok=True)
    for old in list(IMG1.glob('*')) + list(IMG2.glob('*')):
        old.unlink()
    jobs = [(draw_first, n) for n in FIRST if n not in NO_PICTURE] + \
           [(draw_second, n) for n in SECOND if n not in NO_PICTURE]
    with ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for f in [pool.submit(fn, n) for fn, n in jobs]:
            f.result()
    # the animations: a hand in five positions, and three bullets
    glyphs.moving(IMG1 / 'LeftHandImglist.png', 'hand', 5, 32, 16, KEY)
    run(['-size', '48x16', f'xc:{KEY}', '+antialias', '-fill', '#2f6fd0', '-draw', 'circle 8,8 8,3',
         '-fill', '#8c8c8c', '-draw', 'circle 24,8 24,4', '-fill', '#2e8b3a', '-draw', 'circle 40,8 40,2',
         '-alpha', 'off'] + PNG + ['PNG24:' + str(IMG1 / 'BulineImgList.png')])
    write_form(FORMS / 'TVelmImageSource.form', 'TVelmImageSource', 'VelmImageSource', 1520, 661, FIRST,
               lists=[('LeftHandImglist', 32, 16), ('BulineImgList', 16, 16)])
    write_form(FORMS / 'TVelmImageSource1.form', 'TVelmImageSource1', 'VelmImageSource1', 1659, 750, SECOND,
               dblclick='EditDblClick', extra='  AlphaBlend = True\n  AlphaBlendValue = 0\n  Font.Height = -14')


if __name__ == '__main__':
    sys.exit(main())
