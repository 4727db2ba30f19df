#!/usr/bin/env python3
"""Draws disaster-icon.png: a white warning triangle with a cut-out exclamation mark, 64 x 64,
alpha edges from 4 x 4 supersampling. The marker tints it by the alert level."""
import struct
import zlib

SIZE = 64


def in_triangle(x, y):
    if y < 4 or y > 58:
        return False
    return abs(x - 32) <= (y - 4) / 54 * 28


def in_mark(x, y):
    if 20 <= y <= 43 and abs(x - 32) <= 4 - (y - 20) / 23 * 1.5:
        return True
    return (x - 32) ** 2 + (y - 50) ** 2 <= 3.5 ** 2


def coverage(x, y):
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            hits += in_triangle(px, py) and not in_mark(px, py)
    return int(255 * hits / 16)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(
    b"\0" + b"".join(bytes([255, 255, 255, coverage(x, y)]) for x in range(SIZE)) for y in range(SIZE))
header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
with open("disaster-icon.png", "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
              chunk(b"IEND", b""))
