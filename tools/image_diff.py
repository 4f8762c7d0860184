#!/usr/bin/env python3
"""Compares two screenshots pixel by pixel.

usage: tools/image_diff.py A.png B.png [DIFF.png]

Prints how many pixels differ, the largest and the mean channel difference (over all
channels of all pixels, and over the differing pixels), and writes DIFF.png when asked: the
absolute difference magnified 16 times (clamped), black where the pictures agree.
Exit status: 0 when the pictures are the same, 1 when they differ, 2 on bad input.
Reads the 8-bit, non-interlaced grey, RGB and RGBA PNGs the game writes (Python's standard
library only).
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit non-interlaced grey, RGB or RGBA is read")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    # As RGB.
    rgb = bytearray()
    for row in rows:
        for x in range(width):
            px = row[x * channels : x * channels + channels]
            rgb += bytes(px[:3]) if channels >= 3 else bytes([px[0]] * 3)
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    raw = b"".join(b"\x00" + rgb[y * width * 3 : (y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        wa, ha, a = read_png(argv[1])
        wb, hb, b = read_png(argv[2])
    except (OSError, ValueError, zlib.error) as e:
        print(f"image_diff: {e}", file=sys.stderr)
        return 2
    if (wa, ha) != (wb, hb):
        print(f"image_diff: sizes differ: {wa}x{ha} and {wb}x{hb}", file=sys.stderr)
        return 2
    pixels = wa * ha
    differing, largest, total = 0, 0, 0
    diff = bytearray(len(a))
    for p in range(pixels):
        d = [abs(a[3 * p + k] - b[3 * p + k]) for k in range(3)]
        m = max(d)
        if m:
            differing += 1
            largest = max(largest, m)
            total += sum(d)
            for k in range(3):
                diff[3 * p + k] = min(255, d[k] * 16)
    mean_all = total / (3 * pixels)
    mean_differing = total / (3 * differing) if differing else 0.0
    print(f"{differing} of {pixels} pixels differ ({100.0 * differing / pixels:.4f} %), "
          f"max channel difference {largest}, mean {mean_all:.5f} "
          f"(over differing pixels {mean_differing:.3f})")
    if len(argv) == 4:
        write_png(argv[3], wa, ha, bytes(diff))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
