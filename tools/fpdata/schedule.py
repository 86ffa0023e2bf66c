"""The schedule facts: resin, claim costs, resets, world levels, expected drops per claim and respawns."""

import json
import os
import re

from .catalogue import WEEKDAYS, FactError

FORMAT = 1
TALENT_TIERS = 3
WEAPON_TIERS = 4
GEM_TIERS = 4
# How far an expected count may differ from what the drop structure gives.
TOLERANCE = 1e-6


def load(ref_dir):
    path = os.path.join(ref_dir, "schedule-facts.json")
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise FactError("%s: %s" % (path, e))


def need(obj, key, where):
    if not isinstance(obj, dict) or key not in obj:
        raise FactError("schedule facts: %s has no %s" % (where, key))
    return obj[key]


def number(obj, key, where, lowest=0, whole=False):
    v = need(obj, key, where)
    if isinstance(v, bool) or not isinstance(v, (int, float)) or (whole and not isinstance(v, int)):
        raise FactError("schedule facts: %s.%s is not a %s" % (where, key, "whole number" if whole else "number"))
    if v < lowest:
        raise FactError("schedule facts: %s.%s is %s, below %s" % (where, key, v, lowest))
    return v


def section(facts, name):
    s = need(facts, name, "the file")
    out = {"basis": need(s, "basis", name), "uncertain": bool(s.get("uncertain", False))}
    if "note" in s:
        out["note"] = s["note"]
    return s, out


def ranks_grow(rows, key, where):
    ranks = [r[key] for r in rows]
    if ranks != sorted(ranks) or len(set(ranks)) != len(ranks):
        raise FactError("schedule facts: %s: %s does not grow" % (where, key))


def domain(facts, name, tiers):
    s, out = section(facts, name)
    levels = []
    for i, lv in enumerate(need(s, "levels", name)):
        where = "%s.levels[%d]" % (name, i)
        if number(lv, "level", where, 1, True) != i + 1:
            raise FactError("schedule facts: %s: levels are not 1..n" % name)
        expected = [float(x) for x in need(lv, "expectedByTier", where)]
        st = need(lv, "structure", where)
        draw_tiers = [float(x) for x in need(st, "drawTiers", where + ".structure")]
        if len(expected) != tiers or len(draw_tiers) != tiers:
            raise FactError("schedule facts: %s: %d tiers, the family has %d" % (where, len(expected), tiers))
        if any(x < 0 for x in expected + draw_tiers) or abs(sum(draw_tiers) - 1) > TOLERANCE:
            raise FactError("schedule facts: %s: drawTiers are not shares adding up to 1" % where)
        base = number(st, "tier1Base", where + ".structure")
        draws = number(st, "draws", where + ".structure")
        made = [draws * t + (base if k == 0 else 0) for k, t in enumerate(draw_tiers)]
        if any(abs(a - b) > 1e-3 for a, b in zip(made, expected)):
            raise FactError("schedule facts: %s: expectedByTier %s, the structure gives %s" % (where, expected, made))
        levels.append({"level": lv["level"], "fromAdventureRank": number(lv, "fromAdventureRank", where, 1, True),
                       "adventureRankUncertain": bool(lv.get("adventureRankUncertain", False)),
                       "moraPerClaim": number(lv, "moraPerClaim", where, 0, True),
                       "expectedByTier": expected, "tier1Base": base, "draws": draws, "drawTiers": draw_tiers})
    if not levels:
        raise FactError("schedule facts: %s has no levels" % name)
    ranks_grow(levels, "fromAdventureRank", name)
    out["levels"] = levels
    return out


def by_world_level(rows, where, columns):
    out = []
    for i, r in enumerate(rows):
        w = "%s[%d]" % (where, i)
        if number(r, "worldLevel", w, 0, True) != i:
            raise FactError("schedule facts: %s: world levels are not 0..n" % where)
        out.append(dict({"worldLevel": i}, **{c: f(r, c, w) for c, f in columns.items()}))
    return out


def gems(r, c, w):
    g = [float(x) for x in need(r, c, w)]
    if len(g) != GEM_TIERS or any(x < 0 for x in g):
        raise FactError("schedule facts: %s.%s: %d tiers, gems have %d" % (w, c, len(g), GEM_TIERS))
    return g


def build(facts):
    """Returns the schedule document (data/catalogue/schedule.json) for the reference schedule facts."""
    resin, resin_out = section(facts, "resin")
    cond = need(resin, "condensed", "resin")
    usable = need(cond, "usableOn", "resin.condensed")
    not_usable = need(cond, "notUsableOn", "resin.condensed")
    if set(usable) & set(not_usable) or "worldBoss" in usable or "weeklyBoss" in usable:
        raise FactError("schedule facts: resin.condensed: usable on bosses")
    resin_out.update({
        "minutesPerUnit": number(resin, "minutesPerUnit", "resin", 1),
        "perDay": number(resin, "perDay", "resin", 1, True),
        "cap": number(resin, "cap", "resin", 1, True),
        "condensed": {"craftCost": number(cond, "craftCostOriginalResin", "resin.condensed", 1, True),
                      "rewardsPerUse": number(cond, "rewardsPerUse", "resin.condensed", 1, True),
                      "holdMax": number(cond, "holdMax", "resin.condensed", 0, True),
                      "holdMaxUncertain": bool(cond.get("holdMaxUncertain", False)),
                      "usableOn": list(usable)},
    })
    if abs(24 * 60 / resin_out["minutesPerUnit"] - resin_out["perDay"]) > TOLERANCE:
        raise FactError("schedule facts: resin: %s minutes a unit is not %s a day"
                        % (resin_out["minutesPerUnit"], resin_out["perDay"]))

    claims, claims_out = section(facts, "claims")
    for kind in ("talentDomain", "weaponDomain", "leyLine", "worldBoss"):
        claims_out[kind] = number(need(claims, kind, "claims"), "resin", "claims." + kind, 1, True)
    wb = need(claims, "weeklyBoss", "claims")
    claims_out["weeklyBoss"] = {
        "discounted": number(wb, "resinDiscounted", "claims.weeklyBoss", 1, True),
        "full": number(wb, "resinFull", "claims.weeklyBoss", 1, True),
        "discountedPerWeek": number(wb, "discountedClaimsPerWeek", "claims.weeklyBoss", 0, True),
        "perBossPerWeek": number(wb, "claimsPerBossPerWeek", "claims.weeklyBoss", 1, True),
    }
    if claims_out["weeklyBoss"]["discounted"] > claims_out["weeklyBoss"]["full"]:
        raise FactError("schedule facts: claims.weeklyBoss: the discount costs more than the full claim")

    resets, resets_out = section(facts, "resets")
    daily = re.search(r"(\d\d):00", need(resets, "daily", "resets"))
    weekly = re.match(r"(\w+) (\d\d):00", need(resets, "weekly", "resets"))
    if not daily or not weekly or weekly.group(1) not in WEEKDAYS or weekly.group(2) != daily.group(1):
        raise FactError("schedule facts: resets: no daily hour, or a weekly reset at another hour")
    regions = []
    for i, r in enumerate(need(resets, "serverRegions", "resets")):
        off = need(r, "utcOffsetHours", "resets.serverRegions[%d]" % i)
        if not isinstance(off, (int, float)) or not -12 <= off <= 14:
            raise FactError("schedule facts: resets.serverRegions[%d]: offset %s" % (i, off))
        regions.append({"name": need(r, "name", "resets.serverRegions[%d]" % i), "utcOffsetHours": off})
    if not regions or len({r["name"] for r in regions}) != len(regions):
        raise FactError("schedule facts: resets.serverRegions: none, or a name twice")
    resets_out.update({"dailyHour": int(daily.group(1)), "weeklyWeekday": WEEKDAYS.index(weekly.group(1)),
                       "regions": regions})

    wl, wl_out = section(facts, "worldLevelByAdventureRank")
    levels = []
    for i, r in enumerate(need(wl, "levels", "worldLevelByAdventureRank")):
        where = "worldLevelByAdventureRank.levels[%d]" % i
        if number(r, "worldLevel", where, 0, True) != i:
            raise FactError("schedule facts: world levels are not 0..n")
        levels.append({"worldLevel": i, "fromAdventureRank": number(r, "fromAdventureRank", where, 1, True),
                       "uncertain": bool(r.get("uncertain", False))})
    ranks_grow(levels, "fromAdventureRank", "worldLevelByAdventureRank")
    lower = re.search(r"[Ff]rom world level (\d+) a player may lower it by one", wl.get("note", ""))
    if not lower:
        raise FactError("schedule facts: worldLevelByAdventureRank: the note does not say from when it may be lowered")
    wl_out.update({"levels": levels, "lowerFrom": int(lower.group(1))})

    boss, boss_out = section(facts, "worldBoss")
    boss_out["byWorldLevel"] = by_world_level(need(boss, "byWorldLevel", "worldBoss"), "worldBoss.byWorldLevel", {
        "bossMaterial": lambda r, c, w: number(r, c, w), "gemByTier": gems})
    floor = re.search(r"World level (\d+): at least (\d+) boss materials.*use (\d+) as a floor", boss.get("note", ""))
    if not floor or int(floor.group(1)) != len(boss_out["byWorldLevel"]) or floor.group(2) != floor.group(3):
        raise FactError("schedule facts: worldBoss: the note gives no floor for the level after the averages")
    boss_out["top"] = {"worldLevel": int(floor.group(1)), "bossMaterialFloor": int(floor.group(3))}

    weekly_s, weekly_out = section(facts, "weeklyBoss")
    weekly_out["materialsPerClaim"] = number(weekly_s, "expectedWeeklyMaterialPerClaim", "weeklyBoss", 0)

    ley, ley_out = section(facts, "leyLine")
    ley_out["byWorldLevel"] = by_world_level(need(ley, "byWorldLevel", "leyLine"), "leyLine.byWorldLevel", {
        "mora": lambda r, c, w: number(r, c, w, 0, True), "characterExp": lambda r, c, w: number(r, c, w, 0, True)})

    local, local_out = section(facts, "localSpecialty")
    local_out["respawnHours"] = number(local, "respawnHours", "localSpecialty", 1)
    local_out["spawnPointsKnown"] = bool(need(local, "spawnPointsKnown", "localSpecialty"))
    enemy, enemy_out = section(facts, "enemyDrops")

    if len(wl_out["levels"]) != boss_out["top"]["worldLevel"] + 1:
        raise FactError("schedule facts: the world levels do not end at the boss floor's level")
    return {
        "_note": "Generated by tools/build_data.py from reference schedule-facts.json; see data/catalogue/README.md.",
        "format": FORMAT,
        "resin": resin_out,
        "claims": claims_out,
        "resets": resets_out,
        "worldLevels": wl_out,
        "talentDomain": domain(facts, "talentDomain", TALENT_TIERS),
        "weaponDomain": domain(facts, "weaponDomain", WEAPON_TIERS),
        "worldBoss": boss_out,
        "weeklyBoss": weekly_out,
        "leyLine": ley_out,
        "localSpecialty": local_out,
        "enemyDrops": enemy_out,
    }
