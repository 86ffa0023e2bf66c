"""Turns the reference facts into the planner's catalogue records."""

import json
import os
from collections import Counter

WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
DOMAIN_DAY_PAIRS = [("Monday", "Thursday"), ("Tuesday", "Friday"), ("Wednesday", "Saturday")]

# The first characters ever shipped, in enumeration order. Stored boards refer to characters by
# their place in the enumeration, so the order of data/catalogue/catalogue.json only ever grows
# at the end; this list is the prefix used when no catalogue file exists yet.
CHARACTER_IDS = [
    "Amber", "Barbara", "Beidou", "Bennett", "Chongyun", "Diluc", "Fischl", "Jean", "Kaeya", "Keqing", "Klee",
    "Lisa", "Mona", "Ningguang", "Noelle", "Qiqi", "Razor", "Sucrose", "TravelerAnemo", "TravelerGeo", "Venti",
    "Xiangling", "Xiao", "Xingqiu", "Diona", "Tartaglia", "Zhongli", "Xinyan", "Albedo", "Ganyu", "HuTao",
    "Rosaria", "Eula", "Yanfei",
]
WEAPON_CATEGORY = {"Sword": "Sword", "Claymore": "Claymore", "Bow": "Bows", "Polearm": "Polearms",
                   "Catalyst": "Catalysts"}
ELEMENTS = ["Anemo", "Cryo", "Electro", "Dendro", "Geo", "Hydro", "Pyro"]

# Order of the material families in the file (and on the contact sheet).
FAMILY_ORDER = ["gem", "boss", "weeklyBoss", "crown", "localSpecialty", "common", "elite", "talentBook",
                "weaponMaterial"]
TIERED_KINDS = ("gem", "talentBook", "weaponMaterial", "common", "elite")

# Longest source text the board panel shows on a phone.
SOURCE_TEXT_LIMIT = 70
SOURCE_NAMES_SHOWN = 3


class FactError(Exception):
    pass


def load_reference(ref_dir):
    try:
        with open(os.path.join(ref_dir, "catalogue-facts.json"), encoding="utf-8") as f:
            facts = json.load(f)
        with open(os.path.join(ref_dir, "ascension-costs.json"), encoding="utf-8") as f:
            costs = json.load(f)
    except (OSError, ValueError) as e:
        raise FactError("reference folder %s: %s" % (ref_dir, e))
    return facts, costs


def existing_characters(catalogue_path):
    """Character keys of an already generated catalogue, in file order; None when there is none."""
    if not os.path.exists(catalogue_path):
        return None
    try:
        with open(catalogue_path, encoding="utf-8") as f:
            return [c["objectName"] for c in json.load(f)["characters"]]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise FactError("%s: cannot read its character order: %s" % (catalogue_path, e))


def version_key(version):
    try:
        return tuple(int(p) for p in version.split("."))
    except (AttributeError, ValueError):
        raise FactError("version %r is not numbers separated by dots" % (version,))


def character_order(chars, existing):
    """The enumeration: the existing file's characters as a fixed prefix, then the new ones by version, key."""
    prefix = list(existing) if existing is not None else list(CHARACTER_IDS)
    if prefix[:len(CHARACTER_IDS)] != CHARACTER_IDS:
        raise FactError("the existing catalogue does not start with the %d first shipped characters"
                        % len(CHARACTER_IDS))
    if len(set(prefix)) != len(prefix):
        raise FactError("the existing catalogue lists a character twice")
    keys = [c["key"] for c in chars]
    dup = sorted(k for k, n in Counter(keys).items() if n > 1)
    if dup:
        raise FactError("characters listed twice in the facts: %s" % dup)
    gone = [k for k in prefix if k not in keys]
    if gone:
        raise FactError("%d characters of the existing catalogue are missing from the facts "
                        "(stored boards name them): %s%s" % (len(gone), ", ".join(gone[:8]),
                                                             " ..." if len(gone) > 8 else ""))
    known = set(prefix)
    new = sorted((c for c in chars if c["key"] not in known), key=lambda c: (version_key(c["version"]), c["key"]))
    return prefix + [c["key"] for c in new]


def family_kind(material):
    return material["family"].split(":")[0]


def family_group(material):
    parts = material["family"].split(":")
    return parts[1] if len(parts) > 1 else parts[0]


def farmable(material):
    return material["sourceKind"] != "other"


def weapon_tiers_used(costs):
    """Tiers (1-based) of each ascension family that a weapon of each star rating uses."""
    used = {}
    for stars, table in costs["weaponAscension"].items():
        used[int(stars)] = {
            part: sorted({p[part]["tier"] for p in table["phases"]})
            for part in ("domainMaterial", "eliteMaterial", "commonMaterial")
        }
    return used


def character_uses(ch, costs):
    """Keys of every material a character's ascension and talents use."""
    asc = ch["ascension"]
    keys = set()
    gem_tiers = {p["gem"]["tier"] for p in costs["characterAscension"]["phases"]}
    common_tiers = {p["commonMaterial"]["tier"] for p in costs["characterAscension"]["phases"]}
    keys |= {asc["gem"]["tiers"][t - 1] for t in gem_tiers}
    keys |= {asc["commonMaterial"]["tiers"][t - 1] for t in common_tiers}
    keys.add(asc["localSpecialty"]["key"])
    if asc["bossMaterial"]:
        keys.add(asc["bossMaterial"]["key"])
    # Talent materials level by level: travelers switch book series between levels,
    # so only the books actually named for a level count as used.
    for group in ch["talent"]["perTalent"]:
        keys |= set(group["bookByLevel"].values())
        keys |= set(group["commonByLevel"].values())
        keys.add(group["weeklyBossMaterial"])
    keys.add(ch["talent"]["crown"]["key"])
    return keys


def weapon_uses(w, tiers_used):
    asc = w["ascension"]
    used = tiers_used[w["stars"]]
    keys = set()
    keys |= {asc["domainMaterialSeries"]["tiers"][t - 1] for t in used["domainMaterial"]}
    keys |= {asc["eliteMaterial"]["tiers"][t - 1] for t in used["eliteMaterial"]}
    keys |= {asc["commonMaterial"]["tiers"][t - 1] for t in used["commonMaterial"]}
    return keys


def resin(prices, what):
    for entry in prices["resinPerRun"]:
        if what in entry["what"]:
            return entry["originalResin"]
    raise FactError("no resin figure for " + what)


def short_boss_name(name, monsters_by_name):
    m = monsters_by_name.get(name)
    return m.get("alsoKnownAs", name) if m else name


def name_list(prefix, names, noun, groups=None):
    """prefix + up to three names + "+N more", kept within the panel limit.

    A name too long to fit is passed over; once one is, names of a later group are not taken."""
    whole = prefix + ", ".join(names)
    if len(names) <= SOURCE_NAMES_SHOWN + 1 and len(whole) <= SOURCE_TEXT_LIMIT:
        return whole  # a last name costs no more room than "+1 more"
    groups = groups or [0] * len(names)
    shown, skipped = [], None
    for name, group in zip(names, groups):
        if len(shown) == SOURCE_NAMES_SHOWN or (skipped is not None and group > skipped):
            break
        rest = len(names) - len(shown) - 1
        trial = prefix + ", ".join(shown + [name]) + (" +%d more" % rest if rest else "")
        if len(trial) <= SOURCE_TEXT_LIMIT:
            shown.append(name)
        elif skipped is None:
            skipped = group

    def render():
        rest = len(names) - len(shown)
        if not shown:
            return "%s%d %s" % (prefix, len(names), noun)
        return prefix + ", ".join(shown) + (" +%d more" % rest if rest else "")

    while shown and len(render()) > SOURCE_TEXT_LIMIT:
        shown.pop()
    return render()


def boss_elements(materials, users, element_of):
    """Monster name -> the most frequent elements among the users of the boss items it drops."""
    counts = {}
    for m in materials:
        if family_kind(m) == "boss":
            for name in m["droppedBy"]:
                counts.setdefault(name, Counter()).update(element_of[c] for c in users[m["key"]])
    return {name: {e for e, n in c.items() if n == max(c.values())} for name, c in counts.items() if c}


def source_text(m, monsters_by_name, elements_by_boss):
    kind = family_kind(m)
    if not farmable(m):
        if kind == "crown":
            return "Not farmable: events and reputation rewards"
        if kind == "gem":
            return "Not farmable: Adventure Rank rewards"
        where = m["source"].replace("(not farmable)", "").strip(" ;,")
        return "Not farmable: " + where
    if kind in ("talentBook", "weaponMaterial"):
        return "Domain: %s (%s)" % (m["source"], m["region"])
    if kind == "boss":
        if len(m["droppedBy"]) == 1:
            return "Boss: " + m["source"]
        return name_list("Bosses: ", [short_boss_name(n, monsters_by_name) for n in m["droppedBy"]], "bosses")
    if kind == "weeklyBoss":
        return "Weekly boss: " + short_boss_name(m["source"], monsters_by_name)
    if kind == "localSpecialty":
        return "Gathered in " + m["region"]
    if kind == "gem":
        # Normal bosses before weekly ones; first those named after the gem's element,
        # then those whose own drop goes mostly to characters of that element.
        element = family_group(m)

        def rank(item):
            i, name = item
            weekly = monsters_by_name[name]["kind"] == "weeklyBoss"
            return (weekly, element not in name.split(), element not in elements_by_boss.get(name, ()), i)

        ranked = sorted(enumerate(m["droppedBy"]), key=rank)
        return name_list("Bosses: ", [short_boss_name(n, monsters_by_name) for _, n in ranked], "bosses",
                         [int(monsters_by_name[n]["kind"] == "weeklyBoss") for _, n in ranked])
    if kind in ("common", "elite"):
        return "Dropped by " + m["source"]
    raise FactError("no source text rule for " + m["key"])


def source_flag(m):
    """Board section: boss drops and every gem under boss, domain items under temple."""
    kind = family_kind(m)
    if kind in ("boss", "weeklyBoss", "gem", "crown"):
        return "bossMaterial"
    if kind in ("talentBook", "weaponMaterial"):
        return "templeMaterial"
    if kind == "localSpecialty":
        return "localSpecialty"
    if kind in ("common", "elite"):
        return "monsterDropMaterial"
    raise FactError("no source flag rule for " + m["key"])


def first_cost(m, prices):
    """Original Resin of one run or claim that yields the material; 0 when none applies."""
    if not farmable(m):
        return 0
    kind = family_kind(m)
    if kind in ("talentBook", "weaponMaterial"):
        return resin(prices, "domain run")
    if kind == "boss":
        return resin(prices, "normal world boss")
    if kind == "weeklyBoss":
        return resin(prices, "weekly boss")
    if kind == "gem":
        return resin(prices, "normal world boss")
    return 0


def second_cost(m, prices):
    """Condensed Resin that can pay for the same run instead; 0 when none applies."""
    kind = family_kind(m)
    if kind in ("talentBook", "weaponMaterial"):
        for entry in prices["resinPerRun"]:
            if entry["sourceKind"] == "temple" and "Condensed" in entry.get("alternative", ""):
                return int(entry["alternative"].split()[0])
    return 0


def family_tiers(materials):
    """Tiered family -> material keys, lowest tier first; checks the tiers run 1..n."""
    fams = {}
    for m in materials:
        if family_kind(m) in TIERED_KINDS:
            fams.setdefault(m["family"], []).append(m)
    out = {}
    for fam, items in fams.items():
        items.sort(key=lambda m: m.get("tier") or 0)
        if [m.get("tier") for m in items] != list(range(1, len(items) + 1)):
            raise FactError("%s: tiers %s are not 1..%d" % (fam, [m.get("tier") for m in items], len(items)))
        for field in ("days", "region", "source", "sourceKind"):
            if len({json.dumps(m.get(field)) for m in items}) != 1:
                raise FactError("%s: tiers disagree on %s" % (fam, field))
        out[fam] = [m["key"] for m in items]
    return out


def check_family_ref(owner, ref, tiers):
    if ref["family"] not in tiers or ref["tiers"] != tiers[ref["family"]]:
        raise FactError("%s: family %s does not list the catalogue's tiers" % (owner, ref["family"]))


def check_materials(materials, mat_by_key, monsters_by_name, prices):
    """Domain days, crafting, droppers and the not-farmable items."""
    recipes = {}
    for r in prices["craftingMora"]:
        if r["produces"] in recipes:
            raise FactError("two crafting recipes produce %s" % r["produces"])
        recipes[r["produces"]] = r
    for m in materials:
        kind = family_kind(m)
        if kind not in FAMILY_ORDER:
            raise FactError("%s: unknown family %s" % (m["key"], m["family"]))
        if kind in ("talentBook", "weaponMaterial"):
            days = m["days"]
            if len(days) != 3 or tuple(days[:2]) not in DOMAIN_DAY_PAIRS or days[2] != "Sunday":
                raise FactError("%s: domain days %s" % (m["key"], days))
            if not m.get("region"):
                raise FactError("%s: domain without a region" % m["key"])
        elif any(d in WEEKDAYS for d in m["days"]):
            raise FactError("%s: weekdays on a material that is not a domain reward" % m["key"])
        for name in m.get("droppedBy", []):
            if name not in monsters_by_name:
                raise FactError("%s dropped by unknown %s" % (m["key"], name))
        if not farmable(m):
            if m["droppedBy"] or m["days"]:
                raise FactError("%s: not farmable, yet has droppers or days" % m["key"])
        elif kind in ("boss", "weeklyBoss", "gem"):
            want = {"boss": {"boss"}, "weeklyBoss": {"weeklyBoss"}, "gem": {"boss", "weeklyBoss"}}[kind]
            kinds = {monsters_by_name[n]["kind"] for n in m["droppedBy"]}
            if not m["droppedBy"] or not kinds <= want:
                raise FactError("%s: dropped by %s, expected %s" % (m["key"], sorted(kinds) or "nobody", sorted(want)))
        crafted = m.get("craftedFrom")
        recipe = recipes.get(m["key"])
        if crafted:
            src = mat_by_key.get(crafted)
            if not src:
                raise FactError("%s crafted from unknown %s" % (m["key"], crafted))
            if src["family"] != m["family"] or (src.get("tier") or 0) + 1 != m.get("tier"):
                raise FactError("%s crafted from %s, which is not the tier below" % (m["key"], crafted))
            if recipe and (recipe["consumes"] != crafted or recipe["mora"] != m["craftMora"]
                           or recipe["inputCount"] != (m["craftNumber"] or 3)):
                raise FactError("%s: crafting facts disagree" % m["key"])
        elif recipe:
            raise FactError("%s has a crafting recipe but no craftedFrom" % m["key"])
    unknown = sorted(k for k in recipes if k not in mat_by_key)
    if unknown:
        raise FactError("crafting recipes for unknown materials: %s" % unknown)


def build(facts, costs, existing=None):
    """Returns the catalogue document. existing: character keys of the catalogue being replaced."""
    chars = {c["key"]: c for c in facts["characters"]}
    weapons = facts["weapons"]
    materials = facts["materials"]
    monsters = facts["monsters"]
    order = character_order(facts["characters"], existing)

    mat_keys = [m["key"] for m in materials]
    mon_keys = [m["key"] for m in monsters]
    for what, keys in (("materials", mat_keys), ("monsters", mon_keys), ("weapons", [w["key"] for w in weapons])):
        dup = sorted(k for k, n in Counter(keys).items() if n > 1)
        if dup:
            raise FactError("%s listed twice: %s" % (what, dup))
    mat_by_key = {m["key"]: m for m in materials}
    monsters_by_name = {m["name"]: m for m in monsters}
    if len(monsters_by_name) != len(monsters):
        raise FactError("two monsters share a name")
    prices = facts["costs"]
    craft_mora = {c["produces"]: c for c in prices["craftingMora"]}
    tiers_used = weapon_tiers_used(costs)
    tiers = family_tiers(materials)
    check_materials(materials, mat_by_key, monsters_by_name, prices)

    char_users = {k: [] for k in mat_by_key}
    for cid in order:
        ch = chars[cid]
        if ch["element"] not in ELEMENTS:
            raise FactError("%s: element %s" % (cid, ch["element"]))
        if ch["weaponType"] not in WEAPON_CATEGORY:
            raise FactError("%s: weapon type %s" % (cid, ch["weaponType"]))
        version_key(ch["version"])
        asc = ch["ascension"]
        check_family_ref(cid, asc["gem"], tiers)
        check_family_ref(cid, asc["commonMaterial"], tiers)
        for ref in ch["talent"]["bookSeries"] + ch["talent"]["commonMaterial"]:
            check_family_ref(cid, ref, tiers)
        for key in sorted(character_uses(ch, costs)):
            if key not in mat_by_key:
                raise FactError("%s uses unknown material %s" % (cid, key))
            char_users[key].append(cid)
    weapon_users = {k: [] for k in mat_by_key}
    for w in weapons:
        if w["category"] not in WEAPON_CATEGORY:
            raise FactError("%s: category %s" % (w["key"], w["category"]))
        if w["stars"] not in tiers_used:
            raise FactError("%s: no ascension table for %s stars" % (w["key"], w["stars"]))
        for part in ("domainMaterialSeries", "eliteMaterial", "commonMaterial"):
            check_family_ref(w["key"], w["ascension"][part], tiers)
        for key in sorted(weapon_uses(w, tiers_used)):
            if key not in mat_by_key:
                raise FactError("%s uses unknown material %s" % (w["key"], key))
            weapon_users[key].append(w["key"])
    unused = [k for k in mat_by_key if not char_users[k] and not weapon_users[k]]
    if unused:
        raise FactError("materials used by nobody: %s" % unused)

    element_of = {cid: chars[cid]["element"] for cid in order}
    elements_by_boss = boss_elements(materials, char_users, element_of)

    def material_order(m):
        return (FAMILY_ORDER.index(family_kind(m)), family_group(m), m.get("tier", 0), m["key"])

    out_materials = []
    for m in sorted(materials, key=material_order):
        days = [d for d in m["days"] if d in WEEKDAYS]  # weekly items carry no weekday
        crafted = m.get("craftedFrom")
        mora = 0
        if crafted:
            recipe = craft_mora.get(m["key"])
            mora = recipe["mora"] if recipe else m["craftMora"]
        source = source_text(m, monsters_by_name, elements_by_boss)
        if len(source) > SOURCE_TEXT_LIMIT:
            raise FactError("%s: source text longer than %d characters: %s" % (m["key"], SOURCE_TEXT_LIMIT, source))
        version_key(m["version"])
        flag = source_flag(m)
        rec = {
            "objectName": m["key"],
            "materialName": m["displayName"],
            "materialImage": "material/" + m["key"],
            "stars": m["stars"] or 0,
            "characterList": char_users[m["key"]],
            "weaponAscensionUsage": weapon_users[m["key"]],
            "source": source,
            "cost": first_cost(m, prices),
            "cost2": second_cost(m, prices),
            "anemoSigilCost": 0,
            "geoSigilCost": 0,
            "masterlessStardust": 0,
            "masterlessStarglitterCost": 0,
            "moraCost": mora,
            "craftingType": "Alchemy" if crafted else "None",
            "craftMaterial": crafted,
            "craftNumber": (m["craftNumber"] or 3) if crafted else 0,
            "droppedByMonster": [monsters_by_name[n]["key"] for n in m.get("droppedBy", [])],
            "dayTimeList": days,
            "kaldrunVersion": m["version"],
            "bossMaterial": flag == "bossMaterial",
            "monsterDropMaterial": flag == "monsterDropMaterial",
            "localSpecialty": flag == "localSpecialty",
            "templeMaterial": flag == "templeMaterial",
        }
        out_materials.append(rec)

    out_characters = []
    for cid in order:
        ch = chars[cid]
        out_characters.append({
            "objectName": cid,
            "characterName": cid,
            "displayName": ch["displayName"],
            "stars": str(ch["stars"]),
            "characterImage": "character/" + cid,
            "characterElement": ch["element"],
            "characterWeapon": ch["weaponType"],
            "kaldrunVersion": ch["version"],
        })

    out_weapons = []
    for w in weapons:
        out_weapons.append({
            "objectName": w["key"],
            "weaponName": w["displayName"],
            "weaponImage": "weapon/" + w["key"],
            "stars": w["stars"],
            "category": WEAPON_CATEGORY[w["category"]],
            "kaldrunVersion": w["version"],
        })

    used_monsters = {k for rec in out_materials for k in rec["droppedByMonster"]}
    out_monsters = [{"objectName": m["key"], "monsterName": m["name"], "monsterImage": "monster/" + m["key"]}
                    for m in monsters if m["key"] in used_monsters]

    names = [r["objectName"] for r in out_materials + out_characters + out_weapons + out_monsters]
    clash = sorted(k for k, n in Counter(names).items() if n > 1)
    if clash:
        raise FactError("object names are not distinct across records: %s" % clash)

    enumerated = set(order)
    for rec in out_materials:
        if not set(rec["characterList"]) <= enumerated:
            raise FactError("%s names a character outside the enumeration" % rec["objectName"])

    return {
        "_note": "Generated by tools/build_data.py from the reference facts; see data/catalogue/README.md.",
        "monsters": out_monsters,
        "characters": out_characters,
        "weapons": out_weapons,
        "materials": out_materials,
    }
