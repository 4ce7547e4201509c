/*
 * Loads geometry scripts into a Document, reads back the half pitch they draw and their material
 * points, and tests the two against each other. Data functions fill the table of scripts and
 * machines, and each test then builds its own Document, sets the machine, loads the script and
 * asks for shapes and points, in that order. The half drawing is closed into a whole slot or a
 * half pole, split into regions by regionsOf(), and matched with the points by pointsProblem().
 * The default-parameter tests stop at a failed check in their own body, while parameterRanges()
 * collects the strings returned by sampleProblem() and fails once at the end. The last test does
 * the same with a script cut out of the user manual.
 */
#include "base/buildpaths.h"
#include "core/document.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/windingmaterial.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include "scripting/scriptobject.h"

#include <QRegularExpression>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>

// Every bundled geometry script, with its default parameters, on a table of
// machines: the shapes stay in the half-pitch sector, the regions close, and
// every material point lies in exactly one region, every region holding one.
class TestBundledGeometry : public QObject
{
    Q_OBJECT

private:
    // The machine a test runs on. The one count serves as both the number of slots and the number
    // of pole pairs, because setMachine() writes it to both sides; a test reads it as the quantity
    // of the side it looks at.
    struct Machine
    {
        Document::MachineType type;
        int count; // slots or pole pairs
        int layers;
        Winding::LayersOrientation orientation;
    };

    // Gives the document one of two fixed sets of diameters, chosen by machine type, so that the
    // sides never overlap. The inner rotor machine has an air gap of (150 - 145) / 2 = 2.5, the
    // outer rotor machine one of (152 - 150) / 2 = 1. Anything that must differ between cases,
    // such as the slot count, comes from the Machine argument.
    static void setMachine(Document &document, const Machine &m)
    {
        document.setMachineType(m.type);
        if (m.type == Document::MachineType::InnerRotor) {
            document.setStatorOuterDiameter(300);
            document.setStatorInnerDiameter(150);
            document.setRotorOuterDiameter(145);
            document.setRotorInnerDiameter(30);
        } else {
            document.setRotorOuterDiameter(190);
            document.setRotorInnerDiameter(152);
            document.setStatorOuterDiameter(150);
            document.setStatorInnerDiameter(60);
        }
        document.setStatorNumberSlots(m.count);
        document.setRotorNumberPolePairs(m.count);
        document.setStatorNumberSlotLayers(m.layers);
        document.setStatorSlotLayersOrientation(m.orientation);
    }

    // Builds the rows for both stator() and rotor(). The values are streamed in the order in which
    // the columns are added, so a new column needs its value at the same place in the row. The
    // rotor rows fill the layer columns too, though rotor() does not fetch them.
    static void addCases(bool rotor)
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("orientation");
        const GeometryScriptList &list = rotor ? rotorScripts() : statorScripts();
        const int ul = int(Winding::LayersOrientation::UpperLower), lr = int(Winding::LayersOrientation::LeftRight);
        for (const GeometryScriptInfo &entry : list) {
            // Separator entries in the list name no script to run, so they give no row.
            if (isSeparatorName(entry))
                continue;
            for (auto type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor}) {
                if (!entry.isApplicable(type))
                    continue;
                const bool inner = type == Document::MachineType::InnerRotor;
                // Pole pairs for a rotor, slots for a stator. They set the width of the drawn
                // sector: 1 pole pair gives a half pole of 90 degrees, 12 slots give a half slot
                // of 15 degrees and 48 slots one of 3.75 degrees.
                const QList<int> counts = rotor ? (inner ? QList<int>{1, 2, 3, 6, 12} : QList<int>{2, 4, 8})
                                                : (inner ? QList<int>{12, 18, 36, 48} : QList<int>{12, 24, 36});
                // Pairs of layer count and orientation. Left-right windings appear only with an
                // even number of layers, since stator() expects layers / 2 winding points for
                // them; a row of one left-right layer would make it expect 1 / 2 = 0.
                const QList<QPair<int, int>> windings = rotor ? QList<QPair<int, int>>{{1, ul}}
                                                              : QList<QPair<int, int>>{{1, ul}, {2, ul}, {2, lr}, {4, lr}, {8, ul}};
                // One row for each pair of count and winding, so a stator script gets 4 x 5 = 20
                // rows on the inner rotor machine. The row name spells out the case, as in
                // "parallel_slot.js inner 12 L2lr", and can be given on the command line to run
                // that case alone.
                for (int count : counts)
                    for (const auto &w : windings)
                        QTest::addRow("%s %s %d L%d%s", qPrintable(entry.script), inner ? "inner" : "outer", count,
                                      w.first, w.second == lr ? "lr" : "")
                            << entry.script << int(type) << count << w.first << w.second;
            }
        }
    }

    // Regions of a closed drawing, without the outer contour of the drawing.
    static SubdomainList regionsOf(const JsShapePtrList &shapes)
    {
        GeometryGenerator generator;
        const GeometryData data = generator.generate(shapes, 0, true, false);
        SubdomainList regions;
        // The outer contour encloses the other regions, so a material point would count as lying
        // in it as well as in its own region. It has to go before the points are counted.
        for (const QSharedPointer<Subdomain> &region : data.subdomains)
            if (!region->isOuterContour())
                regions << region;
        return regions;
    }

    // Each point in exactly one region; each region with at least one point.
    static void checkPoints(const SubdomainList &regions, const QList<QPointF> &points, const QString &what)
    {
        // A failed QVERIFY2 leaves only the function it stands in. After a failure here the test
        // is marked as failed, but the calling test function goes on with its next statement.
        const QString problem = pointsProblem(regions, points);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(what, problem)));
    }

    // Tests both end points of each shape against the sector from a0 to 90 degrees and the ring
    // from r0 to r1, with a tolerance of 1e-5 for rounding. For 12 slots a0 is 90 - 180 / 12 = 75,
    // so an end point at 74.9 degrees fails.
    static void checkSector(const JsShapePtrList &shapes, double a0, double r0, double r1)
    {
        for (const JsShapePtr &shape : shapes)
            for (const QPointF &p : {shape->p1(), shape->p2()}) {
                const PolarPoint q(p);
                // The angle of a null point means nothing, so it is not tested. The radius test
                // below still applies to such a point.
                const bool onAxisOrigin = q.isNull();
                QVERIFY2(onAxisOrigin || (q.angle >= a0 - 1e-5 && q.angle <= 90 + 1e-5),
                         qPrintable(shape->toString()));
                QVERIFY2(q.radius >= r0 - 1e-5 && q.radius <= r1 + 1e-5, qPrintable(shape->toString()));
            }
    }


    // One parameter of a script's form: a number range or a list of choices.
    struct Parameter
    {
        // A parameter with choices leaves min and max at 0, and a numeric one leaves choices
        // empty. The code that picks values tells the two kinds apart by choices.isEmpty().
        QString name;
        double min = 0;
        double max = 0;
        QStringList choices;
    };

    // Reads the parameter table from a global array in the script engine, so the script of that
    // side must be loaded first. If the script defines no such array, its length reads as 0 and
    // the list comes back empty, which parameterRanges() rejects.
    static QList<Parameter> formParameters(Document &document, bool rotor)
    {
        QList<Parameter> list;
        const QScriptValue specs = document.scriptEngineManager()->engine()->globalObject().property(
            rotor ? QStringLiteral("rotorParameters") : QStringLiteral("statorParameters"));
        const int n = specs.property(QStringLiteral("length")).toInt32();
        for (int i = 0; i < n; ++i) {
            const QScriptValue spec = specs.property(quint32(i));
            Parameter p;
            p.name = spec.property(QStringLiteral("name")).toString();
            const QScriptValue choices = spec.property(QStringLiteral("choices"));
            if (choices.isArray()) {
                p.choices = qscriptvalue_cast<QStringList>(choices);
            } else {
                p.min = spec.property(QStringLiteral("min")).toNumber();
                p.max = spec.property(QStringLiteral("max")).toNumber();
            }
            list << p;
        }
        return list;
    }

    // Regions of the whole pitch against its material points: each point in
    // exactly one region, each region with at least one point.  Empty when all
    // is well, else what is wrong.
    static QString pointsProblem(const SubdomainList &regions, const QList<QPointF> &points)
    {
        if (regions.isEmpty())
            return QStringLiteral("no regions");
        // Counts the points in each region. The first point that lies in no region, or in more
        // than one, ends the search, so the regions without a point are looked for only once every
        // point has its single region. Several points in one region are accepted.
        QVector<int> hits(regions.size(), 0);
        for (const QPointF &p : points) {
            int inside = 0;
            for (int i = 0; i < regions.size(); ++i)
                if (regions.at(i)->path().contains(p)) {
                    ++inside;
                    ++hits[i];
                }
            if (inside != 1)
                return QStringLiteral("point %1 lies in %2 regions").arg(pointToString(p)).arg(inside);
        }
        // An empty region is reported by its area and the centre of its bounding box, which is
        // enough to find it in the drawing. For a curved region that centre may lie outside the
        // region itself.
        for (int i = 0; i < regions.size(); ++i)
            if (hits.at(i) == 0)
                return QStringLiteral("region of area %1 at %2 has no material point")
                    .arg(regions.at(i)->area())
                    .arg(pointToString(regions.at(i)->path().boundingRect().center()));
        return QString();
    }

    // One run of a side's script with the document as it stands: either the
    // console names what is wrong and the side is empty, or the side is a valid
    // pitch whose regions each hold one material point.
    static QString sampleProblem(Document &document, bool rotor, const QStringList &names, QSignalSpy &console)
    {
        // What the script says of the final state (the changes that led here
        // ran it already, on their way).
        console.clear();
        // The messages are copied out straight after this run and before the document is asked for
        // its own geometry below, so whatever that second pass logs is not counted.
        const JsShapePtrList half = document.getGeometry(rotor ? QStringLiteral("rotor") : QStringLiteral("stator"));
        QStringList messages;
        for (const QList<QVariant> &signal : console)
            messages << signal.first().toString();
        // The document's own view of the side: its shapes and points checked
        // against the half pitch.
        if (rotor)
            document.rotorPoleGeometry();
        else
            document.statorSlotGeometry();
        const bool valid = rotor ? document.isRotorGeometryValid() : document.isStatorGeometryValid();
        const MaterialPointList points = rotor ? document.rotorMaterialPoints() : document.statorMaterialPoints();
        // A refusal must be complete: a message together with shapes is a failure. It must also be
        // useful, so the text has to hold a parameter name or one of the machine quantities.
        if (!messages.isEmpty()) {
            if (!half.isEmpty())
                return QStringLiteral("a message and shapes: ") + messages.join(QLatin1String(" | "));
            // The message names the parameter or the machine quantity at fault.
            QStringList words = names;
            words << QStringLiteral("slots") << QStringLiteral("pole pairs") << QStringLiteral("diameter")
                  << QStringLiteral("layers") << QStringLiteral("inner rotors") << QStringLiteral("outer rotors");
            const QString text = messages.join(QLatin1Char(' '));
            // The name must match as a whole word, and the underscore counts as a word character:
            // a message about "Rcs_ag" does not pass as one about "Rcs". Names are escaped because
            // they are put into a pattern. The match is case sensitive, and one hit is enough.
            for (const QString &word : qAsConst(words))
                if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)))
                        .match(text).hasMatch())
                    return QString();
            return QStringLiteral("the message names no parameter: ") + text;
        }
        if (half.isEmpty())
            return QStringLiteral("no shapes and no message");
        if (!valid)
            return QStringLiteral("shapes outside the half pitch and no message");
        QList<QPointF> positions;
        int magnets = 0, windings = 0;
        for (const MaterialPoint &p : points) {
            if (!p.valid)
                return QStringLiteral("material point %1 outside the half pitch").arg(pointToString(p.position));
            positions << p.position;
            // Each comparison adds 0 or 1, so these end as the numbers of magnet and winding
            // points in the drawn half.
            magnets += p.material->type() == AbstractMaterial::MagnetType;
            windings += p.material->type() == AbstractMaterial::WindingType;
        }
        if (rotor) {
            if (magnets == 0)
                return QStringLiteral("a pole without magnet");
            // The half pole closed by the rotor diameters, as the document closes it.
            const double beta = 90.0 / document.rotorNumberPolePairs();
            // A pole is tested as the half that was drawn, without mirroring. With 2 pole pairs
            // beta is 90 / 2 = 45, so the closing arcs run from 45 to 90 degrees at the inner and
            // outer radius of the rotor.
            JsShapePtrList pole = half;
            appendUniqueNewShape(pole, new JsArc(90 - beta, 90, document.rotorInnerRadius(), QPointF(), true));
            appendUniqueNewShape(pole, new JsArc(90 - beta, 90, document.rotorOuterRadius(), QPointF(), true));
            return pointsProblem(regionsOf(pole), positions);
        }
        const bool leftRight = document.statorSlotLayersOrientation() == Winding::LayersOrientation::LeftRight;
        const int layers = document.statorNumberSlotLayers();
        // With left-right layers only half of the coil sides lie in the drawn half: 4 layers give
        // 2 points there, while 8 upper-lower layers give 8. The test for more than one layer is
        // needed because the random samples also combine a single layer with the left-right
        // orientation, where one point is expected and not 1 / 2 = 0.
        if (windings != (leftRight && layers > 1 ? layers / 2 : layers))
            return QStringLiteral("%1 winding points for %2 layers").arg(windings).arg(layers);
        // The whole slot between the borders of its pitch, mirrored as the
        // document mirrors it, with the mirrored points of its regions.
        JsShapePtrList whole = half;
        appendUniqueShapes(whole, mirrorShapes(half));
        // Half the slot pitch in degrees. With 12 slots it is 15, so the two border lines stand at
        // 75 and 105 degrees, on either side of the slot axis at 90.
        const double alpha = 180.0 / document.statorNumberSlots();
        const double r0 = document.statorInnerRadius(), r1 = document.statorOuterRadius();
        for (double a : {90 - alpha, 90 + alpha})
            appendUniqueNewShape(whole, new JsLine(PolarPoint(r0, a).toPoint(), PolarPoint(r1, a).toPoint()));
        for (const MaterialPoint &p : points) {
            const bool winding = p.material->type() == AbstractMaterial::WindingType;
            // The mirror image of a point changes the sign of x, and a point on the axis is its
            // own image, so it is not added twice. A single-layer winding is one region across the
            // axis and keeps its one point: if the drawing split it there, the other half would
            // have no point and be reported.
            if ((!winding || layers >= 2) && !qFuzzyIsNull(p.position.x()))
                positions << QPointF(-p.position.x(), p.position.y());
        }
        return pointsProblem(regionsOf(whole), positions);
    }

private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first and then runs the test once for each row
    // of the table it filled.
    void stator_data() { addCases(false); }
    void stator()
    {
        QFETCH(QString, script);
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, layers);
        QFETCH(int, orientation);
        Document document;
        // The spy is attached before the machine is set and the script loaded, so an error logged
        // during either of these fails the test as well.
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setMachine(document, {Document::MachineType(type), count, layers, Winding::LayersOrientation(orientation)});
        document.setStatorScript(script);
        QVERIFY(document.isStatorScriptLoaded());
        const JsShapePtrList half = document.statorScriptGeometry();
        const MaterialPointList points = document.getMaterials(QStringLiteral("stator"));
        // QVERIFY2 builds its message even when the check passes, so first() must be guarded
        // against an empty list here.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
        QVERIFY(!half.isEmpty());
        const double alpha = 180.0 / count;
        const double r0 = document.statorInnerRadius(), r1 = document.statorOuterRadius();
        checkSector(half, 90 - alpha, r0, r1);

        // The whole slot between the borders of its pitch, mirrored as the
        // document mirrors it.
        JsShapePtrList slot = half;
        appendUniqueShapes(slot, mirrorShapes(half));
        for (double a : {90 - alpha, 90 + alpha})
            appendUniqueNewShape(slot, new JsLine(PolarPoint(r0, a).toPoint(), PolarPoint(r1, a).toPoint()));
        QList<QPointF> all;
        int windingHalf = 0;
        for (const MaterialPoint &p : points)
            if (p.material->type() == AbstractMaterial::WindingType)
                ++windingHalf;
        QCOMPARE(windingHalf, orientation == int(Winding::LayersOrientation::LeftRight) ? layers / 2 : layers);
        for (const MaterialPoint &p : points) {
            all << p.position;
            const bool winding = p.material->type() == AbstractMaterial::WindingType;
            // A point on the axis is added twice here, which does no harm: both copies fall in the
            // same region, and pointsProblem() accepts more than one point in a region.
            if (!winding || layers >= 2)
                all << QPointF(-p.position.x(), p.position.y());
        }
        const SubdomainList regions = regionsOf(slot);
        checkPoints(regions, all, script);

        // The winding regions of the slot share its area equally.
        QList<double> areas;
        // Only the points the script gave are used, not their mirror images, so the list holds one
        // area for each winding point of the drawn half. Four left-right layers give two areas.
        // Each area may differ from the first by 1 percent of it.
        for (const QSharedPointer<Subdomain> &region : regions)
            for (const MaterialPoint &p : points)
                if (p.material->type() == AbstractMaterial::WindingType && region->path().contains(p.position))
                    areas << region->area();
        QCOMPARE(areas.size(), windingHalf);
        for (double a : areas)
            QVERIFY2(std::abs(a - areas.first()) <= 0.01 * areas.first(), qPrintable(QString::number(a)));
    }


    // Every script over the ranges of its form and over slot and pole counts
    // it was not made for: a sampled grid (each value alone, then random
    // combinations), fast enough to run on every build.
    void parameterRanges_data()
    {
        // One row for each script and each machine type it applies to. Counts, layers and
        // parameter values are not in the table, as parameterRanges() goes through them itself
        // within a row.
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("rotor");
        QTest::addColumn<int>("type");
        for (bool rotor : {false, true}) {
            for (const GeometryScriptInfo &entry : rotor ? rotorScripts() : statorScripts()) {
                if (isSeparatorName(entry))
                    continue;
                for (auto type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor})
                    if (entry.isApplicable(type))
                        QTest::addRow("%s %s", qPrintable(entry.script),
                                      type == Document::MachineType::InnerRotor ? "inner" : "outer")
                            << entry.script << rotor << int(type);
            }
        }
    }
    void parameterRanges()
    {
        QFETCH(QString, script);
        QFETCH(bool, rotor);
        QFETCH(int, type);
        Document document;
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // The count used while single parameters are varied. Together with two upper-lower layers
        // it gives an ordinary machine, so a problem found there points to the parameter and not
        // to the count.
        const int baseCount = rotor ? 2 : 12;
        setMachine(document, {Document::MachineType(type), baseCount, 2, Winding::LayersOrientation::UpperLower});
        if (rotor)
            document.setRotorScript(script);
        else
            document.setStatorScript(script);
        ScriptObject *object = rotor ? document.rotorScriptObject() : document.statorScriptObject();
        // A copy of the values the script starts with. It is needed to undo each change and to
        // scale the samples, so it must be taken before the first property is set.
        const QVariantMap defaults = object->properties();
        const QList<Parameter> parameters = formParameters(document, rotor);
        QVERIFY(!parameters.isEmpty());
        QStringList names;
        for (const Parameter &p : parameters)
            names << p.name;
        const QList<int> counts = rotor ? QList<int>{1, 2, 3, 5, 12, 40} : QList<int>{1, 2, 3, 4, 6, 9, 24, 72};
        const QList<int> layers{1, 2, 4, 8};

        // Problems are gathered instead of failing at the first one, so that one run shows how far
        // a fault reaches over the samples.
        QStringList problems;
        auto setCount = [&](int count) {
            if (rotor)
                document.setRotorNumberPolePairs(count);
            else
                document.setStatorNumberSlots(count);
        };
        auto run = [&](const QString &what) {
            const QString problem = sampleProblem(document, rotor, names, console);
            if (!problem.isEmpty())
                problems << what + QStringLiteral(": ") + problem;
        };
        // Reads the parameter values back from the script object, so it must be called after the
        // properties are set. The count is passed in by the caller, while layers and orientation
        // come from the document.
        auto describe = [&](int count) {
            QStringList values;
            const QVariantMap now = object->properties();
            for (const Parameter &p : parameters)
                values << QStringLiteral("%1=%2").arg(p.name, now.value(p.name).toString());
            return QStringLiteral("count %1, layers %2%3, %4")
                .arg(count)
                .arg(document.statorNumberSlotLayers())
                .arg(document.statorSlotLayersOrientation() == Winding::LayersOrientation::LeftRight ? " lr" : "")
                .arg(values.join(QLatin1Char(' ')));
        };

        // Each value alone, the others at their defaults.
        for (const Parameter &p : parameters) {
            QVariantList values;
            if (!p.choices.isEmpty()) {
                for (const QString &c : p.choices)
                    values << c;
            } else {
                const double d = defaults.value(p.name).toDouble();
                // The ends and middle of the range and multiples of the default, held within the
                // range. With a range of 0 to 10 and a default of 4 this gives 0, 10, 1, 2, 8, 10
                // and 5, the 16 being cut to 10. std::clamp requires that min is not above max, so
                // the script's table must keep to that.
                for (double v : {p.min, p.max, d / 4, d / 2, d * 2, d * 4, (p.min + p.max) / 2})
                    values << std::clamp(v, p.min, p.max);
            }
            for (const QVariant &v : qAsConst(values)) {
                // Going back to the defaults first makes sure that the value set next is the only
                // one that differs.
                object->setProperties(defaults);
                object->setProperty(qPrintable(p.name), v);
                run(describe(baseCount));
            }
        }
        object->setProperties(defaults);
        for (int count : counts) {
            setCount(count);
            run(describe(count));
        }
        // Random combinations, the same on every run.
        std::mt19937 random(20241212u + uint(qHash(script)) + uint(type));
        auto uniform = [&random](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
        for (int i = 0; i < 60; ++i) {
            const int count = counts.at(int(random() % uint(counts.size())));
            setCount(count);
            // The layers belong to the stator. A rotor sample leaves them alone and draws no
            // random numbers for them.
            if (!rotor) {
                document.setStatorNumberSlotLayers(layers.at(int(random() % uint(layers.size()))));
                document.setStatorSlotLayersOrientation(random() % 2 ? Winding::LayersOrientation::LeftRight
                                                                     : Winding::LayersOrientation::UpperLower);
            }
            QVariantMap values = defaults;
            for (const Parameter &p : parameters) {
                if (!p.choices.isEmpty()) {
                    values[p.name] = p.choices.at(int(random() % uint(p.choices.size())));
                    continue;
                }
                const double d = defaults.value(p.name).toDouble();
                double v;
                // One sample in six takes the minimum and one in six a value crowded towards it:
                // with the fourth power, half of the draws fall in the lowest 0.5^4 = 6.25 percent
                // of the range. The other four spread around the default from 0.3 to 3 times its
                // value, evenly on a logarithmic scale, so that shrinking and growing are about
                // equally likely.
                const uint pick = random() % 6;
                if (pick == 0)
                    v = p.min;
                else if (pick == 1)
                    v = p.min + (p.max - p.min) * std::pow(uniform(0, 1), 4); // mostly small, all of the range
                else
                    v = d * std::exp(uniform(std::log(0.3), std::log(3.0)));
                values[p.name] = std::clamp(v, p.min, p.max);
            }
            object->setProperties(values);
            run(describe(count));
        }
        // Only the first 12 problems are printed, to keep the output readable; the number in front
        // counts them all.
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 of the samples failed:\n").arg(problems.size())
                                                + problems.mid(0, 12).join(QLatin1Char('\n'))));
    }

    // A corner radius that does not fit is refused with its name, like every
    // other impossible value, not dropped without a word.
    void cornerRadiusTooLarge_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("type");
        const int inner = int(Document::MachineType::InnerRotor), outer = int(Document::MachineType::OuterRotor);
        QTest::newRow("parallel tooth, bottom corner") << "parallel_tooth.js" << "Rcs" << inner;
        QTest::newRow("parallel tooth, tooth tip") << "parallel_tooth.js" << "Rcs_ag" << inner;
        QTest::newRow("parallel slot, bottom corner") << "parallel_slot.js" << "Rcs" << inner;
        QTest::newRow("parallel slot, tooth tip, outer rotor") << "parallel_slot.js" << "Rcs_ag" << outer;
        QTest::newRow("semi-closed round slot, tooth tip") << "semi_closed_round_slot.js" << "Rt" << inner;
        QTest::newRow("open rectangular slot, bottom corner") << "open_rectangular_slot.js" << "Rb" << inner;
    }
    void cornerRadiusTooLarge()
    {
        QFETCH(QString, script);
        QFETCH(QString, parameter);
        QFETCH(int, type);
        Document document;
        setMachine(document, {Document::MachineType(type), 12, 2, Winding::LayersOrientation::UpperLower});
        document.setStatorScript(script);
        QVERIFY(document.isStatorScriptLoaded());
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        // A square bottom where the script offers a choice.
        if (document.statorScriptObject()->properties().contains(QStringLiteral("bottomCornerType")))
            document.statorScriptObject()->setProperty("bottomCornerType", QStringLiteral("Flat"));
        // A radius of 100 cannot fit either machine used here, since the stator is (300 - 150) / 2
        // = 75 deep on the inner rotor machine and (150 - 60) / 2 = 45 on the outer rotor one.
        document.statorScriptObject()->setProperty(qPrintable(parameter), 100.0);
        // Setting the property may already have run the script, so the spy is emptied and the
        // messages below come from the one run that follows.
        console.clear();
        const JsShapePtrList half = document.getGeometry(QStringLiteral("stator"));
        QStringList messages;
        for (const QList<QVariant> &signal : console)
            messages << signal.first().toString();
        const QString text = messages.join(QLatin1String(" | "));
        QVERIFY2(half.isEmpty(), qPrintable(text));
        // The name is followed directly by the wording, so a complaint about "Rcs_ag" does not
        // satisfy a row that asks for "Rcs".
        QVERIFY2(text.contains(QStringLiteral(" %1 is too large").arg(parameter)), qPrintable(text));
    }

    void rotor_data() { addCases(true); }
    void rotor()
    {
        QFETCH(QString, script);
        QFETCH(int, type);
        QFETCH(int, count);
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setMachine(document, {Document::MachineType(type), count, 1, Winding::LayersOrientation::UpperLower});
        document.setRotorScript(script);
        QVERIFY(document.isRotorScriptLoaded());
        const JsShapePtrList half = document.rotorScriptGeometry();
        const MaterialPointList points = document.getMaterials(QStringLiteral("rotor"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
        // Half a pole in degrees: p pole pairs make 2p poles of 180 / p degrees each. With 3 pole
        // pairs beta is 30 and the sector runs from 60 to 90 degrees; with 1 it runs from 0 to 90.
        const double beta = 90.0 / count;
        const double r0 = document.rotorInnerRadius(), r1 = document.rotorOuterRadius();
        checkSector(half, 90 - beta, r0, r1);

        // The half pole closed by the rotor diameters, as the document closes it.
        JsShapePtrList pole = half;
        appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r0, QPointF(), true));
        appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r1, QPointF(), true));
        QList<QPointF> all;
        bool magnet = false;
        for (const MaterialPoint &p : points) {
            all << p.position;
            magnet = magnet || p.material->type() == AbstractMaterial::MagnetType;
        }
        QVERIFY(magnet);
        checkPoints(regionsOf(pole), all, script);
    }

    // The user manual's example of a script of one's own, taken from the
    // manual itself, loads and draws a closed half pole with its materials;
    // the catalogue entry it shows is read as the manual says.
    void manualExample()
    {
        QFile manual(buildSourceDirectory() + QStringLiteral("/doc/manual/manual.md"));
        // Text mode turns Windows line ends into plain newlines, which the pattern below needs
        // right after the opening fence.
        QVERIFY2(manual.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(manual.fileName()));
        const QString text = QString::fromUtf8(manual.readAll());
        const int writing = text.indexOf(QStringLiteral("# 18. Writing a geometry script"));
        QVERIFY(writing > 0);
        // Captures the shortest text between two code fences. The opening fence in the manual must
        // stay bare: with a language name after it, the pattern would take the closing fence as
        // the start and capture the prose that follows.
        const QRegularExpression block(QStringLiteral("```\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption);
        // The first code block after the chapter heading is the catalogue entry, and the first one
        // after "## An example" is the script. Renaming either heading, or putting another block
        // in front, breaks this test.
        const QString entry = block.match(text, writing).captured(1);
        const QString script = block.match(text, text.indexOf(QStringLiteral("## An example"), writing)).captured(1);
        QVERIFY(entry.contains(QLatin1String("\"applicability\"")));
        QVERIFY(script.contains(QLatin1String("getGeometry")));

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto write = [&folder](const QString &name, const QString &content) {
            // The size is compared in UTF-8 bytes, which is what write() returns, and not in
            // characters. The file is closed when the lambda returns, so its content is on disk
            // for the code that reads it next.
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) == content.toUtf8().size();
        };
        // The manual shows a single entry, while the catalogue is a JSON array, so the brackets
        // are added here.
        QVERIFY(write(QStringLiteral(".rotors.json"), QLatin1Char('[') + entry + QLatin1Char(']')));
        QVERIFY(write(QStringLiteral("my_surface_magnet.js"), script));
        GeometryScriptList list;
        // The catalogue is given by its bare file name below, so the directory has to be set
        // before it is read.
        list.directory = folder.path();
        readScriptCatalog(list, QStringLiteral(".rotors.json"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().name, QStringLiteral("My surface magnets"));
        QVERIFY(list.first().exists);
        QVERIFY(list.first().isApplicable(Document::MachineType::InnerRotor));
        QVERIFY(!list.first().isApplicable(Document::MachineType::OuterRotor));

        for (int p : {1, 3, 8}) {
            Document document;
            QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
            setMachine(document, {Document::MachineType::InnerRotor, 12, 1, Winding::LayersOrientation::UpperLower});
            // setMachine() has just written 12 to the slots and the pole pairs alike; this
            // replaces the pole pairs only, before the script is loaded.
            document.setRotorNumberPolePairs(p);
            QVERIFY(document.loadRotorScript(folder.filePath(QStringLiteral("my_surface_magnet.js"))));
            QCOMPARE(document.rotorScriptObject()->properties().value(QStringLiteral("Hm")).toDouble(), 5.0);
            const JsShapePtrList half = document.getGeometry(QStringLiteral("rotor"));
            const MaterialPointList points = document.getMaterials(QStringLiteral("rotor"));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
            // The numbers here and the default of 5 for Hm above are those of the manual's script,
            // so a change to that example needs the same change in this test.
            QCOMPARE(half.size(), 3);
            const double beta = 90.0 / p;
            const double r0 = document.rotorInnerRadius(), r1 = document.rotorOuterRadius();
            checkSector(half, 90 - beta, r0, r1);
            JsShapePtrList pole = half;
            appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r0, QPointF(), true));
            appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r1, QPointF(), true));
            QList<QPointF> positions;
            QList<int> types;
            for (const MaterialPoint &point : points) {
                positions << point.position;
                types << int(point.material->type());
            }
            // The order counts: the script must give iron first and the magnet second. The extra
            // parentheses keep the comma between the braces from splitting the macro's arguments.
            QCOMPARE(types, (QList<int>{AbstractMaterial::IronType, AbstractMaterial::MagnetType}));
            checkPoints(regionsOf(pole), positions, QStringLiteral("manual example, %1 pole pairs").arg(p));
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(TestBundledGeometry)
#include "tst_bundledgeometry.moc"
