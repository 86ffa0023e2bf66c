"""Fact checks of the data tool: the reference builds, and each broken fact stops the build.

    python3 tools/fpdata/test_facts.py          # reference from FP_REFERENCE or reference/current
"""

import copy
import os
import sys
import unittest

sys.dont_write_bytecode = True
TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

from fpdata import catalogue, exchange, pictures, planning, schedule  # noqa: E402

REFERENCE = os.environ.get("FP_REFERENCE", os.path.join(TOOLS, "..", "reference", "current"))


def build(facts, costs, existing=None):
    doc = catalogue.build(facts, costs, existing)
    plan = planning.build(facts, costs, doc)
    return doc, plan, pictures.all_pictures(doc, facts, plan)


def material(facts, key):
    return next(m for m in facts["materials"] if m["key"] == key)


def first_talent(facts):
    return facts["characters"][0]["talent"]["perTalent"][0]


def first_tiered(facts, kind, tier):
    return next(m for m in facts["materials"] if m["family"].startswith(kind + ":") and m.get("tier") == tier)


def domain_family(facts):
    fam = first_tiered(facts, "talentBook", 1)["family"]
    return [m for m in facts["materials"] if m["family"] == fam]


# (what breaks, how)
BROKEN = [
    ("ascension totals", lambda f, c, e: c["characterAscension"]["totals"].update(mora=-1)),
    ("a tier total", lambda f, c, e: c["characterAscension"]["totals"]["gemByTier"].update({"1": 0})),
    ("domain days", lambda f, c, e: [m.update(days=["Monday", "Friday", "Sunday"]) for m in domain_family(f)]),
    ("crafting mora", lambda f, c, e: first_tiered(f, "common", 2).update(craftMora=1)),
    ("crafted from a tier two below", lambda f, c, e: first_tiered(f, "gem", 3).update(
        craftedFrom=first_tiered(f, "gem", 1)["key"])),
    ("unknown talent book", lambda f, c, e: first_talent(f)["bookByLevel"].update({"5": "NoSuchBook"})),
    ("book of the wrong tier", lambda f, c, e: first_talent(f)["bookByLevel"].update(
        {"5": first_talent(f)["bookByLevel"]["2"]})),
    ("material used by nobody", lambda f, c, e: f["materials"].append(
        dict(copy.deepcopy(f["materials"][0]), key="UsedByNobody"))),
    ("weapon count", lambda f, c, e: c["weaponAscension"]["4"].update(weaponCount=0)),
    ("level caps", lambda f, c, e: c["weaponAscension"]["5"]["phases"][2].update(levelCapBefore=1)),
    ("exception names nobody", lambda f, c, e: c["talentLevels"]["exceptions"].append(
        {"character": "NoSuchCharacter", "level": 9, "weeklyBossMaterialCount": 1})),
    ("EXP table short", lambda f, c, e: c["characterExp"]["byLevel"].pop()),
    ("common enemy drops a gem", lambda f, c, e: first_tiered(f, "gem", 1)["droppedBy"].append(
        next(m["name"] for m in f["monsters"] if m["kind"] == "common"))),
    ("object names clash", lambda f, c, e: f["weapons"].append(dict(f["weapons"][0], key=f["characters"][0]["key"]))),
    ("version not numeric", lambda f, c, e: f["characters"][-1].update(version="x.1")),
    ("shipped character dropped", lambda f, c, e: f["characters"].remove(
        next(ch for ch in f["characters"] if ch["key"] == e[-1]))),
    ("enumeration prefix changed", lambda f, c, e: e.reverse()),
]

# (what breaks in the schedule facts, how)
BROKEN_SCHEDULE = [
    ("a negative claim cost", lambda s: s["claims"]["worldBoss"].update(resin=-40)),
    ("resin rate and day disagree", lambda s: s["resin"].update(perDay=160)),
    ("a domain level without its tiers", lambda s: s["talentDomain"]["levels"][3].update(expectedByTier=[2.2, 1.98])),
    ("expected drops the structure does not give", lambda s: s["weaponDomain"]["levels"][3].update(
        expectedByTier=[2.2, 2.418, 0.62, 0.5])),
    ("draw shares beyond 1", lambda s: s["talentDomain"]["levels"][2]["structure"].update(drawTiers=[0, 1.0, 0.1])),
    ("domain levels opening out of order", lambda s: s["talentDomain"]["levels"][1].update(fromAdventureRank=50)),
    ("a world level missing", lambda s: s["leyLine"]["byWorldLevel"].pop(3)),
    ("gems by tier short", lambda s: s["worldBoss"]["byWorldLevel"][0].update(gemByTier=[2.12])),
    ("no boss floor", lambda s: s["worldBoss"].update(note="")),
    ("condensed resin on bosses", lambda s: s["resin"]["condensed"]["usableOn"].append("worldBoss")),
    ("no basis", lambda s: s["leyLine"].pop("basis")),
    ("no weekly reset hour", lambda s: s["resets"].update(weekly="Mondays")),
]


class FactChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.facts, cls.costs = catalogue.load_reference(REFERENCE)
        cls.doc, cls.plan, cls.pics = build(cls.facts, cls.costs)
        cls.order = [c["objectName"] for c in cls.doc["characters"]]

    def test_reference_builds_in_full(self):
        counts = self.facts["meta"]["counts"]
        for section in ("characters", "weapons", "materials", "monsters"):
            self.assertEqual(len(self.doc[section]), counts[section], section)
        self.assertEqual(self.order[:len(catalogue.CHARACTER_IDS)], catalogue.CHARACTER_IDS)
        svgs = [svg for _, _, items in self.pics for _, _, _, svg in items]
        self.assertEqual(len(svgs), len(set(svgs)))

    def test_order_is_kept_and_grows_at_the_end(self):
        # an existing file with a later character moved forward keeps that order
        fixed = len(catalogue.CHARACTER_IDS)
        moved = self.order[:fixed] + self.order[-1:] + self.order[fixed:-1]
        doc, _, _ = build(self.facts, self.costs, moved)
        self.assertEqual([c["objectName"] for c in doc["characters"]], moved)
        new = self.order[fixed:]
        by_key = {c["key"]: c for c in self.facts["characters"]}
        self.assertEqual(new, sorted(new, key=lambda k: (catalogue.version_key(by_key[k]["version"]), k)))

    def test_each_broken_fact_stops_the_build(self):
        for what, breaks in BROKEN:
            with self.subTest(what):
                facts, costs, existing = copy.deepcopy(self.facts), copy.deepcopy(self.costs), list(self.order)
                breaks(facts, costs, existing)
                with self.assertRaises(catalogue.FactError):
                    build(facts, costs, existing)

    def test_schedule_facts_build_and_each_broken_one_stops(self):
        facts = schedule.load(REFERENCE)
        doc = schedule.build(facts)
        self.assertEqual(len(doc["talentDomain"]["levels"][0]["expectedByTier"]), schedule.TALENT_TIERS)
        self.assertEqual(doc["worldBoss"]["top"]["worldLevel"], len(doc["worldBoss"]["byWorldLevel"]))
        for what, breaks in BROKEN_SCHEDULE:
            with self.subTest(what):
                broken = copy.deepcopy(facts)
                breaks(broken)
                with self.assertRaises(catalogue.FactError):
                    schedule.build(broken)



def named(facts, section, key, name):
    next(r for r in facts[section] if r["key"] == key).update(displayName=name)


class ExchangeKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.facts, cls.costs = catalogue.load_reference(REFERENCE)
        cls.doc = catalogue.build(cls.facts, cls.costs)

    def keys(self, facts=None):
        facts = facts or self.facts
        return exchange.build(facts, self.costs, catalogue.build(facts, self.costs))

    def test_the_key_rule(self):
        for name, key in [("Hero's Wit", "HerosWit"), ("Dvalin's Sigh", "DvalinsSigh"),
                          ("Teachings of Freedom", "TeachingsOfFreedom"), ('"The Catch"', "TheCatch"),
                          ("Traveler (Anemo)", "TravelerAnemo"), ("Key of Khaj-Nisut", "KeyOfKhajNisut"),
                          ("Ascended Sample: Knight", "AscendedSampleKnight"), ("Mask of the one-horned", "MaskOfTheOnehorned"),
                          ("Artificed Spare Clockwork Component \u2014 Coppelia", "ArtificedSpareClockworkComponentCoppelia")]:
            self.assertEqual(exchange.file_key(name), key, name)

    def test_every_record_mora_and_exp_item_has_one_key_made_from_its_name(self):
        table = self.keys()
        names = {sec: {r["key"]: r["displayName"] for r in self.facts[sec]} for sec in ("materials", "characters", "weapons")}
        items = self.costs["expMaterials"]["character"] + self.costs["expMaterials"]["weapon"]
        names["materials"].update({i["key"]: i["name"] for i in items}, Mora="Mora")
        for sec in ("materials", "characters", "weapons"):
            catalogue_keys = [r["objectName"] for r in self.doc[sec]]
            if sec == "materials":
                catalogue_keys += ["Mora"] + [i["key"] for i in items]
            self.assertEqual(sorted(table[sec].values()), sorted(catalogue_keys), sec)
            for made, key in table[sec].items():
                self.assertEqual(made, exchange.file_key(names[sec][key]), key)
        self.assertEqual(table["materials"]["HerosWit"], "HerosWit")
        self.assertEqual(table["aliases"], {"materials": {}, "characters": {}, "weapons": {}})
        travelers = [c["key"] for c in self.facts["characters"] if c["key"].startswith("Traveler")]
        self.assertEqual(len(travelers), 6)
        self.assertEqual(table["choices"], {"characters": {"Traveler": travelers}})
        for key in travelers:
            self.assertEqual(table["characters"][key], key)

    def test_a_renamed_record_is_read_by_its_new_and_its_earlier_key(self):
        facts = copy.deepcopy(self.facts)
        named(facts, "weapons", "TheCatch", "The Big Catch")
        named(facts, "characters", "TravelerAnemo", "Traveler of Winds")
        named(facts, "materials", "DvalinsSigh", "Dvalin's Last Sigh")
        table = self.keys(facts)
        self.assertEqual(table["weapons"]["TheBigCatch"], "TheCatch")
        self.assertNotIn("TheCatch", table["weapons"])
        self.assertEqual(table["characters"]["TravelerOfWinds"], "TravelerAnemo")
        self.assertEqual(table["materials"]["DvalinsLastSigh"], "DvalinsSigh")
        self.assertEqual(table["aliases"], {"weapons": {"TheCatch": "TheCatch"},
                                            "characters": {"TravelerAnemo": "TravelerAnemo"},
                                            "materials": {"DvalinsSigh": "DvalinsSigh"}})
        self.assertIn("TravelerAnemo", table["choices"]["characters"]["Traveler"])

    def test_keys_that_would_read_as_two_records_stop_the_build(self):
        broken = [
            ("two weapons, one key", lambda f: named(f, "weapons", "TheCatch", "Crescent Pike")),
            ("a new name that is another's earlier key", lambda f: (
                named(f, "weapons", "TheCatch", "The Big Catch"), named(f, "weapons", "CrescentPike", "The Catch"))),
            ("a character named Traveler", lambda f: named(f, "characters", "Amber", "Traveler")),
            ("a material named like an EXP item", lambda f: named(f, "materials", "DvalinsSigh", "Hero's Wit")),
            ("a name with no letters", lambda f: named(f, "materials", "DvalinsSigh", "-- !")),
            ("a letter outside ASCII", lambda f: named(f, "weapons", "TheCatch", "The Caf\u00e9")),
        ]
        for what, breaks in broken:
            with self.subTest(what):
                facts = copy.deepcopy(self.facts)
                breaks(facts)
                with self.assertRaises(catalogue.FactError):
                    self.keys(facts)


if __name__ == "__main__":
    unittest.main()
