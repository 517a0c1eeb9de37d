#!/usr/bin/python3
"""Writes the DXF drawings the reader's tests read, with ezdxf for each release R12 to R2018 and
with GDAL's ogr2ogr, into read/. Run it by hand when the drawings change and commit what it writes;
the tests themselves need neither program.

Every ezdxf drawing holds the same things: on the layer "Граници" (red) a bulged polyline and a
line, on "Сгради нови" (green) a closed 2D polyline, a 3D polyline, a circle, an arc and a point,
on "Надписи" a text, an MTEXT (not in R12) and an insert of the block "МАРКА" with two attributes.
"""
import json
import os
import subprocess
import sys
import tempfile

import ezdxf

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read")
VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def drawing(version, encoding=None):
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    doc.layers.add("Граници", color=1)
    doc.layers.add("Сгради нови", color=3)
    doc.layers.add("Надписи", color=5)
    block = doc.blocks.new("МАРКА")
    block.add_circle((0, 0), 1, dxfattribs={"layer": "0"})
    block.add_attdef("НОМЕР", (0, -2), dxfattribs={"height": 1.0})
    block.add_attdef("ВИД", (0, -4), dxfattribs={"height": 1.0})
    msp = doc.modelspace()
    bulged = [(0, 0, 0.5), (10, 0, 0), (10, 10, -1), (0, 10, 0)]
    if version == "R12":
        msp.add_polyline2d([(x, y) for x, y, _ in bulged], dxfattribs={"layer": "Граници"})
        pl = msp.query("POLYLINE").first
        for v, (_, _, b) in zip(pl.vertices, bulged):
            v.dxf.bulge = b
    else:
        msp.add_lwpolyline(bulged, format="xyb", dxfattribs={"layer": "Граници", "elevation": 5.0})
    msp.add_line((1, 2, 3), (4, 5, 6), dxfattribs={"layer": "Граници", "color": 2})
    msp.add_polyline2d([(20, 20), (30, 20), (30, 30)], close=True, dxfattribs={"layer": "Сгради нови"})
    msp.add_polyline3d([(0, 0, 1), (5, 5, 2), (9, 1, 3)], dxfattribs={"layer": "Сгради нови"})
    msp.add_circle((50, 50), 10, dxfattribs={"layer": "Сгради нови"})
    msp.add_arc((60, 60), 5, 350, 10, dxfattribs={"layer": "Сгради нови"})
    msp.add_point((7, 8, 9), dxfattribs={"layer": "Сгради нови", "color": 4})
    msp.add_text("Улица Витоша", dxfattribs={"layer": "Надписи", "height": 2.5, "rotation": 30,
                                             "insert": (100, 200)})
    if version != "R12":
        msp.add_mtext("Първи ред\\PВтори {\\H2;голям}", dxfattribs={
            "layer": "Надписи", "insert": (110, 210), "char_height": 2.0,
            "text_direction": (0, 1, 0)})
    insert = msp.add_blockref("МАРКА", (300, 400), dxfattribs={"layer": "Надписи"})
    insert.add_auto_attribs({"НОМЕР": "42", "ВИД": "сграда"})
    return doc


def gdal(target):
    features = [
        {"type": "Feature", "properties": {"Layer": "Пътища"},
         "geometry": {"type": "LineString", "coordinates": [[0, 0], [100, 0], [100, 50]]}},
        {"type": "Feature", "properties": {"Layer": "Пътища"},
         "geometry": {"type": "Point", "coordinates": [5, 6]}},
    ]
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "roads.geojson")
        with open(source, "w", encoding="utf-8") as f:
            json.dump({"type": "FeatureCollection", "features": features}, f, ensure_ascii=False)
        subprocess.run(["ogr2ogr", "-f", "DXF", target, source], check=True)


def main():
    os.makedirs(HERE, exist_ok=True)
    for version in VERSIONS:
        drawing(version).saveas(os.path.join(HERE, version.lower() + ".dxf"))
    drawing("R12", "cp1251").saveas(os.path.join(HERE, "r12_1251.dxf"))
    gdal(os.path.join(HERE, "gdal.dxf"))


if __name__ == "__main__":
    sys.exit(main())
