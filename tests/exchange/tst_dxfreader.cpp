// The DXF reader on drawings written by ezdxf: every entity kind in ASCII and
// binary files of the versions R12, AC1015 and AC1027, curves checked against
// ezdxf's own evaluation, damaged files, and small drawings that expand into
// much work.  All of it runs under a locale that writes decimal commas: a
// drawing reads the same everywhere.

#include "exchange/dxfreader.h"
#include "exchange/dxfshapebuilder.h"
#include "geometry/geometryutils.h"

#include "dxfstressdrawings.h"

#include "../common/commadecimallocale.h"
#include "../common/pythonscript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <cmath>

namespace {

// Runs a Python script once to write the fixture drawings into a temporary directory, then reads
// them back and compares the shapes with ones worked out by hand here. The data functions name a
// fixture, cut or alter its bytes, or build a small drawing in memory; the test of the same name
// reads it. Straight results are compared as sets without order, and curves are first joined into
// a chain of points. Everything depends on initTestCase having set the locale and written the
// files, since some data functions already open them. The script and the C++ side agree only
// through file names and hard-coded coordinates, so change both together.
const char *kFixtureScript = R"PY(
import ezdxf, json, math, os, sys
out = sys.argv[1]

def polyline(msp, v, points, flags=0, attribs=None, heavy=False):
    # points: (x, y, bulge); R12 knows only the heavy POLYLINE
    attribs = dict(attribs or {})
    if heavy or v == 'R12':
        p = msp.add_polyline2d([(x, y, 0, 0, b) for x, y, b in points], format='xyseb', dxfattribs=attribs)
    else:
        p = msp.add_lwpolyline(points, format='xyb', dxfattribs=attribs)
    p.dxf.flags = flags
    return p

def lines(doc, msp, v):
    msp.add_line((0, 0), (10, 5))
    msp.add_line((4e-6, 4e-6), (20, -4e-6))
    msp.add_line((3, 3), (3, 3))
    msp.add_line((0, 0), (10, 5))

def arcs(doc, msp, v):
    msp.add_arc((5, 0), 10, 350, 10)
    msp.add_arc((0, 20), 3, 0, 360)
    msp.add_arc((0, 40), 3, 30, 30)

def circles(doc, msp, v):
    msp.add_circle((5, 0), 10)
    msp.add_circle((5, 0), 10)

def polylines(doc, msp, v):
    polyline(msp, v, [(0, 0, 1), (10, 0, 0)])
    polyline(msp, v, [(0, -20, -1), (10, -20, 0)])
    polyline(msp, v, [(0, 20, 0), (10, 20, 0), (10, 30, 0.5)], flags=129)
    polyline(msp, v, [(0, 50, 0), (10, 50, 0), (10, 60, 1)], flags=1, heavy=True)
    polyline(msp, v, [(20, 0, 0), (20, 0, 0), (30, 0, 0)])
    face = msp.add_polyface()
    face.append_face([(40, 0, 0), (41, 0, 0), (41, 1, 0)])

def extrusion(doc, msp, v):
    down = {'extrusion': (0, 0, -1)}
    msp.add_arc((5, 0), 2, 0, 90, dxfattribs=down)
    polyline(msp, v, [(1, 0, 1), (3, 0, 0)], attribs=down)
    msp.add_circle((5, 10), 1, dxfattribs=down)

def insert(doc, msp, v):
    inner = doc.blocks.new(name='INNER', base_point=(1, 0))
    inner.add_line((0, 0), (1, 0))
    pole = doc.blocks.new(name='POLE')
    pole.add_line((0, 0), (2, 0))
    pole.add_arc((0, 0), 2, 0, 90)
    pole.add_blockref('INNER', (0, 1))
    unused = doc.blocks.new(name='UNUSED')
    unused.add_line((50, 50), (60, 60))
    msp.add_blockref('POLE', (10, 0), dxfattribs={'xscale': 2, 'yscale': 2, 'rotation': 90})
    loop = doc.blocks.new(name='LOOP')
    loop.add_line((100, 0), (101, 0))
    loop.add_blockref('LOOP', (0, 0))
    msp.add_blockref('LOOP', (0, 0))
    doc.layout('Layout1').add_line((100, 100), (200, 200))

def curves(doc, msp, v):
    msp.add_ellipse((0, 0), (10, 0, 0), 0.5)
    msp.add_ellipse((0, 30), (10, 0, 0), 0.5, math.radians(350), math.radians(10))
    s = msp.add_open_spline([(0, 60), (10, 70), (20, 50), (30, 60), (40, 65)], degree=3)
    r = msp.add_rational_spline([(0, 90), (10, 100), (20, 80), (30, 90)], [1, 3, 0.5, 1], degree=3)
    msp.add_spline([(0, -60), (10, -50), (20, -60), (30, -55)])
    circle = doc.blocks.new(name='WIDE')
    circle.add_circle((0, 0), 1)
    msp.add_blockref('WIDE', (0, -30), dxfattribs={'xscale': 2, 'yscale': 1})
    truth = {
        'spline': [list(p)[:2] for p in s.construction_tool().approximate(4000)],
        'rational': [list(p)[:2] for p in r.construction_tool().approximate(4000)],
    }
    with open(os.path.join(out, 'truth_%s.json' % v), 'w') as f:
        json.dump(truth, f)

fixtures = {'lines': lines, 'arcs': arcs, 'circles': circles, 'polylines': polylines,
            'extrusion': extrusion, 'insert': insert, 'curves': curves}
for version in ('R12', 'R2000', 'R2013'):
    for name, make in fixtures.items():
        if name == 'curves' and version == 'R12':
            continue
        doc = ezdxf.new(version)
        make(doc, doc.modelspace(), version)
        base = os.path.join(out, '%s_%s' % (name, version))
        doc.saveas(base + '_asc.dxf')
        doc.saveas(base + '_bin.dxf', fmt='bin')
)PY";

JsShapePtr line(double x1, double y1, double x2, double y2)
{
    return JsShapePtr(new JsLine(QPointF(x1, y1), QPointF(x2, y2)));
}

// Angles are in degrees and r in drawing units. An arc given as 180 to 0 runs counter-clockwise
// through 270, so for centre (5, 0) and radius 5 its middle is (5, -5).
JsShapePtr arc(double a1, double a2, double r, double cx, double cy)
{
    return JsShapePtr(new JsArc(a1, a2, r, QPointF(cx, cy), true));
}

// The counter-clockwise arc of a polyline segment a-b with a positive bulge,
// from the included angle 4 atan(bulge).
JsShapePtr bulgeArc(const QPointF &a, const QPointF &b, double bulge)
{
    // A bulge of 1 gives 4 * 45 = 180 degrees, a half circle; 0.5 gives about 106.26 degrees.
    const double theta = 4 * std::atan(bulge);
    const QPointF chord = b - a;
    const double c = std::hypot(chord.x(), chord.y());
    // The chord's unit normal, pointing to the left of the way from a to b. The points must
    // differ, since a zero chord would divide by zero.
    const QPointF left(-chord.y() / c, chord.x() / c);
    // The centre lies on the left normal, c / 2 / tan(theta / 2) from the chord's middle. From
    // (10, 30) to (0, 20) with bulge 0.5, half the chord is 7.071 and the tangent 4/3, so the
    // offset is 5.303 and the centre (8.75, 21.25). With bulge 1 the offset vanishes but for
    // rounding.
    const QPointF center = (a + b) / 2 + left * (c / 2 / std::tan(theta / 2));
    // In the same example theta / 2 is 53.13 degrees with sine 0.8, so r is 7.071 / 0.8 = 8.839,
    // which is also the distance from (8.75, 21.25) to either end.
    const double r = c / 2 / std::sin(theta / 2);
    return JsShapePtr(new JsArc(directionAngle(center, a), directionAngle(center, b), r, center, true));
}

// A full circle as the reader is expected to give it: eight arcs of 45 degrees starting at 180,
// with the last one, 135 to 180, closing the round.
JsShapePtrList circleArcs(double r, double cx, double cy)
{
    JsShapePtrList list;
    for (double a : {180, 225, 270, 315, 0, 45, 90, 135})
        list << arc(a, a + 45, r, cx, cy);
    return list;
}

// The limit itself still counts as near. A distance that comes out as NaN compares false, so such
// a point matches nothing.
bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

// The same curve: lines by their ends in order, arcs by centre, radius, ends
// and span, whatever angle form they carry.
bool sameShape(const JsShapePtr &a, const JsShapePtr &b, double tolerance)
{
    // The ends are compared in order, so a line or arc running the other way counts as a different
    // shape.
    if (a->type() != b->type() || !near(a->p1(), b->p1(), tolerance) || !near(a->p2(), b->p2(), tolerance))
        return false;
    // The types are equal by now and two ends say everything about a line.
    if (a->type() == JsShape::Line)
        return true;
    // These casts rely on lines and arcs being the only kinds of shape compared here; a third kind
    // would need its own branch before them.
    const JsArc &x = static_cast<const JsArc &>(*a);
    const JsArc &y = static_cast<const JsArc &>(*b);
    // Centre, radius and ordered ends can agree while the arcs go round opposite ways, one over 90
    // degrees and the other over 270; only the span tells them apart. Its limit is fixed at 1e-6
    // because it measures an angle, not a length.
    return near(x.center(), y.center(), tolerance) && std::abs(x.radius() - y.radius()) <= tolerance
        && std::abs(x.spanAngle() - y.spanAngle()) <= 1e-6;
}

// One shape per line, used in failure messages only.
QString describe(const JsShapePtrList &list)
{
    QStringList texts;
    for (const JsShapePtr &s : list)
        texts << s->toString();
    return texts.join(QLatin1Char('\n'));
}

// Every expected shape matched by exactly one shape read, and nothing more.
bool sameShapes(const JsShapePtrList &actual, const JsShapePtrList &expected, QString *why)
{
    // Marks the shapes already matched, so that one shape read cannot stand for two expected ones
    // and a duplicate is left over to be counted.
    QVector<bool> used(actual.size(), false);
    for (const JsShapePtr &e : expected) {
        bool found = false;
        // Takes the first free match and never goes back on it. That is enough as long as the
        // expected shapes lie farther apart than the tolerance of 1e-6.
        for (int i = 0; i < actual.size() && !found; ++i)
            if (!used[i] && sameShape(actual[i], e, 1e-6))
                used[i] = found = true;
        if (!found) {
            *why = QStringLiteral("missing %1\nread:\n%2").arg(e->toString(), describe(actual));
            return false;
        }
    }
    // Every expected shape has a partner of its own here, so a difference in size can only mean
    // that the reader gave extra shapes.
    if (actual.size() != expected.size()) {
        *why = QStringLiteral("read %1 shapes, expected %2:\n%3").arg(actual.size()).arg(expected.size()).arg(describe(actual));
        return false;
    }
    return true;
}

// The smallest distance from p to any segment, found by trying them all. With fewer than two
// points there is no segment and the result is the largest double, which fails every tolerance
// check.
double distanceToPolyline(const QPointF &p, const QVector<QPointF> &polyline)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i + 1 < polyline.size(); ++i) {
        const QPointF segment[2] = {polyline[i], polyline[i + 1]};
        const QPointF q = closestPointOnSegment(segment, p);
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

// The chain of lines whose first point is the given point, in order.
QVector<QPointF> chainFrom(const JsShapePtrList &shapes, const QPointF &start, double tolerance)
{
    // The start point is in the chain from the outset, so a chain of n lines has n + 1 points, and
    // a start that no line leaves from gives a size of 1 rather than 0.
    QVector<QPointF> chain{start};
    QVector<bool> used(shapes.size(), false);
    // Each round searches all shapes for a line leaving the chain's current end, and the first
    // round without one ends the search. The lines may therefore come in any order, but only from
    // p1 to p2; a reversed line is not followed.
    for (bool grown = true; grown;) {
        grown = false;
        for (int i = 0; i < shapes.size(); ++i)
            if (!used[i] && shapes[i]->type() == JsShape::Line && near(shapes[i]->p1(), chain.last(), tolerance)) {
                // A line is used once only. Without this a closed curve such as the whole ellipse
                // would be followed round forever.
                used[i] = grown = true;
                chain << shapes[i]->p2();
                break;
            }
    }
    return chain;
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot ending in _data first to
// fill the rows of its test. If initTestCase fails, none of the others run.
class TestDxfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readFixture_data();
    void readFixture();
    void arcAcrossZeroKeepsItsForm();
    void circleArcsInOrder();
    void ellipses_data();
    void ellipses();
    void splinesOnTheTrueCurve_data();
    void splinesOnTheTrueCurve();
    void fitPointSplineThroughItsPoints();
    void stretchedCircleBecomesEllipse();
    void damagedFiles_data();
    void damagedFiles();
    void unusableNumbersSkipTheirEntity_data();
    void unusableNumbersSkipTheirEntity();
    void beyondTheLargestMachine_data();
    void beyondTheLargestMachine();
    void expansionBounded_data();
    void expansionBounded();
    void walkBoundedBeyondTheCount();
    void longSplineAsFewLinesAsItsShapeNeeds();
    void readingStopsWhenCancelled();

private:
    // Must spell the names as the script does, for example lines_R2000_asc.dxf.
    QString fixture(const QString &name, const QString &version, const QString &format) const
    {
        return m_dir.filePath(QStringLiteral("%1_%2_%3.dxf").arg(name, version, format));
    }
    // For tests that want the shapes only. QVERIFY returns without a value and cannot be used in a
    // function returning a list, so a failed read is logged here and the caller's own checks have
    // to catch the result.
    JsShapePtrList readShapes(const QString &path)
    {
        DXF_Reader reader;
        if (!reader.read(path))
            qWarning().noquote() << reader.errorText();
        return reader.shapes();
    }

    // Holds all fixtures and the truth files for the whole run, and is deleted with its contents
    // when the test object goes.
    QTemporaryDir m_dir;
};

void TestDxfReader::initTestCase()
{
    // The locale is set before anything is read, so that every test in the class runs with the
    // decimal comma. If it cannot be set the run fails, rather than passing without having tried
    // it.
    QString why;
    QVERIFY2(useCommaDecimalLocale(&why), qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The directory reaches the script as sys.argv[1]. Seven drawings in three versions, less the
    // curves in R12, make 20 drawings, each saved in both formats.
    const PythonResult result = runPython(QString::fromUtf8(kFixtureScript), {m_dir.path()});
    QVERIFY2(result.ok, result.errors.constData());
}

// Six drawings, three versions and two formats give 36 rows. The curves drawing is not among them:
// it becomes many short lines, which the later tests check against the curve instead of a fixed
// list.
void TestDxfReader::readFixture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("format");
    QTest::addColumn<JsShapePtrList>("expected");

    QMap<QString, JsShapePtrList> expected;
    // Repeated and zero-length lines give nothing; 4e-6 reads as 0.
    expected[QStringLiteral("lines")] = {line(0, 0, 10, 5), line(0, 0, 20, 0)};
    // 350..10 degrees crosses 0; 0..360 is a whole circle; 30..30 nothing.
    expected[QStringLiteral("arcs")] = JsShapePtrList{arc(-10, 10, 10, 5, 0)} + circleArcs(3, 0, 20);
    expected[QStringLiteral("circles")] = circleArcs(10, 5, 0);
    // Bulge 1 bends to the right of the way from the first to the second
    // vertex, -1 to the left; flags 129 and 1 both close, the closing segment
    // keeping the bulge of the last vertex; a repeated vertex adds nothing, nor
    // does a polyface mesh.
    expected[QStringLiteral("polylines")] = {
        arc(180, 0, 5, 5, 0),
        arc(0, 180, 5, 5, -20),
        line(0, 20, 10, 20),
        line(10, 20, 10, 30),
        bulgeArc(QPointF(10, 30), QPointF(0, 20), 0.5),
        line(0, 50, 10, 50),
        line(10, 50, 10, 60),
        bulgeArc(QPointF(10, 60), QPointF(0, 50), 1),
        line(20, 0, 30, 0),
    };
    // Extrusion (0, 0, -1) mirrors x, so counter-clockwise turns clockwise.
    expected[QStringLiteral("extrusion")] =
        JsShapePtrList{arc(90, 180, 2, -5, 0), arc(180, 0, 1, -2, 0)} + circleArcs(1, -5, 10);
    // POLE scaled 2, turned 90 degrees, placed at (10, 0); INNER (base point
    // (1, 0)) nested at (0, 1) of POLE; the unused block and the paper space
    // give nothing; a block that inserts itself is brought in once.
    expected[QStringLiteral("insert")] = {line(10, 0, 10, 4), arc(90, 180, 4, 10, 0), line(8, -2, 8, 0),
                                          line(100, 0, 101, 0)};

    // One list of expected shapes serves all versions and formats, so a difference between the
    // ASCII and binary paths, or between heavy and light polylines, shows up as a failing row.
    for (const QString &version : {QStringLiteral("R12"), QStringLiteral("R2000"), QStringLiteral("R2013")})
        for (const QString &format : {QStringLiteral("asc"), QStringLiteral("bin")})
            for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
                QTest::addRow("%s-%s-%s", qPrintable(it.key()), qPrintable(version), qPrintable(format))
                    << it.key() << version << format << it.value();
}

void TestDxfReader::readFixture()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, format);
    QFETCH(JsShapePtrList, expected);
    DXF_Reader reader;
    QVERIFY2(reader.read(fixture(name, version, format)), qPrintable(reader.errorText()));
    QString why;
    // Order is ignored here; circleArcsInOrder covers it for the circle.
    QVERIFY2(sameShapes(reader.shapes(), expected, &why), qPrintable(why));
}

// sameShape accepts any form of the angles, so readFixture would also pass an arc given as 350 to
// 370. This test pins the numbers themselves: 350 to 10 in the file must come out as -10 to 10.
void TestDxfReader::arcAcrossZeroKeepsItsForm()
{
    const JsShapePtrList shapes = readShapes(fixture(QStringLiteral("arcs"), QStringLiteral("R2000"), QStringLiteral("asc")));
    QVERIFY(!shapes.isEmpty());
    // Counts on the shapes keeping the order of the file, where this arc is written first.
    const JsArc &a = static_cast<const JsArc &>(*shapes.first());
    QCOMPARE(a.angle1(), -10.0);
    QCOMPARE(a.angle2(), 10.0);
}

void TestDxfReader::circleArcsInOrder()
{
    const JsShapePtrList shapes = readShapes(fixture(QStringLiteral("circles"), QStringLiteral("R2013"), QStringLiteral("bin")));
    // The drawing holds the same circle twice, so 8 rather than 16 also shows that repeated arcs
    // are dropped.
    QCOMPARE(shapes.size(), 8);
    const double starts[8] = {180, 225, 270, 315, 0, 45, 90, 135};
    for (int i = 0; i < 8; ++i) {
        const JsArc &a = static_cast<const JsArc &>(*shapes[i]);
        // QCOMPARE allows doubles a relative difference, which leaves no room at 0: the fifth arc
        // must start at exactly 0.
        QCOMPARE(a.angle1(), starts[i]);
        QCOMPARE(a.angle2(), starts[i] + 45);
    }
}

// There is no R12 row because the script writes no curves drawing for that version.
void TestDxfReader::ellipses_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &version : {QStringLiteral("R2000"), QStringLiteral("R2013")})
        for (const QString &format : {QStringLiteral("asc"), QStringLiteral("bin")})
            QTest::addRow("%s-%s", qPrintable(version), qPrintable(format))
                << fixture(QStringLiteral("curves"), version, format);
}

// A whole ellipse gives 32 chords that close on themselves; an elliptical arc
// whose end parameter lies below its start runs through 0 degrees.
void TestDxfReader::ellipses()
{
    QFETCH(QString, path);
    const JsShapePtrList shapes = readShapes(path);
    // The half axes are 10 and 5, so the ellipse starts at (10, 0) for parameter 0. The other
    // curves in the drawing begin elsewhere and do not get into this chain.
    const QVector<QPointF> whole = chainFrom(shapes, QPointF(10, 0), 1e-9);
    QCOMPARE(whole.size(), 33);
    QVERIFY(near(whole.last(), whole.first(), 1e-9));
    for (const QPointF &p : whole)
        QVERIFY(std::abs(p.x() * p.x() / 100 + p.y() * p.y() / 25 - 1) < 1e-9);

    // The parameter 350 degrees gives about (9.848, 29.132), just below the ellipse's axis at y =
    // 30.
    const QPointF start(10 * std::cos(qDegreesToRadians(350.0)), 30 + 5 * std::sin(qDegreesToRadians(350.0)));
    const QVector<QPointF> part = chainFrom(shapes, start, 1e-9);
    QCOMPARE(part.size(), 3); // 350 to 370 degrees in steps of 11.25
    QVERIFY(near(part.last(), QPointF(10 * std::cos(qDegreesToRadians(10.0)), 30 + 5 * std::sin(qDegreesToRadians(10.0))), 1e-9));
    // The middle point belongs to 350 + 11.25 = 361.25 degrees, at y = 30 + 5 sin(1.25) or about
    // 30.109. Two equal steps of 10 degrees would put it on the axis, so this fixes the full step
    // first and the shorter rest after it.
    QVERIFY(part[1].y() > 30);
}

// The control sizes are worked out from the script's points: the cubic's span 40 by 20 and the
// rational's 30 by 20. Changing those points means changing these numbers too.
void TestDxfReader::splinesOnTheTrueCurve_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("curve");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<double>("controlSize"); // diagonal of the control points' box
    for (const QString &version : {QStringLiteral("R2000"), QStringLiteral("R2013")})
        for (const QString &format : {QStringLiteral("asc"), QStringLiteral("bin")}) {
            const QString path = fixture(QStringLiteral("curves"), version, format);
            QTest::addRow("cubic-%s-%s", qPrintable(version), qPrintable(format))
                << path << QStringLiteral("spline") << QPointF(0, 60) << std::hypot(40.0, 20.0);
            QTest::addRow("rational-%s-%s", qPrintable(version), qPrintable(format))
                << path << QStringLiteral("rational") << QPointF(0, 90) << std::hypot(30.0, 20.0);
        }
}

// The lines of a spline follow ezdxf's evaluation of the curve: every vertex
// lies on it and every point of it lies within the tolerance of the lines
// (a ten-thousandth of the size of the control polygon).
void TestDxfReader::splinesOnTheTrueCurve()
{
    QFETCH(QString, path);
    QFETCH(QString, curve);
    QFETCH(QPointF, start);
    QFETCH(double, controlSize);
    // The script writes one truth file per version, shared by the ASCII and the binary row.
    const QString version = path.contains(QLatin1String("R2000")) ? QStringLiteral("R2000") : QStringLiteral("R2013");
    QFile file(m_dir.filePath(QStringLiteral("truth_%1.json").arg(version)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVector<QPointF> truth;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value(curve).toArray())
        truth << QPointF(v.toArray().at(0).toDouble(), v.toArray().at(1).toDouble());
    // Malformed JSON or a missing curve name yields an empty array without any error, and the
    // distance loops below would then prove nothing or fail obscurely.
    QVERIFY(truth.size() > 1000);

    const QVector<QPointF> ours = chainFrom(readShapes(path), start, 1e-9);
    // If no line starts at the given point the chain has a size of 1, so this reports a missing
    // curve before its distances are measured.
    QVERIFY2(ours.size() > 10, qPrintable(QString::number(ours.size())));
    QVERIFY(near(ours.last(), truth.last(), 1e-9));
    const double tolerance = DxfShapeBuilder::kCurveTolerance * controlSize;
    // Both directions are needed. Vertices on the curve alone would pass a few long chords that
    // cut its bends; the curve staying near the lines rules that out. For the cubic the tolerance
    // is 1e-4 * 44.72, about 0.0045, while the vertices may stray only about 0.0001.
    double worstVertex = 0, worstCurve = 0;
    for (const QPointF &p : ours)
        worstVertex = std::max(worstVertex, distanceToPolyline(p, truth));
    for (const QPointF &p : truth)
        worstCurve = std::max(worstCurve, distanceToPolyline(p, ours));
    // ezdxf's dense polyline itself strays a little from the curve.
    QVERIFY2(worstVertex < 1e-3 * tolerance + 1e-4, qPrintable(QString::number(worstVertex)));
    QVERIFY2(worstCurve <= 1.05 * tolerance, qPrintable(QStringLiteral("%1 > %2").arg(worstCurve).arg(tolerance)));
}

// A spline given by fit points only runs through them.
void TestDxfReader::fitPointSplineThroughItsPoints()
{
    const JsShapePtrList shapes = readShapes(fixture(QStringLiteral("curves"), QStringLiteral("R2000"), QStringLiteral("bin")));
    const QVector<QPointF> chain = chainFrom(shapes, QPointF(0, -60), 1e-9);
    // The start and end fit points are checked by the chain's first and last point, which leaves
    // the two inner ones for the loop.
    QVERIFY(chain.size() > 10);
    QVERIFY(near(chain.last(), QPointF(30, -55), 1e-9));
    for (const QPointF &fit : {QPointF(10, -50), QPointF(20, -60)}) {
        double nearest = 1e9;
        for (const QPointF &p : chain)
            nearest = std::min(nearest, std::hypot(p.x() - fit.x(), p.y() - fit.y()));
        // The distance is taken to the chain's vertices, not its segments, so each fit point has
        // to be a vertex itself, not merely lie close to a chord.
        QVERIFY2(nearest < 1e-9, qPrintable(QString::number(nearest)));
    }
}

// A circle inserted with the scales 2 and 1 is an ellipse of half axes 2 and 1.
void TestDxfReader::stretchedCircleBecomesEllipse()
{
    const JsShapePtrList shapes = readShapes(fixture(QStringLiteral("curves"), QStringLiteral("R2013"), QStringLiteral("asc")));
    // The unit circle's point (1, 0) scaled by 2 and moved to (0, -30) gives the start (2, -30).
    const QVector<QPointF> chain = chainFrom(shapes, QPointF(2, -30), 1e-9);
    QVERIFY(chain.size() > 32);
    QVERIFY(near(chain.last(), chain.first(), 1e-9));
    for (const QPointF &p : chain)
        QVERIFY(std::abs(p.x() * p.x() / 4 + (p.y() + 30) * (p.y() + 30) - 1) < 1e-9);
}

// The rows are derived from three good fixtures, so each one carries a single kind of damage in an
// otherwise valid file.
void TestDxfReader::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    QFile ascii(fixture(QStringLiteral("polylines"), QStringLiteral("R2000"), QStringLiteral("asc")));
    QFile binary(fixture(QStringLiteral("polylines"), QStringLiteral("R2000"), QStringLiteral("bin")));
    QFile binary12(fixture(QStringLiteral("insert"), QStringLiteral("R12"), QStringLiteral("bin")));
    QVERIFY(ascii.open(QIODevice::ReadOnly) && binary.open(QIODevice::ReadOnly) && binary12.open(QIODevice::ReadOnly));
    const QByteArray a = ascii.readAll(), b = binary.readAll(), b12 = binary12.readAll();

    QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
    QTest::newRow("blank lines") << QByteArray("\n\n  \r\n") << QStringLiteral("empty");
    QTest::newRow("text") << QByteArray("This is not a drawing.\nNor is this.\n") << QStringLiteral("no group code");
    // A fixed formula gives the same bytes on every run, so a failure can be repeated. The values
    // stay between 0 and 250.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("garbage bytes") << noise << QStringLiteral("no group code");
    QTest::newRow("ascii cut in half") << a.left(a.size() / 2) << QStringLiteral("truncated");
    // Cuts after the first four letters of the entity name, in the middle of a value.
    QTest::newRow("ascii cut mid-group") << a.left(a.indexOf("LWPOLYLINE") + 4) << QStringLiteral("truncated");
    // Everything but the end marker is there, so the missing marker alone has to be noticed.
    QTest::newRow("ascii without end marker") << a.left(a.lastIndexOf("EOF")) << QStringLiteral("truncated");
    QTest::newRow("binary cut in half") << b.left(b.size() / 2) << QStringLiteral("truncated");
    // The sentinel that opens a binary DXF file is 22 bytes long, so nothing follows it here.
    QTest::newRow("binary cut after the sentinel") << b.left(22) << QStringLiteral("no DXF data");
    // R12 binaries store a group code in one byte and later versions in two, so this cut goes
    // through a separate way of reading codes.
    QTest::newRow("R12 binary cut") << b12.left(b12.size() - 40) << QStringLiteral("truncated");
    QByteArray badCode = b;
    // In the binary file the word's 7 letters are followed by a zero byte, so the next group code
    // starts 8 bytes on. Both of its bytes become 0xff.
    badCode[b.indexOf("SECTION") + 8] = char(0xff);
    badCode[b.indexOf("SECTION") + 9] = char(0xff);
    QTest::newRow("binary group code out of range") << badCode << QStringLiteral("no group code");
    QByteArray word = a;
    const int at = word.indexOf("LWPOLYLINE");
    // The pattern is 5 characters long, so x is the first character of the polyline's first x
    // coordinate. It depends on the writer padding group codes to three columns.
    const int x = word.indexOf("\n 10\n", at) + 5;
    word.replace(x, word.indexOf('\n', x) - x, "ten");
    QTest::newRow("word for a coordinate") << word << QStringLiteral("where a number is expected");
    QTest::newRow("ascii without section")
        << QByteArray("  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nEOF\n") << QStringLiteral("does not open with a section");
}

// A damaged file is refused with the reason, never read half, never a hang.
void TestDxfReader::damagedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    DXF_Reader reader;
    QVERIFY(!reader.readData(data, QStringLiteral("broken.dxf")));
    // A refused file must leave no shapes behind, even where the damage comes after entities that
    // could be read.
    QVERIFY(reader.shapes().isEmpty());
    // The message carries the name handed to readData, as the data comes from memory and no file
    // of that name exists.
    QVERIFY2(reader.errorText().startsWith(QLatin1String("Cannot open the DXF file broken.dxf: ")),
             qPrintable(reader.errorText()));
    QVERIFY2(reader.errorText().contains(reason), qPrintable(reader.errorText()));
}

void TestDxfReader::unusableNumbersSkipTheirEntity_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("nan") << QByteArray("nan");
    QTest::newRow("infinite") << QByteArray("-inf");
    QTest::newRow("beyond double") << QByteArray("1e400");
    // Unlike 1e400, which no double can hold, 3e15 is an ordinary finite number. It costs only its
    // entity, while the smaller excesses in beyondTheLargestMachine_data refuse the whole drawing.
    QTest::newRow("huge") << QByteArray("3e15");
}

// An entity with a coordinate that is not finite or absurdly large is left
// out with a warning; the rest of the drawing is read.
void TestDxfReader::unusableNumbersSkipTheirEntity()
{
    QFETCH(QByteArray, value);
    QFile file(fixture(QStringLiteral("lines"), QStringLiteral("R2000"), QStringLiteral("asc")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    // The second line, the one from (4e-6, 4e-6) to (20, -4e-6).
    const int entities = data.indexOf("ENTITIES");
    // The inner search finds the first LINE after the ENTITIES heading, and the 1 added steps past
    // it so that the outer search lands on the second.
    const int at = data.indexOf("\nLINE\n", data.indexOf("\nLINE\n", entities) + 1);
    const int x = data.indexOf("\n 10\n", at) + 5;
    data.replace(x, data.indexOf('\n', x) - x, value);
    DXF_Reader reader;
    QVERIFY2(reader.readData(data, QStringLiteral("lines.dxf")), qPrintable(reader.errorText()));
    QString why;
    // One line is left of four: the second has the unusable number, the third has no length and
    // the fourth repeats the first.
    QVERIFY2(sameShapes(reader.shapes(), {line(0, 0, 10, 5)}, &why), qPrintable(why));
    QVERIFY(!reader.warnings().isEmpty());
}

void TestDxfReader::beyondTheLargestMachine_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<QByteArray>("entities");
    QTest::addColumn<QString>("refusal"); // empty: read
    // A block B holding one line of length 0.2, small enough that only the insertion's scale can
    // carry it past the limit.
    const QByteArray block = "0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n"
                             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0.2\n21\n0\n0\nENDBLK\n8\n0\n";
    // The limit holds for each coordinate by itself. This end lies about 28284 from the origin and
    // is still accepted, since neither coordinate exceeds 20000.
    QTest::newRow("line at the limit") << QByteArray() << QByteArray("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n-20000\n21\n20000\n")
                                       << QString();
    QTest::newRow("line beyond") << QByteArray() << QByteArray("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n-20001\n")
                                 << QStringLiteral("the LINE entity reaches 20001 drawing units");
    QTest::newRow("arc of radius 2.1e11")
        << QByteArray() << QByteArray("0\nARC\n8\n0\n10\n0\n20\n0\n40\n2.1e11\n50\n80\n51\n90\n")
        << QStringLiteral("the ARC entity reaches 2.1e+11 drawing units");
    // The centre is within the limit, but 19999 + 2 = 20001 is not: the extent of the circle
    // counts, not the numbers in the file.
    QTest::newRow("circle about a far centre")
        << QByteArray() << QByteArray("0\nCIRCLE\n8\n0\n10\n19999\n20\n0\n40\n2\n")
        << QStringLiteral("the CIRCLE entity reaches 20001 drawing units");
    // 0.2 * 1e6 = 200000, so the size has to be checked after the insertion's transform, and the
    // message names the block the line came from.
    QTest::newRow("block scaled beyond") << block << QByteArray("0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n41\n1e6\n42\n1e6\n")
                                         << QStringLiteral("the LINE entity of block B reaches 200000 drawing units");
}

// A drawing that reaches beyond the largest machine the studio models (in
// millimetres, the smallest unit of the import) is refused, naming the
// entity: the region builder cannot work on such sizes.
void TestDxfReader::beyondTheLargestMachine()
{
    QFETCH(QByteArray, blocks);
    QFETCH(QByteArray, entities);
    QFETCH(QString, refusal);
    QByteArray data;
    // The rows without a block get no BLOCKS section at all; where there is one, it stands ahead
    // of the entities that refer to it.
    if (!blocks.isEmpty())
        data += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    data += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    DXF_Reader reader;
    const bool read = reader.readData(data, QStringLiteral("far.dxf"));
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(reader.errorText()));
        QCOMPARE(reader.shapes().size(), 1);
    } else {
        QVERIFY(!read);
        QVERIFY(reader.shapes().isEmpty());
        QVERIFY2(reader.errorText().contains(refusal), qPrintable(reader.errorText()));
    }
}

// Each level of 100 by 100 multiplies the copies by 10000, so three levels make 1e12. A line in
// the innermost block doubles that to 2e12, because the copy and its content both count; in the
// same way 1400 * 1400 lines count as 3.92e6.
void TestDxfReader::expansionBounded_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("refusal"); // empty: read
    QTest::addColumn<int>("shapes");
    // A few hundred bytes each.
    QTest::newRow("empty block, 100 x 100 nested three times")
        << DxfStress::nestedInsertArrays(3, 100, 100)
        << QStringLiteral("the insertions of block E3 expand to 1e+12 entities; a drawing may expand to at most "
                          "1000000")
        << 0;
    QTest::newRow("empty block, 100 x 100 nested twice")
        << DxfStress::nestedInsertArrays(2, 100, 100) << QStringLiteral("block E2 expand to 1e+08 entities") << 0;
    QTest::newRow("zero-length line, 100 x 100 nested three times")
        << DxfStress::nestedInsertArrays(3, 100, 100, DxfStress::line(1, 1, 1, 1))
        << QStringLiteral("block E3 expand to 2e+12 entities") << 0;
    QTest::newRow("1.96 million lines set apart")
        << DxfStress::entityArray(DxfStress::shortLine(), 1400, 1400)
        << QStringLiteral("block ROW expand to 3.92e+06 entities") << 0;
    QByteArray sixInserts;
    // Each insertion alone expands to about 200000 entities, well under the million. Only the sum
    // of the six, about 1.2 million, goes over, so the bound has to cover the whole drawing.
    for (int i = 0; i < 6; ++i)
        sixInserts += DxfStress::insert("R", 10, 1, 300, 0, 0, 300.0 * i);
    QTest::newRow("six insertions of 200001 entities each")
        << DxfStress::drawing(DxfStress::block("ONE", DxfStress::shortLine())
                                  + DxfStress::block("R", DxfStress::insert("ONE", 100, 100, 2, 2)),
                              sixInserts)
        << QStringLiteral("the drawing expands to 1.2e+06 entities, 2e+05 of them through the insertions of block R")
        << 0;
    // 200 * 63 = 12600 circles of 8 arcs each make 100800, just past the separate bound of 100000
    // lines and arcs, though the entity count is far below its own bound.
    QTest::newRow("12600 circles, 100800 arcs")
        << DxfStress::entityArray(DxfStress::smallCircle(), 200, 63)
        << QStringLiteral("the drawing expands to more than 100000 lines and arcs through the insertions of block "
                          "ROW")
        << 0;
    QTest::newRow("10000 lines set apart") << DxfStress::entityArray(DxfStress::shortLine(), 100, 100) << QString()
                                           << 10000;
    // Here 10000 copies are expected to leave a single shape, whereas the row before keeps all of
    // its 10000 lines.
    QTest::newRow("one line, 100 x 100 nested once")
        << DxfStress::nestedInsertArrays(1, 100, 100, DxfStress::line(0, 0, 1, 0)) << QString() << 1;
}

// However small the file, the work a drawing expands to is bounded: copies of
// blocks (empty or not, nested or not) and the lines and arcs they make.  A
// drawing beyond the bound is refused at once, naming the block whose
// insertions make it so large.
void TestDxfReader::expansionBounded()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, refusal);
    QFETCH(int, shapes);
    // Keeps the rows true to their purpose: the size of the file must not be what gives the
    // drawing away.
    QVERIFY(data.size() < 1000);
    DXF_Reader reader;
    const bool read = reader.readData(data, QStringLiteral("expanding.dxf"));
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(reader.errorText()));
        QCOMPARE(reader.shapes().size(), shapes);
    } else {
        QVERIFY(!read);
        QVERIFY(reader.shapes().isEmpty());
        QVERIFY2(reader.errorText().contains(refusal), qPrintable(reader.errorText()));
    }
}

// The walk through the insertions holds the same bound where the count made
// before it is not asked (blocks that insert each other can make it fall
// short): it stops after that many copies, naming the block.
void TestDxfReader::walkBoundedBeyondTheCount()
{
    // The blocks are built by hand and given straight to the shape builder, so the reader takes no
    // part and only the builder's own limit can stop the walk.
    QHash<QString, DxfBlock> blocks;
    blocks.insert(QStringLiteral("E0"), DxfBlock{QStringLiteral("E0"), QPointF(), {}});
    // E1 to E3 each insert the block below them 100 by 100 times, and E0 is empty, so a full walk
    // would make 1e12 copies.
    for (int level = 1; level <= 3; ++level) {
        DxfInsertEntity insert;
        insert.blockName = QStringLiteral("E%1").arg(level - 1);
        insert.columns = insert.rows = 100;
        insert.columnSpacing = insert.rowSpacing = 1;
        const QString name = QStringLiteral("E%1").arg(level);
        blocks.insert(name, DxfBlock{name, QPointF(), {insert}});
    }
    DxfInsertEntity top;
    top.blockName = QStringLiteral("E3");
    DxfShapeBuilder builder(blocks);
    builder.addEntities({top}, QTransform(), 0);
    QVERIFY2(builder.errorText().contains(QLatin1String("the insertions of block E3 expand to more than 1000000")),
             qPrintable(builder.errorText()));
    // E0 has nothing to draw, so no shape would ever be made. The walk must therefore be limited
    // by the copies it visits, not by its output.
    QVERIFY(builder.shapes().isEmpty());
}

// One spline of 20000 control points along three quarters of a circle: the
// lines follow the curve within the tolerance, and there are as many as the
// circle's shape needs, not some for every control point.
void TestDxfReader::longSplineAsFewLinesAsItsShapeNeeds()
{
    DXF_Reader reader;
    QVERIFY2(reader.readData(DxfStress::longSpline(20000), QStringLiteral("spline.dxf")), qPrintable(reader.errorText()));
    const JsShapePtrList shapes = reader.shapes();
    // With radius 100 and a tolerance of about 0.028, one chord may span about 0.0476 radians, so
    // three quarters of a circle need roughly 100 lines. The limit leaves ample room above that
    // and still fails if the count grows with the 20000 control points.
    QVERIFY2(shapes.size() < 1000, qPrintable(QString::number(shapes.size())));
    // A ten-thousandth of the control points' box diagonal.
    const double tolerance = DxfShapeBuilder::kCurveTolerance * std::hypot(200.0, 200.0);
    const QVector<QPointF> chain = chainFrom(shapes, QPointF(100, 0), 1e-9);
    // Every line read is part of the one chain, so the curve has neither gaps nor stray pieces.
    QCOMPARE(chain.size(), shapes.size() + 1);
    QVERIFY(near(chain.last(), QPointF(0, -100), 1e-6));
    for (int i = 0; i + 1 < chain.size(); ++i) {
        // A chord between two points of a circle is farthest from it at its middle, so testing the
        // vertex and the middle covers the whole line.
        const QPointF middle = (chain[i] + chain[i + 1]) / 2;
        for (const QPointF &p : {chain[i], middle})
            QVERIFY2(std::abs(std::hypot(p.x(), p.y()) - 100) <= tolerance,
                     qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }
}

// A read asked to stop does, with the reason; one never asked reads on.
void TestDxfReader::readingStopsWhenCancelled()
{
    const QByteArray data = DxfStress::entityArray(DxfStress::shortLine(), 100, 100);
    DXF_Reader reader;
    int asked = 0;
    // Answers yes at the first question and counts how often it is asked; asked is captured by
    // reference and has to live as long as this check is in use.
    reader.setCancelCheck([&asked] {
        ++asked;
        return true;
    });
    QVERIFY(!reader.readData(data, QStringLiteral("lines.dxf")));
    // Shows that the read stopped because it asked, not for some other reason.
    QVERIFY(asked > 0);
    QVERIFY(reader.shapes().isEmpty());
    QVERIFY2(reader.errorText().contains(QLatin1String("cancelled")), qPrintable(reader.errorText()));
    // The same reader is used again, so the shapes and the error of the cancelled read must not
    // carry over into this one.
    reader.setCancelCheck([] { return false; });
    QVERIFY2(reader.readData(data, QStringLiteral("lines.dxf")), qPrintable(reader.errorText()));
    QCOMPARE(reader.shapes().size(), 10000);
}

// Supplies main. The class is declared in a source file, so moc's output for it has to be included
// below; without it the members declared by Q_OBJECT would be missing at link time.
QTEST_MAIN(TestDxfReader)
#include "tst_dxfreader.moc"
