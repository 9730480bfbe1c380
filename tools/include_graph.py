#!/usr/bin/env python3
"""Prints the include graph of src/ between units and the knots in it.

Usage: include_graph.py [SRC] [--edges] [--folders | --entries] [--upward] [--ranks=FILE]

A unit is a source file with its header (platform/Clock.cpp and platform/Clock.h are the
unit platform/Clock); a header without a source file is a unit of its own. Unit A has an
edge to unit B when a file of A includes a header of B. A knot is a strongly connected
component of more than one unit: units that reach each other through includes, so none
of them can be understood, tested or changed without the others.

--edges lists every edge; --folders prints the graph between folders instead (the files
right in platform/ are the folder `platform`, those in platform/render/ `platform/render`),
--entries the graph between the entries of the rank file (a folder, or a unit ranked on
its own).
--upward also lists the unit edges that go up the rank order, which the build refuses
(cmake/CheckLayers.cmake). The rank file is cmake/layers.txt unless --ranks names another.
Exit status 0, 2 for bad usage.
"""

import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SUFFIXES = (".h", ".hpp", ".cpp")


def units_of(src):
    """Maps each unit name to its files (paths relative to src)."""
    units = defaultdict(list)
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(root, name), src)
            units[os.path.splitext(rel)[0]].append(rel)
    return units


def resolve(src, including, header):
    """The included file relative to src as the compiler finds it, or None outside src."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), header))
    if os.path.exists(os.path.join(src, beside)):
        return beside
    if os.path.exists(os.path.join(src, header)):
        return os.path.normpath(header)
    return None


def edges_of(src, units):
    edges = defaultdict(set)
    for unit, files in units.items():
        for rel in files:
            with open(os.path.join(src, rel), encoding="utf-8") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = resolve(src, rel, m.group(1))
                    if target is None:
                        continue
                    other = os.path.splitext(target)[0]
                    if other != unit:
                        edges[unit].add(other)
    return edges


def strongly_connected(nodes, edges):
    """Tarjan's algorithm without recursion; answers the components in a stable order."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for root in sorted(nodes):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def read_ranks(path):
    """Maps each entry of a rank file to its rank, from 0 at the bottom."""
    ranks, rank = {}, 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            names = line.split("#", 1)[0].split()
            if not names:
                continue
            for name in names:
                ranks[name] = rank
            rank += 1
    return ranks


def entry_of(unit, ranks):
    """The longest entry of the rank file holding the unit, or None."""
    best = None
    for entry in ranks:
        if (unit + "/").startswith(entry + "/") and (best is None or len(entry) > len(best)):
            best = entry
    return best


def rank_of(unit, ranks):
    """The rank of the longest entry holding the unit, or None."""
    entry = entry_of(unit, ranks)
    return ranks[entry] if entry is not None else None


def folder_of(unit):
    return os.path.dirname(unit) or unit


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    flags = {a.split("=", 1)[0] for a in argv if a.startswith("--")}
    rank_file = next((a.split("=", 1)[1] for a in argv if a.startswith("--ranks=")),
                     os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "layers.txt"))
    unknown = flags - {"--edges", "--folders", "--entries", "--upward", "--ranks"}
    if unknown or len(args) > 1 or {"--folders", "--entries"} <= flags:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(src):
        print(f"include_graph: no source folder {src}", file=sys.stderr)
        return 2

    units = units_of(src)
    edges = edges_of(src, units)
    upward = []
    ranks = read_ranks(rank_file) if flags & {"--upward", "--entries"} else {}
    if "--upward" in flags:
        upward = [(a, b) for a in sorted(edges) for b in sorted(edges[a])
                  if rank_of(b, ranks) is not None and (rank_of(a, ranks) is None or rank_of(b, ranks) > rank_of(a, ranks))]
    nodes = set(units)
    kind = "units"
    group = None
    if "--folders" in flags:
        kind, group = "folders", folder_of
    elif "--entries" in flags:
        kind, group = "entries", lambda u: entry_of(u, ranks) or folder_of(u)
    if group:
        group_edges = defaultdict(set)
        for a, targets in edges.items():
            for b in targets:
                if group(a) != group(b):
                    group_edges[group(a)].add(group(b))
        nodes = {group(u) for u in units}
        edges = group_edges

    edge_count = sum(len(t) for t in edges.values())
    print(f"{len(nodes)} {kind}, {edge_count} edges")
    if "--edges" in flags:
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f"  {a} -> {b}")
    knots = [c for c in strongly_connected(nodes, edges) if len(c) > 1]
    knots.sort(key=lambda c: (-len(c), c))
    if not knots:
        print("no knots")
    for c in knots:
        print(f"knot of {len(c)} {kind}: {' '.join(c)}")
    if "--upward" in flags:
        print(f"{len(upward)} unit edges go up the rank order")
        for a, b in upward:
            print(f"  {a} -> {b}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
