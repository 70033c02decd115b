#!/usr/bin/env python3
"""Draws the small status and tool pictures of the desktop program with nothing but zlib.

Each picture is a stack of opaque shapes (circles, thick strokes, polygons, a gear),
sampled 8 x 8 times per pixel so that the edges are smooth. Run it again after a change;
it rewrites the PNG files in place.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APP_PICTURES = os.path.join(HERE, "..", "src", "app", "resources", "pictures")
WIDGET_PICTURES = os.path.join(HERE, "..", "src", "gtools", "widgets", "simple", "pictures")
SAMPLES = 8


def write_png(path, width, height, pixels):
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixels[y][x])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                + chunk(b"IEND", b""))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def stroke(points, width):
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2:
                return True
        return False
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def gear(cx, cy, teeth, outer, body, hole):
    pitch = 2 * math.pi / teeth

    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        if r < hole:
            return False
        angle = math.atan2(y - cy, x - cx) % pitch
        on_tooth = min(angle, pitch - angle) < pitch * 0.27
        return r <= (outer if on_tooth else body)
    return inside


def render(size, layers):
    """layers: (shape, colour) from bottom to top; each colour is opaque."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for shape, layer_colour in layers:
                        if shape(x, y):
                            colour = layer_colour
                    if colour:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        covered += 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                alpha = round(255 * covered / (SAMPLES * SAMPLES))
                row.append((round(red / covered), round(green / covered), round(blue / covered), alpha))
        pixels.append(row)
    return pixels


WHITE = (255, 255, 255)
RED = hex_colour("#d93025")
AMBER = hex_colour("#f0a30a")
DARK_AMBER = hex_colour("#3d2a00")
GREEN = hex_colour("#2e9d3c")
BLUE = hex_colour("#2f6fd6")
GREY = hex_colour("#5a5f66")

PICTURES = {
    (APP_PICTURES, "error.png"): [
        (circle(8, 8, 7.5), RED),
        (stroke([(8, 4), (8, 9)], 2.2), WHITE),
        (circle(8, 11.9, 1.25), WHITE),
    ],
    (APP_PICTURES, "warning.png"): [
        (polygon([(8, 0.7), (15.5, 14.8), (0.5, 14.8)]), AMBER),
        (stroke([(8, 5.4), (8, 9.8)], 1.9), DARK_AMBER),
        (circle(8, 12.4, 1.1), DARK_AMBER),
    ],
    (APP_PICTURES, "ok.png"): [
        (circle(8, 8, 7.5), GREEN),
        (stroke([(4.4, 8.3), (7, 10.9), (11.7, 5.4)], 2.0), WHITE),
    ],
    (APP_PICTURES, "processing.png"): [
        (circle(8, 8, 7.5), BLUE),
        (circle(4.6, 8, 1.3), WHITE),
        (circle(8, 8, 1.3), WHITE),
        (circle(11.4, 8, 1.3), WHITE),
    ],
    (APP_PICTURES, "glyphicons_019_cogwheel.png"): [
        (gear(8, 8, 8, 7.6, 5.7, 2.3), GREY),
    ],
    (WIDGET_PICTURES, "information16.png"): [
        (circle(8, 8, 7.5), BLUE),
        (circle(8, 4.5, 1.25), WHITE),
        (stroke([(8, 7.2), (8, 12)], 2.1), WHITE),
    ],
}


def main():
    for (folder, name), layers in PICTURES.items():
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, name), 16, 16, render(16, layers))


if __name__ == "__main__":
    main()
