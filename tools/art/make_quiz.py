#!/usr/bin/env python3
"""Writes the quiz screen's artwork and its symbols:

- assets/art/quiz/*.svg: backgrounds, question panel, time bar parts, yes/no faces, pause
  button, card, answer arrows, start message and restart overlay panels, photo backdrop;
- assets/library/quiz.xml: the symbols (quiz screen, its clips, the answer card, the photo
  panel), with the tablet layout on frame 1 (768 x 1024) and the phone layout on frame 3
  (540 x 960, shown at 1.425), and the words of every language frame.

Edit this file, not its outputs, then run it from anywhere: python3 tools/art/make_quiz.py
Preview: build/<dir>/vimo --headless --profile phone --preview Spiel:3 --shot /tmp/s.png
"""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ART = os.path.join(ROOT, "assets", "art", "quiz")
LIBRARY = os.path.join(ROOT, "assets", "library", "quiz.xml")

NAVY = "#2B1A4A"
YELLOW = "#FFD23F"
PINK = "#E8307F"
FONT = "DejaVu Sans"

# Language frames: 1 EN, 2 DE, 3 RU, 4 TR, 5 SV, 6 FR.
LANGS = ["EN", "DE", "RU", "TR", "SV", "FR"]

# --- layout (canvas pixels) ----------------------------------------------------------------
# Tablet 768 x 1024, phone 540 x 960. The card stands at (mitte, ypos), phone scale 0.711.
T = dict(mitte=384, faces_y=905, faces_dx=290, faces_scale=0.92, press=180,
         monster_y=928, monster_scale=0.39, hud_y=184, back=(52, 58), pause=(716, 58), btn_scale=0.8,
         bar_scale=0.95, pill_scale=1.0, score_x=-288, best_x=672, question_scale=1.0, question_y=0,
         start_y=905, start_scale=0.92)
P = dict(mitte=270, faces_y=790, faces_dx=290, faces_scale=0.7, press=140,
         monster_y=852, monster_scale=0.46, hud_y=134, back=(40, 46), pause=(500, 46), btn_scale=0.62,
         bar_scale=0.68, pill_scale=0.7, score_x=-198, best_x=468, question_scale=0.72, question_y=2,
         start_y=790, start_scale=0.7)


def fmt(v):
    if isinstance(v, float):
        s = ("%.3f" % v).rstrip("0").rstrip(".")
        return "0" if s == "-0" else s
    return str(v)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def svg(w, h, body, defs=""):
    d = "<defs>\n%s\n</defs>\n" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n%s%s\n</svg>\n'
            % (fmt(w), fmt(h), fmt(w), fmt(h), d, body))


def dot_field(x, y, w, h, cell, dots, extra=""):
    """A repeating dot pattern over the box (x, y, w, h), tiled from the origin every `cell`
    units, written out as one path per kind of dot: librsvg draws a pattern fill tile by tile
    through an offscreen canvas, which costs hundreds of milliseconds on a screen-sized box.
    dots: (cx, cy, r, opacity) inside one tile."""
    parts = []
    for cx, cy, r, opacity in dots:
        d = []
        for i in range(int(math.floor((x - cx - r) / cell)), int(math.ceil((x + w - cx + r) / cell)) + 1):
            for j in range(int(math.floor((y - cy - r) / cell)), int(math.ceil((y + h - cy + r) / cell)) + 1):
                px, py = i * cell + cx, j * cell + cy
                if px + r <= x or px - r >= x + w or py + r <= y or py - r >= y + h:
                    continue
                d.append("M%s,%s a%s,%s 0 1,0 %s,0 a%s,%s 0 1,0 %s,0Z" % (fmt(float(px - r)), fmt(float(py)), fmt(r), fmt(r),
                                                                         fmt(2.0 * r), fmt(r), fmt(r), fmt(-2.0 * r)))
        parts.append('<path d="%s" fill="#FFFFFF" fill-opacity="%s"%s/>' % (" ".join(d), opacity, extra))
    return "".join(parts)


def vgrad(gid, top, bottom, mid=None):
    stops = '<stop offset="0" stop-color="%s"/>' % top
    if mid:
        stops += '<stop offset="0.5" stop-color="%s"/>' % mid
    stops += '<stop offset="1" stop-color="%s"/>' % bottom
    return '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>' % (gid, stops)


GLOSS = ('<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" '
         'stop-opacity="0.7"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')


def star_path(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append("%s,%s" % (fmt(cx + r * math.cos(a)), fmt(cy + r * math.sin(a))))
    return "M" + " L".join(pts) + "Z"


def sparkle_path(cx, cy, r, w):
    """Four-pointed twinkle."""
    return ("M{0},{1} Q{2},{3} {4},{5} Q{2},{6} {0},{7} Q{8},{6} {9},{5} Q{8},{3} {0},{1}Z"
            .format(fmt(cx), fmt(cy - r), fmt(cx + w), fmt(cy - w), fmt(cx + r), fmt(cy),
                    fmt(cy + w), fmt(cy + r), fmt(cx - w), fmt(cx - r)))


# --- round buttons (the look of the title's and info screen's buttons) ------------------------
# Icons are drawn in a 100 x 100 box and placed on the face like the back arrow.
ICON_TICK = '<path d="M22,52 L42,72 L78,30" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
ICON_CROSS = '<path d="M29,29 L71,71 M71,29 L29,71" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round"/>'
ICON_PAUSE = '<path d="M37,27 L37,73 M63,27 L63,73" fill="none" stroke="{c}" stroke-width="16" stroke-linecap="round"/>'
ICON_PLAY = '<path d="M38,24 L76,50 L38,76 Z" fill="{c}" stroke="{c}" stroke-width="9" stroke-linejoin="round"/>'
ICON_RESTART = ('<path d="M76,50 A26,26 0 1 1 66,29" fill="none" stroke="{c}" stroke-width="14" stroke-linecap="round"/>'
                '<path d="M54,14 L80,24 L64,46 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>')


def round_button(top, bottom, icon, extra=""):
    defs = vgrad("face", top, bottom) + "\n" + GLOSS
    body = (
        '<circle cx="55" cy="57.8" r="49.8" fill="%s" fill-opacity="0.35"/>\n'
        '<circle cx="55" cy="52.2" r="47.8" fill="url(#face)" stroke="%s" stroke-width="4"/>\n'
        '<path d="M9.2,52.2 A45.8 45.8 0 0 0 100.8,52.2 A45.8 36.6 0 0 1 9.2,52.2 Z" fill="%s" fill-opacity="0.18"/>\n'
        '<ellipse cx="55" cy="31.6" rx="33" ry="19.2" fill="url(#gloss)"/>\n'
        '<g transform="translate(29.4,28.7) scale(0.513)" opacity="0.3">%s</g>'
        '<g transform="translate(29.4,26.6) scale(0.513)">%s</g>%s'
        % (NAVY, NAVY, NAVY, icon.format(c=NAVY), icon.format(c="#FFFFFF"), extra))
    return svg(110, 110, body, defs)


def big_face(top, bottom, icon):
    """The yes/no faces: a 150 px round button, face centre (75, 71)."""
    inner = round_button(top, bottom, icon)
    body = inner.split("\n", 1)[1].rsplit("</svg>", 1)[0]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="150" height="150" viewBox="0 0 150 150">\n'
            '<g transform="scale(1.3636)">\n%s</g>\n</svg>\n' % body)


# --- backgrounds -------------------------------------------------------------------------------
def background(w, h, ox, oy, cw, ch, card, ground):
    """Night-purple sky with a soft spotlight behind the card and hills under the monster.
    (ox, oy): canvas origin inside the file; card: canvas centre of the card; ground: canvas y
    of the monster's feet."""
    cx, cy = ox + card[0], oy + card[1]
    gy = oy + ground
    defs = "\n".join([
        '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="%s" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#1F0B4D"/><stop offset="0.3" stop-color="#3A1680"/>'
        '<stop offset="0.62" stop-color="#5B25A0"/><stop offset="1" stop-color="#7E3BC8"/></linearGradient>' % fmt(h),
        '<radialGradient id="spot" cx="%s" cy="%s" r="%s" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#C79BFF" stop-opacity="0.55"/><stop offset="0.55" stop-color="#8E44D6" stop-opacity="0.22"/>'
        '<stop offset="1" stop-color="#8E44D6" stop-opacity="0"/></radialGradient>' % (fmt(cx), fmt(cy), fmt(cw * 0.62)),
        vgrad("hill1", "#9B63E6", "#6B2FA8"),
        vgrad("hill2", "#C98BF2", "#9355D8"),
        vgrad("hill3", "#E7A6F2", "#B46FE0"),
    ])
    parts = ['<rect width="%s" height="%s" fill="url(#sky)"/>' % (fmt(w), fmt(h)),
             dot_field(0, 0, w, h, 46, [(8, 8, 2.4, "0.07"), (31, 31, 1.6, "0.06")])]
    # light rays from behind the card
    rays = []
    for i in range(12):
        a0 = math.radians(i * 30 + 4)
        a1 = math.radians(i * 30 + 15)
        r = 2000
        rays.append("M%s,%s L%s,%s L%s,%sZ" % (fmt(cx), fmt(cy), fmt(cx + r * math.cos(a0)), fmt(cy + r * math.sin(a0)),
                                               fmt(cx + r * math.cos(a1)), fmt(cy + r * math.sin(a1))))
    parts.append('<path d="%s" fill="#FFFFFF" fill-opacity="0.045"/>' % " ".join(rays))
    parts.append('<circle cx="%s" cy="%s" r="%s" fill="url(#spot)"/>' % (fmt(cx), fmt(cy), fmt(cw * 0.62)))
    # bokeh and stars
    import random
    rnd = random.Random(w * 7 + h)
    bokeh = []
    for _ in range(22):
        bx, by, br = rnd.uniform(0, w), rnd.uniform(0, gy - 80), rnd.uniform(10, 46)
        bokeh.append('<circle cx="%s" cy="%s" r="%s" fill-opacity="%s"/>' % (fmt(bx), fmt(by), fmt(br), fmt(rnd.uniform(0.03, 0.08))))
    parts.append('<g fill="#FFFFFF">%s</g>' % "".join(bokeh))
    stars = []
    for _ in range(26):
        sx, sy = rnd.uniform(10, w - 10), rnd.uniform(10, gy - 120)
        s = rnd.uniform(4, 10)
        col = "#FFFFFF" if rnd.random() < 0.6 else "#FFE27A"
        stars.append('<path d="%s" fill="%s" fill-opacity="%s"/>' % (sparkle_path(sx, sy, s, s * 0.22), col, fmt(rnd.uniform(0.35, 0.8))))
    parts.append("".join(stars))
    # hills: the middle one carries the monster (its top at the feet, at the centre line)
    mid = ox + cw / 2
    parts.append('<path d="M0,%s C%s,%s %s,%s %s,%s L%s,%s L0,%sZ" fill="url(#hill1)" stroke="%s" stroke-width="4"/>'
                 % (fmt(gy - 70), fmt(w * 0.25), fmt(gy - 150), fmt(w * 0.55), fmt(gy - 40), fmt(w), fmt(gy - 110),
                    fmt(w), fmt(h), fmt(h), NAVY))
    parts.append('<path d="M-20,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s L%s,%s L-20,%sZ" fill="url(#hill2)" stroke="%s" stroke-width="4"/>'
                 % (fmt(gy + 40), fmt(mid - 330), fmt(gy - 10), fmt(mid - 190), fmt(gy - 2), fmt(mid), fmt(gy - 2),
                    fmt(mid + 190), fmt(gy - 2), fmt(mid + 330), fmt(gy - 10), fmt(w + 20), fmt(gy + 40),
                    fmt(w + 20), fmt(h), fmt(h), NAVY))
    parts.append('<path d="M-20,%s C%s,%s %s,%s %s,%s L%s,%s L-20,%sZ" fill="url(#hill3)" stroke="%s" stroke-width="4"/>'
                 % (fmt(gy + 150), fmt(w * 0.3), fmt(gy + 90), fmt(w * 0.7), fmt(gy + 190), fmt(w + 20), fmt(gy + 120),
                    fmt(w + 20), fmt(h), fmt(h), NAVY))
    # little flowers and grass tufts on the hills
    tufts = []
    for i in range(9):
        tx = rnd.uniform(20, w - 20)
        ty = gy + rnd.uniform(60, 200)
        tufts.append('<path d="M%s,%s q4,-16 8,0 q4,-20 8,0 q4,-14 8,0" fill="none" stroke="#FFFFFF" stroke-opacity="0.35" '
                     'stroke-width="3" stroke-linecap="round"/>' % (fmt(tx), fmt(ty)))
    parts.append("".join(tufts))
    return svg(w, h, "\n".join(parts), defs)


def blinker(w, h, ox, oy, centre):
    """New-theme flash: a bright burst with rays and twinkles around the card."""
    cx, cy = ox + centre[0], oy + centre[1]
    defs = ('<radialGradient id="burst" cx="%s" cy="%s" r="560" gradientUnits="userSpaceOnUse">'
            '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.95"/><stop offset="0.35" stop-color="#FFF3A8" stop-opacity="0.6"/>'
            '<stop offset="0.7" stop-color="#FFD23F" stop-opacity="0.18"/><stop offset="1" stop-color="#FFD23F" stop-opacity="0"/></radialGradient>'
            % (fmt(cx), fmt(cy)))
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5 - 3.5)
        a1 = math.radians(i * 22.5 + 3.5)
        r = 1400
        rays.append("M%s,%s L%s,%s L%s,%sZ" % (fmt(cx), fmt(cy), fmt(cx + r * math.cos(a0)), fmt(cy + r * math.sin(a0)),
                                               fmt(cx + r * math.cos(a1)), fmt(cy + r * math.sin(a1))))
    parts = ['<path d="%s" fill="#FFF6C8" fill-opacity="0.32"/>' % " ".join(rays),
             '<circle cx="%s" cy="%s" r="560" fill="url(#burst)"/>' % (fmt(cx), fmt(cy))]
    import random
    rnd = random.Random(31 + w)
    for _ in range(18):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(300, 560)
        s = rnd.uniform(10, 26)
        col = "#FFFFFF" if rnd.random() < 0.5 else "#FFE27A"
        parts.append('<path d="%s" fill="%s"/>' % (sparkle_path(cx + d * math.cos(a), cy + d * math.sin(a) * 1.2, s, s * 0.25), col))
    return svg(w, h, "\n".join(parts), defs)


def plate(x, y, w, h, rx, fill, dy=6, stroke=4, shadow=0.35):
    """A rounded face with a navy outline over its drop shadow."""
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" fill-opacity="%s"/>\n'
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>\n'
            % (fmt(x), fmt(y + dy), fmt(w), fmt(h), fmt(rx), NAVY, fmt(shadow),
               fmt(x), fmt(y), fmt(w), fmt(h), fmt(rx), fill, NAVY, fmt(stroke)))


# --- panels ------------------------------------------------------------------------------------
def question_panel():
    """540 x 160 (with shadow): the question board, face y 2..152. Origin of the art: top-left.
    Its inner area (the inset, 512 x 130) holds the question and, under it, the pause note."""
    defs = "\n".join([vgrad("board", "#FF6FB5", "#C8217A"), GLOSS,
                      vgrad("inset", "#4B1E8E", "#34126E")])
    body = plate(4, 2, 532, 150, 34, "url(#board)", dy=6) + (
            '<rect x="14" y="12" width="512" height="130" rx="24" fill="url(#inset)" stroke="%s" stroke-opacity="0.6" stroke-width="3"/>\n'
            '<rect x="32" y="18" width="476" height="28" rx="14" fill="url(#gloss)" fill-opacity="0.35"/>\n'
            '<g fill="#FFFFFF" fill-opacity="0.85"><circle cx="28" cy="140" r="3"/><circle cx="512" cy="140" r="3"/>'
            '<circle cx="28" cy="14" r="3"/><circle cx="512" cy="14" r="3"/></g>\n'
            '<path d="%s" fill="%s"/><path d="%s" fill="#FFFFFF" fill-opacity="0.8"/>'
            % (NAVY, sparkle_path(520, 9, 16, 4), YELLOW, sparkle_path(24, 147, 10, 2.5)))
    return svg(540, 160, body, defs)


def pill(top, bottom, icon):
    """172 x 52 HUD pill, face y 2..46; icon drawn at the left end (centre (27, 24))."""
    defs = vgrad("face", top, bottom) + "\n" + GLOSS
    body = plate(2, 2, 168, 44, 22, "url(#face)", dy=5) + (
        '<rect x="16" y="7" width="140" height="12" rx="6" fill="url(#gloss)" fill-opacity="0.6"/>\n%s' % icon)
    return svg(172, 52, body, defs)


def star_icon(cx, cy, r, fill=YELLOW):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (star_path(cx, cy, r, r * 0.45), fill, NAVY)


CROWN = ('<path d="M13,33 L11,15 L20,23 L27,11 L34,23 L43,15 L41,33 Z" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
         '<circle cx="27" cy="11" r="3" fill="#FF4FA3" stroke="%s" stroke-width="2"/>' % (YELLOW, NAVY, NAVY))


def time_track():
    """380 x 40 time bar track; the groove runs x 10..370, y 11..29."""
    defs = vgrad("groove", "#CDB5F0", "#EEE4FB")
    body = ('<rect x="2" y="7" width="376" height="32" rx="16" fill="%s" fill-opacity="0.35"/>\n'
            '<rect x="2" y="4" width="376" height="32" rx="16" fill="#FFFFFF" stroke="%s" stroke-width="4"/>\n'
            '<rect x="10" y="11" width="360" height="18" rx="9" fill="url(#groove)"/>' % (NAVY, NAVY))
    return svg(380, 42, body, defs)


def time_part(kind, top, bottom):
    """Parts of the time bar's fill: the body (scaled from its left end) and the two half-round
    ends (straight edge at x 9), which do not overlap the body, so a fading colour stays even."""
    defs = vgrad("f", top, bottom)
    if kind == "mid":
        body = ('<rect x="0" y="0" width="320" height="18" fill="url(#f)"/>'
                '<rect x="0" y="3" width="320" height="4" fill="#FFFFFF" fill-opacity="0.55"/>')
        return svg(320, 18, body, defs)
    sweep = "0" if kind == "left" else "1"
    body = ('<path d="M9,0 A9,9 0 0 %s 9,18 Z" fill="url(#f)"/>'
            '<path d="M9,3 L%s,3 L%s,7 L9,7 Z" fill="#FFFFFF" fill-opacity="0.55"/>'
            % (sweep, "4.2" if kind == "left" else "13.8", "2.4" if kind == "left" else "15.6"))
    return svg(18, 18, body, defs)


def clock_icon():
    defs = vgrad("face", "#FFF1A8", "#FFC21A")
    body = ('<circle cx="25" cy="28" r="20" fill="%s" fill-opacity="0.35"/>'
            '<circle cx="25" cy="24" r="20" fill="url(#face)" stroke="%s" stroke-width="4"/>'
            '<path d="M25,12 L25,24 L33,29" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="M17,3 L21,8 M33,3 L29,8" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
            '<circle cx="25" cy="24" r="2.5" fill="%s"/>' % (NAVY, NAVY, NAVY, NAVY, NAVY))
    return svg(50, 50, body, defs)


def spark():
    body = ('<path d="%s" fill="#FFFFFF"/><path d="%s" fill="#FFE27A"/><circle cx="20" cy="20" r="4" fill="#FFFFFF"/>'
            % (sparkle_path(20, 20, 19, 4), sparkle_path(20, 20, 11, 3)))
    body = body.replace('<path d="%s" fill="#FFE27A"/>' % sparkle_path(20, 20, 11, 3),
                        '<g transform="rotate(45 20 20)"><path d="%s" fill="#FFE27A"/></g>' % sparkle_path(20, 20, 11, 3))
    return svg(40, 40, body)


def card():
    """The answer card, 660 x 572; face x 20..640, y 12..544 (card coordinates -310..310, -300..232).
    Its bottom is as high as the phone's calculation number allows; the monster (monster_y)
    stands just below a picture card, which sits 80 lower than the others."""
    h = 532
    defs = "\n".join([
        vgrad("face", "#A466F0", "#6B2FA8"),
        '<linearGradient id="shine" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.32"/>'
        '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>',
        '<clipPath id="face-area"><rect x="33" y="25" width="594" height="%s" rx="36"/></clipPath>' % fmt(h - 26),
    ])
    body = (plate(20, 12, 620, h, 46, "#FFFFFF", dy=12, stroke=5, shadow=0.4) +
            '<rect x="33" y="25" width="594" height="%s" rx="36" fill="url(#face)" stroke="%s" stroke-opacity="0.5" stroke-width="3"/>\n'
            '%s\n'
            '<path d="M69,25 L591,25 A36,36 0 0 1 627,61 L627,150 C470,178 190,178 33,150 L33,61 A36,36 0 0 1 69,25 Z" fill="url(#shine)"/>\n'
            '<path d="%s" fill="%s"/><path d="%s" fill="#FFFFFF" fill-opacity="0.9"/><path d="%s" fill="#FFFFFF" fill-opacity="0.7"/>'
            '<path d="%s" fill="%s" fill-opacity="0.9"/>'
            % (fmt(h - 26), NAVY,
               dot_field(33, 25, 594, h - 26, 34, [(6, 6, 2.2, "0.07"), (23, 23, 1.5, "0.06")], ' clip-path="url(#face-area)"'),
               sparkle_path(66, 62, 14, 3.5), YELLOW, sparkle_path(596, 64, 9, 2.2),
               sparkle_path(596, h - 20, 12, 3), sparkle_path(66, h - 16, 8, 2), YELLOW))
    return svg(660, h + 40, body, defs)


def arrow(direction):
    """Answer arrow 130 x 100 pointing left (tip (6, 50), base (124, 50)); mirrored for right."""
    defs = vgrad("face", "#FFF09A", "#FFB020")
    shape = "M6,50 L58,8 L58,30 L118,30 A10,10 0 0 1 124,40 L124,60 A10,10 0 0 1 118,70 L58,70 L58,92 Z"
    body = ('<path d="%s" fill="%s" fill-opacity="0.35" transform="translate(2,6)"/>'
            '<path d="%s" fill="url(#face)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
            '<path d="M26,46 L54,22 M66,38 L112,38" stroke="#FFFFFF" stroke-opacity="0.75" stroke-width="5" stroke-linecap="round"/>'
            % (shape, NAVY, shape, NAVY))
    if direction == "rechts":
        body = '<g transform="translate(130,0) scale(-1,1)">%s</g>' % body
    return svg(130, 100, body, defs)


def tag():
    """White label 170 x 46 for the arrows' word."""
    body = plate(3, 3, 164, 36, 18, "#FFFFFF", dy=4)
    return svg(170, 46, body)


def start_panel():
    """Start message card 580 x 420 (+ shadow)."""
    defs = vgrad("face", "#FFFFFF", "#F1E6FF")
    body = plate(4, 4, 572, 410, 40, "url(#face)", dy=10, stroke=5, shadow=0.4) + (
            '<path d="M60,360 L520,360" stroke="#C9A8F0" stroke-width="3" stroke-dasharray="10 10" stroke-linecap="round"/>')
    return svg(580, 428, body, defs)


def start_ribbon():
    """Red ribbon across the start card's top, 540 x 96; band y 8..80, centre (270, 44)."""
    defs = vgrad("band", "#FF7A95", "#E8305A") + "\n" + vgrad("tail", "#D03A5E", "#9E1E3E")
    body = ('<g stroke="%s" stroke-width="4" stroke-linejoin="round">'
            '<path d="M4,30 L64,30 L64,92 L4,92 L24,61 Z" fill="url(#tail)"/>'
            '<path d="M536,30 L476,30 L476,92 L536,92 L516,61 Z" fill="url(#tail)"/>'
            '<path d="M44,74 L64,92 L64,74 Z M496,74 L476,92 L476,74 Z" fill="#6E1030"/>'
            '<rect x="44" y="8" width="452" height="70" rx="10" fill="url(#band)"/></g>'
            '<rect x="58" y="15" width="424" height="10" rx="5" fill="#FFFFFF" fill-opacity="0.45"/>'
            '<path d="M58,68 L482,68" stroke="#FFFFFF" stroke-width="2" stroke-dasharray="8 8" opacity="0.5"/>'
            '<path d="%s" fill="%s"/><path d="%s" fill="%s"/>'
            % (NAVY, sparkle_path(30, 16, 13, 3.2), YELLOW, sparkle_path(512, 14, 10, 2.5), YELLOW))
    return svg(540, 96, body, defs)


# A hand with its forefinger up; its box is x 82..172, y 52..136, the fingertip at (119, 52).
HAND = ("M118,136 C104,122 92,108 86,96 C82,88 90,82 98,88 L112,100 L112,62 C112,52 126,52 126,62 L126,88 "
        "L128,80 C130,72 142,72 142,82 L142,90 C144,82 156,82 156,92 L156,98 C158,90 170,92 170,102 "
        "L170,116 C170,126 166,132 162,136 Z")
HAND_KNUCKLES = "M126,88 L126,96 M142,90 L142,98 M156,98 L156,104"


def swipe_hand():
    """A pointing hand under a double arrow: 260 x 140, centre (130, 70)."""
    defs = vgrad("arrow", "#FF8CC6", PINK) + "\n" + vgrad("skin", "#FFFFFF", "#F0E4FF")
    arrow_path = ("M18,34 L58,8 L58,24 L202,24 L202,8 L242,34 L202,60 L202,44 L58,44 L58,60 Z")
    body = ('<path d="%s" fill="%s" fill-opacity="0.3" transform="translate(0,5)"/>'
            '<path d="%s" fill="url(#arrow)" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            '<path d="M70,30 L190,30" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>'
            '<path d="%s" fill="url(#skin)" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
            '<path d="%s" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
            '<path d="M104,62 A16,16 0 0 1 134,60" fill="none" stroke="%s" stroke-width="3" stroke-opacity="0.5" stroke-dasharray="4 5"/>'
            % (arrow_path, NAVY, arrow_path, NAVY, HAND, NAVY, HAND_KNUCKLES, NAVY, PINK))
    return svg(260, 140, body, defs)


def end_panel():
    """Restart overlay card 680 x 550; face x 10..670, y 6..536; header band y 6..94."""
    defs = "\n".join([vgrad("face", "#FFFFFF", "#F3EAFF"), vgrad("band", "#A466F0", "#6B2FA8"), GLOSS])
    body = plate(10, 6, 660, 530, 38, "url(#face)", dy=10, stroke=5, shadow=0.45) + (
            '<path d="M48,6 L632,6 A38,38 0 0 1 670,44 L670,94 L10,94 L10,44 A38,38 0 0 1 48,6 Z" fill="url(#band)" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n'
            '<rect x="40" y="14" width="600" height="16" rx="8" fill="url(#gloss)" fill-opacity="0.6"/>\n'
            '<path d="M60,400 L620,400" stroke="#D5BDF5" stroke-width="3" stroke-dasharray="10 10" stroke-linecap="round"/>\n'
            '<path d="%s" fill="%s"/><path d="%s" fill="#FFFFFF" fill-opacity="0.85"/>'
            % (NAVY, sparkle_path(652, 20, 16, 4), YELLOW, sparkle_path(26, 86, 10, 2.5)))
    return svg(680, 550, body, defs)


def badge(top, bottom, icon):
    """Round 84 px header badge, centre (42, 40)."""
    defs = vgrad("face", top, bottom) + "\n" + GLOSS
    body = ('<circle cx="42" cy="44" r="37" fill="%s" fill-opacity="0.35"/>'
            '<circle cx="42" cy="40" r="36" fill="url(#face)" stroke="%s" stroke-width="4"/>'
            '<ellipse cx="42" cy="24" rx="24" ry="13" fill="url(#gloss)"/>%s' % (NAVY, NAVY, icon))
    return svg(84, 84, body, defs)


BADGE_BANG = ('<path d="M42,17 L42,44" stroke="%s" stroke-width="11" stroke-linecap="round"/>'
              '<circle cx="42" cy="59" r="6.5" fill="%s"/>' % (NAVY, NAVY))
BADGE_CROSS = '<path d="M30,28 L54,52 M54,28 L30,52" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round"/>'
BADGE_CLOCK = ('<circle cx="42" cy="40" r="22" fill="#FFFFFF" stroke="%s" stroke-width="4"/>'
               '<path d="M42,26 L42,40 L52,47" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
               % (NAVY, NAVY))


def photo_backdrop(w, h, ox, oy, cw, ch, rim):
    """Opaque photo panel under the snapshot. The snapshot covers the canvas and what bleeds
    right and below; where a taller screen shows more above the canvas, the panel shows a dark
    viewer band over the photo's white top rim (the header's camera and close buttons are
    symbols of their own)."""
    defs = vgrad("bg", "#2A1257", "#14082E")
    body = ('<rect width="%s" height="%s" fill="url(#bg)"/>' % (fmt(w), fmt(h)) +
            dot_field(0, 0, w, h, 46, [(8, 8, 2.4, "0.06"), (31, 31, 1.6, "0.05")]) +
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#FFFFFF" stroke="%s" stroke-width="3"/>'
            % (fmt(ox - rim), fmt(oy - rim), fmt(cw + 2 * rim), fmt(ch + 2 * rim), fmt(rim), NAVY))
    return svg(w, h, body, defs)


def write_art():
    files = {
        "bg_tablet.svg": background(1000, 1700, 116, 338, 768, 1024, (384, 530), T["monster_y"]),
        "bg_phone.svg": background(800, 1500, 110, 270, 540, 960, (270, 500), P["monster_y"]),
        "blinker_tablet.svg": blinker(1000, 1700, 116, 338, (384, 530)),
        "blinker_phone.svg": blinker(800, 1500, 110, 270, (270, 500)),
        "frage_panel.svg": question_panel(),
        "pill_score.svg": pill("#FF8CC6", PINK, star_icon(27, 24, 15)),
        "pill_best.svg": pill("#FFE98F", "#F29A1B", CROWN),
        "zeit_spur.svg": time_track(),
        "zeit_uhr.svg": clock_icon(),
        "zeit_funke.svg": spark(),
        "face_check.svg": big_face("#8BF5B0", "#1FAA59", ICON_TICK),
        "face_x.svg": big_face("#FF9DB2", "#E8305A", ICON_CROSS),
        "btn_pause.svg": round_button("#FFE98F", "#F29A1B", ICON_PAUSE),
        "btn_pause_play.svg": round_button("#8BF5B0", "#1FAA59", ICON_PLAY),
        "btn_pause_used.svg": round_button("#D9D3E4", "#8E86A0", ICON_PAUSE,
                                           '<path d="M26,80 L84,24" stroke="%s" stroke-width="13" stroke-linecap="round"/>'
                                           '<path d="M26,78 L84,22" stroke="#FF4F6D" stroke-width="7" stroke-linecap="round"/>' % NAVY),
        "btn_restart.svg": round_button("#FF8CC6", PINK, ICON_RESTART),
        "karte.svg": card(),
        "pfeil_links.svg": arrow("links"),
        "pfeil_rechts.svg": arrow("rechts"),
        "pfeil_schild.svg": tag(),
        "start_karte.svg": start_panel(),
        "start_band.svg": start_ribbon(),
        "start_hand.svg": swipe_hand(),
        "ende_karte.svg": end_panel(),
        "ende_hinweis.svg": badge("#FFF1A8", "#FFC21A", BADGE_BANG),
        "ende_falsch.svg": badge("#FF9DB2", "#E8305A", BADGE_CROSS),
        "ende_zeit.svg": badge("#8FF7FB", "#17A8C9", BADGE_CLOCK),
        "foto_tablet.svg": photo_backdrop(1000, 1700, 116, 338, 768, 1024, FOTO_RIM["tablet"]),
        "foto_phone.svg": photo_backdrop(800, 1500, 110, 270, 540, 960, FOTO_RIM["phone"]),
        "foto_schliessen.svg": round_button("#FF9DB2", "#E8305A", ICON_CROSS),
    }
    for time_colour, (top, bottom) in TIME_COLOURS.items():
        files["zeit_%s_mitte.svg" % time_colour] = time_part("mid", top, bottom)
        files["zeit_%s_links.svg" % time_colour] = time_part("left", top, bottom)
        files["zeit_%s_rechts.svg" % time_colour] = time_part("right", top, bottom)
    for name, text in files.items():
        write(os.path.join(ART, name), text)


# The photo's white rim, where it shows above the snapshot (canvas pixels of each layout).
FOTO_RIM = {"tablet": 6, "phone": 8}

TIME_COLOURS = {"rot": ("#FF9AA8", "#E8305A"), "gelb": ("#FFEB8A", "#F2A81B"), "gruen": ("#B5F7A0", "#3CBF4C")}

# --- library --------------------------------------------------------------------------------------


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\n", "&#10;")


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_")
        if isinstance(v, bool):
            v = "true" if v else "false"
        out.append('%s="%s"' % (k, fmt(v) if isinstance(v, (int, float)) else v))
    return " ".join(out)


def transform(x=0, y=0, scale=None, scaleX=None, scaleY=None, alpha=None, rotation=None):
    d = {}
    if x:
        d["x"] = x
    if y:
        d["y"] = y
    if scale is not None and scale != 1:
        d["scale"] = scale
    if scaleX is not None:
        d["scaleX"] = scaleX
    if scaleY is not None:
        d["scaleY"] = scaleY
    if rotation:
        d["rotation"] = rotation
    if alpha is not None:
        d["alpha"] = alpha
    return d


def shape(art, frames=None, x=0, y=0, ox=None, oy=None, scale=None, name=None, alpha=None, scaleX=None):
    a = attrs(art=art, name=name, frames=frames, **transform(x, y, scale, scaleX=scaleX, alpha=alpha), ox=ox, oy=oy)
    return "    <shape %s/>" % a


def inline(svg_text, frames=None, x=0, y=0, ox=None, oy=None, scale=None):
    a = attrs(frames=frames, **transform(x, y, scale), ox=ox, oy=oy)
    return "    <shape %s>\n      %s\n    </shape>" % (a, svg_text.strip().replace("\n", ""))


def clip(symbol, name=None, frames=None, x=0, y=0, scale=None, scaleX=None, scaleY=None, alpha=None, keys=None,
         rotation=None):
    a = attrs(symbol=symbol, name=name, frames=frames,
              **transform(x, y, scale, scaleX=scaleX, scaleY=scaleY, alpha=alpha, rotation=rotation))
    if not keys:
        return "    <clip %s/>" % a
    lines = ["    <clip %s>" % a]
    for k in keys:
        lines.append("      <key %s/>" % attrs(**k))
    lines.append("    </clip>")
    return "\n".join(lines)


def text(content, frames=None, name=None, x=0, y=0, w=100, h=30, size=20, color="#FFFFFF", align="center", bold=True,
         multiline=False, wrap=False, font=FONT, scale=None, leading=None):
    a = attrs(name=name, frames=frames, **transform(x, y, scale), width=w, height=h, font=font, size=size, color=color,
              align=align, bold=bold, leading=leading, multiline=multiline, wordWrap=wrap, selectable=False)
    return "    <text %s>%s</text>" % (a, esc(content))


def symbol(name, frames, children, comment=None, labels=None):
    out = []
    if comment:
        out.append("  <!-- %s -->" % comment)
    out.append('  <symbol name="%s"%s>' % (name, ' frames="%d"' % frames if frames != 1 else ""))
    for lab, fr in (labels or []):
        out.append('    <label name="%s" frame="%d"/>' % (lab, fr))
    out.extend(children)
    out.append("  </symbol>")
    return "\n".join(out)


def centred(art, w, h, cx, cy, **kw):
    """An art file placed by a point inside it."""
    return shape(art, ox=-cx, oy=-cy, **kw)


# Words of the quiz artwork, by language frame. --------------------------------------------------
BEST = {"EN": "BEST", "DE": "REKORD", "RU": "РЕКОРД", "TR": "REKOR", "SV": "REKORD", "FR": "RECORD"}
MARKER = {"EN": "This way!", "DE": "Hier lang!", "RU": "Сюда!", "TR": "Bu tarafa!", "SV": "Hitåt!", "FR": "Par ici !"}
START = {
    # heading, how, yes-right line, yes-left line, go, yes, no
    "EN": ("How to play", "Tap a button or swipe the card:", "right = YES   ·   left = NO", "left = YES   ·   right = NO",
           "Tap anywhere to start!", "YES", "NO"),
    "DE": ("So geht's", "Tippe auf einen Knopf oder wische die Karte zur Seite:", "rechts = JA   ·   links = NEIN",
           "links = JA   ·   rechts = NEIN", "Tippe irgendwo, um zu starten!", "JA", "NEIN"),
    "RU": ("Как играть", "Нажми на кнопку или смахни карточку:", "вправо = ДА   ·   влево = НЕТ",
           "влево = ДА   ·   вправо = НЕТ", "Нажми в любом месте, чтобы начать!", "ДА", "НЕТ"),
    "TR": ("Nasıl oynanır?", "Bir düğmeye dokun ya da kartı kaydır:", "sağa = EVET   ·   sola = HAYIR",
           "sola = EVET   ·   sağa = HAYIR", "Başlamak için herhangi bir yere dokun!", "EVET", "HAYIR"),
    "SV": ("Så spelar du", "Tryck på en knapp eller svep kortet:", "höger = JA   ·   vänster = NEJ",
           "vänster = JA   ·   höger = NEJ", "Tryck var som helst för att börja!", "JA", "NEJ"),
    "FR": ("Comment jouer", "Touche un bouton ou fais glisser la carte :", "droite = OUI   ·   gauche = NON",
           "gauche = OUI   ·   droite = NON", "Touche l'écran pour commencer !", "OUI", "NON"),
}
# restart overlay frames 1..8: heading and the restart hint. Frame 1 is the English wrong
# answer and every Swedish and French game over, wrong answer or time-out.
RESTART_HEADINGS = {
    1: ("Oops!", "Tap to play again"),
    2: ("Time's up!", "Tap to play again"),
    3: ("Leider falsch!", "Tippe für eine neue Runde"),
    4: ("Die Zeit ist um!", "Tippe für eine neue Runde"),
    5: ("Неверно!", "Нажми, чтобы сыграть ещё"),
    6: ("Время вышло!", "Нажми, чтобы сыграть ещё"),
    7: ("Yanlış cevap!", "Tekrar oynamak için dokun"),
    8: ("Süre doldu!", "Tekrar oynamak için dokun"),
}


# The explanation field's own text: what Swedish and French players read at every game over
# (the game writes an explanation only in English, German, Russian and Turkish), true for a
# wrong answer and a time-out alike.
RESTART_TEXT = ("Spelet är slut!\nTryck för att spela igen.\n\n"
             "La partie est terminée !\nTouche l'écran pour rejouer.")


def transparent_rect(w, h):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
            '<rect width="%s" height="%s" fill="#000000" fill-opacity="0"/></svg>' % ((fmt(w), fmt(h)) * 3))


def lib_buttons():
    out = []
    out.append(symbol("Spiel_BtnZurueck", 1, [centred("share/btn_back.svg", 110, 110, 55, 52)],
                      "back button face, centred"))
    out.append(symbol("vimo_fla.Btn_Pause_77", 3, [
        centred("quiz/btn_pause.svg", 110, 110, 55, 52, frames="1"),
        centred("quiz/btn_pause_play.svg", 110, 110, 55, 52, frames="2"),
        centred("quiz/btn_pause_used.svg", 110, 110, 55, 52, frames="3"),
    ], "pause joker: 1 available, 2 paused (press to go on), 3 used"))
    # the faces breathe gently so the eye finds them
    for name, art in (("Spiel_Gesicht_Check", "quiz/face_check.svg"), ("Spiel_Gesicht_X", "quiz/face_x.svg")):
        out.append(symbol(name, 120, [
            "    <clip symbol=\"%s_Bild\">\n      <key frame=\"1\" tween=\"true\"/>\n      <key frame=\"60\" scale=\"1.045\" tween=\"true\"/>\n"
            "      <key frame=\"120\" scale=\"1\"/>\n    </clip>" % name], None))
        out.append(symbol(name + "_Bild", 1, [centred(art, 150, 150, 75, 71)]))
    out.append(symbol("vimo_fla.But_check_68", 2, [
        clip("Spiel_Gesicht_Check", frames="1", x=T["faces_dx"]),
        clip("Spiel_Gesicht_Check", frames="2", x=-T["faces_dx"]),
    ], "yes face (tick): 1 on the right, 2 mirrored to the left; origin on the centre line"))
    out.append(symbol("vimo_fla.But_X_69", 2, [
        clip("Spiel_Gesicht_X", frames="1", x=-T["faces_dx"]),
        clip("Spiel_Gesicht_X", frames="2", x=T["faces_dx"]),
    ], "no face (cross): 1 on the left, 2 mirrored to the right"))
    out.append(symbol("Spiel_Tippfeld", 1, [inline(transparent_rect(100, 100), ox=-50, oy=-50)],
                      "transparent press area, 100 x 100 around its origin (scaled where placed)"))
    return out


def lib_hud():
    out = []
    out.append(symbol("Spiel_Score", 1, [
        centred("quiz/pill_score.svg", 172, 52, 86, 24),
        text("0", name="score_txt", x=-40, y=-19, w=110, h=38, size=27),
    ], "running score pill: star and digits; origin at the pill's centre"))
    frames = []
    for i, lang in enumerate(LANGS, 1):
        frames.append(text(BEST[lang], frames=str(i), x=-40, y=-10, w=80, h=20, size=13, color=NAVY))
    out.append(symbol("vimo_fla.Text_BestIngame_74", 6, frames, "best-score caption, frames 1-6 by language; centred"))

    # The board's inner area runs from y 14 to 144: the question stands in its upper part and
    # the pause note (always two lines) in its lower part, so both fit while the game is paused.
    def question_board(scale):
        s = scale
        return [
            shape("quiz/frage_panel.svg", frames="1-6", x=-270 * s, y=2 * s, scale=s),
            text("", name="fragen_1_txt", frames="1-6", x=-255 * s, y=50 * s, w=510, h=42, size=32, scale=s),
            text("", name="fragen_2_txt", frames="1-6", x=-255 * s, y=32 * s, w=510, h=65, size=26, multiline=True, scale=s),
            text("", name="pause_txt", frames="1-6", x=-255 * s, y=97 * s, w=510, h=47, size=18, color=YELLOW,
                 multiline=True, scale=s),
        ]
    tab = question_board(1.0) + [clip("Spiel_Score", name="score_mc", frames="1-6", x=T["score_x"], y=T["hud_y"])]
    out.append(symbol("vimo_fla._Fragen_Clip_72", 6, tab,
                      "question panel, tablet: frames 1-6 by language (the code writes every word); origin on the centre line"))
    s = P["question_scale"]
    ph = question_board(s) + [clip("Spiel_Score", name="score_mc", frames="1-6", x=P["score_x"], y=P["hud_y"], scale=P["pill_scale"])]
    out.append(symbol("vimo_fla._Fragen_ClipiPhone_92", 6, ph, "question panel, phone"))
    return out


def lib_time_bar():
    """700 frames: the fill shortens linearly from 'anfang' (1) to 'ende' (700), turquoise, then
    yellow, then red; a spark rides on its end."""
    last = 700
    left, right = -149, 171    # cap centres at full length
    out = []
    for colour in TIME_COLOURS:
        out.append(symbol("Zeit_%s_Mitte" % colour.capitalize(), 1, [shape("quiz/zeit_%s_mitte.svg" % colour, oy=-9)]))
        for end in ("links", "rechts"):
            out.append(symbol("Zeit_%s_%s" % (colour.capitalize(), end.capitalize()), 1,
                              [shape("quiz/zeit_%s_%s.svg" % (colour, end), ox=-9, oy=-9)]))
    out.append(symbol("Zeit_Spur", 1, [centred("quiz/zeit_spur.svg", 380, 42, 190, 20)]))
    out.append(symbol("Zeit_Funke", 40, [clip("Zeit_Funke_Bild", keys=[
        dict(frame=1, tween=True), dict(frame=40, rotation=90)])], "spark, turning; loops"))
    out.append(symbol("Zeit_Funke_Bild", 1, [centred("quiz/zeit_funke.svg", 40, 40, 20, 20)]))

    def at(f):  # share of the time left on frame f
        return 1 - (f - 1) / (last - 1)

    # fade frames of the upper colours
    fades = {"gruen": (330, 370), "gelb": (480, 520), "rot": None}
    children = [clip("Zeit_Spur", name="zeit_weiss")]
    for colour in ("rot", "gelb", "gruen"):
        c = colour.capitalize()
        fade = fades[colour]
        stops = sorted({1, last} | (set(fade) if fade else set()))

        def alpha(f):
            if not fade or f <= fade[0]:
                return 1
            return 0 if f >= fade[1] else 1

        def keys(prop):
            ks = []
            for i, f in enumerate(stops):
                k = dict(frame=f)
                if prop == "scaleX":
                    k["scaleX"] = round(at(f), 5)
                elif prop == "x":
                    k["x"] = round(left + (right - left) * at(f), 3)
                if fade:
                    k["alpha"] = alpha(f)
                if i < len(stops) - 1:
                    k["tween"] = True
                ks.append(k)
            return ks
        children.append(clip("Zeit_%s_Links" % c, x=left, keys=keys(None) if fade else None))
        children.append(clip("Zeit_%s_Mitte" % c, x=left, keys=keys("scaleX")))
        children.append(clip("Zeit_%s_Rechts" % c, keys=keys("x")))
    children.append(clip("Zeit_Funke", name="halloween_mc", x=right, keys=[
        dict(frame=1, tween=True), dict(frame=680, x=round(left + (right - left) * at(680), 3), tween=True),
        dict(frame=700, x=left, alpha=0)]))
    children.append(centred("quiz/zeit_uhr.svg", 50, 50, 25, 24, x=-186))
    out.append(symbol("vimo_fla.Zeitstrahl_Clip_70", last, children,
                      "time bar: full on 'anfang', run out on 'ende'; origin at its centre",
                      labels=[("anfang", 1), ("ende", last)]))
    return out


def lib_card():
    out = []
    out.append(symbol("Antworten_Container", 1, [shape("quiz/karte.svg", x=-330, y=-312)],
                      "card drawing: face x -310..310, y -300..232"))
    out.append(symbol("vimo_fla.Pfeil_WertungNein_7", 1, [shape("quiz/pfeil_links.svg", ox=-124, oy=-50)],
                      "arrow to the left, origin at its base"))
    out.append(symbol("vimo_fla.Pfeil_WertungJa_6", 1, [shape("quiz/pfeil_rechts.svg", ox=-6, oy=-50)],
                      "arrow to the right, origin at its base"))
    for side, arrow_sym, tag_x in (("Links", "vimo_fla.Pfeil_WertungNein_7", 20), ("Rechts", "vimo_fla.Pfeil_WertungJa_6", -20)):
        kids = [clip(arrow_sym, x=0),
                centred("quiz/pfeil_schild.svg", 170, 46, 85, 21, frames="1-6", x=tag_x, y=-68)]
        for i, lang in enumerate(LANGS, 1):
            kids.append(text(MARKER[lang], frames=str(i), x=tag_x - 80, y=-82, w=160, h=28, size=20, color=NAVY))
        out.append(symbol("Antworten_Marker_" + side, 6, kids,
                          "answer marker (the side of the right gesture), frames 1-6 by language"))
    # statement field: scaled 0.5 so that the code's sizes 95-160 fit the card; top 170 above the origin
    fields = [
        text("", name="antwort_txt", frames="1", x=-290, y=-170, w=1160, h=440, size=130, color=YELLOW,
             font="DejaVu Serif", bold=False, multiline=True, wrap=True, scale=0.5),
        text("", name="antwort_txt", frames="2", x=-290, y=-170, w=1160, h=440, size=130, color=YELLOW,
             multiline=True, wrap=True, scale=0.5),
        text("", name="antwort_txt", frames="3", x=-290, y=-170, w=1160, h=440, size=130, color=YELLOW,
             multiline=True, wrap=True, scale=0.5),
    ]
    out.append(symbol("vimo_fla.Antworten_TextMC_4", 3, fields,
                      "statement: 1 font variant 1 (serif; also calculations), 2 variant 2 (sans), 3 Russian and Turkish"))
    out.append(symbol("Antworten", 1, [
        clip("Antworten_Container", name="container"),
        clip("Antworten_Marker_Links", name="falsch_mc", x=-250, y=-115, alpha=0),
        clip("Antworten_Marker_Rechts", name="richtig_mc", x=250, y=-115, alpha=0),
        clip("vimo_fla.Antworten_TextMC_4", name="text_mc", y=140),
    ], "answer card: origin on its centre line; the code adds the picture on top"))
    return out


def lib_start():
    out = []
    out.append(symbol("vimo_fla.Startmeldung_RotOben_79", 1, [centred("quiz/start_band.svg", 540, 96, 270, 44)],
                      "red ribbon on top of the start message"))
    for lang in LANGS:
        head, how, yes_right, yes_left, go, yes, no = START[lang]
        kids = [text(head, frames="1-2", x=-230, y=-683, w=460, h=42, size=30)]
        kids.append(text(how, frames="1-2", x=-255, y=-610, w=510, h=62, size=21, color=NAVY, multiline=True, wrap=True))
        kids.append(text(yes_right, frames="1", x=-270, y=-404, w=540, h=36, size=24, color=PINK))
        kids.append(text(yes_left, frames="2", x=-270, y=-404, w=540, h=36, size=24, color=PINK))
        kids.append(text(go, frames="1-2", x=-255, y=-297, w=510, h=32, size=20, color=NAVY, multiline=True, wrap=True))
        # labels over the faces: the tick is yes (right on frame 1, left on frame 2)
        for fr, yes_x in (("1", 1), ("2", -1)):
            kids.append(text(yes, frames=fr, x=yes_x * T["faces_dx"] - 100, y=-150, w=200, h=44, size=34))
            kids.append(text(no, frames=fr, x=-yes_x * T["faces_dx"] - 100, y=-150, w=200, h=44, size=34))
        out.append(symbol("Startmeldung_Text_" + lang, 2, kids, "start message words (%s): 1 normal, 2 mirrored" % lang))
    dim = inline(transparent_rect(1600, 2500).replace('fill-opacity="0"', 'fill-opacity="0.62"').replace("#000000", "#140830"),
                 frames="1-6", x=-800, y=-1800)
    kids = [dim,
            centred("quiz/start_karte.svg", 580, 428, 290, 214, frames="1-6", y=-455),
            clip("vimo_fla.Startmeldung_RotOben_79", name="rot_mc", frames="1-6", y=-664),
            centred("quiz/start_hand.svg", 260, 140, 130, 70, frames="1-6", y=-476),
            clip("vimo_fla.But_X_69", name="x_mc", frames="1-6"),
            clip("vimo_fla.But_check_68", name="check_mc", frames="1-6")]
    for i, lang in enumerate(LANGS, 1):
        kids.append(clip("Startmeldung_Text_" + lang, name="text_mc", frames=str(i)))
    out.append(symbol("vimo_fla.Meldung_Start_78", 6, kids,
                      "start message, frames 1-6 by language; origin on the faces' row, centre line; a press anywhere starts"))
    return out


def restart_overlay(layout_name, sym, cx, cy, s, bleed, press_top):
    """Restart overlay: the tablet design around (384, 470), placed at (cx, cy) scaled s.
    Its press area is the whole screen but the top bar (canvas y 0 to press_top): the pause
    button there keeps its own press, which does nothing once the game is over."""
    def P_(x, y):
        return cx + (x - 384) * s, cy + (y - 470) * s
    left, top, width, height = bleed
    kids = [inline(transparent_rect(width, -top), x=left, y=top),
            inline(transparent_rect(width, top + height - press_top), x=left, y=press_top)]
    x, y = P_(384, 470)
    kids.append(centred("quiz/ende_karte.svg", 680, 550, 340, 271, x=x, y=y, scale=s))
    # header: a badge and a heading, and the restart hint under the buttons. Frame 1 serves an
    # English wrong answer and every Swedish and French game over, so its badge and words hold
    # for a wrong answer and a time-out alike.
    for fr in range(1, 9):
        badge = "quiz/ende_hinweis.svg" if fr == 1 else "quiz/ende_zeit.svg" if fr % 2 == 0 else "quiz/ende_falsch.svg"
        bx, by = P_(118, 248)
        kids.append(centred(badge, 84, 84, 42, 40, frames=str(fr), x=bx, y=by, scale=s))
        head, hint = RESTART_HEADINGS[fr]
        tx, ty = P_(164, 226)
        kids.append(text(head, frames=str(fr), x=tx, y=ty, w=480, h=46, size=34, scale=s))
        hx, hy = P_(224, 696)
        kids.append(text(hint, frames=str(fr), x=hx, y=hy, w=320, h=26, size=17, color=NAVY, scale=s))
    tx, ty = P_(94, 304)
    kids.append(text(RESTART_TEXT, name="frage_txt", x=tx, y=ty, w=580, h=292, size=23, color=NAVY, bold=False,
                     multiline=True, wrap=True, leading=2, scale=s))
    x, y = P_(384, 644)
    kids.append(centred("quiz/btn_restart.svg", 110, 110, 55, 52, x=x, y=y, scale=0.82 * s))
    x, y = P_(150, 660)
    kids.append(clip("Spiel_BtnZurueck", name="back_btn", x=x, y=y, scale=0.82 * s))
    x, y = P_(618, 660)
    kids.append(centred("share/btn_camera.svg", 110, 110, 55, 52, x=x, y=y, scale=0.82 * s))
    # the photo button is the transition overlay's symbol, invisible over the camera face:
    # hit tests ignore alpha, so it takes the press (1000 x 1700 art at (-116, -338))
    sx, sy = 96 * s / 1000, 96 * s / 1700
    kids.append(clip("Blende", name="foto_btn", x=round(x - 48 * s + 116 * sx, 3), y=round(y - 48 * s + 338 * sy, 3),
                     scaleX=round(sx, 5), scaleY=round(sy, 5), alpha=0))
    return symbol(sym, 8, kids, "restart overlay, %s: 1/2 English, 3/4 German, 5/6 Russian, 7/8 Turkish "
                  "(wrong, time-out); frame 1 is also what Swedish and French players see" % layout_name)


def bar_bottom(L):
    """Canvas y under the top bar (question, pause and back buttons, score, time bar, best)."""
    return round(L["hud_y"] + 28 * L["pill_scale"])


def lib_screen():
    out = []
    out.append(symbol("Spiel_Monster_iPad", 1, [clip("vimo_fla.Pic_Monster_17", name="moma_mc", scale=T["monster_scale"])],
                      "monster holder, tablet: turns (scaleX) and squashes (scaleY) around the feet"))
    out.append(symbol("Spiel_Monster_iPhone", 1, [clip("vimo_fla.Pic_Monster_17", name="moma_mc", scale=P["monster_scale"])],
                      "monster holder, phone"))
    out.append(symbol("vimo_fla.Blinker_iPad_67", 1, [shape("quiz/blinker_tablet.svg", x=-116, y=-338)], "new-theme flash, tablet"))
    out.append(symbol("vimo_fla.Blinker_iPhone_91", 1, [shape("quiz/blinker_phone.svg", x=-110, y=-270)], "new-theme flash, phone"))
    # the tablet's card sits just below the score row, so the top bar stays free to press
    out.append(restart_overlay("tablet", "vimo_fla.Meldung_Ende_75", 384, 484, 1.0, (-116, -338, 1000, 1700), bar_bottom(T)))
    out.append(restart_overlay("phone", "vimo_fla.Meldung_EndeiPhone_94", 270, 432, 0.78, (-110, -270, 800, 1500), bar_bottom(P)))
    shadow = ('<svg xmlns="http://www.w3.org/2000/svg" width="240" height="44" viewBox="0 0 240 44">'
              '<ellipse cx="120" cy="22" rx="112" ry="18" fill="#2B1A4A" fill-opacity="0.3"/></svg>')

    def layout(L, frames, bg, blink, question_clip, monster, restart_symbol):
        m = L["mitte"]
        k = []
        k.append(shape(bg[0], frames=frames, x=bg[1], y=bg[2]))
        k.append(clip(blink, name="blinker_mc", frames=frames))
        k.append(inline(shadow, frames=frames, x=m, y=L["monster_y"], ox=-120, oy=-22, scale=L["monster_scale"] * 1.25))
        k.append(clip(monster, name="monster_mc", frames=frames, x=m, y=L["monster_y"]))
        k.append(clip("vimo_fla.But_X_69", name="but_x_mc", frames=frames, x=m, y=L["faces_y"], scale=L["faces_scale"]))
        k.append(clip("vimo_fla.But_check_68", name="but_check_mc", frames=frames, x=m, y=L["faces_y"], scale=L["faces_scale"]))
        k.append(clip("vimo_fla.Zeitstrahl_Clip_70", name="zeitanzeige", frames=frames, x=m, y=L["hud_y"], scale=L["bar_scale"]))
        k.append(clip(question_clip, name="fragen_mc", frames=frames, x=m, y=L["question_y"]))
        ps = L["pill_scale"]
        bx, by = L["best_x"], L["hud_y"]
        k.append(centred("quiz/pill_best.svg", 172, 52, 86, 24, frames=frames, x=bx, y=by, scale=ps))
        k.append(clip("vimo_fla.Text_BestIngame_74", name="best_mc", frames=frames, x=bx - 9 * ps, y=by, scale=ps))
        k.append(text("0", name="best_txt", frames=frames, x=bx + 19 * ps, y=by - 15 * ps, w=62, h=30, size=22, color=NAVY,
                      scale=ps))
        k.append(clip("vimo_fla.Btn_Pause_77", name="pause_btn", frames=frames, x=L["pause"][0], y=L["pause"][1],
                      scale=L["btn_scale"]))
        ds = L["faces_dx"] * L["faces_scale"]
        press = L["press"] / 100
        k.append(clip("Spiel_Tippfeld", name="falsch_btn", frames=frames, x=m - ds, y=L["faces_y"], scale=press))
        k.append(clip("Spiel_Tippfeld", name="wahr_btn", frames=frames, x=m + ds, y=L["faces_y"], scale=press))
        k.append(clip(restart_symbol, name="neustart_btn", frames=frames))
        k.append(clip("vimo_fla.Meldung_Start_78", name="startmeldung_mc", frames=frames, x=m, y=L["start_y"],
                      scale=L["start_scale"]))
        # the back button works from arrival on, so the start message does not cover it
        k.append(clip("Spiel_BtnZurueck", name="back_btn", frames=frames, x=L["back"][0], y=L["back"][1], scale=L["btn_scale"]))
        return k
    kids = ["    <!-- tablet layout -->"]
    kids += layout(T, "1-2", ("quiz/bg_tablet.svg", -116, -338), "vimo_fla.Blinker_iPad_67", "vimo_fla._Fragen_Clip_72",
                   "Spiel_Monster_iPad", "vimo_fla.Meldung_Ende_75")
    kids += ["    <!-- phone layout -->"]
    kids += layout(P, "3", ("quiz/bg_phone.svg", -110, -270), "vimo_fla.Blinker_iPhone_91", "vimo_fla._Fragen_ClipiPhone_92",
                   "Spiel_Monster_iPhone", "vimo_fla.Meldung_EndeiPhone_94")
    out.append(symbol("Spiel", 3, kids, "quiz screen: frame 1 (and 2) tablet 768x1024, frame 3 phone 540x960",
                      labels=[("ipad", 1), ("iphone", 3)]))
    # Over the photo's top rim, where taller screens show the band above the canvas: a camera
    # (this is the photo) and a close button (a press anywhere on the panel closes it).
    head = []
    for frames, art, rim, size, x_close in (("1-2", "quiz/foto_tablet.svg", FOTO_RIM["tablet"], 26, 738),
                                            ("3", "quiz/foto_phone.svg", FOTO_RIM["phone"], 54, 496)):
        scale = round(size / 96.0, 4)
        y = -rim - 4 - size / 2
        head.append(centred("share/btn_camera.svg", 110, 110, 55, 52, frames=frames, x=T["mitte"] if frames != "3" else P["mitte"],
                            y=y, scale=scale))
        head.append(centred("quiz/foto_schliessen.svg", 110, 110, 55, 52, frames=frames, x=x_close, y=y, scale=scale))
    out.append(symbol("FotoContainer", 3, [
        shape("quiz/foto_tablet.svg", frames="1-2", x=-116, y=-338),
        shape("quiz/foto_phone.svg", frames="3", x=-110, y=-270),
    ] + head, "photo panel under the game-over snapshot: frame 1 tablet, frame 3 phone; opaque, so the whole panel takes the press"))
    return out


def write_library():
    parts = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The quiz screen, its clips, the answer card and the photo panel (art: assets/art/quiz).",
             "     Generated by tools/art/make_quiz.py: edit that, then run it. -->",
             "<library>"]
    for group in (lib_buttons(), lib_hud(), lib_time_bar(), lib_card(), lib_start(), lib_screen()):
        parts.extend(group)
        parts.append("")
    parts.append("</library>")
    write(LIBRARY, "\n".join(parts) + "\n")


if __name__ == "__main__":
    write_art()
    write_library()
