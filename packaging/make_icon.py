#!/usr/bin/env python3
"""Draws the program icon (a line with a dot at each end) and writes app/tx58.ico.

Run from anywhere: python3 packaging/make_icon.py. Standard library only; the output
is the same bytes on every run, so the committed icon can be checked against it.
"""
import os
import struct
import sys

LINE = (38, 70, 120)    # dark blue stroke
DOT = (214, 44, 40)     # red end points
RIM = (120, 16, 16)     # darker rim so the dots read on any background
SAMPLES = 4             # supersampling per axis


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)
    t = max(0.0, min(1.0, t))
    dx, dy = px - (ax + t * vx), py - (ay + t * vy)
    return (dx * dx + dy * dy) ** 0.5


def colour_at(x, y, size):
    """Colour and coverage of one sample point, in pixel units of a size x size image."""
    s = size / 32.0
    a = (7.5 * s, 24.5 * s)   # lower left end
    b = (24.5 * s, 7.5 * s)   # upper right end
    dot_r = 4.6 * s if size > 16 else 5.2 * s
    rim_w = 1.3 * s if size > 16 else 1.8 * s
    line_w = 1.4 * s if size > 16 else 2.0 * s
    for cx, cy in (a, b):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d <= dot_r - rim_w:
            return DOT
        if d <= dot_r:
            return RIM
    if segment_distance(x, y, a[0], a[1], b[0], b[1]) <= line_w:
        return LINE
    return None


def render(size):
    """BGRA rows, top row first, with straight (not premultiplied) alpha."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, size)
                    if c:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row.append((b // hits, g // hits, r // hits, round(255 * hits / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_image(size):
    rows = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes(v for px in row for v in px) for row in reversed(rows))
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'app', 'tx58.ico')
    images = [(16, icon_image(16)), (32, icon_image(32))]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in images:
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b''.join(img for _, img in images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
