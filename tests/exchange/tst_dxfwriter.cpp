// The DXF export of generated motors, read back and audited by ezdxf.

#include "base/buildpaths.h"
#include "core/document.h"
#include "exchange/dxfexport.h"
#include "exchange/dxfreader.h"
#include "exchange/dxfwriter.h"
#include "geometry/geometrydata.h"
#include "geometry/geometryutils.h"
#include "geometry/subdomain.h"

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

// Run by audit() with the DXF path as its one argument; it prints a single JSON object. A line
// comes out as its name and four coordinates, an arc as its name, centre, radius and two angles in
// degrees. audit() picks these values by position, so a changed order here must be changed there
// too. Entities of another kind are listed by their type name alone, so that a test can still
// notice them.
const char *kAuditScript = R"PY(
import ezdxf, json, sys
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
entities = []
for e in doc.modelspace():
    if e.dxftype() == 'LINE':
        entities.append(['LINE', e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y])
    elif e.dxftype() == 'ARC':
        entities.append(['ARC', e.dxf.center.x, e.dxf.center.y, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle])
    else:
        entities.append([e.dxftype()])
print(json.dumps({'version': doc.dxfversion, 'errors': [str(x.message) for x in auditor.errors],
                  'units': doc.header.get('$INSUNITS', 0), 'entities': entities}))
)PY";

// What audit() learned about one file. While ok is false the other fields hold their defaults and
// mean nothing, so the tests check ok first.
struct Audit
{
    bool ok = false;
    QString version;
    QStringList errors;
    int units = 0;
    JsShapePtrList shapes;
    QStringList otherEntities;
    // And-ed over the arcs, so it also stays true for a drawing that has none.
    bool anglesNormalised = true;
};

Audit audit(const QString &path)
{
    Audit a;
    const PythonResult result = runPython(QString::fromUtf8(kAuditScript), {path});
    // The Python error goes to the log and the caller gets ok as false, so the test stops there
    // and not at a puzzling comparison of empty lists.
    if (!result.ok) {
        qWarning().noquote() << result.errors;
        return a;
    }
    const QJsonObject o = QJsonDocument::fromJson(result.output).object();
    a.ok = true;
    a.version = o.value(QStringLiteral("version")).toString();
    for (const QJsonValue &e : o.value(QStringLiteral("errors")).toArray())
        a.errors << e.toString();
    a.units = o.value(QStringLiteral("units")).toInt();
    for (const QJsonValue &v : o.value(QStringLiteral("entities")).toArray()) {
        const QJsonArray e = v.toArray();
        const QString type = e.at(0).toString();
        if (type == QLatin1String("LINE")) {
            a.shapes << JsShapePtr(new JsLine(QPointF(e.at(1).toDouble(), e.at(2).toDouble()),
                                              QPointF(e.at(3).toDouble(), e.at(4).toDouble())));
        } else if (type == QLatin1String("ARC")) {
            const double start = e.at(4).toDouble(), end = e.at(5).toDouble();
            // The range is half open: an arc ending on the positive x axis must be stored with 0,
            // since 360 counts as not normalised.
            a.anglesNormalised = a.anglesNormalised && start >= 0 && start < 360 && end >= 0 && end < 360;
            // A DXF arc runs counter-clockwise from its start to its end angle. JsArc takes the
            // angles first, then radius and centre, whereas the entity lists centre and radius
            // first.
            a.shapes << JsShapePtr(new JsArc(start, end, e.at(3).toDouble(), QPointF(e.at(1).toDouble(), e.at(2).toDouble()), true));
        } else {
            a.otherEntities << type;
        }
    }
    return a;
}

bool near(const QPointF &a, const QPointF &b)
{
    // An absolute tolerance in drawing units: points 0.0000005 apart are the same, points 0.00001
    // apart are not.
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= 1e-6;
}

// The same piece of outline, whichever way a line runs.
bool sameSegment(const JsShapePtr &a, const JsShapePtr &b)
{
    // Past this check both shapes are of one kind, and whatever is not a line is cast to JsArc
    // below.
    if (a->type() != b->type())
        return false;
    if (a->type() == JsShape::Line)
        return (near(a->p1(), b->p1()) && near(a->p2(), b->p2())) || (near(a->p1(), b->p2()) && near(a->p2(), b->p1()));
    // Arcs are compared start with start after both are turned counter-clockwise. Accepting
    // swapped ends, as for lines, would confuse two arcs of one circle: 0 to 90 degrees and 90 to
    // 0 degrees share centre, radius and end points but are complementary pieces.
    const JsArc x = static_cast<const JsArc &>(*a).counterClockwise();
    const JsArc y = static_cast<const JsArc &>(*b).counterClockwise();
    return near(x.center(), y.center()) && std::abs(x.radius() - y.radius()) <= 1e-6 && near(x.p1(), y.p1())
        && near(x.p2(), y.p2());
}

// The distinct boundary pieces of the regions, found by comparing shapes.
JsShapePtrList distinctBoundaries(const GeometryData &geometry)
{
    // A border that two neighbouring regions both list turns up twice in the loop and is kept
    // once, as first met. This gives the expected list without asking the writer how it removes
    // duplicates.
    JsShapePtrList distinct;
    for (const QSharedPointer<Subdomain> &s : geometry.subdomains)
        for (const JsShapePtr &shape : geometry.subdomainShapes(s.data()))
            if (std::none_of(distinct.cbegin(), distinct.cend(), [&](const JsShapePtr &d) { return sameSegment(d, shape); }))
                distinct << shape;
    return distinct;
}

} // namespace

// Qt Test runs initTestCase() first and skips the tests when it fails, so they can count on the
// folder and on the generated example motor.
class TestDxfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exampleMotorReadsBackOnceEach();
    void emptyGeometryGivesAnEmptyDrawing();
    void exportReadsBackThroughOurReader();
    void failedWriteKeepsWhatWasThere_data();
    void failedWriteKeepsWhatWasThere();

private:
    QTemporaryDir m_dir;
    Document m_example;
};

void TestDxfWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_example.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    QVERIFY(m_example.generateMotorGeometry());
    // Guards the comparisons below: with no regions the expected list would be empty, and an empty
    // drawing would pass.
    QVERIFY(m_example.subdomains().size() > 10);
}

// Every region boundary of the example machine is in the file exactly once,
// as ezdxf reads it, and ezdxf's audit finds nothing wrong.
void TestDxfWriter::exampleMotorReadsBackOnceEach()
{
    const QString path = m_dir.filePath(QStringLiteral("example.dxf"));
    QString error;
    QVERIFY2(exportToDxf(&m_example, path, &error), qPrintable(error));
    const Audit a = audit(path);
    QVERIFY(a.ok);
    QCOMPARE(a.version, QStringLiteral("AC1015"));
    QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join(QLatin1Char('\n'))));
    // Taken from the header's $INSUNITS, where 4 means millimetres. The script reports 0 for a
    // header without the entry, so a missing unit fails here too.
    QCOMPARE(a.units, 4);
    QVERIFY2(a.otherEntities.isEmpty(), qPrintable(a.otherEntities.join(QLatin1Char(' '))));
    QVERIFY(a.anglesNormalised);

    const JsShapePtrList expected = distinctBoundaries(m_example.geometryData());
    // Three checks together make a one-to-one match: equal counts, no two read shapes alike, and a
    // partner for each expected one. For expected A, B, C a file with A, B, B has the right count
    // but fails the pair check, and A, B, X fails the search for C.
    QCOMPARE(a.shapes.size(), expected.size());
    for (int i = 0; i < a.shapes.size(); ++i)
        for (int j = i + 1; j < a.shapes.size(); ++j)
            QVERIFY2(!sameSegment(a.shapes[i], a.shapes[j]), qPrintable(a.shapes[i]->toString()));
    for (const JsShapePtr &e : expected)
        QVERIFY2(std::any_of(a.shapes.cbegin(), a.shapes.cend(), [&](const JsShapePtr &s) { return sameSegment(s, e); }),
                 qPrintable(e->toString()));
}

// A document without generated regions still writes a sound drawing.
void TestDxfWriter::emptyGeometryGivesAnEmptyDrawing()
{
    Document fresh;
    const QString path = m_dir.filePath(QStringLiteral("empty.dxf"));
    QVERIFY(exportToDxf(&fresh, path));
    const Audit a = audit(path);
    QVERIFY(a.ok);
    QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join(QLatin1Char('\n'))));
    QVERIFY(a.shapes.isEmpty());
}

// The export reads back through the studio's own reader to the same outline.
void TestDxfWriter::exportReadsBackThroughOurReader()
{
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.dxf"));
    // The writer is used directly because its line and arc counts are needed after write().
    DXF_Writer writer(m_example.geometryData());
    QVERIFY(writer.write(path));
    DXF_Reader reader;
    QVERIFY2(reader.read(path), qPrintable(reader.errorText()));
    // One shape and one entity per written line or arc: the reader must neither drop, split nor
    // join them.
    QCOMPARE(reader.shapes().size(), writer.lineCount() + writer.arcCount());
    QCOMPARE(reader.entityCount(), writer.lineCount() + writer.arcCount());
    // Every boundary piece comes back once, its end points and arcs where
    // they were.
    const JsShapePtrList read = reader.shapes();
    const JsShapePtrList expected = distinctBoundaries(m_example.geometryData());
    QCOMPARE(read.size(), expected.size());
    for (int i = 0; i < read.size(); ++i)
        for (int j = i + 1; j < read.size(); ++j)
            QVERIFY2(!sameSegment(read[i], read[j]), qPrintable(read[i]->toString()));
    for (const JsShapePtr &e : expected)
        QVERIFY2(std::any_of(read.cbegin(), read.cend(), [&](const JsShapePtr &s) { return sameSegment(s, e); }),
                 qPrintable(e->toString()));
}

void TestDxfWriter::failedWriteKeepsWhatWasThere_data()
{
    // Both paths are relative to a fresh folder. The file named by existing is created beforehand;
    // an empty text means that nothing is.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("existing");
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/motor.dxf") << QString();
    // Creating taken/keep.txt makes taken a folder, so the export target names a folder and not a
    // file.
    QTest::newRow("folder in the way") << QStringLiteral("taken") << QStringLiteral("taken/keep.txt");
    QTest::newRow("file as folder") << QStringLiteral("plain.txt/motor.dxf") << QStringLiteral("plain.txt");
}

// A write that cannot be done reports why and changes nothing on disk.
void TestDxfWriter::failedWriteKeepsWhatWasThere()
{
    QFETCH(QString, target);
    QFETCH(QString, existing);
    QTemporaryDir dir;
    if (!existing.isEmpty()) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(existing)).path()));
        // The block ends the life of this QFile, which closes it and puts the text on disk before
        // the export runs.
        QFile keep(dir.filePath(existing));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("old content");
    }
    QString error;
    QVERIFY(!exportToDxf(&m_example, dir.filePath(target), &error));
    QVERIFY(!error.isEmpty());
    if (!existing.isEmpty()) {
        QFile keep(dir.filePath(existing));
        QVERIFY(keep.open(QIODevice::ReadOnly));
        QCOMPARE(keep.readAll(), QByteArray("old content"));
    }
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TestDxfWriter)
#include "tst_dxfwriter.moc"
