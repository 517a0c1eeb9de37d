#!/usr/bin/env python3
"""Checks the layering of the libraries: a library may include a header of another library only
when its CMake target links that library, directly or through the public links of what it links.
Otherwise the include compiles only while some other target happens to bring the library in, and
breaks the day that one changes.

Reads the CMakeLists.txt files (trv_add_library, add_library ... INTERFACE, target_link_libraries)
and the #include "folder/header.h" lines of each library's own sources and headers (not its tests,
fuzz targets or benchmarks). Where a folder holds an interface target beside a compiled one (utils
and utils_units, formkit_headers and formkit), a header with a unit of the same name belongs to the
compiled library and the other headers to the interface target.

Usage: check_includes.py [source root]    Prints each offending include; exits 1 when there is one.
It first runs itself on a small tree of its own whose one fault it must find, so that a change that
blinds it fails too.
"""
import os
import re
import sys
import tempfile

SKIP_DIRS = {"tests", "fuzz", "build"}


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS and not d.startswith("build")]
        if "CMakeLists.txt" in files:
            yield folder, os.path.join(folder, "CMakeLists.txt")


def calls(text, name):
    """The argument lists of every call of the CMake command `name`, comments dropped."""
    text = re.sub(r"#[^\n]*", "", text)
    for m in re.finditer(r"\b" + name + r"\s*\(([^)]*)\)", text):
        yield m.group(1).split()


def read_targets(root):
    """Target name -> (folder, public links, private links, whether it compiles sources)."""
    targets = {}
    for folder, path in cmake_files(root):
        text = open(path, encoding="utf-8").read()
        for args in calls(text, "trv_add_library"):
            name, section = args[0], None
            public, private = [], []
            for a in args[1:]:
                if a in ("SOURCES", "PUBLIC_LIBS", "PRIVATE_LIBS"):
                    section = a
                elif section == "PUBLIC_LIBS":
                    public.append(a)
                elif section == "PRIVATE_LIBS":
                    private.append(a)
            targets[name] = (folder, public, private, True)
        for args in calls(text, "add_library"):
            if len(args) >= 2 and args[1] == "INTERFACE":
                targets.setdefault(args[0], (folder, [], [], False))
        for args in calls(text, "target_link_libraries"):
            if args[0] not in targets:
                continue
            _, public, private, _ = targets[args[0]]
            section = private
            for a in args[1:]:
                if a in ("PUBLIC", "INTERFACE"):
                    section = public
                elif a == "PRIVATE":
                    section = private
                else:
                    section.append(a)
    return targets


def reachable(targets, name):
    """The targets whose headers `name` may include: itself, what it links, and the public links
    of those, transitively."""
    seen = {name}
    _, public, private, _ = targets[name]
    todo = [t for t in public + private if t in targets]
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo.extend(x for x in targets[t][1] if x in targets)
    return seen


def owners_in(root, targets, folder, entry):
    """The targets a file of that folder (relative to the root) may belong to: the compiled one for
    a file with a unit of its name, any of the folder's targets for a header without one."""
    here = [(n, t[3]) for n, t in targets.items() if os.path.relpath(t[0], root) == folder]
    unit = os.path.exists(os.path.join(root, folder, os.path.splitext(entry)[0] + ".cpp"))
    compiled = [n for n, c in here if c]
    return compiled[:1] if unit and compiled else [n for n, _ in here]


def check(root):
    """The offending includes of the tree at root, one text each."""
    targets = read_targets(root)
    include = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+(?:/[a-z0-9_]+)*/[A-Za-z0-9_.]+)"', re.M)
    faults = []
    folders = sorted({os.path.relpath(t[0], root) for t in targets.values()})
    for folder in folders:
        for entry in sorted(os.listdir(os.path.join(root, folder))):
            if not entry.endswith((".h", ".cpp")):
                continue
            names = owners_in(root, targets, folder, entry)
            allowed = set().union(*(reachable(targets, n) for n in names))
            path = os.path.join(root, folder, entry)
            for header in include.findall(open(path, encoding="utf-8").read()):
                owners = owners_in(root, targets, os.path.dirname(header), os.path.basename(header))
                if owners and not allowed.intersection(owners):
                    faults.append(f"{folder}/{entry}: includes \"{header}\" of {' or '.join(owners)}, "
                                  f"which target {' or '.join(names)} does not link")
    return targets, faults


# A tree of three libraries: low is linked publicly by mid, top links mid; side is linked by nobody.
# top may include low (through mid's public link) but not side.
SAMPLE = {
    "low/CMakeLists.txt": "trv_add_library(low SOURCES low.cpp)\n",
    "low/low.h": "",
    "low/low.cpp": '#include "low/low.h"\n',
    "mid/CMakeLists.txt": "trv_add_library(mid SOURCES mid.cpp PUBLIC_LIBS low)\n",
    "mid/mid.cpp": '#include "low/low.h"\n',
    "side/CMakeLists.txt": "add_library(side INTERFACE)\n",
    "side/side.h": "",
    "top/CMakeLists.txt": "trv_add_library(top SOURCES top.cpp PRIVATE_LIBS mid)  # not side\n",
    "top/top.cpp": '#include "low/low.h"\n#include "side/side.h"\n',
}


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, text in SAMPLE.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        _, faults = check(root)
    expected = ['top/top.cpp: includes "side/side.h" of side, which target top does not link']
    if faults != expected:
        print("include check does not see the fault of its own sample tree:", faults)
        return False
    return True


def main():
    if not self_test():
        return 2
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    targets, faults = check(root)
    for f in faults:
        print(f)
    print(f"include check: {len(targets)} targets, {len(faults)} includes outside their links")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
