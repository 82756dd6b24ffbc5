#!/usr/bin/env python3
"""Prints which layers of src/ and which areas of src/ui include which, and fails when the graph
has a cycle or when an include climbs out of its folder with "..": the build gives each library
the headers of what it links and no more, and a relative climb would walk around that.

Usage: scripts/check-areas.py [PROJECT_ROOT]"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def area(path):
    """The layer of a path under src/ ("store"), or the area for the widgets ("ui/history")."""
    parts = path.split("/")
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0]


def read_graph(src):
    edges, climbs = {}, []
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if ".." in target.split("/"):
                        climbs.append(f"{rel}:{number}: {target}")
                    elif "/" in target and os.path.isfile(os.path.join(src, target)):
                        if area(target) != area(rel):
                            edges.setdefault(area(rel), set()).add(area(target))
    return edges, climbs


def cycles_of(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                component.append(other)
                if other == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(set(edges) | {b for targets in edges.values() for b in targets}):
        if node not in index:
            visit(node)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    edges, climbs = read_graph(os.path.join(root, "src"))
    for source in sorted(edges):
        print(f"{source} -> {', '.join(sorted(edges[source]))}")
    cycles = cycles_of(edges)
    for cycle in cycles:
        print("cycle: " + " <-> ".join(cycle))
    for climb in climbs:
        print("include out of its folder: " + climb)
    if cycles or climbs:
        return 1
    print("no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
