#!/usr/bin/env python3
"""Counts how the subsystems reach each other, for the state-ownership and wiring work:

  fields   the fields of the experiment record (state.<field>, state.params.<field>,
           state.settings.<field>, ...) assigned in more than one folder of src/
  lookups  calls that find a control by its name string in logic
           (set_control_enabled, set_control_text, control_text, control_enabled,
           set_control_visible, move_control_left, find_control)
  slots    function slots of the upward hook records (core/app_hooks.h,
           marking/marking_hooks.h; their signals now, core/app_signals.h and
           marking/video_questions.h, are counted the same way)

usage: python3 scripts/coupling_counts.py [--list] [SRC_DIR]"""
import collections
import pathlib
import re
import sys

args = [a for a in sys.argv[1:] if a != "--list"]
listing = "--list" in sys.argv[1:]
src = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent / "src")

# An assignment to a field path of the record: state.a = ..., state.a.b += ..., ++state.a
ASSIGN = re.compile(
    r"(?:\+\+|--)\s*state\.([A-Za-z_]\w*(?:\.[A-Za-z_]\w*)?)"
    r"|\bstate\.([A-Za-z_]\w*(?:\.[A-Za-z_]\w*)?)(?:\[[^\]]*\])?\s*(?:[-+*/|&]?=(?!=)|\+\+|--)"
)
LOOKUPS = ("set_control_enabled", "set_control_text", "control_text", "control_enabled",
           "set_control_visible", "move_control_left", "find_control")

writers = collections.defaultdict(set)
lookups = collections.Counter()
for f in sorted(src.rglob("*.cpp")):
    folder = f.relative_to(src).parts[0] if len(f.relative_to(src).parts) > 1 else "."
    text = f.read_text(encoding="utf-8", errors="replace")
    text = re.sub(r"//[^\n]*", "", text)
    for m in ASSIGN.finditer(text):
        writers[m.group(1) or m.group(2)].add(folder)
    if folder != "platform":
        for name in LOOKUPS:
            lookups[name] += len(re.findall(r"\b" + name + r"\s*\(", text))

shared = {k: v for k, v in writers.items() if len(v) > 1}
slots = 0
for header in ("core/app_hooks.h", "marking/marking_hooks.h", "core/app_signals.h", "marking/video_questions.h"):
    p = src / header
    if p.exists():
        slots += len(re.findall(r"std::function<", re.sub(r"//[^\n]*", "", p.read_text())))

print(f"fields written from more than one folder: {len(shared)}")
if listing:
    for k in sorted(shared):
        print(f"  {k}: {', '.join(sorted(shared[k]))}")
print(f"name lookups of controls in logic: {sum(lookups.values())} ({', '.join(f'{k} {v}' for k, v in lookups.most_common() if v)})")
print(f"function slots in core/app_hooks.h and marking/marking_hooks.h: {slots}")
