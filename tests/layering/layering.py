#!/usr/bin/env python3
"""Checks every #include of core/, ui/ and apps/ against the folder order of docs/ARCHITECTURE.md.

The map's fenced block marked "layers" lists the folders from the top down, one row per line; a
file may include files of its own folder and of folders on lower rows only. Within the folders, no
two units (a header and its source) may include each other, directly or in a circle.

Usage: layering.py SOURCE_ROOT
"""
import os
import re
import sys

SCANNED = ("core", "ui", "apps")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_rows(root):
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as map_file:
        text = map_file.read()
    block = re.search(r"^```layers\n(.*?)^```", text, re.M | re.S)
    if not block:
        sys.exit("docs/ARCHITECTURE.md has no ```layers block")
    rows = {}
    for number, line in enumerate(l for l in block.group(1).splitlines() if l.strip()):
        for folder in line.split():
            rows[folder] = number
    return rows


def source_files(root):
    for top in SCANNED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, path, included):
    """The project file an include names, or None for one outside the project."""
    here = os.path.dirname(path)
    app = path.split(os.sep)[:2] if path.startswith("apps" + os.sep) else None
    bases = [here, "core", "ui"] + ([os.path.join(*app)] if app else [])
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def folder_of(path, rows):
    """The deepest folder on the map that holds path."""
    folder = os.path.dirname(path)
    while folder and folder not in rows:
        folder = os.path.dirname(folder)
    return folder or None


def unit_of(path):
    return os.path.splitext(path)[0]


def cycles(edges):
    """The strongly connected groups of more than one unit (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(unit):
        index[unit] = low[unit] = counter[0]
        counter[0] += 1
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(edges.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == unit:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return groups


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    rows = read_rows(root)
    faults = []
    edges = {}
    where = {}
    for path in source_files(root):
        folder = folder_of(path, rows)
        if folder is None:
            faults.append(f"{path}: its folder is not on the map")
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    continue
                target_folder = folder_of(target, rows)
                at = f"{path}:{number}"
                if target_folder is None:
                    faults.append(f"{at}: includes {target}, whose folder is not on the map")
                elif target_folder != folder and rows[target_folder] <= rows[folder]:
                    side = "beside" if rows[target_folder] == rows[folder] else "above"
                    faults.append(f"{at}: {folder}/ includes {target}, from {target_folder}/, "
                                  f"which stands {side} it")
                if unit_of(target) != unit_of(path):
                    edges.setdefault(unit_of(path), set()).add(unit_of(target))
                    where.setdefault((unit_of(path), unit_of(target)), at)
    for group in cycles(edges):
        members = set(group)
        lines = [f"  {where[(a, b)]} includes {b}"
                 for a in group for b in sorted(edges.get(a, ())) if b in members]
        faults.append("these include each other in a circle:\n" + "\n".join(lines))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the folder order of docs/ARCHITECTURE.md")
        return 1
    print(f"every include of {', '.join(SCANNED)} keeps to the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
