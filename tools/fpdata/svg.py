"""Small helpers for writing the project's SVG pictures."""

from xml.sax.saxutils import escape

SIZE = 128
FONT = "DejaVu Sans, Roboto, Arial, Helvetica, sans-serif"

# Star colours of the app (0 and 1 share the grey).
RARITY = {0: "#959EB1", 1: "#959EB1", 2: "#31C59E", 3: "#4C66FF", 4: "#9568E2", 5: "#ED7F37"}

ELEMENT = {
    "Anemo": "#3FCFAE", "Cryo": "#7FCFEF", "Electro": "#B07BF0", "Dendro": "#8CC63C",
    "Geo": "#EEB23A", "Hydro": "#3A98EE", "Pyro": "#F0623A",
}


def hex_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c, other, t):
    a, b = hex_rgb(c), hex_rgb(other)
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def lighter(c, t=0.3):
    return mix(c, "#FFFFFF", t)


def darker(c, t=0.3):
    return mix(c, "#000000", t)


def doc(body, defs="", size=SIZE, extra=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"%s>\n'
            '%s%s\n</svg>\n') % (size, size, size, size, extra,
                                 ("<defs>%s</defs>\n" % defs) if defs else "", body)


def linear(gid, top, bottom):
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            % (gid, top, bottom))


def radial(gid, inner, outer, cx=0.38, cy=0.32):
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="0.75">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
            % (gid, cx, cy, inner, outer))


def tile(fill_id, border=None, rx=22):
    """The rounded card every record picture sits on."""
    out = '<rect x="4" y="4" width="120" height="120" rx="%d" fill="url(#%s)"/>' % (rx, fill_id)
    out += ('<rect x="6" y="6" width="116" height="116" rx="%d" fill="none" stroke="#FFFFFF" '
            'stroke-opacity="0.28" stroke-width="2"/>' % (rx - 2))
    if border:
        out += ('<rect x="5.5" y="5.5" width="117" height="117" rx="%d" fill="none" stroke="%s" '
                'stroke-width="5"/>' % (rx - 1, border))
    return out


def text(s, x, y, size, fill="#FFFFFF", stroke="#1B1F2A", stroke_width=None, weight=700, anchor="middle",
         letter_spacing=None):
    sw = stroke_width if stroke_width is not None else max(2.0, size / 7.0)
    ls = ' letter-spacing="%s"' % letter_spacing if letter_spacing is not None else ""
    return ('<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%d" text-anchor="%s" '
            'fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" paint-order="stroke"%s>%s</text>'
            % (x, y, FONT, size, weight, anchor, fill, stroke, sw, ls, escape(s)))


def pips(n, y=113, total=None, fill="#FFFFFF"):
    """Tier dots along the bottom of a picture."""
    total = total or n
    gap = 15
    x0 = 64 - gap * (total - 1) / 2
    out = ""
    for i in range(total):
        on = i < n
        out += ('<circle cx="%.1f" cy="%d" r="5.4" fill="%s" fill-opacity="%s" stroke="#1B1F2A" '
                'stroke-width="1.8"/>' % (x0 + i * gap, y, fill, "1" if on else "0.22"))
    return out


def pill(label, x, y, size=17, fill="#1B1F2A", fg="#FFFFFF"):
    w = max(26, 0.66 * size * len(label) + 12)
    return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" fill-opacity="0.78"/>'
            % (x - w / 2, y - size * 0.78, w, size * 1.08, size * 0.54, fill)
            + text(label, x, y, size, fill=fg, stroke="none", stroke_width=0))


def monogram(name, length=2, skip=("the", "of", "for", "to", "and", "a", "from", "on")):
    """Initials of a display name: words' first letters, or the first letters of a single word."""
    words = [w for w in name.replace("-", " ").replace("'", "").replace(",", " ").replace(":", " ").split()]
    sig = [w for w in words if w.lower() not in skip] or words
    if len(sig) == 1:
        w = sig[0]
        return (w[0].upper() + w[1:length].lower()) if length > 1 else w[0].upper()
    return "".join(w[0].upper() for w in sig[:length])


# ---- glyphs, drawn in a 100 x 100 box -------------------------------------

def _g(inner, cx, cy, size):
    s = size / 100.0
    return '<g transform="translate(%.2f %.2f) scale(%.4f)">%s</g>' % (cx - 50 * s, cy - 50 * s, s, inner)


def element_glyph(element, cx, cy, size, fill="#FFFFFF", outline="#1B1F2A"):
    o = ' stroke="%s" stroke-width="7" stroke-linejoin="round" paint-order="stroke"' % outline if outline else ""
    if element == "Pyro":
        inner = ('<path d="M50 6 C60 28 82 38 80 64 C78 84 64 95 50 95 C36 95 21 84 20 64 C19 47 30 38 34 24 '
                 'C41 38 45 43 49 45 C52 33 52 20 50 6 Z" fill="%s"%s/>'
                 '<path d="M50 56 C56 66 64 70 62 80 C60 88 54 90 50 90 C44 90 38 86 38 78 C38 70 46 66 50 56 Z" '
                 'fill="%s" fill-opacity="0.45"/>' % (fill, o, outline or "#000"))
    elif element == "Hydro":
        inner = ('<path d="M50 6 C62 30 81 48 81 66 A31 31 0 0 1 19 66 C19 48 38 30 50 6 Z" fill="%s"%s/>'
                 '<path d="M34 64 A17 17 0 0 0 46 82" fill="none" stroke="%s" stroke-opacity="0.45" '
                 'stroke-width="6" stroke-linecap="round"/>' % (fill, o, outline or "#000"))
    elif element == "Electro":
        inner = '<polygon points="60,4 20,56 45,56 36,96 80,38 55,38 66,4" fill="%s"%s/>' % (fill, o)
    elif element == "Cryo":
        arms = ""
        for ang in (0, 60, 120):
            arms += ('<g transform="rotate(%d 50 50)"><path d="M50 8 V92 M38 18 L50 30 L62 18 M38 82 L50 70 L62 82" '
                     'fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/></g>'
                     % (ang, fill))
        under = arms.replace('stroke="%s" stroke-width="8"' % fill, 'stroke="%s" stroke-width="15"' % outline) \
            if outline else ""
        inner = under + arms
    elif element == "Anemo":
        path = ("M10 36 H60 A13 13 0 1 0 47 23 M10 54 H74 A13 13 0 1 1 61 67 M22 72 H48 "
                "M62 36 H86")
        under = ('<path d="%s" fill="none" stroke="%s" stroke-width="17" stroke-linecap="round"/>'
                 % (path, outline)) if outline else ""
        inner = under + ('<path d="%s" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
                         % (path, fill))
    elif element == "Geo":
        inner = ('<polygon points="50,6 88,28 88,72 50,94 12,72 12,28" fill="%s"%s/>'
                 '<polygon points="50,50 88,28 88,72 50,94" fill="%s" fill-opacity="0.28"/>'
                 '<polygon points="50,50 12,28 50,6 88,28" fill="#FFFFFF" fill-opacity="0.35"/>'
                 '<path d="M50 50 L12 28 M50 50 L88 28 M50 50 V94" stroke="%s" stroke-opacity="0.5" '
                 'stroke-width="3"/>' % (fill, o, outline or "#000", outline or "#000"))
    elif element == "Dendro":
        inner = ('<path d="M16 86 C14 44 44 14 88 12 C88 56 60 86 16 86 Z" fill="%s"%s/>'
                 '<path d="M16 86 L70 32 M40 62 L38 44 M52 50 L68 50" stroke="%s" stroke-opacity="0.5" '
                 'stroke-width="5" stroke-linecap="round"/>' % (fill, o, outline or "#000"))
    else:
        raise ValueError(element)
    return _g(inner, cx, cy, size)


def star_path(cx, cy, r_out, r_in, points=5):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)
