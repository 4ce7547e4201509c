#pragma once

// The drawings of the DXF import tests, written by ezdxf into the folder given
// as the script's argument: half slots of an 18-slot stator (80 to 90
// degrees, turned by 2 degrees, off a whole count, in inches, with three
// bands in the slot, with one border missing), a whole 18-slot stator, half
// a rotor pole of 2 pole pairs in centimetres with a surface magnet, and a
// whole 42-slot stator of ten thousand lines.

namespace {

const char *kFixtureScript = R"PY(
import ezdxf, math, os, sys
out = sys.argv[1]

def polar(r, a):
    return (r * math.cos(math.radians(a)), r * math.sin(math.radians(a)))

class Drawing:
    # Lines and arcs in a canonical frame, turned by `turn` degrees and scaled.
    def __init__(self, turn=0.0, scale=1.0):
        self.doc = ezdxf.new('R2000')
        self.msp = self.doc.modelspace()
        self.turn, self.scale = turn, scale
    def p(self, x, y):
        c, s = math.cos(math.radians(self.turn)), math.sin(math.radians(self.turn))
        return ((c * x - s * y) * self.scale, (s * x + c * y) * self.scale)
    def line(self, a, b):
        self.msp.add_line(self.p(*a), self.p(*b))
    def arc(self, r, a0, a1):
        self.msp.add_arc((0, 0), r * self.scale, a0 + self.turn, a1 + self.turn)
    def save(self, name):
        self.doc.saveas(os.path.join(out, name + '.dxf'))

def half_slot(d, a0, bands=1, open_border=False):
    # Iron from radius 50 to 90 between a0 and 90 degrees around a slot
    # x 0..4, y 55..75 on the y axis, cut into horizontal bands.
    d.arc(50, a0, 90)
    d.arc(90, a0, 90)
    if not open_border:
        d.line(polar(50, a0), polar(90, a0))
    d.line((0, 50), (0, 55))
    d.line((0, 55), (0, 75))
    d.line((0, 75), (0, 90))
    d.line((0, 55), (4, 55))
    d.line((4, 55), (4, 75))
    d.line((4, 75), (0, 75))
    for i in range(1, bands):
        y = 55 + 20.0 * i / bands
        d.line((0, y), (4, y))

d = Drawing(); half_slot(d, 80); d.save('slot_80_90')
d = Drawing(turn=2); half_slot(d, 80); d.save('slot_82_92')
d = Drawing(); half_slot(d, 90 - 180 / 18.00002); d.save('slot_18_00002')
d = Drawing(); half_slot(d, 90 - 180 / 18.0001); d.save('slot_18_0001')
d = Drawing(scale=2 / 90.0); half_slot(d, 80); d.save('slot_inches')
d = Drawing(); half_slot(d, 80, bands=3); d.save('slot_three_bands')
d = Drawing(); half_slot(d, 80, open_border=True); d.save('slot_open')

# A whole stator: 18 slots on a ring.
d = Drawing()
d.msp.add_circle((0, 0), 50)
d.msp.add_circle((0, 0), 90)
for k in range(18):
    e = Drawing(turn=20 * k)
    e.msp = d.msp
    e.line((-2, 55), (2, 55)); e.line((2, 55), (2, 75)); e.line((2, 75), (-2, 75)); e.line((-2, 75), (-2, 55))
d.save('stator_full')

# Half a rotor pole of 2 pole pairs in centimetres: shaft bore, core, a
# surface magnet from 60 to 90 degrees and air beside it.
d = Drawing()
d.arc(1, 45, 90); d.arc(4, 45, 90); d.arc(4.5, 45, 90)
d.line(polar(1, 45), polar(4, 45)); d.line(polar(4, 45), polar(4.5, 45))
d.line((0, 1), (0, 4)); d.line((0, 4), (0, 4.5))
d.line(polar(4, 60), polar(4.5, 60))
d.save('rotor_cm')

# Ten thousand lines: a whole stator of 42 slots whose round slot ends are
# drawn as short lines, 238 lines a slot.
d = Drawing()
d.msp.add_circle((0, 0), 50)
d.msp.add_circle((0, 0), 90)
for k in range(42):
    e = Drawing(turn=360.0 / 42 * k)
    e.msp = d.msp
    e.line((-2, 70), (-2, 55)); e.line((-2, 55), (2, 55)); e.line((2, 55), (2, 70))
    n = 235
    for i in range(n):
        a0 = 180.0 * i / n
        a1 = 180.0 * (i + 1) / n
        p0 = (2 * math.cos(math.radians(a0)), 70 + 2 * math.sin(math.radians(a0)))
        p1 = (2 * math.cos(math.radians(a1)), 70 + 2 * math.sin(math.radians(a1)))
        e.line(p0, p1)
d.save('stator_10000_lines')
)PY";

} // namespace
