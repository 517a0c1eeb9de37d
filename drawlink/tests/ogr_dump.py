#!/usr/bin/python3
"""Opens a DXF file with GDAL's ogrinfo and prints each feature it lists as layer|text|geometry."""
import re
import subprocess
import sys

out = subprocess.run(["ogrinfo", "-ro", "-al", "-q", sys.argv[1]], capture_output=True, text=True)
if out.returncode != 0:
    sys.exit("ogrinfo failed: " + out.stderr)
layer = text = None
for raw in out.stdout.splitlines():
    row = raw.strip()
    if row.startswith("OGRFeature"):
        layer = text = None
    elif row.startswith("Layer (String) = "):
        layer = row[len("Layer (String) = "):]
    elif row.startswith("Text (String) = "):
        text = row[len("Text (String) = "):]
    elif re.match(r"^[A-Z]+( Z)? \(", row) or row.startswith("GEOMETRYCOLLECTION"):
        print("%s|%s|%s" % (layer, text or "", row))
