#!/usr/bin/env python3
"""Checks docs/glossary.md against the tree: every term of its table occurs in a file name, every
folder it names exists, and every word of a code file's name (its parts between underscores and
capitals, trailing digits dropped) is an English word of the dictionary or a term of the table.

Usage: check_glossary.py [source root] [dictionary, /usr/share/dict/words by default]
Prints each fault; exits 1 when there is one. It first runs itself on a small tree of its own whose
faults it must find, so that a change that blinds it fails too."""
import os
import re
import sys
import tempfile

CODE = (".h", ".cpp", ".ui", ".py")
ROW = re.compile(r"^\| `([a-z]+)` \| ([^|]+) \| ([^|]+) \| ([^|]+) \|$")


def words_of(name):
    """The words of a file name without its extension, lower case."""
    stem = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", os.path.splitext(name)[0])
    return [re.sub(r"\d+$", "", w) for w in re.split(r"[_\-. ]+", stem.lower())]


def tree_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for f in files:
            yield os.path.relpath(os.path.join(folder, f), root)


def check(root, dictionary):
    # Proper names and abbreviations of the dictionary are capitalised: only its plain words count.
    english = {w for w in dictionary if w.isalpha() and w.islower()}
    faults, table = [], {}
    for line in open(os.path.join(root, "docs", "glossary.md"), encoding="utf-8"):
        m = ROW.match(line.strip())
        if m:
            table[m.group(1)] = [w.strip(" `.") for w in m.group(4).split(",") if w.strip(" `.")]
    if not table:
        return ["docs/glossary.md: holds no table of terms"]
    files = sorted(tree_files(root))
    in_names = {w for f in files for w in words_of(os.path.basename(f))}
    for term, folders in sorted(table.items()):
        if term not in in_names:
            faults.append(f"docs/glossary.md: the term {term} occurs in no file name")
        faults.extend(f"docs/glossary.md: the folder {folder} of {term} does not exist"
                      for folder in folders if not os.path.isdir(os.path.join(root, folder)))
    for f in files:
        if not f.endswith(CODE):
            continue
        for w in words_of(os.path.basename(f)):
            plural = w.endswith("s") and w[:-1] in english
            if len(w) > 1 and w not in english and not plural and w not in table:
                faults.append(f"{f}: the word {w} is neither English nor in docs/glossary.md")
    return faults


# A tree whose glossary explains imot but not skica, names a term no file carries and a folder that
# is gone; English words, plurals, capitals and digits pass.
SAMPLE = {
    "docs/glossary.md": "| term | meaning | Bulgarian | where |\n| --- | --- | --- | --- |\n"
                        "| `imot` | property | имот | `regs` |\n| `leso` | forestry | лесо | `gone` |\n",
    "regs/imot_sheet.cpp": "",
    "regs/skica_dialog.h": "",
    "regs/OpenWindows2.cpp": "",
    "regs/notes.txt": "",
}


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, text in SAMPLE.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            open(os.path.join(root, path), "w", encoding="utf-8").write(text)
        faults = check(root, ["sheet", "dialog", "open", "window", "notes"])
    expected = ["docs/glossary.md: the term leso occurs in no file name",
                "docs/glossary.md: the folder gone of leso does not exist",
                "regs/skica_dialog.h: the word skica is neither English nor in docs/glossary.md"]
    if faults != expected:
        print("glossary check does not see the faults of its own sample tree:", faults)
        return False
    return True


def main():
    if not self_test():
        return 2
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    dictionary = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/dict/words"
    faults = check(root, [w.strip() for w in open(dictionary, encoding="utf-8", errors="replace")])
    for f in faults:
        print(f)
    print(f"glossary check: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
