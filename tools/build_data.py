#!/usr/bin/env python3
"""Rebuilds the shipped catalogue, the planning tables, the schedule facts, the exchange key table, the pictures, the interface sounds and the contact sheet.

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

from fpdata import catalogue, exchange, pictures, planning, schedule, sheet, sounds  # noqa: E402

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


def write_pictures(data_dir, pics):
    pic_dir = os.path.join(data_dir, "pictures")
    entries, sections = [], []
    for folder in pictures.FOLDERS:
        clean_dir(os.path.join(pic_dir, folder), ".svg")
    for title, folder, items in pics:
        sec = []
        for key, pid, name, svg in items:
            rel = "pictures/%s/%s.svg" % (folder, key)
            with open(os.path.join(data_dir, rel), "w", encoding="utf-8") as f:
                f.write(svg)
            entries.append({"id": pid, "name": name, "file": rel})
            sec.append((pid, name, rel))
        sections.append((title, sec))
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


def build_sheet(data_dir, sections, png_path, columns=sheet.COLUMNS):
    rows = sum(math.ceil(len(items) / columns) for _, items in sections)
    phone = sum(len(sheet.phone_sample(items)) for _, items in sections)
    width = 32 + columns * (sheet.CELL + sheet.GAP)
    height = 40 + rows * (sheet.CELL_HEIGHT + sheet.GAP) + len(sections) * 48 + 60 + math.ceil(
        phone * 96 / (width - 32)) * 58
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "contact-sheet.html")
        sheet.write_html(page, os.path.abspath(data_dir), sections, columns)
        if sheet.screenshot(page, png_path, width, height):
            print("contact sheet:", os.path.relpath(png_path, REPO))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--reference", default=os.environ.get(
        "FP_REFERENCE", os.path.join(REPO, "reference", "current")),
        help="folder holding catalogue-facts.json, ascension-costs.json and schedule-facts.json")
    ap.add_argument("--data", default=os.path.join(REPO, "data"), help="the app's data folder")
    ap.add_argument("--sheet", default=os.path.join(REPO, "docs", "contact-sheet.png"))
    ap.add_argument("--no-sheet", action="store_true", help="skip the contact sheet screenshot")
    args = ap.parse_args()

    cat_path = os.path.join(args.data, "catalogue", "catalogue.json")
    try:
        facts, costs = catalogue.load_reference(args.reference)
        existing = catalogue.existing_characters(cat_path)
        doc = catalogue.build(facts, costs, existing)
        plan = planning.build(facts, costs, doc)
        timing = schedule.build(schedule.load(args.reference))
        keys = exchange.build(facts, costs, doc)
        pics = pictures.all_pictures(doc, facts, plan)
    except catalogue.FactError as e:
        sys.exit("build_data: fact check failed: %s (nothing written)" % e)
    os.makedirs(os.path.dirname(cat_path), exist_ok=True)
    write_json(cat_path, doc)
    write_json(os.path.join(args.data, "catalogue", "planning.json"), plan)
    write_json(os.path.join(args.data, "catalogue", "schedule.json"), timing)
    write_json(os.path.join(args.data, "catalogue", "exchange_keys.json"), keys)
    added = len(doc["characters"]) - len(existing) if existing is not None else None
    print("catalogue: %d materials, %d characters%s, %d weapons, %d monsters" % (
        len(doc["materials"]), len(doc["characters"]),
        " (%d new, appended)" % added if added else "", len(doc["weapons"]), len(doc["monsters"])))
    print("planning: %d families, %d talent exceptions" % (
        len(plan["families"]), len(plan["tables"]["talentExceptions"])))
    print("schedule: %d world levels, %d talent and %d weapon domain levels" % (
        len(timing["worldLevels"]["levels"]), len(timing["talentDomain"]["levels"]), len(timing["weaponDomain"]["levels"])))
    print("exchange keys: %d materials, %d characters, %d weapons, %d aliases" % (
        len(keys["materials"]), len(keys["characters"]), len(keys["weapons"]),
        sum(len(a) for a in keys["aliases"].values())))
    sections = write_pictures(args.data, pics)
    print("pictures:", sum(len(s) for _, s in sections))
    build_icon_png(args.data)
    build_sounds(args.data)
    print("sounds:", len(sounds.clips()))
    if not args.no_sheet:
        build_sheet(args.data, sections, args.sheet)


if __name__ == "__main__":
    main()
