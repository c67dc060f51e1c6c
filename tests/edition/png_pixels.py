#!/usr/bin/env python3
"""Reads a PNG (greyscale or palette of 1-8 bits, 8-bit RGB or RGBA; no interlace) with the standard library
only, and prints its size and the colours it holds, or the colour of given pixels.

  png_pixels.py FILE                 -> "WIDTH HEIGHT"
  png_pixels.py --sizes FILE...      -> "WIDTH HEIGHT FILE" for each file
  png_pixels.py FILE --colours       -> "WIDTH HEIGHT" then every distinct colour as RRGGBB
  png_pixels.py FILE X,Y [X,Y ...]   -> "WIDTH HEIGHT" then the colour of each pixel
  png_pixels.py --same-image A B [A B ...]
                                     -> "A B" for each pair whose chunks differ, text chunks
                                        (tEXt, zTXt, iTXt) left aside; status 1 if any does
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    if interlace or (channels > 1 and depth != 8) or depth > 8:
        raise SystemExit(f"{path}: an interlaced or 16-bit PNG is not read here")
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    bpp = max(1, channels * depth // 8)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line

    def pixel(x, y):
        if depth < 8:
            bit = x * depth
            value = (rows[y][bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
            if colour == 3:
                return bytes(palette[value])
            return bytes([value * 255 // ((1 << depth) - 1)] * 3)
        px = rows[y][x * channels:(x + 1) * channels]
        if colour == 3:
            return bytes(palette[px[0]])
        if colour == 0:
            return bytes([px[0]] * 3)
        return bytes(px[:3])

    return width, height, pixel


def size_of(path):
    head = open(path, "rb").read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def image_chunks(path):
    """The chunks of a PNG but its text: what it shows, byte for byte."""
    data = open(path, "rb").read()
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind not in (b"tEXt", b"zTXt", b"iTXt"):
            chunks.append(data[pos:pos + 12 + length])
        pos += 12 + length
    return data[:8], chunks


def main():
    if sys.argv[1] == "--same-image":
        files = sys.argv[2:]
        differ = [(a, b) for a, b in zip(files[::2], files[1::2]) if image_chunks(a) != image_chunks(b)]
        for a, b in differ:
            print(a, b)
        sys.exit(1 if differ else 0)
    if sys.argv[1] == "--sizes":
        for path in sys.argv[2:]:
            print(*size_of(path), path)
        return
    if len(sys.argv) == 2:
        print(*size_of(sys.argv[1]))
        return
    width, height, pixel = read_png(sys.argv[1])
    print(width, height)
    if sys.argv[2] != "--colours":
        for spec in sys.argv[2:]:
            x, y = (int(v) for v in spec.split(","))
            print(pixel(x, y).hex().upper())
    else:
        seen = set()
        for y in range(height):
            for x in range(width):
                seen.add(pixel(x, y).hex().upper())
        for c in sorted(seen):
            print(c)


if __name__ == "__main__":
    main()
