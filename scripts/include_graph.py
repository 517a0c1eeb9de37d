#!/usr/bin/env python3
"""The include graph of the project's components: a component is a header with the unit of its name
(a.h and a.cpp are one), and it depends on every component whose header one of its files includes.
Two components that depend on each other, directly or round a longer path, stand in one cycle: the
one cannot be built, tested or read without the other.

Usage: include_graph.py [source root] [folder ...]
Prints the cycles of the components under the folders (app/ when none is given), how many
components and files they hold, and the pairs of components that include each other. The include
check (check_includes.py) uses the same graph to fail on a cycle inside one library.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+(?:/[a-z0-9_]+)*/[A-Za-z0-9_.]+)"', re.M)
SKIP_DIRS = {"tests", "fuzz", "build"}


def source_files(root, folder):
    """The headers and units under the folder (relative to the root), tests and fuzz targets left out."""
    for here, dirs, files in os.walk(os.path.join(root, folder)):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS and not d.startswith("build"))
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(here, f), root)


def component(path):
    return os.path.splitext(path)[0]


def graph(root, paths):
    """Component -> the components its files include, over the given files (relative to the root)."""
    paths = list(paths)
    known = {component(p) for p in paths}
    edges = {c: set() for c in known}
    for p in paths:
        text = open(os.path.join(root, p), encoding="utf-8").read()
        for header in INCLUDE.findall(text):
            c = component(header)
            if c in known and c != component(p):
                edges[component(p)].add(c)
    return edges


def cycles(edges):
    """The strongly connected sets of more than one component, each sorted, in a stable order."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    for start in sorted(edges):
        if start in index:
            continue
        # Tarjan's walk without recursion: (component, the successors left to visit)
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            v, successors = work[-1]
            step = next(successors, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(sorted(edges[step]))))
                elif step in on_stack:
                    low[v] = min(low[v], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                members = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    members.append(w)
                    if w == v:
                        break
                if len(members) > 1:
                    found.append(sorted(members))
    return sorted(found)


def mutual_pairs(edges):
    return sorted({tuple(sorted((a, b))) for a in edges for b in edges[a] if a in edges.get(b, ())})


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    folders = sys.argv[2:] or ["app"]
    paths = [p for f in folders for p in source_files(root, f)]
    edges = graph(root, paths)
    found = cycles(edges)
    members = {c for cycle in found for c in cycle}
    for cycle in found:
        print(f"cycle of {len(cycle)}: {' '.join(cycle)}")
    pairs = mutual_pairs(edges)
    for a, b in pairs:
        print(f"pair: {a} {b}")
    print(f"{' '.join(folders)}: {len(found)} cycles over {len(members)} components "
          f"({sum(1 for p in paths if component(p) in members)} files), {len(pairs)} pairs that include each other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
