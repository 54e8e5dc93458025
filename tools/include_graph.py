#!/usr/bin/env python3
"""Prints the include graph between the top folders of the tree, and the include cycles between
the files of one folder; with --check, holds it against the layer map of the README's "Layout of
the code" table and exits 1 on an include that runs up a layer, a cycle, or a folder the map
does not name.

  tools/include_graph.py                 # the graph of this checkout
  tools/include_graph.py --check         # the same, checked against README.md
  tools/include_graph.py --may-not       # the "may not use" cell of every row, as the map implies

Files are the C and C++ sources and headers below the top folders. Inside one folder a file also
depends on another when both define members of one class and the first calls a member the second
defines: a class spread over several sources whose parts call each other is a cycle no include
shows.
"""

import argparse
import os
import re
import sys

SOURCE_EXTENSIONS = {".h", ".hpp", ".c", ".cc", ".cpp", ".inl"}
SKIPPED_TOP = re.compile(r"^(\..*|build.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
MEMBER_DEFINITION = re.compile(r"^[A-Za-z_][^;{}()=]*?\b(\w+)::(~?\w+)\s*\(", re.MULTILINE)
# The engine's own cycles (a header pair of core, the World's parts) are the engine's to untie;
# they are printed, not failed.
FILE_CYCLES_NOT_CHECKED = {"engine"}
MAP_HEADING = "## Layout of the code"
MAP_ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|")
FOLDER_NAME = re.compile(r"`([a-z_]+)/`")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def source_files(root):
    """Every source path relative to root, in a stable order."""
    found = []
    for top in sorted(os.listdir(root)):
        if SKIPPED_TOP.match(top) or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
            for name in sorted(files):
                if os.path.splitext(name)[1] in SOURCE_EXTENSIONS:
                    found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def top_of(path):
    return path.split(os.sep, 1)[0] if os.sep in path else ""


def unit_of(path):
    return os.path.splitext(path)[0]


class Graph:
    """The files of a tree, their includes and their member definitions."""

    def __init__(self, root):
        self.root = root
        self.files = source_files(root)
        known = set(self.files)
        tops = {top_of(f) for f in self.files}
        self.includes = {}  # file -> [(included path, top folder of it)]
        for f in self.files:
            targets = []
            for written in INCLUDE.findall(read(os.path.join(root, f))):
                written = os.path.normpath(written)
                beside = os.path.normpath(os.path.join(os.path.dirname(f), written))
                if written in known:
                    targets.append((written, top_of(written)))
                elif beside in known:
                    targets.append((beside, top_of(beside)))
                elif top_of(written) in tops or os.path.isdir(os.path.join(root, top_of(written))):
                    # A generated header (config/build_settings.h): its folder is still used.
                    if top_of(written):
                        targets.append((None, top_of(written)))
            self.includes[f] = targets

    def folder_edges(self):
        """{(from, to): [file -> included, ...]} between different top folders."""
        edges = {}
        for f, targets in self.includes.items():
            for target, top in targets:
                if top and top != top_of(f):
                    edges.setdefault((top_of(f), top), []).append(f"{f} -> {target or top + '/'}")
        return edges

    def file_edges(self):
        """{file: {file: reason}} between files of the same top folder."""
        edges = {}

        def add(a, b, why):
            edges.setdefault(a, {}).setdefault(b, why)

        for f, targets in self.includes.items():
            for target, top in targets:
                if target and top == top_of(f):
                    add(f, target, f"{f} includes {target}")
        # A class whose members are defined over several sources: one part that calls a member
        # another part defines depends on that part, which no include shows.
        defined = {f: set(MEMBER_DEFINITION.findall(read(os.path.join(self.root, f))))
                   for f in self.files if not f.endswith((".h", ".hpp"))}
        for a, own in defined.items():
            classes = {c for c, _ in own}
            text = read(os.path.join(self.root, a))
            for b, theirs in defined.items():
                if a == b or top_of(a) != top_of(b):
                    continue
                for c, member in sorted(theirs - own):
                    call = re.compile(r"(?<![\w.:>])(?:" + c + r"::)?" + re.escape(member) + r"\s*\(")
                    if c in classes and call.search(text):
                        add(a, b, f"{a} calls {c}::{member}, defined in {b}")
                        break
        return edges


def strongly_connected(nodes, edges):
    """The components of more than one node, each sorted, in a stable order (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(max(10000, 4 * len(nodes)))
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return sorted(found)


def read_map(readme):
    """({folder: [folders it stands on]}, {layer: [folders it may not use]}) from the layout
    section: rows of four cells are the layers, rows of three the folders beside them, which no
    layer may use."""
    text = read(readme)
    start = text.find(MAP_HEADING)
    if start < 0:
        raise ValueError(f'{readme} has no "{MAP_HEADING}" section')
    section = text[start + len(MAP_HEADING):]
    end = section.find("\n## ")
    section = section if end < 0 else section[:end]
    stands_on, may_not = {}, {}
    for line in section.splitlines():
        row = MAP_ROW.match(line)
        if not row:
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        stands_on[row.group(1)] = FOLDER_NAME.findall(cells[1])
        if len(cells) == 4:
            may_not[row.group(1)] = FOLDER_NAME.findall(cells[2])
    if not may_not:
        raise ValueError(f"{readme}: the layout section has no rows of the form | `folder/` | ... |")
    return stands_on, may_not


def expected_may_not(layer, stands_on, may_not):
    """The layers (not the folders beside them) that the layer may not use."""
    return sorted(set(may_not) - below(layer, stands_on) - {layer})


def below(layer, stands_on):
    """Every folder the layer may use: those it stands on and all they may use."""
    seen, pending = set(), list(stands_on.get(layer, ()))
    while pending:
        other = pending.pop()
        if other not in seen:
            seen.add(other)
            pending.extend(stands_on.get(other, ()))
    return seen


def check(graph, stands_on, may_not, readme):
    problems = []
    for layer, under in stands_on.items():
        for other in under:
            if other not in stands_on:
                problems.append(f"the map: {layer}/ stands on {other}/, which the map does not name")
        if layer in below(layer, stands_on):
            problems.append(f"the map: {layer}/ stands on itself through the layers below it")
        if layer not in may_not:
            continue
        expected = expected_may_not(layer, stands_on, may_not)
        if sorted(may_not[layer]) != expected:
            problems.append(
                f"the map: the \"may not use\" of {layer}/ should name exactly "
                + (", ".join(f"`{f}/`" for f in expected) or "nothing"))
    for top in sorted({top_of(f) for f in graph.files} - set(stands_on) - {""}):
        problems.append(f"{top}/ holds code but is not in the map of {readme}")
    for (a, b), why in sorted(graph.folder_edges().items()):
        if a in stands_on and b not in below(a, stands_on):
            shown = "; ".join(why[:3]) + (f"; and {len(why) - 3} more" if len(why) > 3 else "")
            problems.append(f"{a}/ includes {b}/, which is not below it: {shown}")
    folder_nodes = {a for a, _ in graph.folder_edges()} | {b for _, b in graph.folder_edges()}
    folder_adjacency = {}
    for a, b in graph.folder_edges():
        folder_adjacency.setdefault(a, set()).add(b)
    for cycle in strongly_connected(folder_nodes, folder_adjacency):
        problems.append("folders in a cycle: " + ", ".join(f"{c}/" for c in cycle))
    edges = graph.file_edges()
    for cycle in strongly_connected(set(edges), edges):
        if top_of(cycle[0]) in FILE_CYCLES_NOT_CHECKED:
            continue
        members = set(cycle)
        ties = [why for a in cycle for b, why in sorted(edges.get(a, {}).items()) if b in members]
        problems.append("files in a cycle: " + ", ".join(cycle) + " (" + "; ".join(ties) + ")")
    return problems


def print_graph(graph):
    edges = graph.folder_edges()
    print("Includes between the top folders (folder -> folder: number of includes):")
    for a in sorted({a for a, _ in edges}):
        row = ", ".join(f"{b} {len(w)}" for (x, b), w in sorted(edges.items()) if x == a)
        print(f"  {a} -> {row}")
    edges = graph.file_edges()
    cycles = strongly_connected(set(edges), edges)
    print(f"File cycles inside one folder: {len(cycles) or 'none'}")
    for cycle in cycles:
        shown = " (not checked)" if top_of(cycle[0]) in FILE_CYCLES_NOT_CHECKED else ""
        print("  " + ", ".join(cycle) + shown)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."),
                        help="the tree to read (default: this checkout)")
    parser.add_argument("--readme", help="the file holding the layout map (default: ROOT/README.md)")
    parser.add_argument("--check", action="store_true", help="check the graph against the map")
    parser.add_argument("--may-not", action="store_true",
                        help='print the "may not use" cell that the map implies for each folder')
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    readme = args.readme or os.path.join(root, "README.md")

    if args.may_not or args.check:
        try:
            stands_on, may_not = read_map(readme)
        except (OSError, ValueError) as e:
            print(f"include_graph: {e}", file=sys.stderr)
            return 2
    if args.may_not:
        for layer in may_not:
            rest = expected_may_not(layer, stands_on, may_not)
            print(f"{layer}/: " + (", ".join(f"`{f}/`" for f in rest) or "nothing"))
        return 0
    graph = Graph(root)
    print_graph(graph)
    if not args.check:
        return 0
    problems = check(graph, stands_on, may_not, os.path.relpath(readme, root))
    for p in problems:
        print(f"include_graph: {p}", file=sys.stderr)
    if problems:
        print(f"include_graph: {len(problems)} problem(s) against the map", file=sys.stderr)
        return 1
    print(f"The includes keep to the layout map of {os.path.relpath(readme, root)}.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
