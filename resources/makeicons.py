#!/usr/bin/env python3
"""Draws Tolvane's icons as PNG files (and the application icon as an .icns) from simple shapes.

Run once after changing a picture; the PNG files are committed and compiled into the program.
"""
import math, struct, zlib

def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in px)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)
    return data

class Canvas:
    def __init__(self, n):
        self.n = n
        self.px = [[[0, 0, 0, 0] for _ in range(n)] for _ in range(n)]
    def fill(self, inside, color, ss=4):
        """inside(x, y) in units of the icon's width (0..1); anti-aliased by supersampling."""
        n = self.n
        for j in range(n):
            for i in range(n):
                hits = sum(1 for a in range(ss) for b in range(ss)
                           if inside((i + (a + .5) / ss) / n, (j + (b + .5) / ss) / n))
                if hits:
                    cov = hits / (ss * ss) * (color[3] / 255 if len(color) > 3 else 1)
                    p = self.px[j][i]
                    oa = p[3] / 255
                    na = cov + oa * (1 - cov)
                    for k in range(3):
                        p[k] = int(round((color[k] * cov + p[k] * oa * (1 - cov)) / na)) if na else 0
                    p[3] = int(round(na * 255))
    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, c)
    def circle(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)
    def ring(self, cx, cy, r, t, c):
        self.fill(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= t / 2, c)
    def line(self, x0, y0, x1, y1, t, c):
        def d(x, y):
            dx, dy = x1 - x0, y1 - y0
            L = dx * dx + dy * dy
            s = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / L)) if L else 0
            return math.hypot(x - x0 - s * dx, y - y0 - s * dy) <= t / 2
        self.fill(d, c)
    def poly(self, pts, c):
        def inside(x, y):
            res = False
            for k in range(len(pts)):
                (xa, ya), (xb, yb) = pts[k - 1], pts[k]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    res = not res
            return res
        self.fill(inside, c)
    def save(self, path):
        return png(path, self.n, self.n, self.px)

BLUE = (40, 90, 170, 255); DARK = (50, 50, 60, 255); WHITE = (255, 255, 255, 255)
BROWN = (176, 120, 60, 255); GREEN = (40, 150, 70, 255); GREY = (150, 150, 150, 255)
RED = (200, 50, 40, 255); GOLD = (220, 170, 40, 255); LIGHT = (200, 200, 200, 255)

def sphere(c):
    c.circle(.5, .5, .42, DARK); c.circle(.5, .5, .36, (70, 120, 200, 255)); c.circle(.38, .38, .12, (170, 200, 240, 255))
def cylinder(c):
    c.rect(.18, .3, .82, .7, DARK); c.rect(.18, .35, .82, .65, (200, 110, 60, 255))
    c.fill(lambda x, y: ((x - .82) / .1) ** 2 + ((y - .5) / .2) ** 2 <= 1, DARK)
    c.fill(lambda x, y: ((x - .82) / .07) ** 2 + ((y - .5) / .16) ** 2 <= 1, (240, 170, 120, 255))
def prism(c):
    pts = [(.15, .3), (.55, .15), (.88, .45), (.7, .85), (.25, .75)]
    c.poly(pts, DARK)
    c.poly([(x * .84 + .08, y * .84 + .08) for x, y in pts], (120, 170, 90, 255))
def cloud(c):
    for x, y in [(.3, .3), (.55, .25), (.72, .45), (.45, .5), (.25, .65), (.6, .7), (.8, .75), (.4, .8)]:
        c.circle(x, y, .08, (110, 80, 160, 255))

def make(name, n, draw):
    c = Canvas(n); draw(c); return c.save(name)

make('new.png', 24, lambda c: (c.poly([(.2, .08), (.62, .08), (.82, .28), (.82, .92), (.2, .92)], DARK),
                              c.poly([(.26, .14), (.58, .14), (.76, .32), (.76, .86), (.26, .86)], WHITE)))
make('save.png', 24, lambda c: (c.rect(.1, .1, .9, .9, BLUE), c.rect(.25, .1, .75, .4, WHITE),
                               c.rect(.58, .15, .68, .35, BLUE), c.rect(.22, .58, .78, .9, LIGHT)))
make('open.png', 24, lambda c: (c.poly([(.06, .22), (.38, .22), (.46, .32), (.9, .32), (.9, .86), (.06, .86)], BROWN),
                               c.poly([(.16, .46), (.98, .46), (.88, .86), (.06, .86)], GOLD)))
make('units.png', 24, lambda c: (c.poly([(.1, .65), (.65, .1), (.9, .35), (.35, .9)], GOLD),
                                [c.line(.1 + k * .11 + .06, .65 - k * .11 - .06, .1 + k * .11 + .16, .65 - k * .11 + .04, .05, DARK) for k in range(5)]))
make('offset.png', 24, lambda c: (c.line(.5, .12, .5, .88, .1, DARK), c.poly([(.3, .3), (.5, .06), (.7, .3)], RED),
                                 c.poly([(.3, .7), (.5, .94), (.7, .7)], RED), c.line(.1, .5, .9, .5, .06, GREY)))
make('crosssection.png', 24, lambda c: (c.rect(.05, .55, .95, .95, (200, 170, 120, 255)), c.circle(.55, .75, .12, BLUE),
                                       [c.line(.05 + k * .09, .4 - .25 * math.exp(-((k * .09 - .5) / .2) ** 2), .14 + k * .09, .4 - .25 * math.exp(-((k * .09 - .41) / .2) ** 2), .07, RED) for k in range(10)]))
make('observationset.png', 24, lambda c: (c.rect(.08, .08, .92, .92, WHITE), c.ring(.5, .5, .0, .0, DARK),
                                         [c.circle(x, y, .07, GREEN) for x, y in [(.2, .7), (.35, .55), (.5, .45), (.65, .5), (.8, .3)]],
                                         c.line(.08, .92, .92, .92, .06, DARK), c.line(.08, .08, .08, .92, .06, DARK)))
make('map.png', 24, lambda c: (c.rect(.06, .06, .94, .94, (232, 236, 214, 255)), c.line(.06, .06, .06, .94, .06, DARK),
                              c.line(.06, .94, .94, .94, .06, DARK), c.poly([(.3, .9), (.58, .9), (.78, .1), (.5, .1)], (60, 110, 200, 200)),
                              [c.circle(.14 + k * .14, .62 - .05 * k, .05, DARK) for k in range(6)],
                              c.line(.14, .3, .86, .78, .07, RED)))
for n, suffix in ((24, '24.1.png'), (16, '.png')):
    base = {24: ('sphere', 'cylinder', 'prism', 'cloud'),
            16: ('SphereItem', 'CylinderItem', 'PolygonPrismItem', 'CloudItem')}[n]
    for nm, fn in zip(base, (sphere, cylinder, prism, cloud)):
        make(nm + suffix, n, fn)
make('check.png', 16, lambda c: (c.rect(.06, .06, .94, .94, DARK), c.rect(.14, .14, .86, .86, WHITE),
                                c.line(.24, .52, .44, .74, .13, GREEN), c.line(.44, .74, .8, .26, .13, GREEN)))
make('uncheck.png', 16, lambda c: (c.rect(.06, .06, .94, .94, GREY), c.rect(.14, .14, .86, .86, WHITE)))
def eye(c, col, pupil):
    c.fill(lambda x, y: ((x - .5) / .46) ** 2 + ((y - .5) / .28) ** 2 <= 1, col)
    c.fill(lambda x, y: ((x - .5) / .38) ** 2 + ((y - .5) / .2) ** 2 <= 1, WHITE)
    c.circle(.5, .5, .16, pupil)
make('eye.png', 16, lambda c: eye(c, DARK, BLUE))
make('dimeye.png', 16, lambda c: (eye(c, LIGHT, LIGHT), c.line(.15, .85, .85, .15, .08, GREY)))
def arrows(c, diag):
    # The arrows are drawn over bodies of any colour: a light rim keeps them visible on a dark
    # fill as the dark strokes do on a light one.
    def draw(grow, colour):
        if diag:
            c.line(.2, .8, .8, .2, .125 + 2 * grow, colour)
            for pts in ([(.85, .15), (.5, .2), (.8, .5)], [(.15, .85), (.5, .8), (.2, .5)]):
                c.poly(pts, colour) if not grow else c.fill(near(pts, grow), colour)
        else:
            c.line(.5, .12, .5, .88, .125 + 2 * grow, colour); c.line(.12, .5, .88, .5, .125 + 2 * grow, colour)
            for a in range(4):
                ang = a * math.pi / 2
                ux, uy = math.cos(ang), math.sin(ang)
                tip = (.5 + .46 * ux, .5 + .46 * uy)
                pts = [tip, (.5 + .28 * ux - .14 * uy, .5 + .28 * uy + .14 * ux), (.5 + .28 * ux + .14 * uy, .5 + .28 * uy - .14 * ux)]
                c.poly(pts, colour) if not grow else c.fill(near(pts, grow), colour)
    draw(1.5 / c.n, WHITE)
    draw(0, DARK)

def near(pts, d):
    """Inside the polygon or within d of its edges."""
    def inside(x, y):
        res = False
        for k in range(len(pts)):
            (xa, ya), (xb, yb) = pts[k - 1], pts[k]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                res = not res
            ex, ey = xb - xa, yb - ya
            s = max(0, min(1, ((x - xa) * ex + (y - ya) * ey) / (ex * ex + ey * ey)))
            if math.hypot(x - xa - s * ex, y - ya - s * ey) <= d:
                return True
        return res
    return inside
make('scalearrows.png', 16, lambda c: arrows(c, True))
make('movearrows.png', 16, lambda c: arrows(c, False))
# The application icon: one PNG per resolution, each under its Apple icon type code.
import tempfile, os
body = b''
for code, size in ((b'icp4', 16), (b'icp5', 32), (b'icp6', 64), (b'ic07', 128), (b'ic08', 256)):
    c = Canvas(size); sphere(c)
    data = c.save(os.path.join(tempfile.gettempdir(), 'tolvane-icon.png'))
    body += code + struct.pack('>I', len(data) + 8) + data
with open('smoothicons2.icns', 'wb') as f:
    f.write(b'icns' + struct.pack('>I', len(body) + 8) + body)
