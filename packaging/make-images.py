#!/usr/bin/env python3
"""Draws the program icon and the "no device" illustration as PNG files.

No dependencies beyond the standard library: shapes are rasterised with 4x4
supersampling and written with zlib. Run from the repository root:
    python3 packaging/make-images.py
"""
import struct
import zlib

ACCENT = (0x2F, 0x9B, 0xFF)
SURFACE = (0x1F, 0x22, 0x29)
RAISED = (0x27, 0x2B, 0x34)
BORDER = (0x34, 0x39, 0x46)
TEXT2 = (0x9A, 0xA3, 0xB2)
SS = 4


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(x0, y0, x1, y1, r, w):
    outer = rounded(x0, y0, x1, y1, r)
    inner = rounded(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0))
    return lambda x, y: outer(x, y) and not inner(x, y)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(w, h, layers):
    """layers: list of (shape, rgb, alpha 0-1), painted in order."""
    px = [[(0, 0, 0, 0.0)] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            r = g = b = 0.0
            a = 0.0
            for shape, rgb, alpha in layers:
                hits = sum(shape(x + (i + 0.5) / SS, y + (j + 0.5) / SS)
                           for i in range(SS) for j in range(SS))
                if not hits:
                    continue
                cov = hits / (SS * SS) * alpha
                r = r * (1 - cov) + rgb[0] * cov
                g = g * (1 - cov) + rgb[1] * cov
                b = b * (1 - cov) + rgb[2] * cov
                a = a * (1 - cov) + cov
            px[y][x] = (r, g, b, a)
    return px


def write_png(path, px):
    h, w = len(px), len(px[0])
    raw = bytearray()
    for row in px:
        raw.append(0)
        for r, g, b, a in row:
            if a > 0:
                r, g, b = r / a, g / a, b / a
            raw += bytes((int(min(r, 255)), int(min(g, 255)), int(min(b, 255)), int(round(a * 255))))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def keyboard(s, ox, oy, body, keys, accent_key):
    """A small keyboard: body plate, three rows of keys, space bar."""
    layers = [(rounded(ox, oy, ox + 56 * s, oy + 30 * s, 5 * s), body, 1.0)]
    for row in range(3):
        for col in range(7 - (row == 2) * 2):
            x = ox + (5 + col * 7 + row * 2) * s
            y = oy + (4 + row * 7) * s
            colour = ACCENT if (row, col) == accent_key else keys
            layers.append((rounded(x, y, x + 5 * s, y + 5 * s, 1.2 * s), colour, 1.0))
    layers.append((rounded(ox + 16 * s, oy + 22 * s, ox + 40 * s, oy + 26 * s, 1.2 * s), keys, 1.0))
    return layers


def app_icon(size):
    s = size / 64.0
    layers = [(rounded(0, 0, size, size, 14 * s), SURFACE, 1.0),
              (ring(0, 0, size, size, 14 * s, 2 * s), ACCENT, 1.0)]
    layers += keyboard(s, 4 * s, 17 * s, RAISED, TEXT2, (1, 3))
    return render(size, size, layers)


def no_device():
    w, h = 160, 100
    layers = keyboard(2.0, 24, 16, RAISED, BORDER, None)
    # A plug with its cable, unplugged: the hint that nothing is attached.
    layers += [(rounded(70, 84, 90, 96, 3), TEXT2, 1.0),
               (rounded(74, 78, 77, 84, 1), TEXT2, 1.0),
               (rounded(83, 78, 86, 84, 1), TEXT2, 1.0),
               (circle(132, 20, 9), ACCENT, 0.9),
               (rounded(131, 14, 133, 22, 1), SURFACE, 1.0),
               (circle(132, 25.5, 1.3), SURFACE, 1.0)]
    return render(w, h, layers)


if __name__ == "__main__":
    write_png("skin/common/app_icon.png", app_icon(64))
    write_png("packaging/talmi-kt380.png", app_icon(256))
    write_png("skin/common/no_device.png", no_device())
