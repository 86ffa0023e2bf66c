"""The project's own pictures: one per catalogue record, the EXP items and the interface pictures."""

import colorsys
import re
import zlib
from collections import Counter

from .catalogue import ELEMENTS, FactError, version_key
from .svg import (ELEMENT, RARITY, darker, doc, element_glyph, hex_rgb, lighter, linear, pill, pips, radial,
                  star_path, text, tile)

INK = "#1B1F2A"
DIAMOND = "#E4ECF8"
NEUTRAL = "#8A93A6"
FOLDERS = ("materials", "characters", "weapons", "monsters", "exp", "ui")

# Hand-picked looks; families, bosses and regions not listed get a derived colour and label.
BOOK_SERIES = {
    "Freedom": ("#45C38A", "Fr"), "Resistance": ("#E0524D", "Re"), "Ballad": ("#9B6BE0", "Ba"),
    "Prosperity": ("#3FA6E8", "Pr"), "Diligence": ("#F08A3C", "Di"), "Gold": ("#E5BF2F", "Go"),
}
WEAPON_SERIES = {
    "Decarabian": ("#5C9FE0", "De"), "BorealWolf": ("#9FB2C8", "Wo"), "DandelionGladiator": ("#E0B440", "Gl"),
    "Guyun": ("#C7834A", "Gu"), "MistVeiledElixir": ("#3FC2A6", "El"), "Aerosiderite": ("#B26CD0", "Ae"),
}
COMMON = {
    "Arrowhead": ("#E0873A", "Ar"), "FatuiInsignia": ("#5F86C0", "Fi"), "HilichurlMask": ("#9C6B3C", "Ma"),
    "Nectar": ("#E06FA8", "Ne"), "Scroll": ("#CDB46A", "Sc"), "Slime": ("#3FC49A", "Sl"),
    "TreasureHoarderInsignia": ("#9B6FD0", "TH"),
}
ELITE = {
    "BoneShard": ("#D8CBA6", "Bo"), "ChaosDevice": ("#35AFC6", "Ch"), "Horn": ("#8C6A5C", "Ho"),
    "LeyLine": ("#8A5CC8", "Le"), "MistGrass": ("#6F8CE8", "Mi"), "SacrificialKnife": ("#D04060", "Kn"),
}
WEEKLY = {"Stormterror": "#35BFAE", "LupusBoreasDominatorOfWolves": "#7E95BA", "Childe": "#2F6FD0",
          "Azhdaha": "#C48A2A"}
REGION = {"Mondstadt": "#5CC98A", "Liyue": "#E2B443", "Inazuma": "#A070D8", "Sumeru": "#A3BE2C",
          "Fontaine": "#4A8FE0", "Natlan": "#E8643A", "Nod-Krai": "#B4BED2"}
BOSS_ELEMENT = {
    "GeoHypostasis": "Geo", "Oceanid": "Hydro", "CryoHypostasis": "Cryo", "PyroRegisvine": "Pyro",
    "CryoRegisvine": "Cryo", "AnemoHypostasis": "Anemo", "PrimoGeovishap": "Geo", "ElectroHypostasis": "Electro",
}
FAMILY_LOOKS = {"talentBook": BOOK_SERIES, "weaponMaterial": WEAPON_SERIES, "common": COMMON, "elite": ELITE}


# ---- derived looks -----------------------------------------------------------

def derived_colour(name):
    """A stable colour for a name: hue, lightness and saturation from its CRC-32."""
    h = zlib.crc32(name.encode("utf-8"))
    hue = (h % 360) / 360.0
    light = (0.48, 0.56, 0.64)[(h >> 9) % 3]
    sat = (0.52, 0.66)[(h >> 11) % 2]
    r, g, b = colorsys.hls_to_rgb(hue, light, sat)
    return "#%02X%02X%02X" % (round(r * 255), round(g * 255), round(b * 255))


def colour_distance(a, b):
    (r1, g1, b1), (r2, g2, b2) = hex_rgb(a), hex_rgb(b)
    return ((r1 - r2) ** 2 + (g1 - g2) ** 2 + (b1 - b2) ** 2) ** 0.5


def spread_colour(name, used, distance=72):
    """derived_colour of the name, re-salted until it stands apart from the colours in `used`
    (the bar drops when the palette gets crowded); the result is added to `used`."""
    for attempt in range(200):
        c = derived_colour(name if attempt == 0 else "%s#%d" % (name, attempt))
        bar = distance - 8 * (attempt // 25)
        if all(colour_distance(c, u) >= bar for u in used):
            break
    used.append(c)
    return c


def camel_words(name):
    return re.findall(r"[A-Z][a-z]*|[a-z]+|[0-9]+", name)


def name_words(name, skip=("the", "of", "for", "to", "and", "a", "an", "from", "on")):
    """Significant words of a display name; a parenthesised part (a traveler's element) is left out."""
    name = re.sub(r"\([^)]*\)", " ", name)
    words = re.findall(r"[A-Za-z0-9]+", name.replace("'", ""))
    return [w for w in words if w.lower() not in skip] or words


def label_candidates(words, length):
    """Labels of up to `length` letters for a name, most telling first; always yields enough."""
    words = [w for w in words if w] or ["X"]
    if len(words) >= 2:
        yield "".join(w[0].upper() for w in words[:length])
    else:
        w = words[0]
        yield w[0].upper() + w[1:length].lower()
    initials = "".join(w[0].upper() for w in words[:length])
    if len(words) >= 2 and len(initials) < length:
        # short initials: complete them from the last word ("Ruin Guard" -> "RGu")
        for ch in words[-1][1:]:
            yield initials + ch.lower()
    # the first letter with later word initials, then with any later letters (capitals where a word starts)
    first = words[0][0].upper()
    letters = [ch.upper() if j == 0 else ch.lower()
               for i, w in enumerate(words) for j, ch in enumerate(w) if (i, j) != (0, 0)]
    starts = [w[0].upper() for w in words[1:]]

    def combos(pool, start, need):
        if need == 0:
            yield ""
            return
        for i in range(start, len(pool)):
            for tail in combos(pool, i + 1, need - 1):
                yield pool[i] + tail

    if len(starts) >= length - 1:
        for tail in combos(starts, 0, length - 1):
            yield first + tail
    # then word initials ahead of inner letters ("Assault Specialist Mek" -> "ASp" before "Ass")
    tails = list(combos(letters[:14], 0, length - 1)) if len(letters) >= length - 1 else []
    for tail in sorted(tails, key=lambda t: [not ch.isupper() for ch in t]):
        yield first + tail
    for n in range(2, 100):
        yield first + str(n)


def pick_label(words, length, taken):
    """The first candidate label not in `taken`; it is added there."""
    for cand in label_candidates(words, length):
        if cand not in taken:
            taken.add(cand)
            return cand
    raise FactError("no free label for %s" % " ".join(words))


def majority_element(elements, prefer=()):
    """Most frequent element; ties go to a preferred one, then to the first in element order."""
    counts = Counter(e for e in elements if e in ELEMENT)
    if not counts:
        return next((e for e in prefer if e in ELEMENT), None)
    top = max(counts.values())
    best = [e for e in ELEMENTS if counts.get(e) == top]
    return next((e for e in prefer if e in best), best[0])


def rarity_background(stars):
    c = RARITY.get(stars, RARITY[0])
    return linear("bg", lighter(c, 0.12), darker(c, 0.38))


def material_tile(stars):
    return tile("bg")


# ---- materials -------------------------------------------------------------

def gem(element_colour, tier, element=None):
    scale = [0.62, 0.74, 0.87, 1.0][tier - 1]
    c = element_colour
    body = ('<polygon points="38,30 90,30 108,54 64,106 20,54" fill="%s" stroke="%s" stroke-width="4" '
            'stroke-linejoin="round"/>' % (c, INK))
    body += '<polygon points="38,30 52,54 20,54" fill="#FFFFFF" fill-opacity="0.45"/>'
    body += '<polygon points="52,54 64,30 76,54" fill="#FFFFFF" fill-opacity="0.25"/>'
    body += '<polygon points="90,30 108,54 76,54" fill="%s" fill-opacity="0.25"/>' % INK
    body += '<polygon points="20,54 52,54 64,106" fill="#FFFFFF" fill-opacity="0.18"/>'
    body += '<polygon points="76,54 108,54 64,106" fill="%s" fill-opacity="0.30"/>' % INK
    body += ('<path d="M20 54 H108 M38 30 L52 54 L64 30 L76 54 L90 30 M52 54 L64 106 L76 54" fill="none" '
             'stroke="%s" stroke-opacity="0.55" stroke-width="2"/>' % INK)
    cx, cy = 64, 62
    out = '<g transform="translate(%.2f %.2f) scale(%.3f)">%s</g>' % (cx - 64 * scale, cy - 66 * scale, scale, body)
    if element:
        out += '<circle cx="27" cy="27" r="15" fill="%s" stroke="#FFFFFF" stroke-width="2.5"/>' % darker(c, 0.25)
        out += element_glyph(element, 27, 27, 20, outline=None)
    else:
        out += '<circle cx="27" cy="27" r="15" fill="#5A6478" stroke="#FFFFFF" stroke-width="2.5"/>'
        out += '<polygon points="%s" fill="#FFFFFF"/>' % star_path(27, 27, 10, 4.2, 4)
    return out + pips(tier, total=4)


def book(colour, label, tier):
    out = '<rect x="30" y="18" width="70" height="86" rx="7" fill="#F4EEDC" stroke="%s" stroke-width="4"/>' % INK
    out += '<rect x="24" y="14" width="70" height="86" rx="7" fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK)
    out += '<rect x="24" y="14" width="13" height="86" rx="5" fill="%s"/>' % darker(colour, 0.3)
    out += '<path d="M37 14 V100" stroke="%s" stroke-width="3"/>' % INK
    out += '<rect x="44" y="24" width="42" height="4" rx="2" fill="#FFFFFF" fill-opacity="0.55"/>'
    out += '<rect x="44" y="86" width="42" height="4" rx="2" fill="#FFFFFF" fill-opacity="0.55"/>'
    out += '<circle cx="65" cy="57" r="20" fill="%s" stroke="#FFFFFF" stroke-width="3"/>' % darker(colour, 0.35)
    out += text(label, 65, 65, 22, stroke="none", stroke_width=0)
    return out + pips(tier, total=3)


def plaque(colour, label, tier):
    out = ('<polygon points="64,12 104,34 104,80 64,104 24,80 24,34" fill="%s" stroke="%s" stroke-width="4" '
           'stroke-linejoin="round"/>' % (colour, INK))
    out += ('<polygon points="64,24 93,40 93,74 64,92 35,74 35,40" fill="%s" stroke="#FFFFFF" '
            'stroke-opacity="0.6" stroke-width="2.5"/>' % darker(colour, 0.3))
    out += '<polygon points="64,12 104,34 64,24 24,34" fill="#FFFFFF" fill-opacity="0.35"/>'
    out += text(label, 64, 66, 26, stroke="none", stroke_width=0)
    return out + pips(tier, total=4)


def medallion(colour, label, tier):
    out = '<circle cx="64" cy="58" r="42" fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK)
    out += ('<circle cx="64" cy="58" r="32" fill="%s" stroke="#FFFFFF" stroke-opacity="0.65" '
            'stroke-width="3" stroke-dasharray="5 4"/>' % darker(colour, 0.28))
    out += '<path d="M30 40 A40 40 0 0 1 84 20" fill="none" stroke="#FFFFFF" stroke-opacity="0.4" stroke-width="5" stroke-linecap="round"/>'
    out += text(label, 64, 67, 26, stroke="none", stroke_width=0)
    return out + pips(tier, total=3)


def rhombus(colour, label, tier):
    fg = "#FFFFFF" if sum(int(colour[i:i + 2], 16) for i in (1, 3, 5)) < 560 else INK
    out = ('<path d="M64 10 L110 58 L64 106 L18 58 Z" fill="%s" stroke="%s" stroke-width="4" '
           'stroke-linejoin="round"/>' % (colour, INK))
    out += ('<path d="M64 24 L96 58 L64 92 L32 58 Z" fill="%s" fill-opacity="0.35" stroke="#FFFFFF" '
            'stroke-opacity="0.6" stroke-width="2.5"/>' % darker(colour, 0.4))
    out += '<path d="M64 10 L110 58 L64 24 L18 58 Z" fill="#FFFFFF" fill-opacity="0.25"/>'
    out += text(label, 64, 67, 25, fill=fg, stroke="none", stroke_width=0)
    return out + pips(tier, total=3)


def orb(element, label):
    c = ELEMENT[element] if element else NEUTRAL
    defs = radial("orb", lighter(c, 0.55), darker(c, 0.25))
    out = '<ellipse cx="64" cy="60" rx="54" ry="17" fill="none" stroke="%s" stroke-width="9"/>' % INK
    out += '<ellipse cx="64" cy="60" rx="54" ry="17" fill="none" stroke="#F3D27A" stroke-width="4"/>'
    out += '<circle cx="64" cy="58" r="35" fill="url(#orb)" stroke="%s" stroke-width="4"/>' % INK
    if element:
        out += element_glyph(element, 64, 58, 40, outline=darker(c, 0.55))
    else:
        out += '<polygon points="%s" fill="#FFFFFF" stroke="%s" stroke-width="2"/>' % (star_path(64, 58, 17, 7), INK)
    out += ('<path d="M14 64 A54 17 0 0 0 114 64" fill="none" stroke="#F3D27A" stroke-width="4"/>')
    out += pill(label, 64, 112, 15)
    return defs, out


def crest(colour, label, farmable=True):
    out = ('<path d="M64 10 L104 24 V60 C104 84 86 100 64 112 C42 100 24 84 24 60 V24 Z" fill="%s" '
           'stroke="#F3D27A" stroke-width="6" stroke-linejoin="round"/>' % colour)
    out += ('<path d="M64 10 L104 24 V60 C104 84 86 100 64 112 C42 100 24 84 24 60 V24 Z" fill="none" '
            'stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % INK)
    out += '<path d="M64 18 L96 29 V58 C96 78 82 92 64 102 Z" fill="%s" fill-opacity="0.35"/>' % darker(colour, 0.4)
    if farmable:
        out += '<polygon points="%s" fill="#F3D27A" stroke="%s" stroke-width="1.5"/>' % (star_path(64, 32, 9, 4), INK)
    else:
        out += '<rect x="54" y="25" width="20" height="13" rx="3" fill="#F4EEDC" stroke="%s" stroke-width="2"/>' % INK
    out += text(label, 64, 76, 27)
    return out


def crown():
    out = ('<path d="M18 84 L24 36 L46 58 L64 24 L82 58 L104 36 L110 84 Z" fill="#F3C74A" stroke="%s" '
           'stroke-width="4" stroke-linejoin="round"/>' % INK)
    out += '<rect x="18" y="84" width="92" height="16" rx="4" fill="#D9A32E" stroke="%s" stroke-width="4"/>' % INK
    for x, col in ((40, "#E0524D"), (64, "#3FA6E8"), (88, "#45C38A")):
        out += '<circle cx="%d" cy="92" r="5" fill="%s" stroke="%s" stroke-width="1.5"/>' % (x, col, INK)
    for x, y in ((24, 36), (64, 24), (104, 36)):
        out += '<circle cx="%d" cy="%d" r="6" fill="#FFF2B8" stroke="%s" stroke-width="2.5"/>' % (x, y, INK)
    out += '<path d="M30 76 L34 50" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="4" stroke-linecap="round"/>'
    return out


def flower(colour, label):
    import math
    out = ""
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x, y = 64 + 27 * math.cos(a), 58 + 27 * math.sin(a)
        out += '<circle cx="%.1f" cy="%.1f" r="20" fill="%s" stroke="%s" stroke-width="3.5"/>' % (
            x, y, lighter(colour, 0.25), INK)
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x, y = 64 + 27 * math.cos(a), 58 + 27 * math.sin(a)
        out += '<circle cx="%.1f" cy="%.1f" r="16.5" fill="%s"/>' % (x, y, lighter(colour, 0.25))
    out += '<circle cx="64" cy="58" r="23" fill="%s" stroke="%s" stroke-width="3.5"/>' % (darker(colour, 0.35), INK)
    out += text(label, 64, 66, 22, stroke="none", stroke_width=0)
    return out


def material_svg(m, facts_material, looks):
    """looks: the family, boss, weekly-boss and region look tables of all_pictures."""
    fam = facts_material["family"]
    kind, _, group = fam.partition(":")
    tier = facts_material.get("tier") or 1
    defs = rarity_background(m["stars"])
    key = m["objectName"]
    if kind == "gem":
        if group == "BrilliantDiamond":
            body = gem(DIAMOND, tier)
        else:
            body = gem(ELEMENT[group], tier, group)
    elif kind in FAMILY_LOOKS:
        colour, label = looks["family"][fam]
        draw = {"talentBook": book, "weaponMaterial": plaque, "common": medallion, "elite": rhombus}[kind]
        body = draw(colour, label, tier)
    elif kind == "boss":
        d2, body = orb(looks["bossElement"][key], looks["label"][key])
        defs += d2
    elif kind == "weeklyBoss":
        body = crest(looks["weeklyColour"][key], looks["label"][key], farmable=bool(m["droppedByMonster"]))
    elif kind == "crown":
        body = crown()
    elif kind == "localSpecialty":
        body = flower(looks["region"][facts_material["region"]], looks["label"][key])
    else:
        raise ValueError(fam)
    backdrop = '<circle cx="64" cy="60" r="47" fill="%s" fill-opacity="0.30"/>' % INK
    return doc(tile("bg") + backdrop + body, defs)


# ---- characters ------------------------------------------------------------

CHARACTER_MONOGRAM = {
    "Beidou": "Bd", "Bennett": "Bn", "Diluc": "Dl", "Diona": "Dn", "Xiangling": "XL", "Xiao": "Xo",
    "Xingqiu": "XQ", "Xinyan": "XY", "Keqing": "Kq", "Kaeya": "Ka", "Klee": "Kl", "TravelerAnemo": "Tr",
    "TravelerGeo": "Tr", "Tartaglia": "Ta", "HuTao": "HT",
}


def character_svg(ch, label):
    el = ch["characterElement"]
    c = ELEMENT[el]
    defs = linear("bg", lighter(c, 0.1), darker(c, 0.45))
    ring = RARITY[int(ch["stars"])]
    out = tile("bg", border=ring)
    # bust silhouette
    out += '<circle cx="64" cy="44" r="21" fill="#FFFFFF" fill-opacity="0.22"/>'
    out += '<path d="M24 116 C24 84 42 70 64 70 C86 70 104 84 104 116 Z" fill="#FFFFFF" fill-opacity="0.22"/>'
    out += text(label, 64, 84, 46, stroke_width=7)
    out += '<circle cx="101" cy="27" r="16" fill="%s" stroke="#FFFFFF" stroke-width="2.5"/>' % darker(c, 0.4)
    out += element_glyph(el, 101, 27, 21, outline=None)
    # star rating as small stars along the top left
    n = int(ch["stars"])
    for i in range(n):
        out += '<polygon points="%s" fill="#FFE27A" stroke="%s" stroke-width="1.2"/>' % (
            star_path(17 + i * 10, 20, 5.5, 2.4), INK)
    return doc(out, defs)


# ---- weapons ---------------------------------------------------------------

def weapon_shape(category):
    """A light silhouette for each weapon category, drawn upright and then tilted."""
    light, edge = "#F2F5FA", INK
    if category == "Sword":
        s = ('<path d="M59 84 V26 L64 12 L69 26 V84 Z" fill="%s" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>'
             '<rect x="44" y="83" width="40" height="8" rx="3" fill="#F3C74A" stroke="%s" stroke-width="3"/>'
             '<rect x="60" y="91" width="8" height="18" rx="2" fill="#8B5A3C" stroke="%s" stroke-width="3"/>'
             '<circle cx="64" cy="113" r="5" fill="#F3C74A" stroke="%s" stroke-width="3"/>'
             '<path d="M64 20 V80" stroke="%s" stroke-opacity="0.3" stroke-width="2"/>') % (light, edge, edge, edge, edge, edge)
    elif category == "Claymore":
        s = ('<path d="M53 86 V24 L64 6 L75 24 V86 Z" fill="%s" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>'
             '<path d="M38 84 H90 L86 94 H42 Z" fill="#F3C74A" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
             '<rect x="59" y="94" width="10" height="18" rx="2" fill="#8B5A3C" stroke="%s" stroke-width="3"/>'
             '<circle cx="64" cy="116" r="6" fill="#F3C74A" stroke="%s" stroke-width="3"/>'
             '<path d="M64 16 V82" stroke="%s" stroke-opacity="0.3" stroke-width="3"/>') % (light, edge, edge, edge, edge, edge)
    elif category == "Bows":
        s = ('<path d="M46 12 C96 30 96 98 46 116" fill="none" stroke="%s" stroke-width="11" stroke-linecap="round"/>'
             '<path d="M46 12 C96 30 96 98 46 116" fill="none" stroke="%s" stroke-width="5.5" stroke-linecap="round"/>'
             '<path d="M46 12 V116" stroke="%s" stroke-width="2.5"/>'
             '<rect x="76" y="54" width="10" height="20" rx="3" fill="#8B5A3C" stroke="%s" stroke-width="3"/>'
             '<path d="M28 64 H84 M84 64 L76 58 M84 64 L76 70" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
             ) % (edge, light, light, edge, "#F3C74A")
        return s  # the bow stays upright
    elif category == "Polearms":
        s = ('<rect x="61" y="30" width="6" height="90" rx="3" fill="#8B5A3C" stroke="%s" stroke-width="3"/>'
             '<path d="M64 4 L74 22 L64 38 L54 22 Z" fill="%s" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>'
             '<rect x="54" y="38" width="20" height="6" rx="2" fill="#F3C74A" stroke="%s" stroke-width="2.5"/>'
             '<path d="M58 44 Q52 58 56 66 M70 44 Q76 58 72 66" fill="none" stroke="#E0524D" stroke-width="4" stroke-linecap="round"/>'
             ) % (edge, light, edge, edge)
    elif category == "Catalysts":
        s = ('<circle cx="64" cy="62" r="34" fill="none" stroke="%s" stroke-width="9"/>'
             '<circle cx="64" cy="62" r="34" fill="none" stroke="#F3C74A" stroke-width="4.5"/>'
             '<circle cx="64" cy="62" r="24" fill="%s" stroke="%s" stroke-width="3.5"/>'
             '<polygon points="%s" fill="#FFFFFF" fill-opacity="0.85" stroke="%s" stroke-width="1.5"/>'
             '<path d="M30 62 H20 M108 62 H98 M64 28 V18 M64 96 V106" stroke="#F3C74A" stroke-width="5" stroke-linecap="round"/>'
             ) % (edge, "#9FD4F5", edge, star_path(64, 62, 15, 6.5, 4), edge)
        return s
    else:
        raise ValueError(category)
    return '<g transform="rotate(45 64 64)">%s</g>' % s


ACCENTS = ["#F3C74A", "#E0524D", "#3FA6E8", "#45C38A", "#B07BF0", "#F08A3C", "#3FCFAE", "#E06FA8"]


def accent_for(key):
    h = 0
    for ch in key:
        h = (h * 31 + ord(ch)) & 0xFFFFFFFF
    return ACCENTS[h % len(ACCENTS)]


def weapon_svg(w, label):
    defs = rarity_background(w["stars"])
    shape = weapon_shape(w["category"]).replace("#F3C74A", accent_for(w["objectName"]))
    out = tile("bg")
    out += '<circle cx="68" cy="56" r="46" fill="%s" fill-opacity="0.22"/>' % INK
    out += '<g transform="translate(72 56) scale(0.86) translate(-64 -64)">%s</g>' % shape
    out += pill(label, 36, 114, 19)
    return doc(out, defs)


# ---- monsters --------------------------------------------------------------

GROUP_COLOUR = {"hilichurl": "#B08A5C", "fatui": "#5F7FA8", "hoarder": "#8E6BC0", "ruin": "#C9A15A",
                "vishap": "#C8904A", "boss": "#9AA4B8"}


def monster_element(name):
    for el in ELEMENT:
        if el in name:
            return el
    return None


def monster_kind_shape(key, name, kind, colour):
    """Head shape by enemy group."""
    dark = darker(colour, 0.45)
    eyes = ('<circle cx="52" cy="62" r="6" fill="#FFFFFF" stroke="%s" stroke-width="2"/>'
            '<circle cx="76" cy="62" r="6" fill="#FFFFFF" stroke="%s" stroke-width="2"/>'
            '<circle cx="53" cy="63" r="2.6" fill="%s"/><circle cx="77" cy="63" r="2.6" fill="%s"/>'
            % (INK, INK, INK, INK))
    if "Slime" in name:
        out = ('<path d="M22 92 C20 58 40 34 64 34 C88 34 108 58 106 92 C106 100 98 102 64 102 C30 102 22 100 22 92 Z" '
               'fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK))
        out += '<ellipse cx="48" cy="48" rx="10" ry="6" fill="#FFFFFF" fill-opacity="0.5"/>'
        return out + eyes.replace('cy="62"', 'cy="72"').replace('cy="63"', 'cy="73"')
    if "Whopperflower" in name:
        out = ""
        for i, (x, y) in enumerate(((64, 26), (98, 50), (88, 92), (40, 92), (30, 50))):
            out += '<circle cx="%d" cy="%d" r="18" fill="%s" stroke="%s" stroke-width="3.5"/>' % (x, y, colour, INK)
        out += '<circle cx="64" cy="64" r="26" fill="%s" stroke="%s" stroke-width="4"/>' % (dark, INK)
        out += '<path d="M50 70 Q64 82 78 70" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>'
        return out
    if "Abyss Mage" in name:
        out = ('<path d="M64 12 L102 104 H26 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
               % (colour, INK))
        out += '<ellipse cx="64" cy="72" rx="20" ry="16" fill="%s"/>' % INK
        out += '<circle cx="56" cy="72" r="4" fill="#FFE27A"/><circle cx="72" cy="72" r="4" fill="#FFE27A"/>'
        return out
    if name.startswith("Treasure Hoarders"):
        out = '<circle cx="64" cy="66" r="36" fill="#E8C8A0" stroke="%s" stroke-width="4"/>' % INK
        out += ('<path d="M28 58 C30 30 98 30 100 58 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
                % (colour, INK))
        out += '<rect x="30" y="74" width="68" height="16" rx="6" fill="%s" stroke="%s" stroke-width="3"/>' % (colour, INK)
        return out + eyes.replace('cy="62"', 'cy="64"').replace('cy="63"', 'cy="65"')
    if name.startswith("Fatui"):
        out = ('<path d="M30 100 V56 C30 30 98 30 98 56 V100 Z" fill="%s" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round"/>' % (colour, INK))
        out += '<rect x="38" y="54" width="52" height="16" rx="5" fill="%s"/>' % INK
        out += '<rect x="44" y="59" width="40" height="5" rx="2" fill="#8FD8F0"/>'
        out += '<path d="M64 24 V44" stroke="#F3C74A" stroke-width="5" stroke-linecap="round"/>'
        return out
    if name.startswith("Ruin"):
        out = '<rect x="22" y="28" width="84" height="76" rx="14" fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK)
        out += '<circle cx="64" cy="64" r="20" fill="%s" stroke="%s" stroke-width="3"/>' % (INK, INK)
        out += '<circle cx="64" cy="64" r="10" fill="#FF9A4A"/>'
        out += '<path d="M22 48 H40 M88 48 H106 M22 84 H40 M88 84 H106" stroke="%s" stroke-width="3"/>' % INK
        return out
    if "Geovishap" in name and kind != "boss":
        out = ('<path d="M20 80 L44 34 L64 46 L84 34 L108 80 L64 104 Z" fill="%s" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round"/>' % (colour, INK))
        out += '<path d="M44 34 L38 16 M84 34 L90 16" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % INK
        return out + eyes.replace('cy="62"', 'cy="70"').replace('cy="63"', 'cy="71"')
    if kind in ("boss", "weeklyBoss"):
        if "Hypostasis" in name:
            out = ('<polygon points="64,14 104,38 104,86 64,110 24,86 24,38" fill="%s" stroke="%s" stroke-width="4" '
                   'stroke-linejoin="round"/>' % (colour, INK))
            out += '<polygon points="64,34 86,48 86,76 64,90 42,76 42,48" fill="%s" fill-opacity="0.45"/>' % dark
            return out + '<circle cx="64" cy="62" r="9" fill="#FFFFFF" stroke="%s" stroke-width="3"/>' % INK
        if "Regisvine" in name:
            out = ""
            for x, y in ((64, 24), (98, 46), (92, 88), (36, 88), (30, 46)):
                out += ('<ellipse cx="%d" cy="%d" rx="16" ry="22" fill="%s" stroke="%s" stroke-width="3.5" '
                        'transform="rotate(%d %d %d)"/>' % (x, y, colour, INK, (x - 64) * 1.2, x, y))
            out += '<circle cx="64" cy="62" r="22" fill="#FFE27A" stroke="%s" stroke-width="4"/>' % INK
            return out + '<circle cx="64" cy="62" r="10" fill="%s"/>' % dark
        if key == "Oceanid":
            out = ('<path d="M64 12 C80 40 100 56 100 76 A36 30 0 0 1 28 76 C28 56 48 40 64 12 Z" fill="%s" '
                   'stroke="%s" stroke-width="4"/>' % (colour, INK))
            return out + eyes.replace('cy="62"', 'cy="80"').replace('cy="63"', 'cy="81"')
        # dragons, wolf, warrior: a horned crowned head
        out = ('<path d="M26 58 C26 34 102 34 102 58 L94 96 L64 110 L34 96 Z" fill="%s" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round"/>' % (colour, INK))
        out += ('<path d="M36 42 L22 14 L50 36 M92 42 L106 14 L78 36" fill="%s" stroke="%s" stroke-width="4" '
                'stroke-linejoin="round"/>' % (lighter(colour, 0.3), INK))
        if kind == "weeklyBoss":
            out += '<polygon points="%s" fill="#F3D27A" stroke="%s" stroke-width="2"/>' % (star_path(64, 32, 12, 5), INK)
        eyes2 = ('<path d="M42 66 L58 72 L42 76 Z M86 66 L70 72 L86 76 Z" fill="#FFE27A" stroke="%s" '
                 'stroke-width="2" stroke-linejoin="round"/>' % INK)
        return out + eyes2
    if "churl" not in name:
        # other enemy groups: a beast head with pointed ears, a brow band for elites
        out = ('<path d="M30 58 L24 16 L58 40 Z M98 58 L104 16 L70 40 Z" fill="%s" stroke="%s" stroke-width="4" '
               'stroke-linejoin="round"/>' % (dark, INK))
        out += '<ellipse cx="64" cy="66" rx="40" ry="36" fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK)
        out += ('<ellipse cx="64" cy="84" rx="20" ry="12" fill="%s" stroke="%s" stroke-width="3"/>'
                % (lighter(colour, 0.4), INK))
        out += ('<path d="M40 58 L57 63 L40 69 Z M88 58 L71 63 L88 69 Z" fill="#FFE27A" stroke="%s" '
                'stroke-width="2" stroke-linejoin="round"/>' % INK)
        out += '<circle cx="64" cy="79" r="4" fill="%s"/>' % INK
        if kind == "elite":
            out += ('<path d="M36 44 Q64 28 92 44" fill="none" stroke="#F3C74A" stroke-width="6" '
                    'stroke-linecap="round"/>')
        return out
    # hilichurl family: a round mask, horns for the big ones
    out = ""
    if kind == "elite":
        out += ('<path d="M34 48 L16 18 L48 38 M94 48 L112 18 L80 38" fill="%s" stroke="%s" stroke-width="4" '
                'stroke-linejoin="round"/>' % ("#F2E6C8", INK))
    out += '<circle cx="64" cy="66" r="38" fill="%s" stroke="%s" stroke-width="4"/>' % (colour, INK)
    out += '<ellipse cx="64" cy="66" rx="28" ry="30" fill="#F2E6C8" stroke="%s" stroke-width="3"/>' % INK
    out += '<path d="M48 58 L58 62 M80 58 L70 62" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % INK
    out += '<circle cx="52" cy="68" r="4" fill="%s"/><circle cx="76" cy="68" r="4" fill="%s"/>' % (INK, INK)
    out += '<path d="M52 84 H76" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % INK
    if "Samachurl" in name:
        out += '<path d="M40 34 L64 20 L88 34" fill="none" stroke="#F3C74A" stroke-width="5" stroke-linecap="round"/>'
    return out


def monster_svg(mon, kind, element, colour, label):
    """element: the element badge and tint (None for none); colour: the head colour."""
    name = mon["monsterName"]
    border = {"weeklyBoss": "#F3D27A", "boss": "#ED7F37", "elite": "#9568E2", "common": None}[kind]
    defs = linear("bg", "#3A4256", "#1C2130")
    out = tile("bg", border=border) + monster_kind_shape(mon["objectName"], name, kind, colour)
    out += pill(label, 64, 116, 14)
    if element and kind in ("common", "elite") and monster_element(name):
        out += '<circle cx="104" cy="24" r="13" fill="%s" stroke="#FFFFFF" stroke-width="2"/>' % darker(
            ELEMENT[element], 0.35)
        out += element_glyph(element, 104, 24, 17, outline=None)
    return doc(out, defs)


def monster_short_name(name, shared_tails=()):
    """The telling part of a monster name: after "Group: " or "Group - ", unless that part is
    shared by several monsters ("...: Frostnight Scion"), then before it."""
    head, sep, tail = name.rpartition(":")
    if sep and tail.strip() in shared_tails:
        return head
    return name.split(":")[-1].split(" - ")[-1].split(",")[0]


def group_colour(name):
    if "churl" in name:
        return GROUP_COLOUR["hilichurl"]
    for prefix, group in (("Fatui", "fatui"), ("Treasure", "hoarder"), ("Ruin", "ruin")):
        if name.startswith(prefix):
            return GROUP_COLOUR[group]
    if "Geovishap" in name:
        return GROUP_COLOUR["vishap"]
    return None


# ---- EXP items -------------------------------------------------------------

def exp_svg(item, kind):
    """Character EXP items are scrolls, weapon EXP items ore; both tinted by stars."""
    stars = item["stars"]
    tint = lighter(RARITY.get(stars, RARITY[0]), 0.25)
    defs = rarity_background(stars)
    out = tile("bg") + '<circle cx="64" cy="60" r="47" fill="%s" fill-opacity="0.30"/>' % INK
    if kind == "character":
        out += '<rect x="32" y="26" width="64" height="68" rx="3" fill="#F4EEDC" stroke="%s" stroke-width="4"/>' % INK
        out += ('<path d="M42 48 H86 M42 60 H86 M42 72 H74" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                % darker(tint, 0.35))
        for y in (16, 88):
            out += ('<rect x="22" y="%d" width="84" height="16" rx="8" fill="%s" stroke="%s" stroke-width="4"/>'
                    % (y, tint, INK))
        out += '<circle cx="86" cy="80" r="14" fill="%s" stroke="%s" stroke-width="3"/>' % (darker(tint, 0.3), INK)
        out += '<polygon points="%s" fill="#FFFFFF"/>' % star_path(86, 80, 9, 3.8)
    else:
        out += ('<polygon points="34,92 26,60 42,40 56,62 50,92" fill="%s" stroke="%s" stroke-width="4" '
                'stroke-linejoin="round"/>' % (darker(tint, 0.15), INK))
        out += ('<polygon points="78,92 76,56 94,42 104,66 96,92" fill="%s" stroke="%s" stroke-width="4" '
                'stroke-linejoin="round"/>' % (darker(tint, 0.15), INK))
        out += ('<polygon points="46,96 48,44 64,18 82,44 82,96" fill="%s" stroke="%s" stroke-width="4" '
                'stroke-linejoin="round"/>' % (tint, INK))
        out += '<polygon points="64,18 82,44 64,52 48,44" fill="#FFFFFF" fill-opacity="0.45"/>'
        out += '<path d="M64 52 V96" stroke="%s" stroke-opacity="0.4" stroke-width="3"/>' % INK
        out += ('<rect x="20" y="92" width="88" height="10" rx="5" fill="%s" stroke="%s" stroke-width="3"/>'
                % ("#8B6A4C", INK))
    out += pill("EXP", 40, 116, 14)
    for i in range(stars):
        out += '<polygon points="%s" fill="#FFE27A" stroke="%s" stroke-width="1.2"/>' % (
            star_path(17 + i * 10, 20, 5.5, 2.4), INK)
    return doc(out, defs)


# ---- every picture ---------------------------------------------------------

def sort_by_version(records, version_of, key="objectName"):
    return sorted(records, key=lambda r: (version_key(version_of(r) or "0"), r[key]))


def weekly_colour(source, used, known):
    """Crest colour of a weekly boss (hand-picked or spread); source is the boss, or the item when none drops it."""
    if source not in known:
        known[source] = WEEKLY.get(source) or spread_colour("weeklyBoss:" + source, used)
    return known[source]


def material_looks(doc_, facts):
    """Colours and labels of every family, boss item, weekly item and local specialty."""
    fact_mat = {m["key"]: m for m in facts["materials"]}
    char_element = {c["objectName"]: c["characterElement"] for c in doc_["characters"]}
    monster_by_key = {m["key"]: m for m in facts["monsters"]}
    looks = {"family": {}, "bossElement": {}, "weeklyColour": {}, "weeklyBoss": {}, "label": {},
             "region": dict(REGION)}

    # families: hand-picked ones keep their look, the rest by earliest version, then name
    for kind, hand in FAMILY_LOOKS.items():
        taken = {label for _, label in hand.values()}
        used = [colour for colour, _ in hand.values()]
        fams = {}
        for m in facts["materials"]:
            if m["family"].startswith(kind + ":"):
                v = version_key(m["version"])
                fams[m["family"]] = min(fams.get(m["family"], v), v)
        for fam in sorted(fams, key=lambda f: (fams[f], f)):
            group = fam.split(":", 1)[1]
            if group in hand:
                looks["family"][fam] = hand[group]
            else:
                looks["family"][fam] = (spread_colour(fam, used), pick_label(camel_words(group), 2, taken))

    used = list(REGION.values())
    for m in sort_by_version(facts["materials"], lambda m: m["version"], key="key"):
        if m["family"] == "localSpecialty" and m["region"] not in looks["region"]:
            looks["region"][m["region"]] = spread_colour("region:" + m["region"], used)
    weekly_used = list(WEEKLY.values())

    # boss items and local specialties: labels distinct among those of one colour
    recs = [r for r in doc_["materials"] if fact_mat[r["objectName"]]["family"] in
            ("boss", "weeklyBoss", "localSpecialty")]
    taken, boss_colours = {}, looks["weeklyBoss"]
    for r in sort_by_version(recs, lambda r: r["kaldrunVersion"]):
        key, kind = r["objectName"], fact_mat[r["objectName"]]["family"]
        boss = r["droppedByMonster"][0] if r["droppedByMonster"] else None
        if kind == "boss":
            name = monster_by_key[boss]["name"]
            looks["bossElement"][key] = colour = BOSS_ELEMENT.get(boss) or majority_element(
                [char_element[c] for c in r["characterList"]], prefer=[monster_element(name)])
        elif kind == "weeklyBoss":
            looks["weeklyColour"][key] = colour = weekly_colour(boss or key, weekly_used, boss_colours)
        else:
            colour = looks["region"][fact_mat[key]["region"]]
        # derived weekly colours can lie close together: their labels are distinct across the kind
        scope = (kind, None if kind == "weeklyBoss" else colour)
        looks["label"][key] = pick_label(name_words(r["materialName"]), 2, taken.setdefault(scope, set()))
    return looks


def character_labels(doc_):
    taken, out = {}, {}
    for c in doc_["characters"]:
        hand = CHARACTER_MONOGRAM.get(c["objectName"])
        if hand:
            out[c["objectName"]] = hand
            taken.setdefault(c["characterElement"], set()).add(hand)
    for c in doc_["characters"]:
        if c["objectName"] not in out:
            out[c["objectName"]] = pick_label(name_words(c["displayName"]), 2,
                                              taken.setdefault(c["characterElement"], set()))
    return out


def monster_looks(doc_, facts, looks):
    """(element, colour) of every monster: by element, enemy group or what it drops."""
    fact_mat = {m["key"]: m for m in facts["materials"]}
    kind_of = {m["key"]: m["kind"] for m in facts["monsters"]}
    drops = {}
    for r in doc_["materials"]:
        for k in r["droppedByMonster"]:
            drops.setdefault(k, []).append(r["objectName"])
    out = {}
    for mon in doc_["monsters"]:
        key, name, kind = mon["objectName"], mon["monsterName"], kind_of[mon["objectName"]]
        mine = [fact_mat[k] for k in drops.get(key, [])]
        el = BOSS_ELEMENT.get(key) or monster_element(name)
        if not el and kind == "boss":
            el = next((looks["bossElement"][m["key"]] for m in mine if m["family"] == "boss"), None)
        if kind == "weeklyBoss":
            colour = looks["weeklyBoss"].get(key) or WEEKLY.get(key) or derived_colour("weeklyBoss:" + key)
        elif el:
            colour = ELEMENT[el]
        else:
            fam = next((m["family"] for m in mine if m["family"].startswith("common:")), None) or \
                next((m["family"] for m in mine if m["family"].startswith("elite:")), None)
            colour = group_colour(name) or (looks["family"][fam][0] if fam else GROUP_COLOUR["boss"])
        out[key] = (el, colour, kind)
    return out


def all_pictures(doc_, facts, plan):
    """[(section title, folder, [(file key, picture id, name, svg)])] for every picture the app ships.

    Labels of weapons and monsters move to the next candidate until the picture differs from
    every earlier one; any other two identical pictures are a FactError."""
    fact_mat = {m["key"]: m for m in facts["materials"]}
    looks = material_looks(doc_, facts)
    seen = {}
    sections = []

    def add(items, key, pid, name, svg):
        if svg in seen:
            raise FactError("pictures %s and %s are identical" % (seen[svg], pid))
        seen[svg] = pid
        items.append((key, pid, name, svg))

    def add_first_distinct(items, key, pid, name, words, render):
        for label in label_candidates(words, 3):
            svg = render(label)
            if svg not in seen:
                return add(items, key, pid, name, svg)
        raise FactError("no distinct picture for %s" % pid)

    items = []
    for m in doc_["materials"]:
        add(items, m["objectName"], m["materialImage"], m["materialName"],
            material_svg(m, fact_mat[m["objectName"]], looks))
    sections.append(("Materials", "materials", items))

    items = []
    labels = character_labels(doc_)
    for c in doc_["characters"]:
        add(items, c["objectName"], c["characterImage"], c["displayName"], character_svg(c, labels[c["objectName"]]))
    sections.append(("Characters", "characters", items))

    def oldest_first(records, version_of):
        """Records in version order (no version counts as oldest), so older pictures keep their labels."""
        ranked = sorted(enumerate(records), key=lambda ir: (version_key(version_of(ir[1]) or "0"), ir[0]))
        return [r for _, r in ranked]

    def in_file_order(items, records):
        place = {r[0]: i for i, r in enumerate(records)}
        return sorted(items, key=lambda item: place[item[0]])

    items = []
    for w in oldest_first(doc_["weapons"], lambda w: w["kaldrunVersion"]):
        add_first_distinct(items, w["objectName"], w["weaponImage"], w["weaponName"], name_words(w["weaponName"]),
                           lambda label, w=w: weapon_svg(w, label))
    sections.append(("Weapons", "weapons", in_file_order(items, [(w["objectName"],) for w in doc_["weapons"]])))

    items = []
    mlooks = monster_looks(doc_, facts, looks)
    mon_version = {m["key"]: m.get("version") for m in facts["monsters"]}
    tails = Counter(m["monsterName"].rpartition(":")[2].strip() for m in doc_["monsters"] if ":" in m["monsterName"])
    shared = {t for t, n in tails.items() if n > 1}
    for mon in oldest_first(doc_["monsters"], lambda m: mon_version[m["objectName"]]):
        el, colour, kind = mlooks[mon["objectName"]]
        add_first_distinct(items, mon["objectName"], mon["monsterImage"], mon["monsterName"],
                           name_words(monster_short_name(mon["monsterName"], shared)),
                           lambda label, mon=mon, el=el, colour=colour, kind=kind:
                           monster_svg(mon, kind, el, colour, label))
    sections.append(("Monsters", "monsters", in_file_order(items, [(m["objectName"],) for m in doc_["monsters"]])))

    items = []
    exp = plan["tables"]["expItems"]
    for kind in ("character", "weapon"):
        for item in exp[kind]:
            add(items, item["key"], "exp/" + item["key"], item["name"], exp_svg(item, kind))
    sections.append(("EXP items", "exp", items))

    items = []
    for pid, (name, svg) in ui_pictures().items():
        add(items, pid, pid, name, svg)
    sections.append(("Interface", "ui", items))
    return sections


# ---- interface pictures ----------------------------------------------------

def ui_pictures():
    """id -> (display name, svg) of the interface pictures."""
    pics = {}
    gold = "#FFC83D"
    pics["star"] = ("Star", doc('<polygon points="%s" fill="%s" stroke="#B07A10" stroke-width="6" stroke-linejoin="round"/>'
                                '<polygon points="%s" fill="#FFFFFF" fill-opacity="0.35"/>'
                                % (star_path(64, 68, 58, 24), gold, star_path(56, 58, 18, 8))))
    pics["edit"] = ("Edit", doc(
        '<circle cx="64" cy="64" r="58" fill="#5A6478"/>'
        '<g transform="rotate(45 64 64)"><rect x="54" y="16" width="20" height="70" rx="3" fill="#FFC83D" stroke="%s" stroke-width="4"/>'
        '<rect x="54" y="16" width="20" height="14" rx="3" fill="#F08A9A" stroke="%s" stroke-width="4"/>'
        '<path d="M54 86 L64 108 L74 86 Z" fill="#F4E2C4" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
        '<path d="M60 99 L64 108 L68 99 Z" fill="%s"/></g>' % (INK, INK, INK, INK)))
    for el, colour in ELEMENT.items():
        body = ('<circle cx="64" cy="64" r="58" fill="%s" stroke="#FFFFFF" stroke-width="5"/>' % darker(colour, 0.25)
                + element_glyph(el, 64, 64, 76, outline=darker(colour, 0.6)))
        pics["element_" + el.lower()] = (el, doc(body))

    def coin(colour, inner, name):
        body = ('<circle cx="64" cy="64" r="56" fill="%s" stroke="%s" stroke-width="6"/>' % (colour, darker(colour, 0.45))
                + '<circle cx="64" cy="64" r="43" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="4"/>'
                + inner)
        return (name, doc(body))

    pics["currency_anemo_sigil"] = coin("#3FCFAE", element_glyph("Anemo", 64, 64, 58, outline="#17604F"), "Anemo Sigil")
    pics["currency_geo_sigil"] = coin("#EEB23A", element_glyph("Geo", 64, 64, 56, outline="#6E4E0E"), "Geo Sigil")
    pics["currency_mora"] = coin("#F2C24A", text("M", 64, 85, 58, fill="#FFF4C8", stroke="#8A5E0A", stroke_width=6), "Mora")
    pics["currency_masterless_stardust"] = ("Masterless Stardust", doc(
        '<circle cx="64" cy="64" r="56" fill="#6F8CE8" stroke="#2E3F7A" stroke-width="6"/>'
        '<polygon points="%s" fill="#E4ECF8" stroke="#2E3F7A" stroke-width="3"/>'
        '<polygon points="%s" fill="#E4ECF8"/><polygon points="%s" fill="#E4ECF8"/>'
        % (star_path(58, 66, 30, 11, 4), star_path(92, 38, 12, 4.5, 4), star_path(90, 90, 9, 3.5, 4))))
    pics["currency_masterless_starglitter"] = ("Masterless Starglitter", doc(
        '<circle cx="64" cy="64" r="56" fill="#ED7F37" stroke="#7A3A10" stroke-width="6"/>'
        '<polygon points="%s" fill="#FFE27A" stroke="#7A3A10" stroke-width="3"/>'
        '<polygon points="%s" fill="#FFF4C8"/><polygon points="%s" fill="#FFF4C8"/>'
        % (star_path(58, 66, 30, 11, 4), star_path(92, 38, 12, 4.5, 4), star_path(90, 90, 9, 3.5, 4))))
    pics["currency_original_resin"] = ("Original Resin", doc(
        '<circle cx="64" cy="64" r="56" fill="#2E3F7A" stroke="#17204A" stroke-width="6"/>'
        '<path d="M64 18 C80 44 92 58 92 76 A28 28 0 0 1 36 76 C36 58 48 44 64 18 Z" fill="#7FCFEF" stroke="#FFFFFF" stroke-width="4"/>'
        '<path d="M50 74 A14 14 0 0 0 60 90" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round"/>'))
    pics["currency_condensed_resin"] = ("Condensed Resin", doc(
        '<circle cx="64" cy="64" r="56" fill="#6A3F8A" stroke="#3A1F4F" stroke-width="6"/>'
        '<polygon points="64,16 96,40 96,86 64,110 32,86 32,40" fill="#7FCFEF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/>'
        '<polygon points="64,16 96,40 64,56 32,40" fill="#FFFFFF" fill-opacity="0.45"/>'
        '<path d="M64 56 V110" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="3"/>'))

    app_defs = linear("app", "#3FCFAE", "#3B4FB8")
    app_body = ('<rect x="0" y="0" width="128" height="128" rx="28" fill="url(#app)"/>'
                '<rect x="22" y="28" width="84" height="76" rx="12" fill="#FFFFFF" stroke="%s" stroke-width="4"/>'
                '<rect x="22" y="28" width="84" height="20" rx="10" fill="#ED7F37" stroke="%s" stroke-width="4"/>'
                '<rect x="38" y="20" width="8" height="16" rx="4" fill="%s"/><rect x="82" y="20" width="8" height="16" rx="4" fill="%s"/>'
                % (INK, INK, INK, INK))
    for r in range(3):
        for cidx in range(4):
            x, y = 32 + cidx * 18, 56 + r * 15
            fill = "#D6DCE8"
            app_body += '<rect x="%d" y="%d" width="12" height="10" rx="3" fill="%s"/>' % (x, y, fill)
    app_body += ('<polygon points="64,58 87,72 87,96 64,110 41,96 41,72" fill="#9568E2" stroke="%s" stroke-width="4" '
                 'stroke-linejoin="round"/><polygon points="64,58 87,72 64,80 41,72" fill="#FFFFFF" fill-opacity="0.4"/>'
                 % INK)
    pics["app_icon"] = ("Farm Planner", doc(app_body, app_defs))

    def button(inner, name, colour="#5A6478"):
        return (name, doc('<circle cx="64" cy="64" r="58" fill="%s"/>%s' % (colour, inner)))

    pics["check"] = button('<path d="M34 66 L56 88 L96 42" fill="none" stroke="#FFFFFF" stroke-width="15" '
                           'stroke-linecap="round" stroke-linejoin="round"/>', "Check", "#31C59E")
    pics["plus"] = button('<path d="M64 32 V96 M32 64 H96" stroke="#FFFFFF" stroke-width="15" stroke-linecap="round"/>',
                          "Plus")
    pics["minus"] = button('<path d="M32 64 H96" stroke="#FFFFFF" stroke-width="15" stroke-linecap="round"/>', "Minus")
    pics["back"] = button('<path d="M70 34 L40 64 L70 94 M42 64 H94" fill="none" stroke="#FFFFFF" stroke-width="14" '
                          'stroke-linecap="round" stroke-linejoin="round"/>', "Back")
    speaker = ('<path d="M26 52 H42 L64 32 V96 L42 76 H26 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" '
               'stroke-linejoin="round"/>')
    pics["sound_on"] = button(speaker + '<path d="M76 48 A20 20 0 0 1 76 80 M86 36 A36 36 0 0 1 86 92" fill="none" '
                              'stroke="#FFFFFF" stroke-width="8" stroke-linecap="round"/>', "Sound on")
    pics["sound_off"] = button(speaker + '<path d="M78 48 L104 80 M104 48 L78 80" stroke="#FF8A8A" stroke-width="9" '
                               'stroke-linecap="round"/>', "Sound off")
    pics["white"] = ("White", doc('<rect x="0" y="0" width="64" height="64" rx="8" fill="#FFFFFF"/>', size=64,
                                  extra=' preserveAspectRatio="none"'))
    return pics
