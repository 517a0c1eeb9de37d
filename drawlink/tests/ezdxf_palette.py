#!/usr/bin/python3
"""Prints ezdxf's colours of the DXF colour indexes 0 to 255, one "red,green,blue" a line."""
from ezdxf.colors import DXF_DEFAULT_COLORS

for rgb in DXF_DEFAULT_COLORS:
    print("%d,%d,%d" % ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255))
