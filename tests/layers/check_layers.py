#!/usr/bin/env python3
"""Checks the program's library graph against docs/layers.md.

The build writes its link graph (link-graph.txt): for each library "<library>: <linked>;...",
and, where known, "folder <library>: <folder>" and "sources <library>: <file>;...". The layer
table lists the libraries lowest first, each with its folder and the libraries it may link.
A row whose library is `*` stands for every library whose folder matches its folder pattern
(`*` one folder name) and that has no row of its own, each checked on its own: the plug-ins.
The check fails, naming the edge, when a library links one that the table puts above it (or
not at all), links one that its row does not allow, or when the libraries form a cycle; and,
naming the file, when a library lies in another folder than its row names or compiles a file
that lies outside its folder (or in the folder of another library within it). A second table
(columns: library, never includes) names headers that a library's files must not include;
the check reads those files and fails, naming the file, on such an include. It also fails,
naming the file, where a library's file includes a header of the tree that lies in the folder
of a library it does not link (directly or through what it links): an include reaches only
as far as the links do. A third table (columns: libraries, never call) names functions and
classes that the files of the libraries it lists must not use (the message boxes, which only
window libraries show); the check reads those files without their comments and string
literals and fails, naming the file and the line, on such a use.
"""
import os
import re
import sys


class Graph:
    def __init__(self):
        self.links = {}    # library -> libraries and outside libraries it links
        self.folders = {}  # library -> the folder of its CMakeLists.txt
        self.sources = {}  # library -> its source files of the tree


def parse_graph(text):
    graph = Graph()
    for line in text.splitlines():
        if ":" not in line:
            continue
        name, value = line.split(":", 1)
        items = [x for x in value.strip().split(";") if x]
        kind, _, library = name.strip().rpartition(" ")
        if kind == "folder":
            graph.folders[library] = value.strip()
        elif kind == "sources":
            graph.sources[library] = items
        elif not kind:
            graph.links[library] = items
    return graph


def read_graph(path):
    with open(path, encoding="utf-8") as f:
        return parse_graph(f.read())


class Row:
    def __init__(self, library, folder, may_link):
        self.library = library
        self.folder = folder
        self.may_link = may_link


def parse_layers(text):
    """The table's rows in order. The header names the columns: library, folder (optional),
    may link."""
    rows = []
    columns = None
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if columns is None:
            if len(cells) >= 3 and cells[0] == "library":
                columns = {name: i for i, name in enumerate(cells)}
            continue
        if len(cells) < len(columns) or not cells[0].startswith("`"):
            continue
        library = cells[0].strip("`")
        folder = None
        if "folder" in columns:
            found = re.findall(r"`([^`]+)`", cells[columns["folder"]])
            folder = found[0].rstrip("/") if found else ""
        may_link = set(re.findall(r"`([^`]+)`", cells[columns["may link"]]))
        rows.append(Row(library, folder, may_link))
    return rows


def read_layers(path):
    with open(path, encoding="utf-8") as f:
        return parse_layers(f.read())


def table_rows(text, header):
    """The rows of the table of docs/layers.md whose first two heading cells are `header`, as
    lists of cells: the rows that name a library (their first cell in backticks)."""
    inside_table = False
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if cells[:2] == header:
            inside_table = True
            continue
        if not inside_table:
            continue
        if not line.strip().startswith("|"):
            inside_table = False
            continue
        if len(cells) < 2 or not cells[0].startswith("`"):
            continue
        yield cells


def parse_include_rules(text):
    """The table whose header is "library | never includes": library -> the headers its files
    must not include."""
    rules = {}
    for cells in table_rows(text, ["library", "never includes"]):
        rules[cells[0].strip("`")] = set(re.findall(r"`([^`]+)`", cells[1]))
    return rules


INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def check_includes(graph, rules, read):
    """Each file that a library of `rules` compiles includes none of the headers its rule
    names; `read` gives a file's text from its path in the tree."""
    errors = []
    for lib in sorted(rules):
        for src in graph.sources.get(lib, []):
            for header in INCLUDE.findall(read(src)):
                if os.path.basename(header) in rules[lib]:
                    errors.append(f"{src} includes {header}, which the layer table keeps from {lib}")
    return errors


def linked_closure(links, lib):
    """`lib` and every library of the tree it links, directly or through what it links."""
    seen = {lib}
    pending = [lib]
    while pending:
        for dep in links.get(pending.pop(), []):
            if dep in links and dep not in seen:
                seen.add(dep)
                pending.append(dep)
    return seen


def check_linked_includes(graph, found, read, list_dir):
    """Each quoted include of a library's file that names a header of the tree (a header in
    the folder of a library) names one of a library that it links, or one of its own folder.
    `list_dir` gives the file names of a folder of the tree."""
    owners = {}  # header path in the tree -> the libraries whose folder holds it
    for lib, (_, _, folder) in found.items():
        if folder and "*" not in folder:
            for name in list_dir(folder):
                if name.endswith(".h"):
                    owners.setdefault(f"{folder}/{name}", set()).add(lib)
    errors = []
    for lib in sorted(graph.sources):
        if lib not in found:
            continue
        closure = linked_closure(graph.links, lib)
        for src in graph.sources[lib]:
            here = os.path.dirname(src)
            for header in QUOTED_INCLUDE.findall(read(src)):
                if lib in owners.get(os.path.normpath(os.path.join(here, header)), ()):
                    continue  # beside the including file, in its own folder
                holders = set()
                for path, libs in owners.items():
                    if path == header or path.endswith("/" + header):
                        holders |= libs
                if holders and not holders & closure:
                    names = ", ".join(sorted(holders))
                    errors.append(f"{src} includes {header} of {names}, which {lib} does not link")
    return errors


QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def parse_call_rules(text):
    """The table whose header is "libraries | never call": library -> the names its files must
    not use. A row may list several libraries; a library in several rows gets every row's
    names."""
    rules = {}
    for cells in table_rows(text, ["libraries", "never call"]):
        names = set(re.findall(r"`([^`]+)`", cells[1]))
        for lib in re.findall(r"`([^`]+)`", cells[0]):
            rules.setdefault(lib, set()).update(names)
    return rules


# Comments, string and character literals: what a file says, not what it calls.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def code_only(text):
    """The text with its comments and literals blanked (line breaks kept, so lines count)."""
    return NOT_CODE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def check_calls(graph, rules, read):
    """No file of a library of `rules` calls (or names as a class, a template or a scope) one
    of the names its rule lists; `read` gives a file's text from its path in the tree."""
    errors = []
    for lib in sorted(rules):
        use = re.compile(r"\b(" + "|".join(sorted(map(re.escape, rules[lib]))) + r")\b\s*[(<:]")
        for src in graph.sources.get(lib, []):
            for number, line in enumerate(code_only(read(src)).splitlines(), 1):
                for name in use.findall(line):
                    errors.append(f"{src}:{number} calls {name}, which the layer table keeps from {lib}")
    return errors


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


def inside(path, folder):
    return path.startswith(folder + "/")


def matches(folder, pattern):
    """A folder of the tree against a row's folder, where `*` stands for one folder name."""
    parts = [re.escape(p) for p in pattern.split("*")]
    return re.fullmatch("[^/]+".join(parts), folder) is not None


def rows_of(graph, rows):
    """Each library's row: the row that names it, else a row for every library (`*`) whose
    folder pattern its folder matches. The value is (position, row, the folder it belongs in)."""
    found = {}
    for lib in graph.links:
        for i, row in enumerate(rows):
            if row.library == lib:
                found[lib] = (i, row, row.folder)
                break
        else:
            folder = graph.folders.get(lib)
            for i, row in enumerate(rows):
                if row.library == "*" and row.folder and folder and matches(folder, row.folder):
                    found[lib] = (i, row, folder)
                    break
    return found


def check_folders(graph, found):
    """A library lies in the folder its row names, and every file it compiles lies in that
    folder and in no other library's folder within it."""
    errors = []
    folders = {folder for _, _, folder in found.values() if folder}
    for lib in sorted(graph.folders):
        if lib not in found:
            continue  # reported as a library without a row
        folder = found[lib][2]
        if not folder:
            errors.append(f"{lib}: the layer table names no folder for it")
            continue
        if graph.folders[lib] != folder:
            errors.append(f"{lib} lies in {graph.folders[lib]}, but the layer table puts it in {folder}")
            continue
        for src in graph.sources.get(lib, []):
            home = max((f for f in folders if inside(src, f)), key=len, default=None)
            if home != folder:
                errors.append(f"{lib} compiles {src}, which lies outside its folder {folder}")
    return errors


def check(graph, rows, include_rules=None, read=None, list_dir=None, call_rules=None):
    errors = []
    found = rows_of(graph, rows)
    links = graph.links
    ours = set(links)
    for lib in sorted(ours):
        if lib not in found:
            errors.append(f"{lib} is a library of the tree but has no row in the layer table")
    for lib in sorted(ours):
        for dep in links[lib]:
            if dep not in ours:
                continue  # an outside library (Qt, zlib, ...)
            edge = f"{lib} -> {dep}"
            if lib in found and dep in found and found[dep][0] >= found[lib][0]:
                errors.append(f"{edge}: the layer table puts {dep} above {lib}")
            elif lib in found and dep not in found[lib][1].may_link:
                errors.append(f"{edge}: not among what the table lets {lib} link")
    cycle = find_cycle(links, ours)
    if cycle:
        errors.append("cycle: " + " -> ".join(cycle))
    errors += check_folders(graph, found)
    if include_rules:
        errors += check_includes(graph, include_rules, read)
    if list_dir:
        errors += check_linked_includes(graph, found, read, list_dir)
    if call_rules:
        errors += check_calls(graph, call_rules, read)
    return errors


def main():
    if len(sys.argv) != 3:
        print("usage: check_layers.py LINK_GRAPH LAYERS_MD", file=sys.stderr)
        return 2
    with open(sys.argv[2], encoding="utf-8") as f:
        layers = f.read()
    # The sources are named from the tree's top, the folder above docs/.
    top = os.path.dirname(os.path.dirname(os.path.abspath(sys.argv[2])))

    def read(path):
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
            return f.read()

    def list_dir(folder):
        path = os.path.join(top, folder)
        return os.listdir(path) if os.path.isdir(path) else []

    errors = check(read_graph(sys.argv[1]), parse_layers(layers), parse_include_rules(layers), read,
                   list_dir, parse_call_rules(layers))
    for e in errors:
        print(e)
    if not errors:
        print("the library graph is acyclic and follows the layer table")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
