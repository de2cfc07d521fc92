#!/usr/bin/env python3
"""Writes samples/sample.txt: a small floor plan as the host hands it over in
JWC_TEMP.TXT (ANSI code page 932, CR LF). Run again after editing; the bytes
are committed so that a clone needs no Python."""
import math
import pathlib

W, D = 9100.0, 6370.0      # outer wall outline, drawing units (mm)
GRID = [0.0, 3640.0, 9100.0]

lines = []
add = lines.append

# Header: drawing, axis angle, group scales, sheet, text sizes, area.
add(r"file=C:\jww\住宅\1階平面図.jww")
add("hk 0")
add("hs " + " ".join(["100", "100", "50"] + ["1"] * 13))
add("hzs 420 297")
add("hcw  2  2.5  3  4  5  6  7  8  10  12")
add("hch  2  2.5  3  4  5  6  7  8  10  12")
add("hcd  0  0.5  0.5  0.5  1  1  1  1  1.5  2")
add("hcc  1  2  5  2  3  3  4  4  5  6")
add("hn -910 -910 10010 7280")
# The host's current layer group, layer, pen and text settings come first.
add("lg0 2")
add("ly3 2")
add("lc1")
add("lt1")
add("lw0")
add('cn"$<ＭＳ ゴシック>')
add("cn3")
add("cc0")
add("pn1")
add("lgn1階")
add("lyn建具")

# Grid lines on layer 0: dash-dot, colour 6.
add("ly0 2")
add("lyn通り芯")
add("lc6")
add("lt6")
for x in GRID:
    add(f"{x:g} -910 {x:g} {D + 910:g}")
for y in (0.0, D):
    add(f"-910 {y:g} {W + 910:g} {y:g}")

# Walls on layer 1: the outline as a closed chain, partitions as polylines.
add("ly1 2")
add("lyn壁")
add("lc2")
add("lt1")
outline = [(0, 0), (W, 0), (W, D), (0, D)]
for i, (x1, y1) in enumerate(outline):
    x2, y2 = outline[(i + 1) % 4]
    add(f"{x1:g} {y1:g} {x2:g} {y2:g}")
add("pl")
for (x1, y1), (x2, y2) in [((3640, 0), (3640, 2730)), ((3640, 2730), (5460, 2730)),
                           ((5460, 2730), (5460, 4550)), ((5460, 4550), (9100, 4550))]:
    add(f"{x1:g} {y1:g} {x2:g} {y2:g}")
add("#")
add("pl")
for (x1, y1), (x2, y2) in [((0, 3640), (1820, 3640)), ((1820, 3640), (1820, 6370))]:
    add(f"{x1:g} {y1:g} {x2:g} {y2:g}")
add("#")
# A bay window: an elliptical arc closing a wall opening.
add("ci 4550 6370 910 0 180 0.5 0")

# Doors on layer 3: leaf line and swing arc share the hinge and the tip.
add("ly3 2")
add("lc3")
for hx, hy, ang in [(3640, 1000, 0), (5460, 3000, 90), (1820, 4500, 180)]:
    r = 800
    tx = hx + r * math.cos(math.radians(ang))
    ty = hy + r * math.sin(math.radians(ang))
    add(f"{hx:g} {hy:g} {tx:.10g} {ty:.10g}")
    add(f"ci {hx:g} {hy:g} {r} {ang} {ang + 90} 1 0")
# A column: a full circle and a circle given as a whole arc (no end points).
add("ci 3640 4550 150")
add("ci 9100 6370 150 0 360 1 0")

# Fittings and finishes as solids on layer 4, grey (colour 10 with a value).
add("ly4 2")
add("lyn設備")
add("lc10 12632256")
add("sl 6000 500 8500 500 8500 2200 6000 2200")      # bath floor, quadrilateral
add("sl 500 500 1500 500 500 1500")                  # corner shelf, triangle
add("sl 8600 5900 9000 5900 9000 6300 8600 5900")    # fourth corner repeats the first: a triangle
add("sl 2000 300 3200 300")                           # counter edge, linear solid
add(f"sc 7250 1350 300 1 0 0 {math.pi / 2:.15g} 0")   # basin, quarter sector with centre
add(f"sc 4000 5500 400 0.6 0.3 0.5 {math.pi:.15g} -1")  # hood, half ellipse with corner
add(f"sc 4000 5500 100 1 0 0 {2 * math.pi:.15g} 100")  # knob, whole disc: no end points
add(f"se 2500 5800 350 1 0 {math.pi:.15g} {math.pi:.15g} 0")  # ring handle
add(f"so 7800 5500 450 1 0 0 {math.pi / 2:.15g} 300")  # toilet seat band
add(f"sg 6500 5500 500 0.7 0 {math.pi:.15g} {math.pi / 2:.15g} 400")  # stair landing band
add(f"so 6500 3500 300 1 0 0 {2 * math.pi:.15g} 200")  # whole ring: no end points

# Room names and a dimension on layer 5.
add("ly5 2")
add("lyn文字")
add("lc1")
add('cn"$ＭＳ 明朝')
add("cn4")
add('ch 1500 1800 1 0 "居間・食堂')
add('ch 6500 3200 1 0 "浴室')
add('ch 7000 5000 1 0 "便所')
add("cn0 3 3 0.5 2")
add('ch 200 -700 1 0 "１階平面図　S=1/100')
add("msg")
add(f"0 -500 {W:g} -500")
add(f'cs {W / 2:g} -450 1 0 "{W:g}')
add("#")
# Reference points and a block insert.
add("pn2")
add("pt 0 0")
add(f"pt {W:g} {D:g} 1 0 -1")
add("lc2")
add("BL 8000 1000 浴槽")
add("hp1 0 0")
add(f"hp2ln {W:g} 0")

out = pathlib.Path(__file__).with_name("sample.txt")
out.write_bytes("".join(l + "\r\n" for l in lines).encode("cp932"))
print(f"{out}: {len(lines)} lines")
