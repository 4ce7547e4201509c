/*
 * Checks Segment and Arc as scripts see them, the division of a slot half into two equal areas,
 * and the rounding of the corner between two shapes. Some tests evaluate script text through the
 * engine manager of a Document made for that run, so script variables don't carry over; others
 * call the C++ functions directly with JsLine and JsArc objects. The division takes an ordered
 * outline and returns points, or an empty list when it can't divide. The coupling returns three
 * shapes: the two inputs at 0 and 1, the fillet at 2, which is a null arc when there is none.
 */
#include "core/document.h"
#include "geometry/geometryutils.h"
#include "scripting/arcprototype.h"
#include "scripting/lineprototype.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptresults.h"
#include "scripting/segmentcoupling.h"
#include "scripting/slotdivision.h"

#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

// Script shapes, the slot division and the segment coupling.
class TestScriptShapes : public QObject
{
    Q_OBJECT

private:
    // The cast is unchecked, so the caller must know from the position in the list that the shape
    // really is an arc; the coupling puts its fillet at index 2. The reference is valid only while
    // a shared pointer holds the shape.
    static const JsArc &arc(const JsShapePtr &shape) { return *static_cast<const JsArc *>(shape.data()); }
    static const JsLine &line(const JsShapePtr &shape) { return *static_cast<const JsLine *>(shape.data()); }

    // Compares each axis on its own, not the distance between the points. A failed QVERIFY2
    // returns from this helper only: the failure is recorded, but the calling test runs on.
    static void comparePoints(const QPointF &a, const QPointF &b, double tolerance = 1e-6)
    {
        QVERIFY2(std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance,
                 qPrintable(pointToString(a) + " != " + pointToString(b)));
    }

private Q_SLOTS:
    // Feeds constructors() one row at a time. Rows for bad calls catch the exception in the script
    // itself, so that its message becomes the result that is compared.
    void constructors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("segment without new") << "try { Segment(0, 0, 1, 1) } catch (e) { e.message }"
                                             << "Segment: the object must be created with 'new'?";
        QTest::newRow("segment usage") << "try { new Segment(1, 2, 3) } catch (e) { e.message }"
                                       << "Use new Segment(x1, y1, x2, y2) or new Segment( new QPointF(x,y), new QPointF(x,y))";
        // The 1e-6 in x1 must read back as exactly 0, and the length must follow the snapped end:
        // 10, not 9.999999.
        QTest::newRow("segment snapped") << "var s = new Segment(1e-6, 0, 10, 0); s.x1 + ',' + s.x2 + ',' + s.length"
                                         << "0,10,10";
        // The message repeats the call with the bad value shown as nan and counts arguments from
        // 1, so 'x' in third place gives "argument 3".
        QTest::newRow("segment NaN") << "try { new Segment(0, 0, 'x', 1) } catch (e) { e.message }"
                                     << "new Segment(0, 0, nan, 1), argument 3 is NaN";
        // Objects without coordinates are accepted as points and read as the origin instead of
        // raising an error.
        QTest::newRow("segment plain objects") << "var s = new Segment({}, {}); s.x1 + ',' + s.y2" << "0,0";
        // Angles run counter-clockwise with y up, so a segment pointing to negative y gives 270
        // and not 90.
        QTest::newRow("segment angle") << "new Segment(0, 0, 0, -1).angle" << "270";
        QTest::newRow("arc usage") << "try { new Arc(1, 2) } catch (e) { e.message }"
                                   << "Use new Arc(a1, a2, r, c) or new Arc( a1, a2, r, new QPointF(x,y))";
        QTest::newRow("arc NaN centre") << "try { new Arc(0, 90, 10, 0, 'x') } catch (e) { e.message }"
                                        << "new Arc(0, 90, 10, 0, nan), argument 5 is NaN";
        QTest::newRow("arc point form") << "var a = new Arc(0, 90, 10, new QPointF(1, 2)); a.centerX + ',' + a.centerY + ',' + a.isArc()"
                                        << "1,2,true";
        // Joined to text, a shape reads as its toString(), in every form.
        QTest::newRow("segment joined to text") << "var s = new Segment(0, 0, 1, 1); ('x ' + s) === 'x ' + s.toString() && String(s) === s.toString()"
                                                << "true";
        QTest::newRow("arc joined to text") << "var a = new Arc(0, 90, 10, 0, 0); (a + '') === a.toString() && [a].join() === a.toString()"
                                            << "true";
        // The + operator asks valueOf() first and goes on to toString() only when the answer is
        // not a primitive value. Returning the object itself is therefore what makes the joined
        // texts of the two rows above work.
        QTest::newRow("shape is its own value") << "var s = new Segment(0, 0, 1, 1); s.valueOf() === s" << "true";
        QTest::newRow("arc text") << "new Arc(0, 90, 10, 0, 0).toString().substring(0, 15)" << "Arc A[A1:0° A2:";
    }

    void constructors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Document document;
        QCOMPARE(document.scriptEngineManager()->evaluate(expression).toString(), expected);
    }

    // The centre comes from Math.fromPolar(1, 0), radius 1 at angle 0, which is the point (1, 0).
    // This also shows that the point form of Arc accepts what that function returns.
    void scriptArcIsCounterClockwise()
    {
        Document document;
        const QScriptValue value = document.scriptEngineManager()->evaluate(QStringLiteral("new Arc(0, 90, 10, Math.fromPolar(1, 0))"));
        const JsShapePtr shape = shapeFromScriptObject(value.toQObject());
        QVERIFY(shape);
        QVERIFY(arc(shape).isCounterClockwise());
        QCOMPARE(arc(shape).center(), QPointF(1, 0));
    }

    void slotDivision_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("top down") << false;
        QTest::newRow("bottom up") << true;
    }

    // The half outline is 5 wide and 20 high, and the isolation is 2 thick. Equal areas put the
    // middle of the isolation at y = 10, so its edges meet the side at (5, 9) and (5, 11), with 5
    // * 9 = 45 left on each side.
    void slotDivision()
    {
        QFETCH(bool, reversed);
        JsShapePtrList half{JsShapePtr(new JsLine(QPointF(0, 20), QPointF(5, 20))),
                            JsShapePtr(new JsLine(QPointF(5, 20), QPointF(5, 0))),
                            JsShapePtr(new JsLine(QPointF(5, 0), QPointF(0, 0)))};
        // Only the order of the shapes is turned round; each line keeps its own start and end. The
        // division must therefore cope with lines that run against the direction of travel, and
        // still return the lower point first.
        if (reversed)
            std::reverse(half.begin(), half.end());
        const QList<QPointF> points = getDivideSlotHorizontal(half, 2);
        QCOMPARE(points.size(), 2);
        // The first point lies half the isolation thickness below the middle, so adding 1 gives
        // the middle. The two comparisons below then check that both points lie on the side x = 5
        // and are 2 apart.
        const double y = points.at(0).y() + 1;
        QVERIFY(std::abs(y - 10) <= 0.001);
        comparePoints(points.at(0), QPointF(5, y - 1));
        comparePoints(points.at(1), QPointF(5, y + 1));
    }

    void slotDivisionWithArc()
    {
        // A round bottom travelled against its own direction.
        const JsShapePtrList forward{JsShapePtr(new JsLine(QPointF(0, 20), QPointF(5, 20))),
                                     JsShapePtr(new JsLine(QPointF(5, 20), QPointF(5, 5))),
                                     JsShapePtr(new JsArc(270, 360, 5, QPointF(0, 5), true))};
        const QList<QPointF> points = getDivideSlotHorizontal(forward, 1);
        QCOMPARE(points.size(), 2);
        // Half of the thickness 1 leads from the lower point to the middle. The quarter disc of
        // radius 5 holds about 19.635, so y = (25 - 3.927) / 2, or about 10.537.
        const double y = points.at(0).y() + 0.5;
        // Equal areas: 5 (20 - y - 0.5) = 5 (y - 0.5 - 5) + pi 25 / 4 gives y.
        QVERIFY2(std::abs(y - (25 - M_PI * 25 / 4 / 5) / 2) <= 0.01, qPrintable(QString::number(y)));
    }

    // An outline that can't be divided gives an empty list in C++, while wrong arguments from a
    // script raise an error with a message.
    void slotDivisionFailures()
    {
        // The first line ends at (5, 20) and the next starts at (6, 20), so the chain has a gap.
        const JsShapePtrList broken{JsShapePtr(new JsLine(QPointF(0, 20), QPointF(5, 20))),
                                    JsShapePtr(new JsLine(QPointF(6, 20), QPointF(6, 0)))};
        QVERIFY(getDivideSlotHorizontal(broken, 1).isEmpty());
        QVERIFY(getDivideSlotHorizontal(broken.mid(0, 1), 1).isEmpty());
        // The slot is only 2 high, so an isolation 2 thick leaves no room for two areas.
        const JsShapePtrList low{JsShapePtr(new JsLine(QPointF(0, 2), QPointF(5, 2))),
                                 JsShapePtr(new JsLine(QPointF(5, 2), QPointF(0, 0)))};
        QVERIFY(getDivideSlotHorizontal(low, 2).isEmpty());

        Document document;
        ScriptEngineManager *manager = document.scriptEngineManager();
        QCOMPARE(manager->evaluate(QStringLiteral("try { divideSlotHorizontal_cpp([], 1, 2) } catch (e) { e.message }")).toString(),
                 QStringLiteral("Use divideSlotHorizontal(slotGeom, isolationWidth)"));
        QVERIFY(manager->evaluate(QStringLiteral("try { divideSlotHorizontal_cpp([], 'w') } catch (e) { e.message }"))
                    .toString().endsWith(QLatin1String("argument 2 is NaN")));
        // The script gets a flat array of coordinates, x before y: the points (5, 9) and (5, 11)
        // arrive as four numbers, of which the first two are 5 and 9.
        QCOMPARE(manager->evaluate(QStringLiteral(
                     "var r = divideSlotHorizontal_cpp([new Segment(0, 20, 5, 20), new Segment(5, 20, 5, 0),"
                     " new Segment(5, 0, 0, 0)], 2); r.length + ',' + Math.round(r[0]) + ',' + Math.round(r[1])")).toString(),
                 QStringLiteral("4,5,9"));
    }

    // Both lines start at the corner (0, 0). A fillet of radius 2 touches them at (2, 0) and (0,
    // 2), and these become their new first points. Seen from the centre (2, 2), the touching
    // points lie at 270 and 180 degrees, hence the arc from 180 to 270.
    void couplePerpendicularLines()
    {
        const JsShapePtrList result = coupleLines(JsLine(QPointF(0, 0), QPointF(10, 0)),
                                                  JsLine(QPointF(0, 0), QPointF(0, 10)), 2);
        QCOMPARE(result.size(), 3);
        comparePoints(line(result.at(0)).p1(), QPointF(2, 0));
        comparePoints(line(result.at(1)).p1(), QPointF(0, 2));
        const JsArc &fillet = arc(result.at(2));
        QVERIFY(std::abs(fillet.angle1() - 180) < 1e-9 && std::abs(fillet.angle2() - 270) < 1e-9);
        QVERIFY(std::abs(fillet.radius() - 2) < 1e-9);
        comparePoints(fillet.center(), QPointF(2, 2));
    }

    // At a right angle the touching points lie one radius away from the corner. Lines of length 10
    // therefore allow a radius of 10 at most, and the requested 20 is reduced to that with one
    // warning.
    void couplingWarnsOfSmallerRadius()
    {
        Document document;
        ScriptEngineManager *manager = document.scriptEngineManager();
        QSignalSpy warnings(manager->console(), &ScriptConsole::warn);
        const QScriptValue result = manager->evaluate(QStringLiteral(
            "couplingSegments(new Segment(0, 0, 10, 0), new Segment(0, 0, 0, 10), 20)"));
        QCOMPARE(warnings.count(), 1);
        QVERIFY(warnings.at(0).at(0).toString().contains(QLatin1String("with an arc of radius 20, the radius of")));
        QCOMPARE(result.property(QStringLiteral("length")).toInt32(), 3);
        QVERIFY(std::abs(result.property(2).property(QStringLiteral("radius")).toNumber() - 10) < 1e-9);
        // With true as the fourth argument the same reduction stays silent, so the count must
        // remain at 1.
        manager->evaluate(QStringLiteral("couplingSegments(new Segment(0, 0, 10, 0), new Segment(0, 0, 0, 10), 20, true)"));
        QCOMPARE(warnings.count(), 1);
        QVERIFY(manager->evaluate(QStringLiteral("try { couplingSegments(new Segment(0, 0, 1, 0), 5, 1, 1) } catch (e) { e.message }"))
                    .toString().startsWith(QLatin1String("Use couplingSegment(")));
    }

    // Parallel lines, a radius of 0 and two concentric arcs that never meet all leave the fillet
    // null. The list keeps its third element, so callers must test isNull() and not the size.
    void coupleWithoutFillet()
    {
        const JsShapePtrList parallel = coupleLines(JsLine(QPointF(0, 0), QPointF(10, 0)),
                                                    JsLine(QPointF(0, 1), QPointF(10, 1)), 2);
        QVERIFY(arc(parallel.at(2)).isNull());
        const JsShapePtrList zero = coupleLines(JsLine(QPointF(0, 0), QPointF(10, 0)),
                                                JsLine(QPointF(0, 0), QPointF(0, 10)), 0);
        QVERIFY(arc(zero.at(2)).isNull());
        const JsShapePtrList arcs = coupleArcs(JsArc(0, 90, 1, QPointF()), JsArc(0, 90, 2, QPointF()));
        QCOMPARE(arcs.size(), 3);
        QVERIFY(arc(arcs.at(2)).isNull());
    }

    // The line leaves the arc's start at (-10, 0) at 45 degrees, into the circle of radius 10. A
    // fillet of radius 2 touches that circle from inside, so its centre lies 10 - 2 = 8 from the
    // origin. It meets the line at 135 degrees, perpendicular to it, and the arc at 185.663
    // degrees, where the trimmed arc now begins.
    void coupleLineAndArc()
    {
        const QPointF start(-10, 0);
        const QPointF end = start + QPointF(10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4));
        const JsShapePtrList result = coupleLineArc(JsLine(start, end), JsArc(180, 270, 10, QPointF(), true), 2);
        const JsArc &fillet = arc(result.at(2));
        QVERIFY(std::abs(fillet.radius() - 2) < 1e-6);
        QVERIFY(std::abs(std::hypot(fillet.center().x(), fillet.center().y()) - 8) < 1e-6);
        comparePoints(fillet.center(), QPointF(-7.961, -0.789), 1e-3);
        QVERIFY(std::abs(fillet.angle1() - 135) < 1e-3);
        QVERIFY(std::abs(fillet.angle2() - 185.663) < 1e-3);
        QVERIFY(std::abs(arc(result.at(1)).angle1() - 185.663) < 1e-3);
    }

    // The arc spans 30 degrees through zero, so its start has the larger number. The line crosses
    // it right at the start: angle2 must stay 20 and angle1 must stay 350.
    void arcEndAcrossZeroIsTrimmedAtTheRightEnd()
    {
        // An arc from 350 to 20 degrees met by a line at its 350-degree end.
        const QPointF p = QPointF(10 * std::cos(qDegreesToRadians(350.0)), 10 * std::sin(qDegreesToRadians(350.0)));
        const JsShapePtrList result = coupleLineArc(JsLine(p + QPointF(-5, 0), p + QPointF(5, 0)),
                                                    JsArc(350, 20, 10, QPointF(), true), 0);
        const JsArc &trimmed = arc(result.at(1));
        // The untouched end must keep its value almost exactly, while the start is recomputed from
        // the intersection. It is normalized first because the same direction may also be given as
        // -10.
        QVERIFY(std::abs(trimmed.angle2() - 20) < 1e-9);
        QVERIFY(std::abs(normalizeAngle(trimmed.angle1()) - 350) < 1e-3);
    }
};

// The class has Q_OBJECT but is defined in a .cpp file, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestScriptShapes)
#include "tst_scriptshapes.moc"
