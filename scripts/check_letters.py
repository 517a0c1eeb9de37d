#!/usr/bin/env python3
"""Fails on a word of the program's texts that mixes Cyrillic and Latin letters.

A Latin "e", "a", "K" or "T" typed into a Bulgarian word looks right on screen and breaks every
search, sort and spelling check that meets it. The texts are the string literals of the C++ sources
(the tests' own fixtures, which mix the scripts on purpose to test the code pages, are left out), the
strings of the Qt Designer forms and the text files of resources/. Usage: check_letters.py [root]
"""
import html
import pathlib
import re
import subprocess
import sys

# An escape sequence inside a literal ends a word: "\nНяма" is no word "nНяма".
ESCAPE = re.compile(r"\\(?:x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|[0-7]{1,3}|.)", re.S)
WORD = re.compile(r"[^\W\d_]+")
# A text of a form: the <string> elements of its properties and items, on one line as uic's files hold them.
FORM_STRING = re.compile(r"<string(?: [^>]*)?>([^<]*)</string>")
# A string or character literal (raw strings included), or a comment, which is passed over.
TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/'
    r'|(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"'
    r'|(?:u8|u|U|L)?"(?P<text>(?:\\.|[^"\\\n])*)"'
    r"|'(?:\\.|[^'\\\n])*'",
    re.S,
)


def is_cyrillic(ch):
    return "\u0400" <= ch <= "\u04ff"


def is_latin(ch):
    return ch.isascii() and ch.isalpha()


def mixed_words(text):
    for word in WORD.findall(text):
        if any(map(is_cyrillic, word)) and any(map(is_latin, word)):
            yield word


def literals(source):
    """(line number, text) of each string literal of a C++ source."""
    for match in TOKEN.finditer(source):
        text = match.group("raw") if match.group("raw") is not None else match.group("text")
        if text is None:
            continue
        yield source.count("\n", 0, match.start()) + 1, ESCAPE.sub(" ", text)


def tracked(root, patterns):
    try:
        out = subprocess.run(["git", "ls-files", "-z", "--", *patterns], cwd=root, check=True,
                             capture_output=True).stdout
        return [root / name for name in out.decode().split("\0") if name]
    except (OSError, subprocess.CalledProcessError):
        return [p for pattern in patterns for p in root.glob("**/" + pattern) if "build" not in p.parts]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    faults = []
    for path in tracked(root, ["*.cpp", "*.h"]):
        if "tests" in path.relative_to(root).parts:
            continue
        source = path.read_text(encoding="utf-8", errors="replace")
        for line, text in literals(source):
            faults += [f"{path.relative_to(root)}:{line}: {word}" for word in mixed_words(text)]
    for path in tracked(root, ["*.ui"]):
        for line, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            for string in FORM_STRING.findall(text):
                faults += [f"{path.relative_to(root)}:{line}: {word}" for word in mixed_words(html.unescape(string))]
    for path in tracked(root, ["resources/*.txt", "resources/*.ini"]):
        for line, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            faults += [f"{path.relative_to(root)}:{line}: {word}" for word in mixed_words(text)]
    for fault in faults:
        print(f"{fault}: a word of Cyrillic and Latin letters")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
