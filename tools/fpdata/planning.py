"""The planning tables: which material each character and weapon needs at each step, and how many."""

from .catalogue import TIERED_KINDS, FactError, family_kind

FORMAT = 1
TALENT_LEVELS = list(range(2, 11))


def tier_count(part):
    return {"tier": part["tier"], "count": part["count"]}


def check_totals(name, rows, totals):
    """Every entry of a totals object equals the sum of its column over the rows.

    "xByTier" sums the tiered part x (or xMaterial) by tier; any other name sums the column
    of that name (or name + "Count")."""
    for key, want in totals.items():
        if key.endswith("ByTier"):
            base = key[:-len("ByTier")]
            col = next((c for c in (base, base + "Material") if c in rows[0]), None)
            if col is None:
                raise FactError("%s.totals.%s: no column %s in the rows" % (name, key, base))
            got = {}
            for r in rows:
                got[str(r[col]["tier"])] = got.get(str(r[col]["tier"]), 0) + r[col]["count"]
        else:
            col = next((c for c in (key, key + "Count") if c in rows[0]), None)
            if col is None:
                raise FactError("%s.totals.%s: no column %s in the rows" % (name, key, key))
            got = sum(r[col] for r in rows)
        if got != want:
            raise FactError("%s.totals.%s is %s, the rows add up to %s" % (name, key, want, got))


def check_levels(name, rows, first, last):
    levels = [r["level"] for r in rows]
    if levels != list(range(first, last + 1)):
        raise FactError("%s: levels %s..%s are not complete" % (name, levels[:1], levels[-1:]))
    exp = [r["totalExp"] for r in rows]
    if exp[0] != 0 or any(b <= a for a, b in zip(exp, exp[1:])):
        raise FactError("%s: total EXP does not start at 0 and grow" % name)
    return exp


def check_phases(name, phases, max_phase, max_level):
    if [p["phase"] for p in phases] != list(range(1, max_phase + 1)):
        raise FactError("%s: phases are not 1..%d" % (name, max_phase))
    for a, b in zip(phases, phases[1:]):
        if a["levelCapAfter"] != b["levelCapBefore"]:
            raise FactError("%s: phase %d ends at %d, phase %d starts at %d"
                            % (name, a["phase"], a["levelCapAfter"], b["phase"], b["levelCapBefore"]))
    if phases[-1]["levelCapAfter"] != max_level:
        raise FactError("%s: last phase ends at %d, not %d" % (name, phases[-1]["levelCapAfter"], max_level))


def build(facts, costs, doc):
    """Returns the planning document for the catalogue doc built from the same facts."""
    fact_mat = {m["key"]: m for m in facts["materials"]}
    fact_char = {c["key"]: c for c in facts["characters"]}
    fact_weapon = {w["key"]: w for w in facts["weapons"]}
    catalogue_keys = {m["objectName"] for m in doc["materials"]}

    materials, families, seen = [], [], {}
    for rec in doc["materials"]:
        m = fact_mat[rec["objectName"]]
        kind = family_kind(m)
        materials.append({"key": m["key"], "kind": kind, "family": m["family"], "tier": m.get("tier") or 1})
        if kind in TIERED_KINDS:
            seen.setdefault(m["family"], (kind, []))[1].append((m["tier"], m["key"]))
    for fam, (kind, items) in seen.items():
        families.append({"family": fam, "kind": kind, "tiers": [k for _, k in sorted(items)]})
    family_by_name = {f["family"]: f for f in families}

    asc = costs["characterAscension"]
    talent = costs["talentLevels"]
    levels = {r["level"]: r for r in talent["levels"]}
    if sorted(levels) != TALENT_LEVELS:
        raise FactError("talentLevels: levels %s, expected 2..10" % sorted(levels))
    check_phases("characterAscension", asc["phases"], 6, 90)
    if "totals" in asc:
        check_totals("characterAscension", asc["phases"], asc["totals"])

    def tier_of(key):
        return fact_mat[key].get("tier") or 1

    characters = []
    for rec in doc["characters"]:
        ch = fact_char[rec["objectName"]]
        a = ch["ascension"]
        groups = []
        for g in ch["talent"]["perTalent"]:
            book = {str(L): g["bookByLevel"].get(str(L)) for L in TALENT_LEVELS}
            common = {str(L): g["commonByLevel"].get(str(L)) for L in TALENT_LEVELS}
            if set(g["bookByLevel"]) != set(book) or set(g["commonByLevel"]) != set(common):
                raise FactError("%s: talent levels are not 2..10" % ch["key"])
            for L in TALENT_LEVELS:
                for part, key, want_kind in (("book", book[str(L)], "talentBook"),
                                             ("commonMaterial", common[str(L)], "common")):
                    if key not in fact_mat or family_kind(fact_mat[key]) != want_kind:
                        raise FactError("%s: talent level %d names %s, not a %s" % (ch["key"], L, key, want_kind))
                    if tier_of(key) != levels[L][part]["tier"]:
                        raise FactError("%s: talent level %d takes %s of tier %d, the table says %d"
                                        % (ch["key"], L, key, tier_of(key), levels[L][part]["tier"]))
            listed = {r["family"] for r in ch["talent"]["bookSeries"] + ch["talent"]["commonMaterial"]}
            stray = sorted({fact_mat[k]["family"] for k in list(book.values()) + list(common.values())} - listed)
            if stray:
                raise FactError("%s: talent levels use %s, not in its talent families" % (ch["key"], stray))
            if g["weeklyBossMaterial"] not in {r["key"] for r in ch["talent"]["weeklyBossMaterials"]}:
                raise FactError("%s: %s is not among its weekly boss items" % (ch["key"], g["weeklyBossMaterial"]))
            if family_kind(fact_mat[g["weeklyBossMaterial"]]) != "weeklyBoss":
                raise FactError("%s: %s is not a weekly boss item" % (ch["key"], g["weeklyBossMaterial"]))
            groups.append({"talents": list(g["talents"]), "bookByLevel": book, "commonByLevel": common,
                           "weeklyBossMaterial": g["weeklyBossMaterial"]})
        characters.append({
            "key": ch["key"],
            "gem": a["gem"]["family"],
            "bossMaterial": a["bossMaterial"]["key"] if a["bossMaterial"] else None,
            "localSpecialty": a["localSpecialty"]["key"],
            "common": a["commonMaterial"]["family"],
            "talents": groups,
            "crown": ch["talent"]["crown"]["key"],
        })

    weapons = []
    by_stars = {}
    for rec in doc["weapons"]:
        w = fact_weapon[rec["objectName"]]
        table = costs["weaponAscension"][str(w["stars"])]
        if (w["maxAscensionPhase"], w["maxLevel"]) != (table["maxAscensionPhase"], table["maxLevel"]):
            raise FactError("%s: max phase and level differ from the %d-star table" % (w["key"], w["stars"]))
        by_stars[w["stars"]] = by_stars.get(w["stars"], 0) + 1
        weapons.append({
            "key": w["key"], "stars": w["stars"], "maxAscensionPhase": w["maxAscensionPhase"],
            "maxLevel": w["maxLevel"], "domain": w["ascension"]["domainMaterialSeries"]["family"],
            "elite": w["ascension"]["eliteMaterial"]["family"], "common": w["ascension"]["commonMaterial"]["family"],
        })

    weapon_tables = {}
    for stars, table in sorted(costs["weaponAscension"].items(), key=lambda kv: int(kv[0])):
        name = "weaponAscension.%s" % stars
        check_phases(name, table["phases"], table["maxAscensionPhase"], table["maxLevel"])
        if "weaponCount" in table and table["weaponCount"] != by_stars.get(int(stars), 0):
            raise FactError("%s.weaponCount is %d, the catalogue has %d"
                            % (name, table["weaponCount"], by_stars.get(int(stars), 0)))
        if "totals" in table:
            check_totals(name, table["phases"], table["totals"])
        weapon_tables[stars] = {
            "maxAscensionPhase": table["maxAscensionPhase"], "maxLevel": table["maxLevel"],
            "phases": [{"phase": p["phase"], "levelCapBefore": p["levelCapBefore"],
                        "levelCapAfter": p["levelCapAfter"], "domainMaterial": tier_count(p["domainMaterial"]),
                        "eliteMaterial": tier_count(p["eliteMaterial"]),
                        "commonMaterial": tier_count(p["commonMaterial"]), "mora": p["mora"]}
                       for p in table["phases"]],
        }

    exceptions = []
    for e in talent.get("exceptions", []):
        if e["character"] not in fact_char or e["level"] not in levels:
            raise FactError("talent exception for unknown character or level: %s" % e)
        exceptions.append({"character": e["character"], "level": e["level"],
                           "weeklyBossMaterialCount": e["weeklyBossMaterialCount"]})

    exp_items = costs["expMaterials"]
    tables = {
        "characterAscension": [
            {"phase": p["phase"], "levelCapBefore": p["levelCapBefore"], "levelCapAfter": p["levelCapAfter"],
             "gem": tier_count(p["gem"]), "bossMaterialCount": p["bossMaterialCount"],
             "localSpecialtyCount": p["localSpecialtyCount"], "commonMaterial": tier_count(p["commonMaterial"]),
             "mora": p["mora"]}
            for p in asc["phases"]],
        "talentLevels": [
            {"level": r["level"], "requiredAscensionPhase": r["requiredAscensionPhase"], "book": tier_count(r["book"]),
             "commonMaterial": tier_count(r["commonMaterial"]),
             "weeklyBossMaterialCount": r["weeklyBossMaterialCount"], "crownCount": r["crownCount"],
             "mora": r["mora"]}
            for r in talent["levels"]],
        "talentExceptions": exceptions,
        "weaponAscension": weapon_tables,
        "characterExp": check_levels("characterExp", costs["characterExp"]["byLevel"], 1, 90),
        "weaponExp": {stars: check_levels("weaponExp.%s" % stars, rows, 1, weapon_tables[stars]["maxLevel"])
                      for stars, rows in sorted(costs["weaponExp"]["byStars"].items(), key=lambda kv: int(kv[0]))},
        "expItems": {
            "character": [{"key": i["key"], "name": i["name"], "stars": i["stars"], "exp": i["exp"]}
                          for i in exp_items["character"]],
            "characterMoraPerExp": exp_items["characterMoraPerExp"],
            "weapon": [{"key": i["key"], "name": i["name"], "stars": i["stars"], "exp": i["exp"]}
                       for i in exp_items["weapon"]],
            "weaponMoraPerExp": exp_items["weaponMoraPerExp"],
        },
    }

    out = {
        "_note": "Generated by tools/build_data.py from the reference cost tables; see data/catalogue/README.md.",
        "format": FORMAT,
        "materials": materials,
        "families": families,
        "characters": characters,
        "weapons": weapons,
        "tables": tables,
    }
    check_names(out, doc, catalogue_keys, family_by_name)
    return out


def check_names(plan, doc, catalogue_keys, family_by_name):
    """Every material, family, character and weapon the planning file names is in the catalogue."""
    bad = []

    def need(key, where):
        if key not in catalogue_keys:
            bad.append("%s: %s" % (where, key))

    def need_family(fam, kind, where):
        if fam not in family_by_name or family_by_name[fam]["kind"] != kind:
            bad.append("%s: %s family %s" % (where, kind, fam))

    if [m["key"] for m in plan["materials"]] != [m["objectName"] for m in doc["materials"]]:
        bad.append("materials: not the catalogue's list")
    for f in plan["families"]:
        for k in f["tiers"]:
            need(k, f["family"])
    for c in plan["characters"]:
        need_family(c["gem"], "gem", c["key"])
        need_family(c["common"], "common", c["key"])
        for k in (c["bossMaterial"], c["localSpecialty"], c["crown"]):
            if k is not None:
                need(k, c["key"])
        for g in c["talents"]:
            for k in list(g["bookByLevel"].values()) + list(g["commonByLevel"].values()) + [g["weeklyBossMaterial"]]:
                need(k, c["key"])
    if [c["key"] for c in plan["characters"]] != [c["objectName"] for c in doc["characters"]]:
        bad.append("characters: not the catalogue's enumeration")
    if [w["key"] for w in plan["weapons"]] != [w["objectName"] for w in doc["weapons"]]:
        bad.append("weapons: not the catalogue's list")
    for w in plan["weapons"]:
        need_family(w["domain"], "weaponMaterial", w["key"])
        need_family(w["elite"], "elite", w["key"])
        need_family(w["common"], "common", w["key"])
        if str(w["stars"]) not in plan["tables"]["weaponAscension"]:
            bad.append("%s: no ascension table for %d stars" % (w["key"], w["stars"]))
    enumerated = {c["objectName"] for c in doc["characters"]}
    for e in plan["tables"]["talentExceptions"]:
        if e["character"] not in enumerated:
            bad.append("talentExceptions: %s" % e["character"])
    if bad:
        raise FactError("planning.json names what the catalogue lacks: %s" % "; ".join(bad[:10]))
