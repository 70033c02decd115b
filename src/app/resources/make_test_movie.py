#!/usr/bin/env python3
"""Writes test.swf, the small movie the Flash settings dialog plays to show that Flash
movies render: four sprites sliding onto a sheet. Run it again after changing it:
    python3 make_test_movie.py test.swf
"""
import struct
import sys

WIDTH, HEIGHT = 240, 120          # pixels
TWIPS = 20
FRAME_RATE = 15
SHEET_COLOR = (0x28, 0x3C, 0x5A, 0xFF)
SPRITES = [  # colour, size, start, target (pixels)
    ((0xF2, 0xA5, 0x41, 0xFF), (56, 72), (176, 8), (12, 12)),
    ((0x5F, 0xB4, 0x9C, 0xFF), (64, 30), (168, 84), (72, 12)),
    ((0xE4, 0x57, 0x2E, 0xFF), (30, 38), (200, 46), (72, 46)),
    ((0xA8, 0xC5, 0xE0, 0xFF), (30, 38), (176, 46), (106, 46)),
]
STEP = 6                          # frames between the starts of two sprites
TRAVEL = 9                        # frames one sprite takes to arrive
HOLD = 8                          # frames the packed sheet stays before the loop


class Bits:
    def __init__(self):
        self.data = bytearray()
        self.current = 0
        self.used = 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.current = (self.current << 1) | ((value >> i) & 1)
            self.used += 1
            if self.used == 8:
                self.data.append(self.current)
                self.current = 0
                self.used = 0

    def put_signed(self, value, count):
        self.put(value & ((1 << count) - 1), count)

    def align(self):
        if self.used:
            self.data.append((self.current << (8 - self.used)) & 0xFF)
            self.current = 0
            self.used = 0
        return bytes(self.data)


def signed_bits(*values):
    bits = 1
    for v in values:
        while not (-(1 << (bits - 1)) <= v < (1 << (bits - 1))):
            bits += 1
    return bits


def rect(xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put_signed(v, n)
    return b.align()


def tag(code, body):
    if len(body) < 63:
        return struct.pack('<H', (code << 6) | len(body)) + body
    return struct.pack('<HI', (code << 6) | 0x3F, len(body)) + body


def rectangle_shape(shape_id, color, width, height):
    w, h = width * TWIPS, height * TWIPS
    body = struct.pack('<H', shape_id) + rect(0, w, 0, h)
    body += bytes([1, 0x00]) + bytes(color)       # one solid fill (RGBA in DefineShape3)
    body += bytes([0])                            # no line styles
    b = Bits()
    b.put(1, 4)                                   # fill index bits
    b.put(0, 4)                                   # line index bits
    # Style change: move to the origin, fill style 1 on the right of the edges.
    b.put(0, 1)
    b.put(0b00101, 5)                             # StateFillStyle1, StateMoveTo
    b.put(1, 5)
    b.put_signed(0, 1)
    b.put_signed(0, 1)
    b.put(1, 1)                                   # FillStyle1 = 1
    for dx, dy in ((w, 0), (0, h), (-w, 0), (0, -h)):
        n = max(signed_bits(dx, dy), 2)
        b.put(1, 1)                               # edge
        b.put(1, 1)                               # straight
        b.put(n - 2, 4)
        b.put(0, 1)                               # horizontal or vertical
        if dx:
            b.put(0, 1)
            b.put_signed(dx, n)
        else:
            b.put(1, 1)
            b.put_signed(dy, n)
    b.put(0, 6)                                   # end of shape
    return tag(32, body + b.align())


def matrix(x, y):
    tx, ty = round(x * TWIPS), round(y * TWIPS)
    n = signed_bits(tx, ty)
    b = Bits()
    b.put(0, 1)                                   # no scale
    b.put(0, 1)                                   # no rotation
    b.put(n, 5)
    b.put_signed(tx, n)
    b.put_signed(ty, n)
    return b.align()


def place(depth, x, y, character=None):
    flags = 0x04                                  # HasMatrix
    body = b''
    if character is None:
        flags |= 0x01                             # Move
    else:
        flags |= 0x02                             # HasCharacter
    body = bytes([flags]) + struct.pack('<H', depth)
    if character is not None:
        body += struct.pack('<H', character)
    return tag(26, body + matrix(x, y))


def ease_out(t):
    return 1 - (1 - t) ** 3


def position(index, frame):
    _, _, start, target = SPRITES[index]
    t = min(max((frame - index * STEP) / TRAVEL, 0.0), 1.0)
    e = ease_out(t)
    return (start[0] + (target[0] - start[0]) * e, start[1] + (target[1] - start[1]) * e)


def movie():
    frames = (len(SPRITES) - 1) * STEP + TRAVEL + HOLD
    tags = [tag(9, bytes(SHEET_COLOR[:3]))]
    tags.append(rectangle_shape(1, SHEET_COLOR, WIDTH, HEIGHT))
    tags.append(place(1, 0, 0, character=1))
    for i, (color, size, _, _) in enumerate(SPRITES):
        tags.append(rectangle_shape(i + 2, color, *size))
        tags.append(place(i + 2, *position(i, 0), character=i + 2))
    tags.append(tag(1, b''))
    for frame in range(1, frames):
        for i in range(len(SPRITES)):
            if position(i, frame) != position(i, frame - 1):
                tags.append(place(i + 2, *position(i, frame)))
        tags.append(tag(1, b''))
    tags.append(tag(0, b''))
    body = rect(0, WIDTH * TWIPS, 0, HEIGHT * TWIPS) + struct.pack('<HH', FRAME_RATE << 8, frames)
    body += b''.join(tags)
    return b'FWS' + bytes([8]) + struct.pack('<I', 8 + len(body)) + body


if __name__ == '__main__':
    with open(sys.argv[1] if len(sys.argv) > 1 else 'test.swf', 'wb') as out:
        out.write(movie())
