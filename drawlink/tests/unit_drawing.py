#!/usr/bin/python3
"""Writes a drawing given in metres as ezdxf writes it in another unit, for the import's tests.

The one argument is a text file: its first line the $INSUNITS code of the unit and the metres of
one unit, then one shape a line in metres, "R x1 y1 x2 y2 ..." a closed polyline, "C x y r" a
circle. The drawing goes beside it, its name ending in .dxf instead, every coordinate and radius
in the unit; its name is printed.
"""
import os
import sys

import ezdxf


def main(source):
    with open(source, encoding="utf-8") as f:
        lines = f.read().splitlines()
    code, metres = lines[0].split()
    code, metres = int(code), float(metres)
    doc = ezdxf.new("R2000", units=code)
    msp = doc.modelspace()
    for line in lines[1:]:
        kind, *numbers = line.split()
        values = [float(n) / metres for n in numbers]
        if kind == "R":
            msp.add_lwpolyline(list(zip(values[0::2], values[1::2])), close=True, dxfattribs={"layer": "L"})
        elif kind == "C":
            msp.add_circle(values[0:2], values[2], dxfattribs={"layer": "L"})
    out = os.path.splitext(source)[0] + ".dxf"
    doc.saveas(out)
    print(out)


if __name__ == "__main__":
    main(sys.argv[1])
