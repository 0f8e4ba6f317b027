#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Cipher Desk's logo and application icon: a brass rotor with 26 teeth and 26
contacts, one per letter, around a keyhole.

Writes Logo.png (400 x 400), icons/cipherdesk-{48,128,256}.png and icons/cipherdesk.svg
beside this script. Python 3 standard library only; the output is byte-for-byte the same
on every run, so the committed images can be checked by running it again.

    python3 assets/draw_logo.py
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# Drawn on a 400 x 400 canvas; every size is scaled from it.
CANVAS = 400.0
CENTRE = 200.0
TEETH = 26
ROOT_RADIUS = 160.0
TOOTH_HEIGHT = 24.0
TOOTH_TOP = 0.42  # share of a tooth's pitch taken by its flat top
DISC_RADIUS = 136.0
RING_INNER, RING_OUTER = 86.0, 94.0
CONTACT_RADIUS, CONTACT_ORBIT = 7.5, 114.0
KEYHOLE_CIRCLE = (200.0, 182.0, 28.0)  # x, y, radius
KEYHOLE_TOP_Y, KEYHOLE_BOTTOM_Y = 192.0, 268.0
KEYHOLE_TOP_HALF, KEYHOLE_BOTTOM_HALF = 11.0, 24.0

BRASS = (0x6B, 0x52, 0x35)
PARCHMENT = (0xD4, 0xC5, 0xA9)
SAND = (0xBB, 0xA4, 0x84)
INK = (0x3D, 0x2E, 0x1F)


def tooth_profile(angle):
    """Outer radius of the rotor at an angle: a trapezoidal wave of TEETH teeth."""
    pitch = 2 * math.pi / TEETH
    phase = (angle % pitch) / pitch  # 0 .. 1 across one tooth
    distance = abs(phase - 0.5) * 2  # 0 at the tooth's middle, 1 between teeth
    top = TOOTH_TOP
    flank = (1 - top) / 2
    if distance <= top:
        lift = 1.0
    elif distance >= top + flank:
        lift = 0.0
    else:
        lift = 1 - (distance - top) / flank
    return ROOT_RADIUS + TOOTH_HEIGHT * lift


def keyhole_distance(x, y):
    """Signed distance (negative inside) to the keyhole: a circle over a trapezoid."""
    cx, cy, r = KEYHOLE_CIRCLE
    circle = math.hypot(x - cx, y - cy) - r
    if y < KEYHOLE_TOP_Y:
        vertical = KEYHOLE_TOP_Y - y
    elif y > KEYHOLE_BOTTOM_Y:
        vertical = y - KEYHOLE_BOTTOM_Y
    else:
        vertical = -min(y - KEYHOLE_TOP_Y, KEYHOLE_BOTTOM_Y - y)
    t = min(max((y - KEYHOLE_TOP_Y) / (KEYHOLE_BOTTOM_Y - KEYHOLE_TOP_Y), 0.0), 1.0)
    half = KEYHOLE_TOP_HALF + (KEYHOLE_BOTTOM_HALF - KEYHOLE_TOP_HALF) * t
    horizontal = abs(x - CENTRE) - half
    trapezoid = max(vertical, horizontal)
    return min(circle, trapezoid)


def layers(x, y):
    """The shapes under a canvas point, bottom first, as (colour, signed distance)."""
    r = math.hypot(x - CENTRE, y - CENTRE)
    angle = math.atan2(y - CENTRE, x - CENTRE)
    yield BRASS, r - tooth_profile(angle)
    yield PARCHMENT, r - DISC_RADIUS
    pitch = 2 * math.pi / TEETH
    nearest = round(angle / pitch) * pitch
    contact_x = CENTRE + CONTACT_ORBIT * math.cos(nearest)
    contact_y = CENTRE + CONTACT_ORBIT * math.sin(nearest)
    yield BRASS, math.hypot(x - contact_x, y - contact_y) - CONTACT_RADIUS
    yield SAND, max(r - RING_OUTER, RING_INNER - r)
    yield INK, keyhole_distance(x, y)


def render(size):
    """RGBA rows of the logo at size x size pixels, edges smoothed by their distance."""
    scale = CANVAS / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            x = (px + 0.5) * scale
            y = (py + 0.5) * scale
            red = green = blue = alpha = 0.0
            for colour, distance in layers(x, y):
                cover = min(max(0.5 - distance / scale, 0.0), 1.0)
                if cover == 0.0:
                    continue
                # Straight colour over premultiplied paint.
                red = colour[0] * cover + red * (1 - cover)
                green = colour[1] * cover + green * (1 - cover)
                blue = colour[2] * cover + blue * (1 - cover)
                alpha = cover + alpha * (1 - cover)
            if alpha > 0:
                row += bytes(
                    (
                        round(red / alpha),
                        round(green / alpha),
                        round(blue / alpha),
                        round(alpha * 255),
                    )
                )
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\0" + row for row in rows)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def svg():
    def hex_colour(colour):
        return "#%02x%02x%02x" % colour

    steps = TEETH * 24
    points = []
    for i in range(steps):
        angle = 2 * math.pi * i / steps
        radius = tooth_profile(angle)
        points.append(
            "%.2f,%.2f"
            % (CENTRE + radius * math.cos(angle), CENTRE + radius * math.sin(angle))
        )
    pitch = 2 * math.pi / TEETH
    contacts = "\n".join(
        '  <circle cx="%.2f" cy="%.2f" r="%g" fill="%s" stroke="none"/>'
        % (
            CENTRE + CONTACT_ORBIT * math.cos(i * pitch),
            CENTRE + CONTACT_ORBIT * math.sin(i * pitch),
            CONTACT_RADIUS,
            hex_colour(BRASS),
        )
        for i in range(TEETH)
    )
    cx, cy, r = KEYHOLE_CIRCLE
    trapezoid = "%g,%g %g,%g %g,%g %g,%g" % (
        CENTRE - KEYHOLE_TOP_HALF,
        KEYHOLE_TOP_Y,
        CENTRE + KEYHOLE_TOP_HALF,
        KEYHOLE_TOP_Y,
        CENTRE + KEYHOLE_BOTTOM_HALF,
        KEYHOLE_BOTTOM_Y,
        CENTRE - KEYHOLE_BOTTOM_HALF,
        KEYHOLE_BOTTOM_Y,
    )
    ring_radius = (RING_INNER + RING_OUTER) / 2
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400" '
        'viewBox="0 0 400 400">\n'
        "  <title>Cipher Desk</title>\n"
        '  <polygon fill="%s" stroke="none" points="%s"/>\n'
        '  <circle cx="%g" cy="%g" r="%g" fill="%s" stroke="none"/>\n'
        "%s\n"
        '  <circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g"/>\n'
        '  <circle cx="%g" cy="%g" r="%g" fill="%s" stroke="none"/>\n'
        '  <polygon fill="%s" stroke="none" points="%s"/>\n'
        "</svg>\n"
        % (
            hex_colour(BRASS),
            " ".join(points),
            CENTRE,
            CENTRE,
            DISC_RADIUS,
            hex_colour(PARCHMENT),
            contacts,
            CENTRE,
            CENTRE,
            ring_radius,
            hex_colour(SAND),
            RING_OUTER - RING_INNER,
            cx,
            cy,
            r,
            hex_colour(INK),
            hex_colour(INK),
            trapezoid,
        )
    )


def main():
    icons = HERE / "icons"
    icons.mkdir(exist_ok=True)
    (HERE / "Logo.png").write_bytes(png(render(400), 400))
    for size in (48, 128, 256):
        (icons / ("cipherdesk-%d.png" % size)).write_bytes(png(render(size), size))
    (icons / "cipherdesk.svg").write_text(svg(), encoding="utf-8")


if __name__ == "__main__":
    main()
