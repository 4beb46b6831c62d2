#!/usr/bin/env python3
"""Reads a DXF (with ezdxf) or an SVG (with the standard XML parser) as another program would,
and prints what it holds as one JSON object."""
import json
import sys
import xml.etree.ElementTree as ET


def dxf(path):
    import ezdxf
    doc = ezdxf.readfile(path)
    out = {"units": doc.header.get("$INSUNITS", 0), "entities": []}
    for e in doc.modelspace():
        item = {"type": e.dxftype(), "layer": e.dxf.layer}
        if e.dxftype() == "LINE":
            item["start"] = list(e.dxf.start)
            item["end"] = list(e.dxf.end)
        elif e.dxftype() in ("ARC", "CIRCLE"):
            item["centre"] = list(e.ocs().to_wcs(e.dxf.center))
            item["radius"] = e.dxf.radius
            if e.dxftype() == "ARC":
                item["angles"] = [e.dxf.start_angle, e.dxf.end_angle]
                item["start"] = list(e.start_point)
                item["end"] = list(e.end_point)
        elif e.dxftype() == "POLYLINE":
            item["closed"] = e.is_closed
            item["points"] = [list(v.dxf.location) for v in e.vertices]
        elif e.dxftype() == "TEXT":
            item["text"] = e.dxf.text
        out["entities"].append(item)
    return out


def svg(path):
    root = ET.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    out = {"width": root.get("width"), "height": root.get("height"), "viewBox": root.get("viewBox"), "elements": {}}
    for element in root.iter():
        tag = element.tag.replace(ns, "")
        if tag in ("line", "polyline", "circle", "path", "ellipse"):
            out["elements"][tag] = out["elements"].get(tag, 0) + 1
            if tag == "polyline":
                out.setdefault("polylinePoints", []).append(len(element.get("points").split()))
            if tag == "ellipse":
                out.setdefault("ellipses", []).append({k: element.get(k) for k in ("cx", "cy", "rx", "ry", "transform")})
            if tag == "path":
                out.setdefault("paths", []).append(element.get("d"))
    return out


path = sys.argv[1]
print(json.dumps(dxf(path) if path.endswith(".dxf") else svg(path)))
