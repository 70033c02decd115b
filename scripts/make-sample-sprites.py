#!/usr/bin/env python3
"""Draws the bundled sample sprites (examples/sprites/*.png) with nothing but zlib."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "examples", "sprites")


def write_png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def coin(x, y, size=40):
    r = size / 2 - 2
    d = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5)
    if d > r:
        return (0, 0, 0, 0)
    shade = int(200 + 55 * (1 - d / r))
    return (shade, int(shade * 0.8), 30, 255) if d < r - 3 else (160, 110, 20, 255)


def gem(x, y, size=32):
    cx = size / 2
    if abs(x - cx + 0.5) + abs(y - cx + 0.5) > cx - 2:
        return (0, 0, 0, 0)
    return (40, 120 + (x * 4) % 120, 220, 255)


def heart(x, y, size=36):
    u = (x - size / 2 + 0.5) / (size / 2.4)
    v = -(y - size / 2 + 0.5) / (size / 2.4) + 0.2
    if (u * u + v * v - 1) ** 3 - u * u * v ** 3 > 0:
        return (0, 0, 0, 0)
    return (220, 40, 60, 255)


def block(x, y, size=48):
    edge = x in (0, size - 1) or y in (0, size - 1)
    return (90, 60, 30, 255) if edge else (150 - (x + y) % 16, 100, 50, 255)


def main():
    os.makedirs(os.path.join(OUT, "items"), exist_ok=True)
    write_png(os.path.join(OUT, "coin.png"), 40, 40, coin)
    write_png(os.path.join(OUT, "heart.png"), 36, 36, heart)
    write_png(os.path.join(OUT, "block.png"), 48, 48, block)
    write_png(os.path.join(OUT, "items", "gem.png"), 32, 32, gem)
    write_png(os.path.join(OUT, "items", "gem-copy.png"), 32, 32, gem)


if __name__ == "__main__":
    main()
