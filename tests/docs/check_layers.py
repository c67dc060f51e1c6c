#!/usr/bin/env python3
"""Holds every #include of the program against the layer table of docs/architecture.md.

Usage: check_layers.py SOURCE_DIR

The table's rows are `| `layer` | where | may include |`. In "where", every backticked path is
the layer's: a folder ("shell/": the files directly in it), a unit ("issue/section_menu.*") or a
file ("shell/main.cpp"); the most particular one a file matches names its layer. In "may
include", the backticked layer names are the layers below it whose headers its files include.

A fault is a file of the program (outside tests/ and bench/) in no layer, an include of a header of a layer the including layer may not include (an arrow
running back up), or a cycle of units (a header and its source) inside one layer, unless every
unit of it is named in the line starting "The call chain:" (the magazine's own calls). Prints
each fault and exits 1; exits 0 when there is none.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
TICKED = re.compile(r"`([^`]+)`")


def read_table(doc):
    """Layers as (name, places, allowed) and the units of the call chain."""
    layers, chain = [], set()
    for line in doc.splitlines():
        units = {t[:-2] if t.endswith(".*") else t for t in TICKED.findall(line) if "/" in t}
        if line.startswith("The call chain:"):
            chain = units
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not line.startswith("|"):
            continue
        name = TICKED.findall(cells[0])
        if len(name) != 1 or not name[0].startswith(("qp_", "quillpost")):
            continue
        places = [p for p in TICKED.findall(cells[1]) if "/" in p]
        allowed = {a for a in TICKED.findall(cells[2]) if a.startswith("qp_")}
        layers.append((name[0], places, allowed))
    return layers, chain


def layer_of(path, layers):
    """The layer whose most particular place holds `path` (relative, with '/'), or None."""
    best, best_len = None, -1
    folder, base = os.path.split(path)
    unit = os.path.splitext(path)[0]
    for name, places, _ in layers:
        for p in places:
            if p.endswith("/"):
                hit = folder == p[:-1]
            elif p.endswith(".*"):
                hit = unit == p[:-2]
            else:
                hit = path == p
            if hit and len(p) > best_len:
                best, best_len = name, len(p)
    return best


# Folders of sources that are not the program's: the tests and the benchmarks.
OUTSIDE = ("tests", "bench")


def sources(root):
    """Every .h and .cpp of the program (not of the tests, benchmarks or a build tree in it)."""
    for folder, dirs, files in os.walk(root):
        if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
            dirs[:] = []
            continue
        top = folder == root
        dirs[:] = [d for d in dirs if not d.startswith(".") and not (top and d in OUTSIDE)]
        for f in files:
            if f.endswith((".h", ".cpp")):
                full = os.path.join(folder, f)
                yield os.path.relpath(full, root).replace(os.sep, "/"), full


def cycles(edges):
    """Strongly connected groups of more than one unit (Tarjan)."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def check(root):
    with open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8") as f:
        layers, chain = read_table(f.read())
    if not layers:
        return ["docs/architecture.md has no layer table"]
    allowed = {name: ok for name, _, ok in layers}
    faults, edges, unit_layer = [], {}, {}
    for rel, full in sorted(sources(root)):
        mine = layer_of(rel, layers)
        if mine is None:
            faults.append(f"{rel} is in no layer of the table")
            continue
        unit = os.path.splitext(rel)[0]
        unit_layer[unit] = mine
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for inc in INCLUDE.findall(text):
            theirs = layer_of(inc, layers)
            if theirs is None:
                continue  # a generated header, or one of the tests' own
            if theirs != mine:
                if theirs not in allowed[mine]:
                    faults.append(f"{rel} includes {inc}: {mine} may not include {theirs}")
                continue
            other = os.path.splitext(inc)[0]
            if other != unit:
                edges.setdefault(unit, set()).add(other)
    for group in cycles(edges):
        if not set(group) <= chain:
            faults.append(f"a cycle inside {unit_layer[group[0]]}: " + ", ".join(group) +
                          " include each other")
    if not unit_layer:
        faults.append("no file of ours is in any layer of the table")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print("FAIL: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
