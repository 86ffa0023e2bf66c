#!/usr/bin/env python3
"""Rebuilds the shipped catalogue, its pictures, the interface sounds and the contact sheet.

    python3 tools/build_data.py [--reference DIR] [--data DIR] [--no-sheet]
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fpdata import catalogue, pictures, sheet, sounds  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


def clean_dir(path, suffix):
    os.makedirs(path, exist_ok=True)
    for name in os.listdir(path):
        if name.endswith(suffix):
            os.remove(os.path.join(path, name))


def build_pictures(data_dir, doc, facts):
    pic_dir = os.path.join(data_dir, "pictures")
    fact_by_key = {m["key"]: m for m in facts["materials"]}
    display = {c["key"]: c["displayName"] for c in facts["characters"]}
    kind_of = {m["key"]: m["kind"] for m in facts["monsters"]}
    entries, sections = [], []

    def emit(section, folder, key, pid, name, svg):
        rel = "pictures/%s/%s.svg" % (folder, key)
        with open(os.path.join(data_dir, rel), "w", encoding="utf-8") as f:
            f.write(svg)
        entries.append({"id": pid, "name": name, "file": rel})
        section.append((pid, name, rel))

    for folder in ("materials", "characters", "weapons", "monsters", "ui"):
        clean_dir(os.path.join(pic_dir, folder), ".svg")

    sec = []
    for m in doc["materials"]:
        emit(sec, "materials", m["objectName"], m["materialImage"], m["materialName"],
             pictures.material_svg(m, fact_by_key[m["objectName"]]))
    sections.append(("Materials", sec))
    sec = []
    for c in doc["characters"]:
        emit(sec, "characters", c["objectName"], c["characterImage"], display[c["objectName"]],
             pictures.character_svg(c, display[c["objectName"]]))
    sections.append(("Characters", sec))
    sec = []
    for w in doc["weapons"]:
        emit(sec, "weapons", w["objectName"], w["weaponImage"], w["weaponName"], pictures.weapon_svg(w))
    sections.append(("Weapons", sec))
    sec = []
    for mon in doc["monsters"]:
        emit(sec, "monsters", mon["objectName"], mon["monsterImage"], mon["monsterName"],
             pictures.monster_svg(mon, kind_of[mon["objectName"]]))
    sections.append(("Monsters", sec))
    sec = []
    for pid, (name, svg) in pictures.ui_pictures().items():
        emit(sec, "ui", pid, pid, name, svg)
    sections.append(("Interface", sec))

    write_json(os.path.join(pic_dir, "index.json"), {"pictures": entries})
    return sections


def build_icon_png(data_dir):
    tool = shutil.which("rsvg-convert")
    if not tool:
        print("app icon: rsvg-convert not found (apt-get install librsvg2-bin), PNGs not rebuilt")
        return
    src = os.path.join(data_dir, "pictures", "ui", "app_icon.svg")
    for px in (192, 512):
        out = os.path.join(data_dir, "pictures", "ui", "app_icon_%d.png" % px)
        subprocess.run([tool, "-w", str(px), "-h", str(px), "-o", out, src], check=True)


def build_sounds(data_dir):
    snd_dir = os.path.join(data_dir, "sounds")
    clean_dir(snd_dir, ".wav")
    entries = []
    for cid, samples in sounds.clips().items():
        rel = "sounds/%s.wav" % cid
        sounds.write(os.path.join(data_dir, rel), samples)
        entries.append({"id": cid, "file": rel})
    write_json(os.path.join(snd_dir, "index.json"), {"clips": entries})


def build_sheet(data_dir, sections, png_path, columns=10):
    rows = sum(math.ceil(len(items) / columns) for _, items in sections)
    height = 40 + rows * 152 + len(sections) * 60 + 140
    width = 32 + columns * 128
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "contact-sheet.html")
        sheet.write_html(page, os.path.abspath(data_dir), sections, columns)
        if sheet.screenshot(page, png_path, width, height):
            print("contact sheet:", os.path.relpath(png_path, REPO))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--reference", default=os.environ.get(
        "FP_REFERENCE", os.path.join(REPO, "..", "shared", "reference")),
        help="folder holding catalogue-facts.json and ascension-costs.json")
    ap.add_argument("--data", default=os.path.join(REPO, "data"), help="the app's data folder")
    ap.add_argument("--sheet", default=os.path.join(REPO, "docs", "contact-sheet.png"))
    ap.add_argument("--no-sheet", action="store_true", help="skip the contact sheet screenshot")
    args = ap.parse_args()

    facts, costs = catalogue.load_reference(args.reference)
    doc = catalogue.build(facts, costs)
    os.makedirs(os.path.join(args.data, "catalogue"), exist_ok=True)
    write_json(os.path.join(args.data, "catalogue", "catalogue.json"), doc)
    print("catalogue: %d materials, %d characters, %d weapons, %d monsters" % (
        len(doc["materials"]), len(doc["characters"]), len(doc["weapons"]), len(doc["monsters"])))
    sections = build_pictures(args.data, doc, facts)
    print("pictures:", sum(len(s) for _, s in sections))
    build_icon_png(args.data)
    build_sounds(args.data)
    print("sounds:", len(sounds.clips()))
    if not args.no_sheet:
        build_sheet(args.data, sections, args.sheet)


if __name__ == "__main__":
    main()
