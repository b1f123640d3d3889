#!/usr/bin/env python3
"""Paints the web app's icons (an open box with three orbs) as PNG files.

Usage: paint-web-icons.py OUT_DIR

Writes icon-32.png (the tab's icon: a few hundred bytes on a first visit's slow network instead of
the 192's thirteen thousand), icon-192.png, icon-512.png (rounded tiles with clear corners),
icon-maskable-512.png (full bleed, the picture inside the middle 80% that launchers keep) and
icon-180.png for home screens that want a square tile. Only the standard library is used; edges are smoothed from
each shape's distance to the pixel centre, so the output is the same on every machine.
"""
import math
import os
import struct
import sys
import zlib


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def blend(self, x, y, rgb, alpha):
        """Source-over of a straight-alpha colour onto the pixel."""
        if alpha <= 0:
            return
        p = self.px[y * self.size + x]
        out_a = alpha + p[3] * (1 - alpha)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * alpha + p[i] * p[3] * (1 - alpha)) / out_a
        p[3] = out_a

    def fill(self, bounds, shade):
        """Calls shade(x, y) -> (rgb, alpha) for every pixel centre inside bounds."""
        x0, y0, x1, y1 = (max(0, int(math.floor(bounds[0]))), max(0, int(math.floor(bounds[1]))),
                          min(self.size, int(math.ceil(bounds[2]))), min(self.size, int(math.ceil(bounds[3]))))
        for y in range(y0, y1):
            for x in range(x0, x1):
                rgb, alpha = shade(x + 0.5, y + 0.5)
                self.blend(x, y, rgb, alpha)

    def png(self):
        rows = bytearray()
        for y in range(self.size):
            rows.append(0)
            for x in range(self.size):
                p = self.px[y * self.size + x]
                rows += bytes(int(round(clamp01(c) * 255)) for c in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def rounded_rect_distance(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def paint(size, maskable, corner):
    c = Canvas(size)
    s = float(size)
    top, bottom = (0.22, 0.24, 0.50), (0.09, 0.09, 0.22)

    def background(x, y):
        rgb = mix(top, bottom, y / s)
        if maskable:
            return rgb, 1.0
        d = rounded_rect_distance(x, y, s / 2, s / 2, s / 2, s / 2, s * corner)
        return rgb, clamp01(0.5 - d)

    c.fill((0, 0, s, s), background)

    # The picture sits in the middle 80% when a launcher may cut the rest away.
    k = 0.8 if maskable else 0.92
    ox = s * (1 - k) / 2

    def at(u, v):
        return ox + u * s * k, ox + v * s * k

    # The box: a U of rounded bars.
    bar = 0.035 * s * k
    wall = (0.80, 0.84, 0.95)
    left, right, floor_y, rim_y = 0.16, 0.84, 0.86, 0.38
    segments = [((left, rim_y), (left, floor_y)), ((left, floor_y), (right, floor_y)), ((right, floor_y), (right, rim_y))]
    for (u0, v0), (u1, v1) in segments:
        x0, y0 = at(u0, v0)
        x1, y1 = at(u1, v1)

        def segment(x, y, x0=x0, y0=y0, x1=x1, y1=y1):
            dx, dy = x1 - x0, y1 - y0
            t = clamp01(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
            d = math.hypot(x - x0 - t * dx, y - y0 - t * dy) - bar / 2
            return wall, clamp01(0.5 - d)

        c.fill((min(x0, x1) - bar, min(y0, y1) - bar, max(x0, x1) + bar, max(y0, y1) + bar), segment)

    # Orbs: lit from the top left, with a highlight, as the game's 3D items are.
    light = (-0.45, -0.55, 0.70)
    norm = math.sqrt(sum(v * v for v in light))
    light = tuple(v / norm for v in light)
    orbs = [((0.34, 0.67), 0.165, (0.98, 0.55, 0.18)),   # large, resting
            ((0.64, 0.72), 0.115, (0.93, 0.27, 0.47)),   # medium, resting
            ((0.52, 0.19), 0.085, (0.35, 0.82, 0.45))]   # small, falling in
    for (u, v), radius, color in orbs:
        cx, cy = at(u, v)
        r = radius * s * k

        def orb(x, y, cx=cx, cy=cy, r=r, color=color):
            dx, dy = (x - cx) / r, (y - cy) / r
            d2 = dx * dx + dy * dy
            coverage = clamp01(0.5 - (math.sqrt(d2) - 1) * r)
            nz = math.sqrt(max(0.0, 1 - min(d2, 1.0)))
            lambert = max(0.0, dx * light[0] + dy * light[1] + nz * light[2])
            rgb = tuple(ch * (0.38 + 0.62 * lambert) for ch in color)
            # Reflection of the light about the normal, seen from the front.
            spec = max(0.0, 2 * lambert * nz - light[2]) ** 24
            rgb = mix(rgb, (1, 1, 1), clamp01(spec * 0.9))
            return rgb, coverage

        c.fill((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1), orb)
    return c.png()


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, maskable, corner in [("icon-32.png", 32, False, 0.22),
                                         ("icon-192.png", 192, False, 0.22), ("icon-512.png", 512, False, 0.22),
                                         ("icon-maskable-512.png", 512, True, 0), ("icon-180.png", 180, True, 0)]:
        with open(os.path.join(out, name), "wb") as f:
            f.write(paint(size, maskable, corner))
    return 0


if __name__ == "__main__":
    sys.exit(main())
