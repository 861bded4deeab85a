"""Reads zelvanor's extra outputs back with standard parsers and checks their shape.

Usage:
  read_outputs.py matrix TSV JSON CONSOLE NAME...   the tables of an all-to-all run
  read_outputs.py svg SVG PNG                       an SVG picture: parses, renders with rsvg-convert
Prints "ok" and exits 0, or prints what is wrong and exits 1.
"""
import csv
import json
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def fail(message):
    print(message)
    sys.exit(1)


def check_matrix(tsv_path, json_path, console_path, names):
    with open(tsv_path, newline="", encoding="utf-8") as handle:
        rows = list(csv.reader(handle, delimiter="\t", quoting=csv.QUOTE_NONE))
    n = len(names)
    if len(rows) != n + 1 or any(len(row) != n + 1 for row in rows):
        fail("TSV shape %s, expected %d x %d" % ([len(r) for r in rows], n + 1, n + 1))
    if rows[0] != ["name"] + names or [row[0] for row in rows[1:]] != names:
        fail("TSV names %s / %s, expected %s" % (rows[0], [row[0] for row in rows[1:]], names))
    tsv = [[float(cell) for cell in row[1:]] for row in rows[1:]]
    with open(json_path, encoding="utf-8") as handle:
        document = json.load(handle)
    if document["names"] != names:
        fail("JSON names %s, expected %s" % (document["names"], names))
    if document["matrix"] != tsv:
        fail("JSON and TSV cells differ")
    console = [line.rstrip("\n") for line in open(console_path, encoding="utf-8") if line.rstrip("\n").endswith(";")]
    if len(console) != n:
        fail("console has %d rows" % len(console))
    for i in range(n):
        if abs(tsv[i][i]) > 1e-12:
            fail("diagonal cell %d is %r" % (i, tsv[i][i]))
        printed = "".join("%.4f;" % value for value in tsv[i])
        if printed != console[i]:
            fail("row %d: console %s, tables %s" % (i, console[i], printed))


def check_svg(svg_path, png_path):
    root = ElementTree.parse(svg_path).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail("root element is %s" % root.tag)
    subprocess.run(["rsvg-convert", svg_path, "-o", png_path], check=True)
    with open(png_path, "rb") as handle:
        header = handle.read(24)
        size = len(header) + len(handle.read())
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG")
    width, height = struct.unpack(">II", header[16:24])
    if width < 300 or height < 200 or size < 5000:
        fail("PNG of %d x %d pixels, %d bytes" % (width, height, size))
    texts = [element.text for element in root.iter("{http://www.w3.org/2000/svg}text")]
    print("\n".join(text or "" for text in texts))


if __name__ == "__main__":
    if sys.argv[1] == "matrix":
        check_matrix(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    elif sys.argv[1] == "svg":
        check_svg(sys.argv[2], sys.argv[3])
    else:
        fail("unknown check " + sys.argv[1])
    print("ok")
