#!/usr/bin/env python3
"""Writes the program icon: 16x16 in 24-bit colour, 32x32, 64x64 and 128x128 in 32-bit colour."""
import struct
import sys

SIZES = [(16, 24), (32, 32), (64, 32), (128, 32)]


def pixel(x, y, size):
    # A blue tile with a lighter ring: recognisable at every size.
    c = (size - 1) / 2.0
    r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / (size / 2.0)
    if 0.45 < r < 0.7:
        return (0xF0, 0xC8, 0x40)  # blue, green, red
    return (0xA0, 0x50, 0x10)


def image(size, bits):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            b, g, r = pixel(x, y, size)
            row += bytes((b, g, r)) if bits == 24 else bytes((b, g, r, 0xFF))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    return header + b"".join(rows) + mask


def main(path):
    images = [image(size, bits) for size, bits in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
