"""Turns the reference facts into the planner's catalogue records."""

import json
import os

WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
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


class FactError(Exception):
    pass


def load_reference(ref_dir):
    with open(os.path.join(ref_dir, "catalogue-facts.json"), encoding="utf-8") as f:
        facts = json.load(f)
    with open(os.path.join(ref_dir, "ascension-costs.json"), encoding="utf-8") as f:
        costs = json.load(f)
    return facts, costs


def family_kind(material):
    return material["family"].split(":")[0]


def family_group(material):
    parts = material["family"].split(":")
    return parts[1] if len(parts) > 1 else parts[0]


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


def source_text(m, monsters_by_name):
    kind = family_kind(m)
    if kind in ("talentBook", "weaponMaterial"):
        return "Domain: %s (%s)" % (m["source"], m["region"])
    if kind == "boss":
        return "Boss: " + m["source"]
    if kind == "weeklyBoss":
        return "Weekly boss: " + short_boss_name(m["source"], monsters_by_name)
    if kind == "localSpecialty":
        return "Gathered in " + m["region"]
    if kind == "crown":
        return "Not farmable: events and reputation rewards"
    if kind == "gem":
        if m["sourceKind"] == "other":
            return "Not farmable: Adventure Rank rewards"
        names = [short_boss_name(n, monsters_by_name) for n in m["droppedBy"]]
        return "Bosses: " + ", ".join(names)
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
    kind = family_kind(m)
    if kind in ("talentBook", "weaponMaterial"):
        return resin(prices, "domain run")
    if kind == "boss":
        return resin(prices, "normal world boss")
    if kind == "weeklyBoss":
        return resin(prices, "weekly boss")
    if kind == "gem" and m["sourceKind"] != "other":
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


def build(facts, costs):
    """Returns the catalogue document and the lists the picture maker needs."""
    chars = facts["characters"]
    weapons = facts["weapons"]
    materials = facts["materials"]
    monsters = facts["monsters"]
    if [c["key"] for c in chars] != CHARACTER_IDS and sorted(c["key"] for c in chars) != sorted(CHARACTER_IDS):
        raise FactError("the reference characters do not match the enumeration")

    mat_by_key = {m["key"]: m for m in materials}
    monsters_by_name = {m["name"]: m for m in monsters}
    prices = facts["costs"]
    craft_mora = {c["produces"]: c for c in prices["craftingMora"]}
    tiers_used = weapon_tiers_used(costs)

    char_users = {k: [] for k in mat_by_key}
    for cid in CHARACTER_IDS:
        ch = next(c for c in chars if c["key"] == cid)
        for key in sorted(character_uses(ch, costs)):
            if key not in mat_by_key:
                raise FactError("%s uses unknown material %s" % (cid, key))
            char_users[key].append(cid)
    weapon_users = {k: [] for k in mat_by_key}
    for w in weapons:
        for key in sorted(weapon_uses(w, tiers_used)):
            if key not in mat_by_key:
                raise FactError("%s uses unknown material %s" % (w["key"], key))
            weapon_users[key].append(w["key"])
    unused = [k for k in mat_by_key if not char_users[k] and not weapon_users[k]]
    if unused:
        raise FactError("materials used by nobody: %s" % unused)

    def order(m):
        return (FAMILY_ORDER.index(family_kind(m)), family_group(m), m.get("tier", 0), m["key"])

    out_materials = []
    for m in sorted(materials, key=order):
        kind = family_kind(m)
        days = [d for d in m["days"] if d in WEEKDAYS]  # weekly items carry no weekday
        if kind in ("talentBook", "weaponMaterial"):
            if len(days) != 3 or days[2] != "Sunday":
                raise FactError("%s: domain days %s" % (m["key"], days))
        crafted = m.get("craftedFrom")
        if crafted and crafted not in mat_by_key:
            raise FactError("%s crafted from unknown %s" % (m["key"], crafted))
        mora = 0
        if crafted:
            recipe = craft_mora.get(m["key"])
            mora = recipe["mora"] if recipe else m["craftMora"]
            if recipe and (recipe["consumes"] != crafted or recipe["mora"] != m["craftMora"]):
                raise FactError("%s: crafting facts disagree" % m["key"])
        dropped = []
        for name in m.get("droppedBy", []):
            if name not in monsters_by_name:
                raise FactError("%s dropped by unknown %s" % (m["key"], name))
            dropped.append(monsters_by_name[name]["key"])
        flag = source_flag(m)
        rec = {
            "objectName": m["key"],
            "materialName": m["displayName"],
            "materialImage": "material/" + m["key"],
            "stars": m["stars"] or 0,
            "characterList": char_users[m["key"]],
            "weaponAscensionUsage": weapon_users[m["key"]],
            "source": source_text(m, monsters_by_name),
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
            "droppedByMonster": dropped,
            "dayTimeList": days,
            "kaldrunVersion": m["version"],
            "bossMaterial": flag == "bossMaterial",
            "monsterDropMaterial": flag == "monsterDropMaterial",
            "localSpecialty": flag == "localSpecialty",
            "templeMaterial": flag == "templeMaterial",
        }
        out_materials.append(rec)

    out_characters = []
    for cid in CHARACTER_IDS:
        ch = next(c for c in chars if c["key"] == cid)
        if ch["element"] not in ELEMENTS:
            raise FactError("%s: element %s" % (cid, ch["element"]))
        out_characters.append({
            "objectName": cid,
            "characterName": cid,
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
    if len(names) != len(set(names)):
        raise FactError("object names are not distinct across records")

    doc = {
        "_note": "Generated by tools/build_data.py from the reference facts; see data/catalogue/README.md.",
        "monsters": out_monsters,
        "characters": out_characters,
        "weapons": out_weapons,
        "materials": out_materials,
    }
    return doc
