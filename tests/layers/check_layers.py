#!/usr/bin/env python3
"""Checks the program's library graph against docs/layers.md.

The build writes its link graph (link-graph.txt: "<library>: <linked>;<linked>..."). The
layer table lists the libraries lowest first, each with the libraries it may link. The check
fails, naming the edge, when a library links one that the table puts above it (or not at
all), links one that its row does not allow, or when the libraries form a cycle.
"""
import re
import sys


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if ":" not in line:
                continue
            name, linked = line.split(":", 1)
            graph[name.strip()] = [x for x in linked.strip().split(";") if x]
    return graph


def read_layers(path):
    """The table's rows in order: (library, set of libraries it may link)."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3 or not cells[0].startswith("`"):
                continue
            library = cells[0].strip("`")
            may_link = set(re.findall(r"`([^`]+)`", cells[2]))
            rows.append((library, may_link))
    return rows


def find_cycle(graph, nodes):
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in graph.get(n, []):
            if m not in nodes:
                continue
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                cycle = visit(m)
                if cycle:
                    return cycle
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(nodes):
        if n not in state:
            cycle = visit(n)
            if cycle:
                return cycle
    return None


def check(graph, rows):
    errors = []
    position = {lib: i for i, (lib, _) in enumerate(rows)}
    allowed = dict(rows)
    ours = set(graph)
    for lib in sorted(ours):
        if lib not in position:
            errors.append(f"{lib} is a library of the program but has no row in the layer table")
    for lib in sorted(ours):
        for dep in graph[lib]:
            if dep not in ours:
                continue  # an outside library (Qt, zlib, ...)
            edge = f"{lib} -> {dep}"
            if lib in position and dep in position and position[dep] >= position[lib]:
                errors.append(f"{edge}: the layer table puts {dep} above {lib}")
            elif lib in allowed and dep not in allowed[lib]:
                errors.append(f"{edge}: not among what the table lets {lib} link")
    cycle = find_cycle(graph, ours)
    if cycle:
        errors.append("cycle: " + " -> ".join(cycle))
    return errors


def main():
    if len(sys.argv) != 3:
        print("usage: check_layers.py LINK_GRAPH LAYERS_MD", file=sys.stderr)
        return 2
    errors = check(read_graph(sys.argv[1]), read_layers(sys.argv[2]))
    for e in errors:
        print(e)
    if not errors:
        print("the library graph is acyclic and follows the layer table")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
