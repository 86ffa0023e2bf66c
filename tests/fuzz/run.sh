#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz and runs each for a bounded time.
#   tests/fuzz/run.sh            30 seconds per target
#   tests/fuzz/run.sh 300        5 minutes per target
# Seeds come from the shipped catalogue; findings land in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

seconds="${1:-30}"
fp_install cmake make python3 clang libclang-rt-14-dev nlohmann-json3-dev

CXX=clang++ cmake -S tests/fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)"

targets=(stored_list typed_quantity stored_plan plan_merge exchange)

# Seeds: each shipped material as a stored record, a stored list of several,
# typed texts, and stored goals and counts; dictionaries of the field names.
# The merge target's input drives a generator and starts from nothing.
rm -rf build/fuzz/seeds
for target in "${targets[@]}"; do mkdir -p "build/fuzz/seeds/$target"; done
mkdir -p build/fuzz/findings
python3 - <<'PY'
import json, os
doc = json.load(open("data/catalogue/catalogue.json"))
out = "build/fuzz/seeds/stored_list"
mats = doc["materials"]
for i, m in enumerate(mats[:40]):
    open(f"{out}/one{i}", "w").write(json.dumps([m]))
open(f"{out}/many", "w").write(json.dumps(mats[:12]))
open(f"{out}/empty", "w").write("[]")
# Repeat marks (NUL, count, character; see the target) reach depths of 256k.
deep = lambda c: b"\0\xff" + c
one = json.dumps(mats[0]).encode()
open(f"{out}/deep-stars", "wb").write(b"[" + one.replace(b'"stars": ', b'"stars": ' + deep(b"[") + b"4" + deep(b"]"), 1) + b"]")
open(f"{out}/deep-record", "wb").write(b"[" + one + b"," + deep(b"[") + one + deep(b"]") + b"]")
open(f"{out}/deep-objects", "wb").write(b"[" + one + b"," + deep(b"{") + b"]")
open(f"{out}/blank-records", "w").write(json.dumps([{}, {"objectName": mats[0]["objectName"]}, mats[0]]))
keys = sorted({k for m in mats for k in m})
with open("build/fuzz/stored_list.dict", "w") as d:
    for k in keys:
        d.write(json.dumps(json.dumps(k)) + "\n")
    for c in "[]{":
        d.write(f'"\\x00\\xff{c}"\n')
texts = ["12", " 12 ", "+7", "-3", "2147483647", "-2147483648", "2147483648", "1.5", "1,000", "", "007"]
for i, t in enumerate(texts):
    open(f"build/fuzz/seeds/typed_quantity/t{i}", "w").write(t)

# Stored goals, 0x01, stored counts (see the target), in the form the app
# writes them. The board beside them tracks the first two materials.
out = "build/fuzz/seeds/stored_plan"
store = lambda doc: json.dumps(doc, sort_keys=True, separators=(",", ":")).encode()
goals = lambda gs: store({"format": 1, "goals": gs})
have = lambda counts: store({"format": 1, "have": counts})
board = [m["objectName"] for m in mats[:2]]
weapon = next(w["objectName"] for w in doc["weapons"] if int(w["stars"]) == 5)
char = {"id": 1, "kind": "character", "subject": doc["characters"][0]["objectName"], "level": 1, "phase": 0,
        "targetLevel": 90, "targetPhase": 6, "talents": [1, 1, 1], "targetTalents": [10, 10, 10],
        "portrait": doc["characters"][0]["characterImage"], "skipped": []}
wpn = {"id": 2, "kind": "weapon", "subject": weapon, "level": 1, "phase": 0, "targetLevel": 90, "targetPhase": 6,
       "portrait": f"weapon/{weapon}", "skipped": [board[0]]}
counts = {board[0]: 3, board[1]: 12, mats[5]["objectName"]: 2}
seeds = {
    "plan": goals([char, wpn]) + b"\x01" + have(counts),
    "goals-only": goals([char, wpn]),
    "counts-only": b"\x01" + have(counts),
    "empty-plan": goals([]) + b"\x01" + have({}),
    "empty": b"",
    "bad-counts": b"\x01" + have({board[0]: -1, board[1]: "7", mats[5]["objectName"]: 2147483648, "NoSuchMaterial": 1}),
    "other-format": goals([char]).replace(b'"format":1', b'"format":2') + b"\x01" + have(counts).replace(b'"format":1', b'"format":2'),
    "repeated-id": goals([char, dict(char, subject=doc["characters"][1]["objectName"])]),
    "tagged": b"l:[]\x01i:5",
    "deep-goal": goals([char]).replace(b'"level":1', b'"level":' + deep(b"[") + b"1" + deep(b"]"), 1),
    "deep-goals": goals([char])[:-2] + b"," + deep(b"{") + b"]}",
    "deep-count": b"\x01" + have(counts).replace(f'"{board[0]}":3'.encode(), f'"{board[0]}":'.encode() + deep(b"[") + b"3" + deep(b"]")),
    "deep-both": deep(b"[") + b"\x01" + deep(b"{"),
}
for name, text in seeds.items():
    open(f"{out}/{name}", "wb").write(text)
fields = ["format", "goals", "have", "id", "kind", "subject", "level", "phase", "targetLevel", "targetPhase",
          "talents", "targetTalents", "portrait", "skipped", "character", "weapon"] + board
with open("build/fuzz/stored_plan.dict", "w") as d:
    for k in fields:
        d.write(json.dumps(json.dumps(k)) + "\n")
    for c in "[]{":
        d.write(f'"\\x00\\xff{c}"\n')
    d.write('"\\x01"\n')

# Exchange files made from the shipped key table and tables: counts, characters
# and weapons at levels that fit, each Traveler and a plain one, a newer
# version, and the kinds of entry a reader lists and skips.
import re
tag = re.search(r'kExchangeFormatTag = "([^"]+)"', open("planner/exchange.h").read()).group(1)
keys = json.load(open("data/catalogue/exchange_keys.json"))
plan = json.load(open("data/catalogue/planning.json"))
out = "build/fuzz/seeds/exchange"
top = lambda version=2, **sections: dict({"format": tag, "version": version, "source": "seed"}, **sections)
ch = lambda key, level, phase, talents=(1, 1, 1), c=0: {"key": key, "level": level, "ascension": phase, "constellation": c,
                                                        "talent": dict(zip(("auto", "skill", "burst"), talents))}
wp = lambda key, level, phase, r=1: {"key": key, "level": level, "ascension": phase, "refinement": r, "location": "", "lock": False}
mats = {k: 3 * i for i, k in enumerate(list(keys["materials"])[:30])}
chars = list(keys["characters"])
weapons = [w["key"] for w in plan["weapons"] if w["stars"] >= 3][:4] + [w["key"] for w in plan["weapons"] if w["stars"] == 1][:1]
travelers = keys["choices"]["characters"]["Traveler"]
seeds = {
    "materials": top(materials=mats),
    "roster": top(3, characters=[ch(chars[0], 90, 6, (10, 9, 8), 6), ch(chars[1], 40, 1), ch(chars[2], 80, 5, (8, 8, 7))],
                  weapons=[wp(weapons[0], 90, 6, 5), wp(weapons[0], 20, 0), wp(weapons[-1], 70, 4)]),
    "travelers": top(characters=[ch(t, 20 + 10 * i, i) for i, t in enumerate(travelers)] + [ch("Traveler", 50, 3, (4, 1, 2))]),
    "newer": top(239, materials={"HerosWit": 4, "Mora": 100}, later={"a": [1]}),
    "bad": top(materials={"__proto__": 1, "NoSuchThing": 2, "HerosWit": -1, "Mora": 2147483648, list(mats)[1]: 1.5},
               characters=[5, {}, ch(chars[0], 81, 5), ch(chars[1], 90, 6, (11, 1, 1)), ch(chars[1], 20, 0), ch(chars[1], 20, 0)],
               weapons=[wp(weapons[-1], 90, 6), wp(weapons[0], 90, 6, 6)]),
    "other": {"format": "OTHER", "version": 1},
}
for name, doc in seeds.items():
    open(f"{out}/{name}", "w").write(json.dumps(doc))
open(f"{out}/deep", "wb").write(json.dumps(top(characters=["DEEP"])).encode().replace(b'"DEEP"', deep(b"[") + b"1" + deep(b"]")))
with open("build/fuzz/exchange.dict", "w") as d:
    for k in ["format", tag, "version", "source", "characters", "weapons", "materials", "artifacts", "key", "level",
              "ascension", "talent", "auto", "skill", "burst", "constellation", "refinement", "location", "lock", "Traveler",
              "__proto__"] + chars[:3] + weapons[:2] + list(mats)[:3]:
        d.write(json.dumps(json.dumps(k)) + "\n")
    for c in "[]{":
        d.write(f'"\\x00\\xff{c}"\n')
PY

status=0
for target in "${targets[@]}"; do
  echo "== fuzz_$target for ${seconds}s"
  dict=()
  [ -f "build/fuzz/$target.dict" ] && dict=(-dict="build/fuzz/$target.dict")
  mkdir -p "build/fuzz/corpus/$target"
  if ! "build/fuzz/fuzz_$target" "build/fuzz/corpus/$target" "build/fuzz/seeds/$target" "${dict[@]}" \
      -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/findings/$target-" 2>"build/fuzz/$target.log"; then
    status=1
    tail -40 "build/fuzz/$target.log"
    echo "== fuzz_$target: FAILED (input kept in build/fuzz/findings)"
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "build/fuzz/$target.log" | tail -3
  fi
done
exit $status
