#!/usr/bin/env python3
"""Draws Jvk's icons and button-strip bitmaps into res/icons and res/bitmaps.

Every picture is described here as shapes in a 32 x 32 design square (signed distance functions: negative
inside) and rendered with 4 x 4 samples a pixel at the size wanted, so one description gives the 16, 32
and 64 pixel images. The button strips are drawn pixel by pixel with a small bitmap font of our own.
Only the standard library is used, and the output is the same bytes on every run.

Run from anywhere: python3 res/artwork/make_artwork.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
SAMPLES = 4  # per axis and pixel

# --- PNG writing -------------------------------------------------------------------------------------


def png_bytes(width, height, rows, alpha):
    """rows: one bytes object per row, RGBA (alpha) or RGB pixels."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


# --- Shapes: signed distance functions over design units ------------------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Close enough to a true distance for shapes this round.
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return sdf


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))

    def sdf(x, y):
        nearest = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            nearest = min(nearest, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -nearest if inside else nearest

    return sdf


def segment(ax, ay, bx, by, width):
    ex, ey = bx - ax, by - ay

    def sdf(x, y):
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        return math.hypot(x - ax - t * ex, y - ay - t * ey) - width / 2

    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grown(shape, by):
    return lambda x, y: shape(x, y) - by


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def star(cx, cy, outer, inner):
    points = []
    for k in range(10):
        angle = math.radians(-90 + 36 * k)
        r = outer if k % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return polygon(points)


# --- Rendering ---------------------------------------------------------------------------------------


def render(layers, size):
    """layers: (r, g, b, a) colours with shapes, painted in order. Returns RGBA rows."""
    scale = 32.0 / size
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            # Premultiplied red, green, blue and alpha, composed source-over.
            pr = pg = pb = pa = 0.0
            for colour, shape in layers:
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if shape((px + ox) * scale, (py + oy) * scale) <= 0:
                            hits += 1
                if not hits:
                    continue
                a = colour[3] / 255.0 * hits / (SAMPLES * SAMPLES)
                pr = colour[0] * a + pr * (1 - a)
                pg = colour[1] * a + pg * (1 - a)
                pb = colour[2] * a + pb * (1 - a)
                pa = a + pa * (1 - a)
            if pa <= 0:
                row += b"\x00\x00\x00\x00"
            else:
                row += bytes((round(pr / pa), round(pg / pa), round(pb / pa), round(pa * 255)))
        rows.append(bytes(row))
    return rows


def outlined(shape, fill, edge, width):
    """The shape filled, with an edge of `width` design units inside its border."""
    return [(edge, shape), (fill, grown(shape, -width))]


# --- The pictures ------------------------------------------------------------------------------------

STAR = star(16, 17, 15, 6.2)


def favourite_unselected():
    return outlined(STAR, (255, 200, 20, 255), (170, 105, 0, 255), 2.2)


def favourite_selected():
    # Drawn on the highlight colour of a selected row: a light star with a white edge.
    return outlined(STAR, (255, 226, 80, 255), (255, 255, 255, 255), 2.2)


def favourite_header():
    shadow = ((0, 0, 0, 80), moved(STAR, 1.5, 1.5))
    return [shadow] + outlined(STAR, (255, 176, 0, 255), (150, 80, 0, 255), 2.2) + [
        ((255, 236, 150, 255), star(16, 17, 5.5, 2.4))]


def mobile():
    body = box(9, 1.5, 23, 30.5, 3.5)
    layers = outlined(body, (70, 74, 86, 255), (30, 32, 40, 255), 1.6)
    layers.append(((150, 205, 245, 255), box(11.5, 5, 20.5, 15, 1)))
    keys = [box(11.5 + 3.3 * c, 18 + 3.4 * r, 13.9 + 3.3 * c, 20.4 + 3.4 * r) for r in range(3) for c in range(3)]
    layers.append(((215, 218, 224, 255), union(*keys)))
    return layers


def work():
    layers = outlined(box(5, 4, 27, 30.5), (120, 132, 152, 255), (50, 58, 76, 255), 1.6)
    windows = [box(8 + 6 * c, 7.5 + 5 * r, 12 + 6 * c, 10.5 + 5 * r) for r in range(4) for c in range(3)]
    layers.append(((255, 232, 140, 255), union(*windows)))
    layers.append(((50, 58, 76, 255), box(13.5, 25, 18.5, 30.5)))
    return layers


def home():
    roof = polygon([(1.5, 16), (16, 2.5), (30.5, 16)])
    body = box(6, 14, 26, 30)
    layers = outlined(body, (245, 226, 180, 255), (120, 76, 40, 255), 1.6)
    layers += outlined(roof, (205, 62, 42, 255), (120, 30, 20, 255), 1.6)
    layers.append(((130, 78, 36, 255), box(13, 20, 19, 30)))
    layers.append(((120, 190, 240, 255), box(20.5, 18, 24, 21.5)))
    return layers


def text_message():
    bubble = union(box(2, 4, 30, 23, 6), polygon([(7, 20), (6, 30), (15, 21)]))
    layers = outlined(bubble, (70, 178, 80, 255), (30, 110, 40, 255), 1.6)
    dots = union(circle(10, 13.5, 2.2), circle(16, 13.5, 2.2), circle(22, 13.5, 2.2))
    layers.append(((255, 255, 255, 255), dots))
    return layers


def mail():
    paper = box(2, 7, 30, 26, 1.5)
    ink = (70, 96, 150, 255)
    layers = outlined(paper, (252, 252, 246, 255), ink, 1.8)
    flap = union(segment(3, 8.5, 16, 18, 1.8), segment(16, 18, 29, 8.5, 1.8))
    layers.append((ink, intersect(flap, paper)))
    return layers


def instant_message():
    back = ellipse(20, 11, 10.5, 8.5)
    front = union(ellipse(13, 18.5, 11, 9), polygon([(5, 23), (3, 31), (12, 26)]))
    layers = outlined(back, (250, 164, 40, 255), (170, 96, 10, 255), 1.6)
    layers.append(((255, 255, 255, 255), grown(front, 1.4)))
    layers += outlined(front, (48, 132, 222, 255), (20, 70, 150, 255), 1.6)
    layers.append(((255, 255, 255, 255), union(circle(9, 18.5, 1.7), circle(17, 18.5, 1.7))))
    return layers


def web_page():
    globe = circle(16, 16, 14)
    lines = union(ring(ellipse(16, 16, 6, 14), 1.6), segment(16, 2, 16, 30, 1.6), segment(2, 16, 30, 16, 1.6),
                  segment(4, 9.5, 28, 9.5, 1.4), segment(4, 22.5, 28, 22.5, 1.4))
    layers = outlined(globe, (60, 144, 222, 255), (20, 76, 150, 255), 1.6)
    layers.append(((225, 242, 255, 255), intersect(lines, grown(globe, -1.6))))
    return layers


def person(colour):
    head = circle(16, 12, 6.2)
    shoulders = intersect(ellipse(16, 31, 12, 11), box(0, 19.5, 32, 40))
    return (colour, union(head, shoulders))


def picture_placeholder():
    frame = box(0.5, 0.5, 31.5, 31.5, 3)
    layers = outlined(frame, (228, 228, 228, 255), (178, 178, 178, 255), 1)
    colour, silhouette = person((140, 140, 140, 255))
    layers.append((colour, intersect(silhouette, grown(frame, -1))))
    return layers


def application():
    tile = box(1, 1, 31, 31, 6)
    layers = outlined(tile, (36, 116, 206, 255), (16, 64, 140, 255), 1.4)
    colour, silhouette = person((255, 255, 255, 255))
    layers.append((colour, intersect(moved(silhouette, -3, 1), grown(tile, -1.4))))
    layers.append(((255, 210, 40, 255), star(24.5, 8.5, 6, 2.5)))
    return layers


# Picture name, sizes, drawing. The resource script maps resource numbers to these files.
ICONS = [
    ("favourite-unselected", (16, 32), favourite_unselected),
    ("favourite-selected", (16, 32), favourite_selected),
    ("favourite-header", (16, 32), favourite_header),
    ("mobile", (16, 32), mobile),
    ("work", (16, 32), work),
    ("home", (16, 32), home),
    ("text-message", (16, 32), text_message),
    ("mail", (16, 32), mail),
    ("instant-message", (16, 32), instant_message),
    ("web-page", (16, 32), web_page),
    ("picture-placeholder", (32, 64), picture_placeholder),
    ("application", (16, 32), application),
]

# --- The button strips -------------------------------------------------------------------------------

# Glyphs of the labels, seven rows above the baseline and two below it ('#' ink).
FONT = {
    "C": [".###", "#...", "#...", "#...", "#...", "#...", ".###"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "F": ["####", "#...", "#...", "###.", "#...", "#...", "#..."],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "b": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "###."],
    "t": [".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"],
    "m": [".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "g": ["....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", "###."],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    ".": [".", ".", ".", ".", ".", ".", "#"],
}
LABELS = ["Cat", "Tab", "Img", "Co.", "FL"]
BUTTON_WIDTH = 20
STRIP_BACKGROUND = (236, 233, 216)  # the tab strip's own colour, beyond the buttons
FRAME, LIGHT, SHADE, FACE, TEXT = (80, 80, 80), (250, 250, 250), (150, 150, 150), (206, 206, 206), (24, 24, 24)


def button_strip(width, height, scale):
    pixels = [[STRIP_BACKGROUND] * width for _ in range(height)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, height)):
            for x in range(max(x0, 0), min(x1, width)):
                pixels[y][x] = colour

    # The tab strip shows 16 * scale - 1 rows of the picture.
    bottom = 16 * scale - 1
    s = scale
    for index, label in enumerate(LABELS):
        left, right = index * BUTTON_WIDTH * s, (index + 1) * BUTTON_WIDTH * s
        fill(left, 0, right, bottom, FRAME)
        fill(left + s, s, right - s, bottom - s, SHADE)
        fill(left + s, s, right - 2 * s, bottom - 2 * s, LIGHT)
        fill(left + 2 * s, 2 * s, right - 2 * s, bottom - 2 * s, FACE)
        glyphs = [FONT[c] for c in label]
        text_width = sum(len(g[0]) for g in glyphs) + len(glyphs) - 1
        x = left + (BUTTON_WIDTH * s - text_width * s) // 2
        top = (bottom - 7 * s) // 2
        for glyph in glyphs:
            for row, line in enumerate(glyph):
                for column, mark in enumerate(line):
                    if mark == "#":
                        fill(x + column * s, top + row * s, x + (column + 1) * s, top + (row + 1) * s, TEXT)
            x += (len(glyph[0]) + 1) * s
    return [bytes(channel for pixel in row for channel in pixel) for row in pixels]


BITMAPS = [("button-strip-16", 101, 16, 1), ("button-strip-32", 200, 32, 2)]


def main():
    for name, sizes, drawing in ICONS:
        for size in sizes:
            rows = render(drawing(), size)
            write(os.path.join(RES, "icons", f"{name}-{size}.png"), png_bytes(size, size, rows, True))
    for name, width, height, scale in BITMAPS:
        rows = button_strip(width, height, scale)
        write(os.path.join(RES, "bitmaps", f"{name}.png"), png_bytes(width, height, rows, False))


if __name__ == "__main__":
    main()
