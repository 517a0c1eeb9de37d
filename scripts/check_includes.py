#!/usr/bin/env python3
"""Checks the layering of the libraries: a library may include a header of another library only
when its CMake target links that library, directly or through the public links of what it links.
Otherwise the include compiles only while some other target happens to bring the library in, and
breaks the day that one changes. A link does not make every include right: the libraries stand on
floors (FLOORS, lowest first), a library includes nothing of a floor above its own, and a library
of a floor without widgets includes no widget header (one that includes a Qt Widgets header,
directly or through the project's headers, or one of SHOWN, which show a window behind a plain
interface): the data never shows a window. No two components of one library (a header with the
unit of its name) include each other, directly or round a cycle, but in a library that
CYCLES_LEFT names with the reason; an exception whose library holds no cycle any more is a fault.
A form laid out in Qt Designer is included as the ui_<form>.h that uic makes of it in the build
tree: the form <form>.ui lies beside the file that includes it, and the header counts as a widget
header. The floors have folders (app/core, app/gui, app/application below app/): a library lies in the
folders of its floor, and no file includes a header from the folder of a floor above its own,
whatever it links (a generated header included). Inside the libraries of the registers the family
folders stand on floors too (FAMILIES, lowest first), in the registers and in their windows alike:
a family includes nothing of a family above its own, nor of another family of its floor, whichever
of the two bases the header lies in, but for the includes FAMILY_LEFT names with the reason; a
file or a header of a base outside every family is a fault, and so is an exception that is gone.

Reads the CMakeLists.txt files (trv_add_library, add_library ... INTERFACE or OBJECT, target_link_libraries)
and the #include lines of each library's own sources and headers (not its tests, fuzz targets or
benchmarks). A compiled library owns the folders of its SOURCES and of the sources target_sources
adds to it (a folder of headers only is named by listing its headers there); an interface target
owns the folder of its CMakeLists.txt. A folder of code that no library or program owns is a fault:
nobody would check it. Where a folder holds an interface target beside a compiled one (utils and
utils_units, formkit_headers and formkit), a header with a unit of the same name belongs to the
compiled library and the other headers to the interface target. Where it holds two compiled ones
(viewkit_core and viewkit), a file belongs to the library that lists it or its unit.

Usage: check_includes.py [source root] [folder of the Qt Widgets headers]
Prints each offending include; exits 1 when there is one. Without the Qt folder no header counts as
a widget header. It first runs itself on a small tree of its own whose faults it must find, so that
a change that blinds it fails too.
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_graph  # noqa: E402

SKIP_DIRS = {"tests", "fuzz", "bench", "build"}

# The floors, lowest first: each a list of (name, whether widgets are allowed, targets, folders). The
# root libraries of the data and of the drawing share a floor, where their links set the order (the
# map is drawn by the drawing library's primitives); the program's libraries stand each on its own,
# in the folder order of app/: those without widgets in app/core, the windows in app/gui, the
# program in app/application. A library lies in the folders of its floor, and a file includes
# nothing from the folder of a floor above its own, whatever links.
FLOORS = [
    [("units", True, ["utils", "utils_units"], ["utils"])],
    [("platform", False, ["platformdb", "platformdbfaults", "platformfilefaults", "platformini", "vemra50",
                          "platformarchive", "sqx", "platformdocx", "platformxlsx", "platformreport"], ["platform"]),
     ("platform windows", True, ["platformreportwindows"], ["platform/report"])],
    [("data", False, ["planemath", "formatbank", "layerstore", "shapecore", "rasterkit"],
      ["planemath", "formatbank", "layerstore", "shapecore", "rasterkit"]),
     ("drawing core", False, ["viewkit_core"], ["viewkit"]),
     ("drawing", True, ["tools", "viewkit", "formkit_headers", "formkit", "edkit", "drawlink"],
      ["tools", "viewkit", "formkit", "edkit", "drawlink"])],
    # The shell's base shows its errors through utils/message_box.h.
    [("shell base", True, ["trvshell_base"], ["app/core/base"])],
    [("semantic", False, ["trvsemantic"], ["app/core/semantic"])],
    [("exchange", False, ["trvexchange"], ["app/core/exchange"])],
    [("document", False, ["trvdocument"], ["app/core/document"])],
    [("map operations", False, ["trvmapops"], ["app/core/mapops"])],
    [("import", False, ["trvimport"], ["app/core/import"])],
    [("export", False, ["trvexport"], ["app/core/export"])],
    [("windows", True, ["trvwindows"], ["app/gui/shell"])],
    [("views", True, ["trvviews"], ["app/gui/views"])],
    [("import windows", True, ["trvimportwindows"], ["app/gui/import"])],
    [("export windows", True, ["trvexportwindows"], ["app/gui/export"])],
    [("semantic windows", True, ["trvsemwindows"], ["app/gui/semantic"])],
    [("reports", True, ["trvreportsword"], ["app/gui/reports/word"])],
    [("printed reports", True, ["trvreportsprint"], ["app/gui/reports/print"])],
    [("program", True, ["trvapp"], ["app/application"])],
]

# Headers that show a window behind an interface without Qt Widgets: a floor without widgets
# includes them no more than a widget.
SHOWN = {"utils/message_box.h"}
# The libraries that still hold an include cycle (include_graph.py), each with why; every other
# library holds none: an owner includes its parts, and a part includes only an interface its owner
# implements, a forward declaration or a small header of shared types.
CYCLES_LEFT = {}

# The family folders of the libraries of the registers (trvsemantic and trvsemwindows), lowest
# first: what every family uses, the PAD side register, the cadastre, then the registers that stand
# beside one another over the cadastre.
FAMILY_FLOORS = [["common"], ["pad"], ["cadastre"], ["regulation", "forestry", "floors"]]
FAMILIES = {"app/core/semantic": FAMILY_FLOORS, "app/gui/semantic": FAMILY_FLOORS}
# The includes of a family above the includer's that are left, (file, header) with why.
_CADASTRE_FORMS = "the cadastre's windows open the sheets of the floor schemes and the windows of the regulation " \
                  "and the forestry plan that its records lead to"
_ENCUMBRANCE = "the geodetic point dialog reads its decimals and picks its way numbers as the restriction sheets do"
_FIELD_TEXTS = "the field texts the sheets and the reports share name the cadastre's classifier texts and owners"
_GEOSET = "the geodetic point dialog reads the points table of whichever register holds the layer's points"
_IMOT_PICK = "the property pick of the regulation's and the cadastre's sheets reads the cadastre's properties"
_PAGE_BASE = "a page reads the cadastre of its layer, a floor scheme's through the scheme"
FAMILY_LEFT = {
    ("app/core/semantic/cadastre/sd_cadaster.h", "app/core/semantic/floors/sd_floors.h"):
        "the cadastre database holds the table of its buildings' floor schemes, whose graphics are the floors' stream",
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/gui/semantic/floors/floor_skica_params_dlg.h"):
        _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/gui/semantic/floors/floors_sheets.h"):
        _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/gui/semantic/floors/new_sgrada_dlg.h"):
        _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/gui/semantic/forestry/leso_sdv.h"): _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/gui/semantic/regulation/regulation_forms.h"):
        _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/semantic_data_view_wnd.cpp", "app/gui/semantic/floors/floors_sheets.h"):
        "the cadastre window holds the floors sheet of a building",
    ("app/gui/semantic/common/geoset_fields.cpp", "app/gui/semantic/cadastre/encumbrance_fields.h"):
        _ENCUMBRANCE,
    ("app/gui/semantic/pad/pad_fill.cpp", "app/gui/semantic/cadastre/pravo_record.h"):
        "the PAD sheets show a right's share as the right sheet does",
    # The windows over the registers of the families above their own.
    ("app/gui/semantic/cadastre/cadastre_forms.cpp", "app/core/semantic/floors/sd_floors_object.h"): _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/cadastre_forms.h", "app/core/semantic/floors/floors_prompts.h"): _CADASTRE_FORMS,
    ("app/gui/semantic/cadastre/imot_sd_dlg.cpp", "app/core/semantic/floors/sd_floors_object.h"):
        "a property's sheet names the floor schemes of its buildings",
    ("app/gui/semantic/common/field_texts.cpp", "app/core/semantic/cadastre/sd_cadaster.h"): _FIELD_TEXTS,
    ("app/gui/semantic/common/field_texts.cpp", "app/core/semantic/cadastre/sd_clf.h"): _FIELD_TEXTS,
    ("app/gui/semantic/common/field_texts.cpp", "app/core/semantic/cadastre/sd_persons.h"): _FIELD_TEXTS,
    ("app/gui/semantic/common/geoset_sd_dlg.cpp", "app/core/semantic/cadastre/sd_cadaster.h"): _GEOSET,
    ("app/gui/semantic/common/geoset_sd_dlg.cpp", "app/core/semantic/cadastre/sd_clf.h"): _GEOSET,
    ("app/gui/semantic/common/geoset_sd_dlg.cpp", "app/core/semantic/forestry/sd_leso.h"): _GEOSET,
    ("app/gui/semantic/common/geoset_sd_dlg.cpp", "app/core/semantic/regulation/sd_regulacia.h"): _GEOSET,
    ("app/gui/semantic/common/geoset_sd_dlg.h", "app/core/semantic/cadastre/cadastre_records.h"): _GEOSET,
    ("app/gui/semantic/common/imot_pick.cpp", "app/core/semantic/cadastre/imot_records.h"): _IMOT_PICK,
    ("app/gui/semantic/common/imot_pick.cpp", "app/core/semantic/cadastre/sd_cadaster.h"): _IMOT_PICK,
    ("app/gui/semantic/common/imot_pick.cpp", "app/core/semantic/cadastre/sd_imoti.h"): _IMOT_PICK,
    ("app/gui/semantic/common/sd_view_page_base.cpp", "app/core/semantic/cadastre/sd_cadaster.h"): _PAGE_BASE,
    ("app/gui/semantic/common/sd_view_page_base.cpp", "app/core/semantic/floors/sd_floors_object.h"): _PAGE_BASE,
    ("app/gui/semantic/pad/pad_search_panel.cpp", "app/core/semantic/cadastre/sd_cadaster.h"):
        "the PAD search finds the owners it shows in the cadastre of the map",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+(?:/[a-z0-9_]+)*/[A-Za-z0-9_.]+)"', re.M)
# The header uic makes of a Qt Designer form, in the build tree of the library that holds the form.
FORM_INCLUDE = re.compile(r'^\s*#\s*include\s+"ui_([a-z0-9_]+)\.h"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<(?:QtWidgets/)?([A-Za-z0-9_]+)>", re.M)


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


def source_files(here, sources):
    """The sources named in the CMakeLists.txt of `here`, relative to the root."""
    return {os.path.normpath(os.path.join("." if s.startswith("${CMAKE_SOURCE_DIR}/") else here,
                                          s.replace("${CMAKE_SOURCE_DIR}/", "")))
            for s in sources if s.endswith((".cpp", ".h"))}


def source_folders(here, sources):
    """The folders (relative to the root) of the sources named in the CMakeLists.txt of `here`."""
    return {os.path.dirname(f) or "." for f in source_files(here, sources)}


def read_targets(root):
    """Target name -> (folders, public links, private links, whether it compiles sources, the
    files it lists); folders and files relative to the root. A library's sources added by
    target_sources, from its own CMakeLists.txt or a subfolder's, make their folders its own too."""
    targets = {}
    added = []
    for folder, path in cmake_files(root):
        text = open(path, encoding="utf-8").read()
        here = os.path.relpath(folder, root)
        added.extend((args[0], source_files(here, args[1:])) for args in calls(text, "target_sources"))
        for args in calls(text, "trv_add_library"):
            name, section = args[0], None
            sources, public, private = [], [], []
            for a in args[1:]:
                if a in ("SOURCES", "PUBLIC_LIBS", "PRIVATE_LIBS"):
                    section = a
                elif section == "SOURCES":
                    sources.append(a)
                elif section == "PUBLIC_LIBS":
                    public.append(a)
                elif section == "PRIVATE_LIBS":
                    private.append(a)
            folders = source_folders(here, sources) or {here}
            targets[name] = (folders, public, private, True, source_files(here, sources))
        for args in calls(text, "add_library"):
            if len(args) >= 2 and args[1] == "INTERFACE":
                targets.setdefault(args[0], ({here}, [], [], False, set()))
            elif len(args) >= 3 and args[1] == "OBJECT":
                # Objects linked into a program: compiled, owning its sources' folders.
                targets[args[0]] = (source_folders(here, args[2:]) or {here}, [], [], True,
                                    source_files(here, args[2:]))
        for args in calls(text, "target_link_libraries"):
            if args[0] not in targets:
                continue
            _, public, private, _, _ = targets[args[0]]
            section = private
            for a in args[1:]:
                if a in ("PUBLIC", "INTERFACE"):
                    section = public
                elif a == "PRIVATE":
                    section = private
                else:
                    section.append(a)
    for name, files in added:
        if name in targets:
            targets[name][0].update({os.path.dirname(f) for f in files} - {""})
            targets[name][4].update(files)
    return targets


def program_folders(root):
    """The folders of the sources of the programs (add_executable, also in the build's own CMake
    modules), relative to the root."""
    found = set()
    modules = [(os.path.join(root, "cmake"), os.path.join(root, "cmake", f))
               for f in sorted(os.listdir(os.path.join(root, "cmake"))) if f.endswith(".cmake")] \
        if os.path.isdir(os.path.join(root, "cmake")) else []
    for folder, path in list(cmake_files(root)) + modules:
        here = os.path.relpath(folder, root)
        for args in calls(open(path, encoding="utf-8").read(), "add_executable"):
            found |= source_folders(here, args[1:])
    return found


def unowned_folders(root, owned):
    """The folders holding headers or units that neither a library nor a program owns."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP_DIRS and not d.startswith("build"))
        here = os.path.relpath(folder, root)
        if here not in owned and any(f.endswith((".h", ".cpp")) for f in files):
            yield here


def reachable(targets, name):
    """The targets whose headers `name` may include: itself, what it links, and the public links
    of those, transitively."""
    seen = {name}
    _, public, private, _, _ = targets[name]
    todo = [t for t in public + private if t in targets]
    while todo:
        t = todo.pop()
        if t in seen:
            continue
        seen.add(t)
        todo.extend(x for x in targets[t][1] if x in targets)
    return seen


def owners_in(root, targets, folder, entry):
    """The targets a file of that folder (relative to the root) may belong to: the compiled one
    that lists it or its unit, else the compiled one for a file with a unit of its name, any of the
    folder's targets for a header without one."""
    here = [(n, t) for n, t in targets.items() if folder in t[0]]
    stem = os.path.normpath(os.path.join(folder, os.path.splitext(entry)[0]))
    listing = [n for n, t in here if t[3] and {stem + ".h", stem + ".cpp"} & t[4]]
    if listing:
        return listing[:1]
    unit = os.path.exists(os.path.join(root, stem + ".cpp"))
    compiled = [n for n, t in here if t[3]]
    return compiled[:1] if unit and compiled else [n for n, _ in here]


def floor_table(floors):
    """Target -> (rank of its floor, floor name, whether widgets are allowed)."""
    return {t: (rank, name, widgets)
            for rank, level in enumerate(floors) for name, widgets, names, _ in level for t in names}


def folder_floor(floors, path):
    """The (rank, name) of the floor whose folder holds the path (relative to the root), the
    longest folder deciding; None outside every floor's folders."""
    found = [(len(folder), rank, name) for rank, level in enumerate(floors) for name, _, _, folders in level
             for folder in folders if path == folder or path.startswith(folder + "/")]
    return max(found)[1:] if found else None


class WidgetHeaders:
    """Whether a project file includes a Qt Widgets header, directly or through the project's
    headers (paths relative to the root). A header that shows windows behind a plain interface
    (shown) counts as one too."""

    def __init__(self, root, qt_widgets, shown):
        self.root, self.qt_widgets, self.known = root, qt_widgets, {p: True for p in shown}

    def includes_widgets(self, path):
        if path in self.known:
            return self.known[path]
        self.known[path] = False  # a cycle of headers adds nothing
        full = os.path.join(self.root, path)
        text = open(full, encoding="utf-8").read() if os.path.isfile(full) else ""
        found = any(n in self.qt_widgets for n in SYSTEM_INCLUDE.findall(text)) or bool(FORM_INCLUDE.search(text)) or \
            any(self.includes_widgets(h) for h in INCLUDE.findall(text))
        self.known[path] = found
        return found


def family_faults(root, files, families, family_left):
    """The includes of the files (relative to the root) that run up or across the family floors,
    whichever of the family bases (FAMILIES) the header lies in: a register's windows stand on the
    families of the registers too."""
    def family_of(path):
        base = next((b for b in families if path.startswith(b + "/")), None)
        if base is None:
            return None
        rest = path[len(base) + 1:]
        return base, rest.split("/")[0] if "/" in rest else ""

    faults, used = [], set()
    for where in files:
        mine = family_of(where)
        if mine is None:
            continue
        base, family = mine
        rank = {f: r for r, level in enumerate(families[base]) for f in level}
        if family not in rank:
            faults.append(f"{where}: stands in no family of {base}")
            continue
        text = open(os.path.join(root, where), encoding="utf-8").read()
        for header in INCLUDE.findall(text):
            theirs = family_of(header)
            if theirs is None:
                continue
            other = theirs[1]
            if other not in rank:
                faults.append(f"{where}: includes \"{header}\", which stands in no family of {base}")
                continue
            if other == family or rank[other] < rank[family]:
                continue
            if (where, header) in family_left:
                used.add((where, header))
                continue
            side = "above" if rank[other] > rank[family] else "beside"
            faults.append(f"{where}: includes \"{header}\" of the family {other}, which stands {side} {family}")
    faults.extend(f"{where}: no longer includes \"{header}\"; its exception in FAMILY_LEFT goes"
                  for where, header in sorted(set(family_left) - used))
    return faults


def check(root, floors=FLOORS, qt_widgets=frozenset(), shown=SHOWN, cycles_left=CYCLES_LEFT, families=FAMILIES,
          family_left=FAMILY_LEFT):
    """The offending includes of the tree at root, one text each."""
    targets = read_targets(root)
    ranks = floor_table(floors)
    widgets = WidgetHeaders(root, qt_widgets, shown)
    faults = [f"{name}: a library that no floor names" for name in sorted(targets) if name not in ranks]
    for name in sorted(n for n in targets if n in ranks):
        for folder in sorted(targets[name][0]):
            lies = folder_floor(floors, folder)
            if lies is None or lies[0] != ranks[name][0]:
                faults.append(f"{name}: its folder {folder} lies outside the folders of its floor {ranks[name][1]}")
    folders = sorted(set().union(*(t[0] for t in targets.values())))
    faults.extend(f"{folder}: a folder of code that no library or program owns"
                  for folder in unowned_folders(root, set(folders) | program_folders(root)))
    files_of = {}
    for folder in folders:
        mine = folder_floor(floors, folder)
        for entry in sorted(os.listdir(os.path.join(root, folder))):
            if not entry.endswith((".h", ".cpp")):
                continue
            names = owners_in(root, targets, folder, entry)
            for n in names:
                files_of.setdefault(n, []).append(f"{folder}/{entry}")
            allowed = set().union(*(reachable(targets, n) for n in names))
            own = [ranks[n] for n in names if n in ranks]
            where = f"{folder}/{entry}"
            text = open(os.path.join(root, folder, entry), encoding="utf-8").read()
            bare = own and not any(w for _, _, w in own)
            if bare:
                faults.extend(f"{where}: includes the Qt widget <{name}> on the floor {own[0][1]}, which has no widgets"
                              for name in SYSTEM_INCLUDE.findall(text) if name in qt_widgets)
            for form in FORM_INCLUDE.findall(text):
                if not os.path.isfile(os.path.join(root, folder, form + ".ui")):
                    faults.append(f"{where}: includes \"ui_{form}.h\", whose form {form}.ui does not lie beside it")
                elif bare:
                    faults.append(f"{where}: includes the form \"ui_{form}.h\" on the floor {own[0][1]}, "
                                  f"which has no widgets")
            for header in INCLUDE.findall(text):
                owners = owners_in(root, targets, os.path.dirname(header), os.path.basename(header))
                if owners and not allowed.intersection(owners):
                    faults.append(f"{where}: includes \"{header}\" of {' or '.join(owners)}, "
                                  f"which target {' or '.join(names)} does not link")
                    continue
                above = [o for o in owners if o in ranks and own and ranks[o][0] > max(r for r, _, _ in own)]
                if above:
                    faults.append(f"{where}: includes \"{header}\" of {' or '.join(above)}, "
                                  f"which stands on the floor {ranks[above[0]][1]} above {own[0][1]}")
                    continue
                if bare and widgets.includes_widgets(header):
                    faults.append(f"{where}: includes the widget header \"{header}\" on the floor "
                                  f"{own[0][1]}, which has no widgets")
                    continue
                theirs = folder_floor(floors, os.path.dirname(header))
                if mine and theirs and theirs[0] > mine[0]:
                    faults.append(f"{where}: includes \"{header}\" from the folder of the floor {theirs[1]}, "
                                  f"above {mine[1]}")
    for name in sorted(set(files_of) | set(cycles_left)):
        found = include_graph.cycles(include_graph.graph(root, files_of.get(name, [])))
        if name in cycles_left:
            if not found:
                faults.append(f"{name}: holds no include cycle any more; its exception in CYCLES_LEFT goes")
            continue
        faults.extend(f"{name}: {' '.join(cycle)} include each other round a cycle" for cycle in found)
    faults.extend(family_faults(root, sorted(f for names in files_of.values() for f in names), families,
                                family_left))
    return targets, faults


# A tree of five libraries on three floors. low is linked publicly by mid, top links mid; side is
# linked by nobody, so top may include low (through mid's public link) but not side. low links
# top and includes it, which runs up a floor. panel is a widget library whose panel.h includes a
# Qt widget through its frame.h, and whose panel.cpp and plate.h include the header uic makes of the
# form panel.ui beside them, panel.cpp also that of a form that is not there; mid links it but stands
# on a floor without widgets, where it may include panel's pen.h but neither panel.h, plate.h, a form
# of its own (mid.ui) nor a Qt widget of its own, nor low's box.h, which shows a window behind a plain
# interface. panel's folder holds pens too, a library of its own
# without widgets that may include nothing of panel. top's parts/ folder
# comes through target_sources in its own CMakeLists.txt: its part.cpp must link what it includes
# too, and part and top include each other, a cycle. So do base's one.h and two.h on the bottom
# floor; low/low.h and low/aux.h may, as low's cycle is a named exception, and side's exception
# holds no cycle. The folder loose/ belongs to nothing; tool/ is a program's. regs/ is a library of
# families: base below plan, wood and roof, which stand beside one another; base includes roof,
# which runs up, plan includes wood beside it, wood includes base below it and roof beside it, a
# named exception, as is one of base that is gone.
SAMPLE = {
    "base/CMakeLists.txt": "trv_add_library(base SOURCES one.cpp)\n",
    "base/one.h": '#include "base/two.h"\n',
    "base/two.h": '#include "base/one.h"\n',
    "base/one.cpp": '#include "base/one.h"\n',
    "low/CMakeLists.txt": "trv_add_library(low SOURCES low.cpp PRIVATE_LIBS top)\n",
    "low/low.h": '#include "low/aux.h"\n',
    "low/aux.h": '#include "low/low.h"\n',
    "low/box.h": "",
    "low/low.cpp": '#include "low/low.h"\n#include "top/top.h"\n',
    "loose/loose.cpp": "",
    "mid/CMakeLists.txt": "trv_add_library(mid SOURCES mid.cpp PUBLIC_LIBS low PRIVATE_LIBS panel)\n",
    "mid/mid.cpp": '#include <QLabel>\n#include "low/box.h"\n#include "low/low.h"\n#include "panel/pen.h"\n'
                   '#include "panel/panel.h"\n#include "panel/plate.h"\n#include "ui_mid.h"\n'
                   '#include "top/made/made.h"\n',
    "mid/mid.ui": "<ui/>\n",
    "panel/CMakeLists.txt": "trv_add_library(pens SOURCES pen.cpp)\n"
                            "trv_add_library(panel SOURCES frame.h panel.cpp PUBLIC_LIBS pens)\n",
    "panel/frame.h": "#include <QWidget>\n",
    "panel/pen.h": "#include <QPen>\n",
    "panel/pen.cpp": '#include "panel/pen.h"\n#include "panel/panel.h"\n',
    "panel/panel.h": '#include "panel/frame.h"\n',
    "panel/panel.cpp": '#include "panel/panel.h"\n#include "ui_panel.h"\n#include "ui_sheet.h"\n',
    "panel/panel.ui": "<ui/>\n",
    "panel/plate.h": '#include "ui_panel.h"\n',
    "side/CMakeLists.txt": "add_library(side INTERFACE)\n",
    "side/side.h": "",
    "top/CMakeLists.txt": "trv_add_library(top SOURCES top.cpp PRIVATE_LIBS mid)  # not side\n",
    "top/top.h": "",
    "top/top.cpp": '#include "low/low.h"\n#include "side/side.h"\n#include "top/parts/part.h"\n',
    "top/parts/CMakeLists.txt": "target_sources(top PRIVATE part.cpp)\n",
    "top/parts/part.h": "",
    "top/parts/part.cpp": '#include "side/side.h"\n#include "top/top.h"\n',
    "tool/CMakeLists.txt": "add_executable(tool tool.cpp)\n",
    "tool/tool.cpp": '#include "side/side.h"\n',
    "regs/CMakeLists.txt": "trv_add_library(regs SOURCES base/base.cpp plan/plan.cpp wood/wood.cpp roof/roof.h)\n",
    "regs/base/base.h": "",
    "regs/base/base.cpp": '#include "regs/base/base.h"\n#include "regs/roof/roof.h"\n',
    "regs/plan/plan.h": "",
    "regs/plan/plan.cpp": '#include "regs/plan/plan.h"\n#include "regs/wood/wood.h"\n',
    "regs/wood/wood.h": "",
    "regs/wood/wood.cpp": '#include "regs/wood/wood.h"\n#include "regs/base/base.h"\n#include "regs/roof/roof.h"\n',
    "regs/roof/roof.h": "",
    "wins/CMakeLists.txt": "trv_add_library(wins SOURCES base/view.cpp misc.h PUBLIC_LIBS regs)\n",
    "wins/misc.h": "",
    "wins/base/view.cpp": '#include "regs/roof/roof.h"\n#include "wins/misc.h"\n#include "regs/base/base.h"\n',
    "top/stray/CMakeLists.txt": "trv_add_library(stray SOURCES stray.cpp)\n",
    "top/stray/stray.cpp": "",
}
SAMPLE_FLOORS = [[("bottom", True, ["low", "base", "stray"], ["low", "base"])],
                 [("middle", False, ["mid"], ["mid"]), ("beside", True, ["panel"], ["panel"]),
                  ("pens", False, ["pens"], ["panel"])],
                 [("top", True, ["top", "side", "regs", "wins"], ["top", "side", "regs", "wins"])]]
SAMPLE_FAMILIES = {"regs": [["base"], ["plan", "wood", "roof"]], "wins": [["base"], ["plan", "wood", "roof"]]}
SAMPLE_FAMILY_LEFT = {("regs/wood/wood.cpp", "regs/roof/roof.h"): "named",
                      ("regs/base/base.h", "regs/roof/roof.h"): "gone"}


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, text in SAMPLE.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        _, faults = check(root, SAMPLE_FLOORS, frozenset({"QLabel", "QWidget"}), {"low/box.h"},
                          {"low": "its two headers", "side": "none any more"}, SAMPLE_FAMILIES, SAMPLE_FAMILY_LEFT)
    expected = ['stray: its folder top/stray lies outside the folders of its floor bottom',
                'loose: a folder of code that no library or program owns',
                'low/low.cpp: includes "top/top.h" of top, which stands on the floor top above bottom',
                'mid/mid.cpp: includes the Qt widget <QLabel> on the floor middle, which has no widgets',
                'mid/mid.cpp: includes the form "ui_mid.h" on the floor middle, which has no widgets',
                'mid/mid.cpp: includes the widget header "low/box.h" on the floor middle, which has no widgets',
                'mid/mid.cpp: includes the widget header "panel/panel.h" on the floor middle, which has no widgets',
                'mid/mid.cpp: includes the widget header "panel/plate.h" on the floor middle, which has no widgets',
                'mid/mid.cpp: includes "top/made/made.h" from the folder of the floor top, above middle',
                'panel/panel.cpp: includes "ui_sheet.h", whose form sheet.ui does not lie beside it',
                'panel/pen.cpp: includes "panel/panel.h" of panel, which target pens does not link',
                'top/top.cpp: includes "side/side.h" of side, which target top does not link',
                'top/parts/part.cpp: includes "side/side.h" of side, which target top does not link',
                'base: base/one base/two include each other round a cycle',
                'side: holds no include cycle any more; its exception in CYCLES_LEFT goes',
                'top: top/parts/part top/top include each other round a cycle',
                'regs/base/base.cpp: includes "regs/roof/roof.h" of the family roof, which stands above base',
                'regs/plan/plan.cpp: includes "regs/wood/wood.h" of the family wood, which stands beside plan',
                'wins/base/view.cpp: includes "regs/roof/roof.h" of the family roof, which stands above base',
                'wins/base/view.cpp: includes "wins/misc.h", which stands in no family of wins',
                'wins/misc.h: stands in no family of wins',
                'regs/base/base.h: no longer includes "regs/roof/roof.h"; its exception in FAMILY_LEFT goes']
    if faults != expected:
        print("include check does not see the faults of its own sample tree:", faults)
        return False
    return True


def main():
    if not self_test():
        return 2
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    qt_widgets = frozenset(os.listdir(sys.argv[2])) if len(sys.argv) > 2 else frozenset()
    targets, faults = check(root, FLOORS, qt_widgets)
    for f in faults:
        print(f)
    print(f"include check: {len(targets)} targets, {len(faults)} faults of links, floors, owners or cycles")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
