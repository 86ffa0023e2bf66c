#!/usr/bin/env python3
"""Prints the app benchmarks as one table: median time per size and the cost per
tracked material, with the ratio at 10,000 to that at 100 materials: of the cost
per material for work over the whole board, of the time itself for frames and
clones, which should not depend on the board (a ratio above 2 is marked)."""
import json
import re
import sys

SIZES = [10, 100, 1000, 10000]
# Work that should cost the same whatever the size of the board.
CONSTANT = ("IdleFrame", "BusyFrame", "Clone/")
# Benchmarks with a time target (seconds), printed beside it with their counters.
TARGETS = {
    "BM_ScheduleExpected": (5e-3, "expected plan, 10 goals"),
    "BM_ScheduleRange1000": (100e-3, "with the 1,000-player range"),
}


def fmt(seconds):
    for unit, scale in (("s", 1), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-12:.3g} ps"


def main(path):
    with open(path) as f:
        data = json.load(f)
    rows = {}
    others = []
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b.get("time_unit", "ns")]
        t = b["cpu_time"] * scale
        m = re.fullmatch(r"(.+)/(\d+)(?:/iterations:\d+)?", name)
        if m and int(m.group(2)) in SIZES and "per_material" in b:
            rows.setdefault(m.group(1), {})[int(m.group(2))] = (t, b["per_material"], b)
        else:
            others.append((name, t, b))
    if rows:
        print("Median CPU time (per tracked material in brackets)")
        head = f"{'benchmark':24}" + "".join(f"{n:>24}" for n in SIZES) + f"{'10,000 vs 100':>15}"
        print(head)
        print("-" * len(head))
    for name, by in rows.items():
        cells = ""
        for n in SIZES:
            cells += f"{fmt(by[n][0]) + ' (' + fmt(by[n][1]) + ')':>24}" if n in by else f"{'-':>24}"
        ratio = ""
        if 100 in by and 10000 in by and by[100][1] > 0:
            k = 0 if name.startswith(CONSTANT) else 1
            r = by[10000][k] / by[100][k]
            ratio = f"{r:.2f}x" + (" time" if k == 0 else "") + (" !" if r > 2 else "")
        print(f"{name:24}{cells}{ratio:>15}")
    extra = []
    for name, by in rows.items():
        for n in SIZES:
            if n in by:
                for key in ("heap_MB", "objects", "stored_bytes"):
                    if key in by[n][2]:
                        extra.append(f"{name}/{n} {key}={by[n][2][key]:.6g}")
    if extra:
        print()
        print("Counters: " + "; ".join(extra))
    plain = [(name, t) for name, t, _ in others if name not in TARGETS]
    targeted = [(name, t, b) for name, t, b in others if name in TARGETS]
    if plain:
        print()
        for name, t in plain:
            print(f"{name:40} {fmt(t)}")
    if targeted:
        print()
        print(f"{'benchmark':24}{'median':>12}{'target':>12}  verdict  what")
        for name, t, b in targeted:
            target, what = TARGETS[name]
            counters = ", ".join(f"{k} {b[k]:.6g}" for k in ("goals", "days", "late_day_last_goal") if k in b)
            verdict = "met" if t < target else "MISSED"
            print(f"{name:24}{fmt(t):>12}{'< ' + fmt(target):>12}  {verdict:7}  {what} ({counters})")


if __name__ == "__main__":
    main(sys.argv[1])
