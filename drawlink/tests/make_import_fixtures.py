#!/usr/bin/python3
"""Writes the DXF drawings the import's tests read, with ezdxf for each release R12 to R2018, into
import/. Run it by hand when the drawings change and commit what it writes; the tests compare our
import with what ezdxf itself reads from these files.

Each drawing holds what drawings of other programs bring and the import must place right:
- "Огледални": a text, a circle, an arc and a 2D polyline mirrored (extrusion 0, 0, -1), a
  polyline in a tilted plane, and a point, which lies in world coordinates whatever its extrusion;
- "Парцели": three closed parcels side by side, B sharing A's east edge whole and C a part of
  A's north edge;
- "Дъги": an arc of radius 2000 m, a short piece of a large road curve;
- "Надписи": texts with characters Windows-1251 lacks, and (not in R12) an MTEXT with the caret
  codes ^J and ^I;
- "Други": entities of kinds the import does not take (3DFACE and SOLID; from R2000 on also
  ELLIPSE, SPLINE and HATCH).
"""
import os
import sys

import ezdxf

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "import")
VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]
DOWN = (0, 0, -1)
TILTED = (0.6, 0, 0.8)
CODE_PAGE_RELEASES = ("R12", "R2000", "R2004")


def polyline(msp, version, points, close, attribs):
    if version == "R12":
        return msp.add_polyline2d(points, close=close, dxfattribs=attribs)
    return msp.add_lwpolyline(points, close=close, dxfattribs=attribs)


def text(version, value):
    """The text as AutoCAD writes it in a code page: what Windows-1251 lacks as \\U+XXXX."""
    if version not in CODE_PAGE_RELEASES:
        return value
    out = ""
    for c in value:
        try:
            c.encode("cp1251")
            out += c
        except UnicodeEncodeError:
            out += "\\U+%04X" % ord(c)
    return out


def drawing(version):
    doc = ezdxf.new(version)
    # Up to R2004 in the code page of Cyrillic drawings: what it lacks is written as \U+XXXX.
    if version in CODE_PAGE_RELEASES:
        doc.encoding = "cp1251"
    for name in ("Огледални", "Парцели", "Дъги", "Надписи", "Други"):
        doc.layers.add(name)
    msp = doc.modelspace()
    mirrored = {"layer": "Огледални", "extrusion": DOWN}
    msp.add_text("Огледален", dxfattribs=dict(mirrored, insert=(2119, 1686), height=2.5, rotation=30))
    msp.add_circle((5, 6), 2, dxfattribs=mirrored)
    msp.add_arc((40, 6), 3, 0, 90, dxfattribs=mirrored)
    polyline(msp, version, [(1, 2), (3, 4), (5, 2)], False, mirrored)
    polyline(msp, version, [(0, 0), (10, 0), (10, 5)], False, {"layer": "Огледални", "extrusion": TILTED})
    msp.add_point((10, 20, 0), dxfattribs=mirrored)
    parcels = {"layer": "Парцели"}
    polyline(msp, version, [(100, 100), (110, 100), (110, 110), (100, 110)], True, parcels)
    polyline(msp, version, [(110, 100), (120, 100), (120, 110), (110, 110)], True, parcels)
    polyline(msp, version, [(100, 110), (105, 110), (105, 120), (100, 120)], True, parcels)
    msp.add_arc((1000, -1500), 2000, 80, 90, dxfattribs={"layer": "Дъги"})
    texts = {"layer": "Надписи", "height": 2.0}
    msp.add_text(text(version, "Ø 20 × 30 m²"), dxfattribs=dict(texts, insert=(200, 200)))
    msp.add_text(text(version, "中文 Café"), dxfattribs=dict(texts, insert=(200, 210)))
    if version != "R12":
        msp.add_mtext("Първи^JВтори^Iред", dxfattribs={"layer": "Надписи", "insert": (200, 220), "char_height": 2.0})
    others = {"layer": "Други"}
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)], dxfattribs=others)
    msp.add_solid([(0, 0), (1, 0), (0, 1)], dxfattribs=others)
    if version != "R12":
        msp.add_ellipse((300, 300), major_axis=(10, 0), ratio=0.5, dxfattribs=others)
        msp.add_spline([(0, 0), (10, 10), (20, 0), (30, 10)], dxfattribs=others)
        hatch = msp.add_hatch(dxfattribs=others)
        hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
    return doc


def main():
    os.makedirs(HERE, exist_ok=True)
    for version in VERSIONS:
        drawing(version).saveas(os.path.join(HERE, version.lower() + ".dxf"))


if __name__ == "__main__":
    sys.exit(main())
