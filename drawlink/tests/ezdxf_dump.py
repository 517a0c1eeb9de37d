#!/usr/bin/python3
"""Reads a DXF file with ezdxf, audits it and prints what it found, one line each:
AUDIT <message> for every error or repair of the audit, LAYER|name|colour for each layer of the
table, then each entity of the model space as TYPE|layer|colour|points|text, points in world
coordinates with three decimals. Before them the code page and extents of the header and the
text styles (STYLE|name|font). An insert is followed by its attributes (  ATTRIB|tag|value) and
by the entities of its block as placed in the world (  TYPE|layer|colour|points|text)."""
import sys

import ezdxf


def xyz(p):
    return "%.3f,%.3f,%.3f" % (p[0] + 0.0, p[1] + 0.0, p[2] + 0.0)


def points(e):
    kind = e.dxftype()
    if kind == "POINT":
        return [e.dxf.location]
    if kind == "LINE":
        return [e.dxf.start, e.dxf.end]
    if kind in ("CIRCLE", "ARC", "TEXT", "ATTRIB", "ATTDEF", "INSERT"):
        place = e.dxf.center if kind in ("CIRCLE", "ARC") else e.dxf.insert
        return [e.ocs().to_wcs(place)]
    if kind in ("3DFACE", "SOLID"):
        return [e.dxf.get("vtx%d" % i) for i in range(4)]
    if kind == "POLYLINE":
        located = [v.dxf.location for v in e.vertices if not v.is_face_record]
        return list(e.ocs().points_to_wcs(located)) if e.is_2d_polyline else located
    if kind == "LWPOLYLINE":
        return list(e.vertices_in_wcs())
    if kind == "MTEXT":
        return [e.dxf.insert]
    return []


def extra(e):
    kind = e.dxftype()
    if kind in ("TEXT", "ATTRIB", "ATTDEF"):
        return "%s|h=%.3f|rot=%.3f|style=%s" % (e.dxf.text, e.dxf.height, e.dxf.get("rotation", 0.0), e.dxf.style)
    if kind in ("CIRCLE", "ARC"):
        text = "r=%.3f" % e.dxf.radius
        if kind == "ARC":
            text += "|a=%.3f..%.3f" % (e.dxf.start_angle, e.dxf.end_angle)
        return text
    if kind == "INSERT":
        return e.dxf.name
    if kind == "LWPOLYLINE":
        return "closed" if e.closed else "open"
    if kind == "POLYLINE":
        faces = ["face=" + ",".join(str(v.dxf.get("vtx%d" % i, 0)) for i in range(4)) for v in e.vertices if v.is_face_record]
        return "|".join(["closed" if e.is_closed else "open"] + faces)
    return ""


def line(e):
    return "%s|%s|%d|%s|%s" % (e.dxftype(), e.dxf.layer, e.dxf.color, ";".join(xyz(p) for p in points(e)), extra(e))


def main():
    doc = ezdxf.readfile(sys.argv[1])
    auditor = doc.audit()
    for item in auditor.errors + auditor.fixes:
        print("AUDIT %s" % item.message)
    print("CODEPAGE|%s" % doc.header.get("$DWGCODEPAGE", ""))
    print("EXTMIN|%s" % xyz(doc.header.get("$EXTMIN", (0, 0, 0))))
    print("EXTMAX|%s" % xyz(doc.header.get("$EXTMAX", (0, 0, 0))))
    for style in doc.styles:
        print("STYLE|%s|%s" % (style.dxf.name, style.dxf.font))
    for layer in doc.layers:
        print("LAYER|%s|%d" % (layer.dxf.name, layer.dxf.color))
    for e in doc.modelspace():
        print(line(e))
        if e.dxftype() == "INSERT":
            for a in e.attribs:
                print("  ATTRIB|%s|%s" % (a.dxf.tag, a.dxf.text))
            for v in e.virtual_entities():
                print("  " + line(v))


main()
