#!/usr/bin/env python3
"""Writes the generated quiz pictures into assets/art/pictures/:

- zahl_N.svg: the number pictures, bubble digits in the style of the logo (a skeleton
  stroked three times: shadow, navy outline, coloured fill, plus a gloss dash). The
  digits are drawn, not typeset, so they need no font and stay crisp at every scale.
- the colour blobs (blau.svg, rot.svg, ...): one paint-blob shape, filled with each colour.

It also writes assets/library/pictures.xml: one single-frame symbol per picture, centred on its
registration point (the objects and shapes are drawn by hand; only their sizes are read here).

Run it from anywhere: python3 tools/art/make_pictures.py
"""
import os

import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "assets", "art", "pictures")
LIBRARY = os.path.join(ROOT, "assets", "library", "pictures.xml")
NAVY = "#2B1A4A"

# --- bubble digits -----------------------------------------------------------------------
# Skeletons in a box 120 high; (path, gloss path, x-extent).
H = 120
DIGITS = {
    "0": ("M34,0 C54,0 66,26 66,60 C66,94 54,120 34,120 C14,120 2,94 2,60 C2,26 14,0 34,0 Z",
          "M14,34 C18,16 24,8 32,7", (2, 66)),
    "1": ("M6,24 L34,2 L34,120", "M33,14 L33,40", (6, 34)),
    "2": ("M4,32 C4,12 18,0 35,0 C53,0 65,13 65,31 C65,52 46,68 4,120 L66,120",
          "M12,22 C16,12 24,8 32,8", (4, 66)),
    "3": ("M6,14 C14,5 23,0 34,0 C52,0 62,12 62,28 C62,46 50,57 26,57 C52,57 66,70 66,89 "
          "C66,108 52,120 33,120 C20,120 9,114 2,104", "M16,10 C21,7 27,6 33,7", (2, 66)),
    "4": ("M16,2 L4,80 L70,80 M52,36 L52,120", "M14,12 L10,40", (4, 70)),
    "5": ("M62,2 L14,2 L8,56 C18,48 27,45 37,45 C55,45 66,60 66,81 C66,104 51,120 33,120 "
          "C19,120 9,114 2,104", "M20,8 L42,8", (2, 66)),
    "6": ("M58,8 C50,3 43,0 37,0 C15,0 3,27 3,68 C3,101 17,120 35,120 C54,120 67,105 67,86 "
          "C67,66 53,52 35,52 C19,52 8,61 3,72", "M10,52 C12,28 20,12 32,8", (3, 67)),
    "7": ("M2,2 L66,2 C47,36 34,76 28,120", "M8,8 L40,8", (2, 66)),
    "8": ("M34,0 C52,0 63,12 63,28 C63,46 51,56 34,56 C17,56 5,46 5,28 C5,12 16,0 34,0 Z "
          "M34,56 C54,56 67,70 67,88 C67,107 54,120 34,120 C14,120 1,107 1,88 C1,70 14,56 34,56 Z",
          "M16,18 C20,10 25,7 31,7", (1, 67)),
    "9": ("M10,112 C18,117 25,120 31,120 C53,120 65,93 65,52 C65,19 51,0 33,0 C14,0 1,15 1,34 "
          "C1,54 15,68 33,68 C49,68 60,59 65,48", "M10,22 C14,12 21,8 29,7", (1, 65)),
}

FILL_W, NAVY_W = 22, 36      # fill stroke and navy outline stroke
GAP = NAVY_W + 6             # skeleton gap: outlines stay apart, also in the white silhouette
MARGIN = 28                  # room for the outline, shadow and tilt around the skeletons
SHOWN = 0.76                 # drawn size per skeleton unit: 134 px tall, so that the phone's
                             # unscaled number below the text stays inside the card

# (light top, dark bottom) fills, chosen by number so that neighbouring results differ
NUMBER_COLOURS = [
    ("#FF7FC0", "#E8307F"),  # pink
    ("#FFE36B", "#F7A81B"),  # yellow
    ("#6FF0F5", "#1CB5D0"),  # turquoise
    ("#FFB25E", "#F4741E"),  # orange
    ("#9FF08A", "#3CBF4C"),  # green
]


def number_svg(n):
    text = str(n)
    placed = []  # (digit, dx, tilt)
    x = 0.0
    for i, ch in enumerate(text):
        path, gloss, (x0, x1) = DIGITS[ch]
        dx = x - x0
        tilt = 3  # one slight slant for all digits keeps the gaps even
        placed.append((ch, dx, tilt, (x0 + x1) / 2 + dx))
        x += (x1 - x0) + GAP
    width = x - GAP
    w = round(width + 2 * MARGIN)
    h = H + 2 * MARGIN
    light, dark = NUMBER_COLOURS[n % len(NUMBER_COLOURS)]

    def layer(which):
        out = []
        for ch, dx, tilt, cx in placed:
            path, gloss, _ = DIGITS[ch]
            d = gloss if which == "gloss" else path
            out.append(f'<path d="{d}" transform="translate({dx:g},0) rotate({tilt} {cx - dx:g},60)"/>')
        return "".join(out)

    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * SHOWN:g}" height="{h * SHOWN:g}" viewBox="0 0 {w} {h}">\n'
        f'<defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="{H}" gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{light}"/><stop offset="0.55" stop-color="{light}"/>'
        f'<stop offset="1" stop-color="{dark}"/></linearGradient></defs>\n'
        f'<g transform="translate({(w - width) / 2:g},{MARGIN})" fill="none" stroke-linecap="round" stroke-linejoin="round">\n'
        f'<g stroke="{NAVY}" stroke-width="{NAVY_W}" opacity="0.35" transform="translate(3,7)">{layer("shape")}</g>\n'
        f'<g stroke="{NAVY}" stroke-width="{NAVY_W}">{layer("shape")}</g>\n'
        f'<g stroke="url(#f)" stroke-width="{FILL_W}">{layer("shape")}</g>\n'
        f'<g stroke="#FFFFFF" stroke-width="6" opacity="0.7">{layer("gloss")}</g>\n'
        f'</g>\n</svg>\n'
    )



# --- colour blobs ------------------------------------------------------------------------
# One paint-blob outline for every colour, so that only the colour tells them apart.
# (base colour, lighter top-left, darker rim); the base fills most of the blob.
COLOURS = {
    "blau":    ("#1F6FE5", "#5C9DFF", "#1550B0"),
    "braun":   ("#8B5A2B", "#B07A45", "#6A4120"),
    "gelb":    ("#FFD60A", "#FFEB6B", "#F2B800"),
    "grau":    ("#8E8E96", "#B4B4BC", "#6E6E76"),
    "gruen":   ("#2DB84A", "#6BDC72", "#1E8F36"),
    "orange":  ("#FF8A1A", "#FFB15C", "#E86A00"),
    "rosa":    ("#FF9FD0", "#FFC8E6", "#F57DBA"),
    "rot":     ("#E5262B", "#FF5E58", "#B8141C"),
    "schwarz": ("#1E1E22", "#4A4A52", "#000000"),
    "weiss":   ("#FFFFFF", "#FFFFFF", "#D8D8E4"),
}

BLOB_SIZE = 260
BLOB_C = (130, 126)
# radius per lobe, going round from the top: a soft splat with uneven bulges
BLOB_R = [100, 96, 104, 98, 92, 100, 106, 96, 90, 98]


def blob_path():
    import math
    n = len(BLOB_R)
    pts = []
    for i, r in enumerate(BLOB_R):
        a = -math.pi / 2 + 2 * math.pi * i / n
        pts.append((BLOB_C[0] + r * math.cos(a), BLOB_C[1] + r * math.sin(a)))
    # closed Catmull-Rom through the lobe tips, as cubic Beziers
    d = f"M{pts[0][0]:.1f},{pts[0][1]:.1f}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}"
    return d + " Z"


def colour_svg(base, light, dark):
    d = blob_path()
    s = BLOB_SIZE
    gloss = "#FFFFFF"
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{s}" height="{s}" viewBox="0 0 {s} {s}">\n'
        f'<defs><radialGradient id="c" cx="0.4" cy="0.35" r="0.7">'
        f'<stop offset="0" stop-color="{light}"/><stop offset="0.45" stop-color="{base}"/>'
        f'<stop offset="0.85" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></radialGradient></defs>\n'
        f'<path d="{d}" fill="{NAVY}" opacity="0.3" transform="translate(4,8)"/>\n'
        f'<circle cx="226" cy="214" r="11" fill="{NAVY}" opacity="0.3"/><circle cx="38" cy="230" r="7" fill="{NAVY}" opacity="0.3"/>\n'
        f'<path d="{d}" fill="url(#c)" stroke="{NAVY}" stroke-width="6" stroke-linejoin="round"/>\n'
        f'<circle cx="222" cy="206" r="11" fill="url(#c)" stroke="{NAVY}" stroke-width="5"/>'
        f'<circle cx="34" cy="222" r="7" fill="url(#c)" stroke="{NAVY}" stroke-width="4.5"/>\n'
        f'<path d="M66,112 C70,84 88,62 114,54" fill="none" stroke="{gloss}" stroke-width="12" stroke-linecap="round" opacity="0.55"/>\n'
        f'<circle cx="62" cy="136" r="6" fill="{gloss}" opacity="0.55"/>'
        f'<circle cx="218" cy="202" r="3.5" fill="{gloss}" opacity="0.6"/>\n'
        f'</svg>\n'
    )

NUMBERS = list(range(1, 31)) + [222]
OBJECTS = ["Auto", "Banane", "Blume", "Dreieck", "Eis", "Fisch", "Halbkreis", "Haus", "Herz", "Kirschen",
           "Kleeblatt", "Knochen", "Kreis", "Kreuz", "Mond", "Pfeil", "Quadrat", "Ring", "Sonne", "Stern", "Zahn"]


def symbol_line(name):
    art = f"pictures/{name.lower()}.svg"
    with open(os.path.join(OUT, os.path.basename(art))) as f:
        m = re.search(r'width="([\d.]+)" height="([\d.]+)"', f.read())
    w, h = float(m.group(1)), float(m.group(2))
    return f'  <symbol name="{name}"><shape art="{art}" ox="{-w / 2:g}" oy="{-h / 2:g}"/></symbol>'


def library_xml():
    colours = [n.capitalize() for n in COLOURS]
    return "\n".join(
        ['<?xml version="1.0" encoding="UTF-8"?>',
         '<!-- The quiz pictures a card can show, one single-frame symbol each, created by name.',
         '     Every picture is centred on its registration point. Art: assets/art/pictures;',
         '     written by tools/art/make_pictures.py -->',
         '<library>',
         '  <!-- numbers: the proposed result of a calculation card; they must read as a white',
         '       silhouette too, since they are tinted white when a theme starts -->']
        + [symbol_line(f"Zahl_{n}") for n in NUMBERS]
        + ['', '  <!-- objects and shapes, about 240 px, above the card text -->']
        + [symbol_line(n) for n in OBJECTS]
        + ['', '  <!-- colours: one paint blob, only the colour differs -->']
        + [symbol_line(n) for n in colours]
        + ['</library>', ''])

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for n in NUMBERS:
        with open(os.path.join(OUT, f"zahl_{n}.svg"), "w") as f:
            f.write(number_svg(n))
    for name, (base, light, dark) in COLOURS.items():
        with open(os.path.join(OUT, f"{name}.svg"), "w") as f:
            f.write(colour_svg(base, light, dark))
    with open(LIBRARY, "w") as f:
        f.write(library_xml())
