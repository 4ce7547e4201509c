// The MAT model file as the parent programs read it, read back by scipy: every
// variable, field, class and shape in order; the values of the geometry, the
// winding layouts and the materials; the region of every triangle, the areas
// of the regions, the edges and the sliding-band lists; the protected form;
// the edge cases of the regions and layouts; and failed exports that leave
// the file that was there.
#include "../common/logcapture.h"
#include "../common/motorfixture.h"
#include "../common/pythonscript.h"
#include "../common/sectorarea.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "exchange/matmodelexporter.h"
#include "exchange/matvariable.h"
#include "geometry/subdomain.h"
#include "materials/materials.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"
#include "winding/winding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Every variable of a MAT file as scipy reads it: its class, shape and value
// (a text, a list of numbers in column order, the fields of a struct or of
// each element of a struct array, the cells of a cell array), in file order.
const char *const kDump = R"(
import json, sys
import numpy as np
import scipy.io as sio
path = sys.argv[1]
who = sio.whosmat(path)
m = sio.loadmat(path, chars_as_strings=False)
def cls(v):
    if v.dtype.names is not None: return 'struct'
    if v.dtype == object: return 'cell'
    if v.dtype.kind == 'U': return 'char'
    return str(v.dtype)
def desc(v):
    if v is None:
        return {'class': 'none', 'shape': [], 'value': None}
    c = cls(v)
    d = {'class': c, 'shape': list(v.shape)}
    if c == 'char':
        d['value'] = ''.join(v.flatten(order='F'))
    elif c == 'struct':
        d['fields'] = list(v.dtype.names)
        d['value'] = [{n: desc(e[n]) for n in v.dtype.names} for e in v.flatten(order='F')]
    elif c == 'cell':
        d['value'] = [desc(x) for x in v.flatten(order='F')]
    else:
        d['value'] = v.flatten(order='F').tolist()
    return d
out = {}
for n, s, c in who:
    out[n] = desc(m[n])
    # A struct without fields reads as an object array of None.
    if c == 'struct' and out[n]['class'] != 'struct':
        out[n] = {'class': 'struct', 'shape': list(m[n].shape), 'fields': [], 'value': []}
print(json.dumps({'order': [[n, list(s), c] for n, s, c in who], 'vars': out}))
)";

// Runs kDump with the file's path as its argument and parses the JSON it prints. The result has
// "order", an array of [name, shape, class], and "vars", the described variables by name. The
// separate array is needed because QJsonObject sorts its keys and so loses the file order. If the
// script fails, its errors are logged and an empty object is returned; lookups in it give empty
// values, not a crash.
QJsonObject readBack(const QString &path)
{
    const PythonResult r = runPython(QString::fromLatin1(kDump), {path});
    if (!r.ok) {
        qWarning() << r.errors;
        return QJsonObject();
    }
    return QJsonDocument::fromJson(r.output).object();
}

// The one element of a 1x1 struct.
QJsonObject fieldsOf(const QJsonObject &var)
{
    // first() on an empty array gives an undefined value, which turns into an empty object, so an
    // absent variable shows up as a struct with no entries in the comparisons that follow.
    return var.value("value").toArray().first().toObject();
}

// An absent variable also reads as an empty string. Where an empty text is expected, the class or
// the shape tells the two apart, as the "1x0" check in geometryValues() does.
QString text(const QJsonObject &var)
{
    return var.value("value").toString();
}

// Takes the first element in column order, which is the whole value of a 1x1 variable. An absent
// variable, a text or an empty matrix gives 0.
double number(const QJsonObject &var)
{
    return var.value("value").toArray().first().toDouble();
}

// The list is flat and in column order: element (r, c) of a matrix with n rows, both counted from
// 0, is at r + c * n. The checks of the layouts and of the mesh index it this way.
QVector<double> numbers(const QJsonObject &var)
{
    QVector<double> v;
    for (const QJsonValue &x : var.value("value").toArray())
        v << x.toDouble();
    return v;
}

// Used on the "fields" entry of a struct. It keeps the order of the array, so comparing the result
// with a list checks the order of the fields as well as their names.
QStringList names(const QJsonValue &list)
{
    QStringList n;
    for (const QJsonValue &x : list.toArray())
        n << x.toString();
    return n;
}

// Joins the dimensions with 'x', e.g. "2x5" or, for an empty matrix with four rows, "4x0". An
// absent variable gives an empty string.
QString shape(const QJsonObject &var)
{
    const QJsonArray s = var.value("shape").toArray();
    QStringList parts;
    for (const QJsonValue &x : s)
        parts << QString::number(x.toInt());
    return parts.join('x');
}

// Checks the class and, unless shapeText is empty, the shape of one field. A failing QVERIFY2
// returns from this helper only: the failure is recorded for the running test, but the caller goes
// on with its next line.
void checkField(const QJsonObject &fields, const char *name, const char *cls, const QString &shapeText)
{
    const QJsonObject f = fields.value(QLatin1String(name)).toObject();
    QVERIFY2(f.value("class").toString() == QLatin1String(cls),
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), f.value("class").toString())));
    QVERIFY2(shapeText.isEmpty() || shape(f) == shapeText,
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), shape(f))));
}

// While it lives, the calling thread obeys file permissions even as the
// superuser: it drops the capabilities that override them.
class PermissionsBind
{
public:
    // Reads the thread's capabilities, keeps them in m_saved and sets a reduced copy. If either
    // system call fails, m_active stays false and the destructor has nothing to undo.
    PermissionsBind()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Version 3 of the interface splits the capabilities over two 32-bit words; these three
        // have numbers below 32, so they all sit in the first. Only the effective set is cleared.
        // The permitted set keeps them, which is what allows the destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_active = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    // Must run on the thread that made the object, since the capabilities belong to a thread and
    // not to the process.
    ~PermissionsBind()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // True when the capabilities were dropped, or when the process is not the superuser to begin
    // with. False means that a read-only folder might not stop a write, and the test has to be
    // skipped.
    bool isActive() const { return m_active || geteuid() != 0; }

private:
    // The pid 0 in the header means the calling thread, for both capget and capset.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// A document of the example machine with its regions and mesh.
struct Example
{
    // Declared before the scene, which is given a pointer to it: members are destroyed in reverse
    // order, so the scene goes first and does not outlive its document.
    Document document;
    std::unique_ptr<MotorGeometryScene> scene;

    // Loads the project, attaches a scene, generates the geometry and then builds the mesh from
    // it, in that order. It returns false at the first step that fails, and a mesh with errors
    // counts as a failure too, so a test may rely on a complete mesh once this has returned true.
    bool prepare()
    {
        if (!document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            return false;
        scene = std::make_unique<MotorGeometryScene>(&document);
        if (!document.generateMotorGeometry())
            return false;
        MotorMeshBuilder(&document).build();
        return document.meshErrors() == 0;
    }
};
} // namespace

// The tests share one pattern: set up a Document, export it with MatModelExporter, read the file
// back through readBack() and compare the result with the document or with fixed values. The files
// go into one temporary folder that lives as long as the test object. Rows of one data-driven test
// may write the same file name again, so an export there also replaces the previous row's file.
class TestMatModelExporter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void example();
    void protectedForm();
    void geometryValues_data();
    void geometryValues();
    void layouts_data();
    void layouts();
    void windingSlots_data();
    void windingSlots();
    void parallelMagnetUnderPeriodicBoundary();
    void missingMesh();
    void values();
    void folderAndNames();
    void failedExportKeepsTheOldFile_data();
    void failedExportKeepsTheOldFile();
};

// Checks the variables from the outside in: names and classes first, then the fields of each
// struct, then the mesh against tables computed here from the same triangulation. The later steps
// index by region and vertex numbers, so they depend on the counts and ranges verified before
// them.
void TestMatModelExporter::example()
{
    Example e;
    QVERIFY(e.prepare());
    const Document &d = e.document;
    const QString file = path(QStringLiteral("example.mat"));
    MatModelExporter exporter(d);
    QVERIFY2(exporter.exportToMat(file), qPrintable(exporter.errorString()));
    const QJsonObject mat = readBack(file);
    QVERIFY(!mat.isEmpty());

    // The variables in order, with their classes.
    const QJsonArray order = mat.value("order").toArray();
    const QStringList expected{"Geometry", "Winding", "MaterialTypes", "SubdomainProperties", "Mesh", "Materials", "Error"};
    const QStringList classes{"struct", "struct", "cell", "struct", "struct", "struct", "char"};
    QCOMPARE(order.size(), expected.size());
    // Index 0 of an entry is the variable's name and index 2 its class as listed by scipy. The
    // size was compared just above, so at(i) stays within both expected lists.
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(order.at(i).toArray().at(0).toString(), expected.at(i));
        QCOMPARE(order.at(i).toArray().at(2).toString(), classes.at(i));
    }
    const QJsonObject vars = mat.value("vars").toObject();

    // "Geometry"
    const QJsonObject geometry = vars.value("Geometry").toObject();
    QCOMPARE(shape(geometry), QStringLiteral("1x1"));
    QCOMPARE(names(geometry.value("fields")),
             QStringList({"motortype", "Ns", "lag", "slotlayertype", "layerpos", "l", "rotorskew", "statorskew"}));
    const QJsonObject g = fieldsOf(geometry);
    checkField(g, "motortype", "char", "1x10");
    QCOMPARE(text(g.value("motortype").toObject()), QStringLiteral("InnerRotor"));
    for (const char *f : {"Ns", "lag", "l", "rotorskew", "statorskew"})
        checkField(g, f, "float64", "1x1");
    QCOMPARE(number(g.value("Ns").toObject()), 36.0);
    QCOMPARE(number(g.value("lag").toObject()), d.airgap());
    QCOMPARE(number(g.value("l").toObject()), 110.0);
    QCOMPARE(text(g.value("slotlayertype").toObject()), QStringLiteral("Double layer"));
    QCOMPARE(text(g.value("layerpos").toObject()), QStringLiteral("Upper/Lower"));

    // "Winding"
    const QJsonObject winding = vars.value("Winding").toObject();
    QCOMPARE(names(winding.value("fields")),
             QStringList({"Npp", "W", "nstrands", "fillfactor", "statorcircuit", "nPolePairs", "layout1", "layout2",
                          "layout3", "Hsew", "Lsew", "Rs", "layoutmethod"}));
    const QJsonObject w = fieldsOf(winding);
    for (const char *f : {"Npp", "W", "nstrands", "fillfactor", "nPolePairs", "Hsew", "Lsew", "Rs"})
        checkField(w, f, "float64", "1x1");
    QCOMPARE(number(w.value("W").toObject()), 2.0 * 12);
    QCOMPARE(number(w.value("nPolePairs").toObject()), 3.0);
    QCOMPARE(text(w.value("statorcircuit").toObject()), QStringLiteral("StarConnection"));
    QCOMPARE(text(w.value("layoutmethod").toObject()), QStringLiteral("Automatic"));
    // The expected coils come from the document itself, so this part checks how they are written
    // (columns, counting from 1) and not how the winding was laid out.
    const Winding::LayoutCoils layouts = d.winding()->coilLayouts();
    for (int phase = 0; phase < 3; ++phase) {
        const QByteArray name = "layout" + QByteArray::number(phase + 1);
        checkField(w, name.constData(), "float64", QStringLiteral("%1x4").arg(layouts.at(phase).size()));
        const QVector<double> m = numbers(w.value(QLatin1String(name)).toObject());
        const int n = layouts.at(phase).size();
        // Columns are the coil's number, its two slots and its group. The document counts slots
        // from 0 and the file from 1; the group is written unchanged. With n = 3, the second coil
        // (r = 1) has its values at positions 1, 4, 7 and 10 of the flat list.
        for (int r = 0; r < n; ++r) {
            QCOMPARE(m.at(r), double(r + 1));
            QCOMPARE(m.at(r + n), double(layouts.at(phase).at(r).fromSlot + 1));
            QCOMPARE(m.at(r + 2 * n), double(layouts.at(phase).at(r).toSlot + 1));
            QCOMPARE(m.at(r + 3 * n), double(layouts.at(phase).at(r).group));
        }
    }

    // "MaterialTypes" and "SubdomainProperties": one entry per region.
    const QJsonObject types = vars.value("MaterialTypes").toObject();
    // The cell array is 1xN, so its second dimension is the number of regions. It is used below to
    // bound the region numbers of the triangles.
    const int N = types.value("shape").toArray().at(1).toInt();
    // Entries 0 and 1 are the two halves of the air gap; more than two means that parts of the
    // machine are there as well. It also makes the at(0) and at(1) below valid.
    QVERIFY(N > 2);
    QCOMPARE(text(types.value("value").toArray().at(0).toObject()), QStringLiteral("General"));
    QCOMPARE(text(types.value("value").toArray().at(1).toObject()), QStringLiteral("General"));
    for (const QJsonValue &cell : types.value("value").toArray())
        QCOMPARE(cell.toObject().value("class").toString(), QStringLiteral("char"));
    const QJsonObject properties = vars.value("SubdomainProperties").toObject();
    QCOMPARE(shape(properties), QStringLiteral("1x%1").arg(N));
    QCOMPARE(names(properties.value("fields")),
             QStringList({"magnetization", "center_x", "center_y", "direction", "angle", "layer", "slot", "position"}));
    const QJsonArray records = properties.value("value").toArray();
    QCOMPARE(text(records.at(0).toObject().value("position").toObject()), QStringLiteral("rotor"));
    QCOMPARE(text(records.at(1).toObject().value("position").toObject()), QStringLiteral("stator"));
    int windings = 0;
    // Entry j of "MaterialTypes" and record j of "SubdomainProperties" describe the same region,
    // number j + 1 in the triangles' fourth row. The two lists have to stay in step.
    for (int j = 0; j < N; ++j) {
        const QJsonObject r = records.at(j).toObject();
        checkField(r, "magnetization", "char", QString());
        checkField(r, "angle", "float64", "1x1");
        checkField(r, "slot", "float64", "1x1");
        const QString type = text(types.value("value").toArray().at(j).toObject());
        if (type == QLatin1String("Magnet"))
            QCOMPARE(text(r.value("magnetization").toObject()), QStringLiteral("Parallel"));
        if (type == QLatin1String("Winding")) {
            ++windings;
            QVERIFY(number(r.value("slot").toObject()) >= 1);
            QVERIFY(number(r.value("layer").toObject()) >= 1);
        }
    }
    // Six slots of two layers in the 60 degree sector.
    QCOMPARE(windings, 12);

    // "Mesh"
    const QJsonObject meshVar = vars.value("Mesh").toObject();
    QCOMPARE(names(meshVar.value("fields")), QStringList({"nAirGapLayers", "nSlices", "perbndcnd", "p", "t", "e",
                                                          "ipslid_rotor", "ipslid_stator", "modified"}));
    const QJsonObject mesh = fieldsOf(meshVar);
    checkField(mesh, "nAirGapLayers", "float64", "1x1");
    checkField(mesh, "modified", "uint8", "1x1");
    QCOMPARE(text(mesh.value("perbndcnd").toObject()), QStringLiteral("Antiperiodic"));
    // Computed from the triangulation that the exporter was given, so the numbers of points and
    // triangles must agree exactly with the file.
    const MeshTables tables = meshTables(d.cdt());
    const int Nv = tables.points.size();
    const int Nt = tables.triangles.size();
    checkField(mesh, "p", "float64", QStringLiteral("2x%1").arg(Nv));
    checkField(mesh, "t", "float64", QStringLiteral("4x%1").arg(Nt));
    const QVector<double> p = numbers(mesh.value("p").toObject());
    const QVector<double> t = numbers(mesh.value("t").toObject());
    int zeros = 0;
    // A coordinate is either exactly zero or clearly away from it: a leftover such as 1e-17 from a
    // rotation fails. The count makes sure that the mesh has points on an axis, without which the
    // check would prove nothing.
    for (double v : p) {
        QVERIFY(v == 0 || std::abs(v) > 1e-5);
        zeros += v == 0;
    }
    QVERIFY(zeros > 0);
    // Vertex numbers count from 1 and the matrix has two rows, so vertex 3 has its x at index 4
    // and its y at index 5.
    auto point = [&p](int number) { return QPointF(p.at(2 * (number - 1)), p.at(2 * (number - 1) + 1)); };

    // Every triangle in a region; the regions' areas add up.
    QVector<double> areas(N + 1);
    // The vertex numbers are checked before point() uses them as indices, and the region before it
    // indexes the sums. The sums have N + 1 entries so that a region's number is its index; entry
    // 0 stays unused.
    for (int k = 0; k < Nt; ++k) {
        for (int i = 0; i < 3; ++i)
            QVERIFY(t.at(4 * k + i) >= 1 && t.at(4 * k + i) <= Nv);
        const int region = int(t.at(4 * k + 3));
        QVERIFY2(region >= 1 && region <= N, qPrintable(QString::number(region)));
        const QPointF a = point(int(t.at(4 * k))), b = point(int(t.at(4 * k + 1))), c = point(int(t.at(4 * k + 2)));
        // Half the cross product of two sides is the signed area: corners (0,0), (2,0), (0,1) give
        // (2 * 1 - 0 * 0) / 2 = 1. A clockwise triangle counts as negative, so a wrong orientation
        // makes the region's sum too small and fails the comparison of areas below.
        areas[region] += ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
    }
    QVERIFY(areas.at(1) > 0 && areas.at(2) > 0);

    // The air gap's two halves: 1 on the rotor's side of the sliding band, 2 on
    // the stator's; every triangle between rotor and stator is in one of them.
    const double rotorRadius = d.rotorOuterDiameter() / 2;
    const double statorRadius = d.statorInnerDiameter() / 2;
    const double middle = d.airgapMiddleRadius();
    // The tests by radius below only separate the regions if these three radii are in this strict
    // order, which holds for a machine with an inner rotor.
    QVERIFY(rotorRadius < middle && middle < statorRadius);
    for (int k = 0; k < Nt; ++k) {
        // The centroid is used because a triangle's corners may lie exactly on a boundary circle,
        // where the radius does not tell which side the triangle is on.
        const QPointF centroid =
            (point(int(t.at(4 * k))) + point(int(t.at(4 * k + 1))) + point(int(t.at(4 * k + 2)))) / 3;
        const double r = std::hypot(centroid.x(), centroid.y());
        const int region = int(t.at(4 * k + 3));
        const QString where = QStringLiteral("region %1 at radius %2").arg(region).arg(r);
        if (region == 1)
            QVERIFY2(r > rotorRadius - 1e-9 && r < middle, qPrintable(where));
        else if (region == 2)
            QVERIFY2(r > middle, qPrintable(where));
        else
            QVERIFY2(r < rotorRadius + 1e-9 || r > statorRadius - 1e-9, qPrintable(where));
    }
    // Rebuilds the exporter's list of regions: the distinct ones of the rotor first, then those of
    // the stator. With the two air gap halves in front, list index j is region j + 3, which is why
    // the size must be N - 2.
    const QVector<MeshElement> elements = meshElementSubdomains(d, tables);
    QList<Subdomain *> regions = distinctSubdomainsOfScope(elements, Subdomain::Rotor);
    regions += distinctSubdomainsOfScope(elements, Subdomain::Stator);
    QCOMPARE(regions.size(), N - 2);
    const double P = d.periodAngle();
    // Copies of an even number of pitches sit half a pitch from the regions.
    auto turnOf = [P](double pitch) { return qRound(P / pitch) % 2 == 0 ? pitch / 2 : 0.0; };
    // For this machine P is 60 degrees. The stator's slot pitch is 360 / 36 = 10, which makes 6
    // copies, an even number, and so a turn of 5 degrees. The rotor's pole pitch is 180 / 3 = 60,
    // which makes one copy, an odd number, and so no turn.
    for (int j = 0; j < regions.size(); ++j) {
        const Subdomain *s = regions.at(j);
        const double turn = s->scope() == Subdomain::Rotor ? turnOf(180.0 / d.rotorNumberPolePairs())
                                                           : turnOf(360.0 / d.statorNumberSlots());
        const double expectedArea = areaInSector(s, P, turn);
        // The meshed sum is compared within a tolerance that depends on the region, its area and
        // the arc factor, because straight triangle sides only approximate curved outlines.
        const double actual = areas.at(j + 3);
        QVERIFY2(std::abs(actual - expectedArea) <= meshedAreaTolerance(s, expectedArea, ArcMesh::initialFactor),
                 qPrintable(QStringLiteral("region %1: %2 against %3").arg(j + 3).arg(actual).arg(expectedArea)));
    }

    // Edges: in range, never a ring or sector line.
    const int L = d.airgapNumberLayers();
    // The gap is divided into L layers of thickness h, counted outward from the rotor's surface at
    // radius m. Circle i has the radius m + i * h.
    const double h = d.airgap() / L;
    const double m = d.rotorOuterDiameter() / 2;
    // Looks at the circles strictly inside the gap, i from 1 to L - 1. Circles 0 and L are the two
    // surfaces of the gap, where edges are allowed, so they are left out.
    auto onRing = [&](const QPointF &q) {
        for (int i = 1; i < L; ++i)
            if (std::abs(std::hypot(q.x(), q.y()) - (m + i * h)) < 1e-6)
                return true;
        return false;
    };
    const QJsonObject edges = mesh.value("e").toObject();
    QCOMPARE(edges.value("shape").toArray().at(0).toInt(), 7);
    const QVector<double> ev = numbers(edges);
    QVERIFY(ev.size() > 7);
    // Each edge is a column of seven values, the first two being its end points. An edge is
    // refused only if both ends lie on inner circles; one that merely touches a circle passes. The
    // other five rows are expected to be zero.
    for (int k = 0; k < ev.size() / 7; ++k) {
        const int a = int(ev.at(7 * k)), b = int(ev.at(7 * k + 1));
        QVERIFY(a >= 1 && a <= Nv && b >= 1 && b <= Nv && a != b);
        QVERIFY(!(onRing(point(a)) && onRing(point(b))));
        for (int i = 2; i < 7; ++i)
            QCOMPARE(ev.at(7 * k + i), 0.0);
    }

    // The sliding band's vertex lists.
    const QVector<double> rotor = numbers(mesh.value("ipslid_rotor").toObject());
    const QVector<double> stator = numbers(mesh.value("ipslid_stator").toObject());
    QVERIFY(rotor.size() > 10);
    // Both sides of the sliding band must have the same number of vertices.
    QCOMPARE(stator.size(), rotor.size());
    // L / 2 is an integer division, so the rotor's list is on circle L / 2 and the stator's on the
    // next one, one layer further out. With L = 5 these are circles 2 and 3. The vertex numbers in
    // each list must be in ascending order.
    for (const auto &[list, radius] : {std::make_pair(rotor, m + (L / 2) * h), std::make_pair(stator, m + (L / 2 + 1) * h)}) {
        QVERIFY(std::is_sorted(list.cbegin(), list.cend()));
        for (double v : list)
            QVERIFY(std::abs(std::hypot(point(int(v)).x(), point(int(v)).y()) - radius) < 1e-6);
    }

    // "Materials" and "Error".
    const QJsonObject materials = vars.value("Materials").toObject();
    QCOMPARE(names(materials.value("fields")),
             QStringList({"statorwindingmaterial", "statorironmaterial", "k_st_stator", "rotorironmaterial",
                          "k_st_rotor", "magnetmaterial", "Nmagnetsegments", "Tsw", "Tpm", "conductormaterial", "Tcon"}));
    const QJsonObject mm = fieldsOf(materials);
    QCOMPARE(text(mm.value("statorironmaterial").toObject()), d.materials()->statorIronMaterial());
    QCOMPARE(number(mm.value("Tsw").toObject()), 100.0);
    checkField(mm, "Nmagnetsegments", "float64", "1x1");
    // An empty text means that nothing went wrong. That the variable is there, as a char, was
    // established with the order of the variables above.
    QCOMPARE(vars.value("Error").toObject().value("value").toString(), QString());
}

void TestMatModelExporter::protectedForm()
{
    Example e;
    QVERIFY(e.prepare());
    const QString project = path(QStringLiteral("protected.ksts"));
    QImage preview(4, 3, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    preview.fill(Qt::red);
    QVERIFY(e.document.save(project, &preview));
    // A second document loads the saved project, so that the protection seen below comes from the
    // file and not from the state of the first one.
    Document document;
    QVERIFY(document.load(project));
    QVERIFY(document.isProtected());
    const QString file = path(QStringLiteral("protected.mat"));
    MatModelExporter exporter(document);
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject mat = readBack(file);
    const QJsonArray order = mat.value("order").toArray();
    // The order differs from the open form: "Mesh" and "Materials" come before "MaterialTypes" and
    // "SubdomainProperties" here.
    const QStringList expected{"Geometry", "Winding", "Mesh", "Materials", "MaterialTypes", "SubdomainProperties", "Error"};
    QCOMPARE(order.size(), expected.size());
    const QJsonObject vars = mat.value("vars").toObject();
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(order.at(i).toArray().at(0).toString(), expected.at(i));
        const QJsonObject var = vars.value(expected.at(i)).toObject();
        // The first six variables keep their names but carry no data: each is a 1x1 struct without
        // fields, even "MaterialTypes", which is a cell array in the open form. Only "Error" stays
        // a char, and it is empty.
        if (i < 6) {
            QCOMPARE(var.value("class").toString(), QStringLiteral("struct"));
            QCOMPARE(shape(var), QStringLiteral("1x1"));
            QVERIFY(var.value("fields").toArray().isEmpty());
        } else {
            QCOMPARE(var.value("class").toString(), QStringLiteral("char"));
            QCOMPARE(var.value("value").toString(), QString());
        }
    }
}

void TestMatModelExporter::geometryValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("layers");
    QTest::addColumn<double>("lag");
    QTest::addColumn<QString>("layerType");
    QTest::newRow("inner rotor, 150 against 145") << int(Document::MachineType::InnerRotor) << 1 << 2.5 << "Single layer";
    // The length is half a signed difference of diameters. The inner rotor has (150 - 145) / 2 =
    // 2.5, while this row has (30 - 300) / 2 = -135, and the minus sign has to survive the export.
    QTest::newRow("outer rotor") << int(Document::MachineType::OuterRotor) << 2 << (30.0 - 300.0) / 2 << "Double layer";
    // Three layers have no text of their own, so an empty one is expected rather than that of a
    // neighbouring count.
    QTest::newRow("three layers") << int(Document::MachineType::InnerRotor) << 3 << 2.5 << "";
    QTest::newRow("four layers") << int(Document::MachineType::InnerRotor) << 4 << 2.5 << "Four layer";
    QTest::newRow("eight layers") << int(Document::MachineType::InnerRotor) << 8 << 2.5 << "Eight layer";
}

// The document is neither drawn nor meshed by this test, and the export must succeed all the same:
// "Geometry" is written from the document's settings.
void TestMatModelExporter::geometryValues()
{
    QFETCH(int, type);
    QFETCH(int, layers);
    QFETCH(double, lag);
    QFETCH(QString, layerType);
    Document document;
    document.setMachineType(Document::MachineType(type));
    document.winding()->setNumberLayers(layers);
    const QString file = path(QStringLiteral("geometry.mat"));
    LogCapture log;
    MatModelExporter exporter(document);
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject g = fieldsOf(readBack(file).value("vars").toObject().value("Geometry").toObject());
    QCOMPARE(number(g.value("lag").toObject()), lag);
    QCOMPARE(text(g.value("slotlayertype").toObject()), layerType);
    // Tells an empty text that was written from a field that is absent, since text() gives an
    // empty string for both.
    if (layerType.isEmpty())
        QCOMPARE(shape(g.value("slotlayertype").toObject()), QStringLiteral("1x0"));
    QCOMPARE(text(g.value("motortype").toObject()),
             type == int(Document::MachineType::InnerRotor) ? QStringLiteral("InnerRotor") : QStringLiteral("OuterRotor"));
}

void TestMatModelExporter::layouts_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("automatic") << false;
    QTest::newRow("from file") << true;
}

void TestMatModelExporter::layouts()
{
    QFETCH(bool, fromFile);
    Document document;
    document.setStatorNumberSlots(12);
    document.setRotorNumberPolePairs(2);
    if (fromFile) {
        Winding *w = document.winding();
        w->setNumberLayers(2);
        // Selects the layout given by hand before the coils are set; the export follows this mode
        // by writing six columns, with a layer beside each slot, instead of four.
        w->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
        Winding::LayoutCoils layout(3);
        layout[0] << Winding::Coil(0, 0, 3, 1, 1) << Winding::Coil(6, 0, 9, 1, 2);
        layout[1] << Winding::Coil(4, 0, 7, 1, 1);
        w->setLayoutCoils(layout);
        // The third phase is left without coils on purpose. It must still be written, as a 0x6
        // matrix, which the loop over the phases checks below.
        QCOMPARE(w->coilLayouts().at(2).size(), 0);
    }
    const QString file = path(QStringLiteral("layouts.mat"));
    MatModelExporter exporter(document);
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject w = fieldsOf(readBack(file).value("vars").toObject().value("Winding").toObject());
    const int columns = fromFile ? 6 : 4;
    const Winding::LayoutCoils layouts = document.winding()->coilLayouts();
    for (int phase = 0; phase < 3; ++phase) {
        const QJsonObject m = w.value(QStringLiteral("layout%1").arg(phase + 1)).toObject();
        QCOMPARE(shape(m), QStringLiteral("%1x%2").arg(layouts.at(phase).size()).arg(columns));
    }
    if (fromFile) {
        // Two coils: numbers 1 and 2, slots and layers from 1, the group.
        const Winding::CoilList &coils = layouts.at(0);
        QCOMPARE(coils.size(), 2);
        // Filled column by column, the outer loop over columns and the inner over coils, to match
        // the flat order that numbers() returns.
        QVector<double> expected;
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < 2; ++r) {
                const Winding::Coil &k = coils.at(r);
                const int row[6] = {r + 1, k.fromSlot + 1, k.fromLayer + 1, k.toSlot + 1, k.toLayer + 1, k.group};
                expected << row[c];
            }
        QCOMPARE(numbers(w.value("layout1").toObject()), expected);
        // Fixed values pin down the computed list: indices 0 and 1 are the coil numbers. Indices 6
        // and 7 are the fourth column, the slots 3 and 9 counted from 1, hence 4 and 10.
        QCOMPARE(expected.mid(0, 2), QVector<double>({1, 2}));
        QCOMPARE(expected.mid(6, 2), QVector<double>({4, 10}));
        QCOMPARE(text(w.value("layoutmethod").toObject()), QStringLiteral("From file"));
    }
}

void TestMatModelExporter::windingSlots_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<bool>("leftRight");
    QTest::newRow("single layer") << 1 << false;
    QTest::newRow("double layer") << 2 << false;
    QTest::newRow("four layers, left and right") << 4 << true;
    QTest::newRow("eight layers") << 8 << false;
}

void TestMatModelExporter::windingSlots()
{
    // Every slot of the sector numbered once per layer, every layer once.
    QFETCH(int, layers);
    QFETCH(bool, leftRight);
    HalfSlot slot;
    slot.layers = layers;
    slot.leftRight = leftRight;
    HalfPole pole;
    Document document;
    importMachine(document, slot, pole);
    // Declared after the document, so it is destroyed before the document it points to.
    MotorGeometryScene scene(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder(&document).build();
    QCOMPARE(document.meshErrors(), 0u);
    const QString file = path(QStringLiteral("slots.mat"));
    MatModelExporter exporter(document);
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject vars = readBack(file).value("vars").toObject();
    const QJsonArray types = vars.value("MaterialTypes").toObject().value("value").toArray();
    const QJsonArray records = vars.value("SubdomainProperties").toObject().value("value").toArray();
    // Collects the layers found under each slot number. The map is sorted by key, so firstKey()
    // and lastKey() are the smallest and the largest slot.
    QMap<int, QList<int>> layersOfSlot;
    for (int j = 0; j < records.size(); ++j) {
        if (text(types.at(j).toObject()) != QLatin1String("Winding"))
            continue;
        const QJsonObject r = records.at(j).toObject();
        layersOfSlot[int(number(r.value("slot").toObject()))] << int(number(r.value("layer").toObject()));
    }
    // Rounding absorbs the error of the floating-point division. As many different slots as the
    // sector holds, the smallest being 1 and the largest that same count, leaves no room for a gap
    // in the numbering.
    const int slotsInSector = qRound(document.periodAngle() / (360.0 / slot.slotCount));
    QCOMPARE(layersOfSlot.size(), slotsInSector);
    QCOMPARE(layersOfSlot.firstKey(), 1);
    QCOMPARE(layersOfSlot.lastKey(), slotsInSector);
    // Works on a copy, since sorting must not touch the map. A layer missing or given twice fails:
    // for four layers, 1, 2, 2, 4 is not 1, 2, 3, 4.
    for (QList<int> l : layersOfSlot) {
        std::sort(l.begin(), l.end());
        QList<int> expected;
        for (int i = 1; i <= layers; ++i)
            expected << i;
        QCOMPARE(l, expected);
    }
}

void TestMatModelExporter::parallelMagnetUnderPeriodicBoundary()
{
    HalfSlot slot;
    slot.slotCount = 24;
    HalfPole pole;
    // Four pole pairs make eight poles of 45 degrees, which is where the 22.5 degrees used at the
    // end come from.
    pole.polePairs = 4;
    pole.magnet = parallelMagnet(30);
    Document document;
    importMachine(document, slot, pole);
    MotorGeometryScene scene(&document);
    QVERIFY(document.generateMotorGeometry());
    // The mode is made manual before the condition is set, and the check after it confirms that
    // the choice was kept. Both happen before the mesh is built.
    document.setBoundaryConditionMode(Document::Manual);
    document.setBoundaryCondition(Document::Periodic);
    QCOMPARE(document.boundaryCondition(), Document::Periodic);
    MotorMeshBuilder(&document).build();
    const QString file = path(QStringLiteral("periodic.mat"));
    MatModelExporter exporter(document);
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject vars = readBack(file).value("vars").toObject();
    QCOMPARE(text(fieldsOf(vars.value("Mesh").toObject()).value("perbndcnd").toObject()), QStringLiteral("Periodic"));
    const QJsonArray types = vars.value("MaterialTypes").toObject().value("value").toArray();
    const QJsonArray records = vars.value("SubdomainProperties").toObject().value("value").toArray();
    // A set of doubles compares exactly, so the angles on both sides are rounded to six decimals
    // before they go in. Several magnet regions with the same angle count once.
    QSet<double> angles;
    for (int j = 0; j < records.size(); ++j) {
        if (text(types.at(j).toObject()) != QLatin1String("Magnet"))
            continue;
        const QJsonObject r = records.at(j).toObject();
        QCOMPARE(text(r.value("magnetization").toObject()), QStringLiteral("Parallel"));
        QCOMPARE(text(r.value("direction").toObject()), QString());
        QCOMPARE(number(r.value("center_x").toObject()), 0.0);
        angles << std::round(number(r.value("angle").toObject()) * 1e6) / 1e6;
    }
    // Every magnet's angle, half a pole pitch (22.5 degrees) on.
    QVERIFY(!angles.isEmpty());
    QSet<double> expected;
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        if (const auto *m = dynamic_cast<const MagnetMaterial *>(s->material().data()))
            expected << std::round(normalizeAngle(m->effectiveAngle() + 22.5) * 1e6) / 1e6;
    // Asks whether the exported angles are a subset of the expected ones, not whether the sets are
    // equal: the document may hold a magnet that has no region in the file.
    QVERIFY(expected.contains(angles));
}

void TestMatModelExporter::missingMesh()
{
    // No air gap: no mesh, and "Error" says why.
    Example e;
    QVERIFY(e.prepare());
    // Equal diameters leave an air gap of zero thickness. The result of generateMotorGeometry() is
    // not checked, as the errors it leaves are what the test looks for in the file.
    e.document.setRotorOuterDiameter(e.document.statorInnerDiameter());
    e.document.generateMotorGeometry();
    MotorMeshBuilder(&e.document).build();
    const QString file = path(QStringLiteral("nomesh.mat"));
    MatModelExporter exporter(e.document);
    // A machine without a mesh is not a failed export: the file is written and the reason is put
    // into "Error".
    QVERIFY(exporter.exportToMat(file));
    const QJsonObject vars = readBack(file).value("vars").toObject();
    const QJsonObject mesh = fieldsOf(vars.value("Mesh").toObject());
    // The triangle matrix keeps its four rows with no columns, and the two entries of the air gap
    // halves are the only regions left.
    QCOMPARE(shape(mesh.value("t").toObject()), QStringLiteral("4x0"));
    QCOMPARE(vars.value("MaterialTypes").toObject().value("shape").toArray().at(1).toInt(), 2);
    const QString error = vars.value("Error").toObject().value("value").toString();
    // The geometry's own errors come first in the text, and the statement about the mesh is found
    // in the same text.
    QVERIFY2(error.startsWith(e.document.geometryErrorsText()), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("The mesh is not built")), qPrintable(error));
}

void TestMatModelExporter::values()
{
    // Unsigned and 64-bit integers are numbers too; a text Latin-1 cannot hold
    // is logged; other types give no variable, logged.
    const MatVarPtr u(matVariableFromVariant(QVariant(uint(5))));
    QVERIFY(u && u->class_type == MAT_C_DOUBLE);
    QCOMPARE(*static_cast<double *>(u->data), 5.0);
    // 2^40 does not fit in 32 bits but is exactly representable in a double, so a conversion
    // through a 32-bit integer would show here.
    const MatVarPtr big(matVariableFromVariant(QVariant(qulonglong(1) << 40)));
    QVERIFY(big && *static_cast<double *>(big->data) == double(qulonglong(1) << 40));
    // A bool becomes a one-byte integer and not a double like the other numbers; example() sees
    // the same class in the mesh's "modified" field.
    const MatVarPtr flag(matVariableFromVariant(QVariant(true)));
    QVERIFY(flag && flag->class_type == MAT_C_UINT8 && *static_cast<quint8 *>(flag->data) == 1);
    const MatVarPtr key(matVariableFromVariant(QVariant::fromValue(Winding::Circuit::DeltaConnection)));
    QVERIFY(key && key->class_type == MAT_C_CHAR);
    // An enumeration value is written as the name of its key. The length is taken from the second
    // dimension, so the comparison does not depend on a terminating zero.
    QCOMPARE(QByteArray(static_cast<char *>(key->data), int(key->dims[1])), QByteArray("DeltaConnection"));
    LogCapture log;
    // The text is Cyrillic, outside Latin-1. A variable is still returned, and the loss is
    // reported only in the log, unlike the unsupported list below, which gives a null pointer.
    const MatVarPtr lossy(matVariableFromVariant(QStringLiteral("Статор")));
    QVERIFY(lossy);
    QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("cannot be written in Latin-1")));
    QVERIFY(!matVariableFromVariant(QVariant(QStringList{"a"})));
    QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("Can't create MAT variable from QVatiant type")));
}

void TestMatModelExporter::folderAndNames()
{
    // A folder that does not exist is an error, and none is made on the way;
    // a name Latin-1 cannot hold is written as the file system spells it.
    Document document;
    MatModelExporter exporter(document);
    const QString missing = path(QStringLiteral("new/folder/Мотор µ.mat"));
    LogCapture log;
    QVERIFY(!exporter.exportToMat(missing));
    QCOMPARE(exporter.errorString(), QStringLiteral("Can't create file %1").arg(missing));
    QVERIFY(log.contains(QtCriticalMsg, exporter.errorString()));
    // Checks the upper of the two missing folders, so a partly created path would be noticed as
    // well.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("new"))));

    QVERIFY(QDir().mkpath(path(QStringLiteral("new/folder"))));
    const QString file = missing;
    // The same exporter is used again after its failure, with the same path, and must now succeed
    // because the folder exists.
    QVERIFY2(exporter.exportToMat(file), qPrintable(exporter.errorString()));
    QVERIFY(QFileInfo::exists(file));
    // Comparing the whole listing shows two things at once: the name was kept as given, and no
    // temporary file was left beside it.
    QCOMPARE(QDir(path(QStringLiteral("new/folder"))).entryList(QDir::Files), QStringList{QStringLiteral("Мотор µ.mat")});
    QCOMPARE(readBack(file).value("order").toArray().size(), 7);
}

void TestMatModelExporter::failedExportKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("write cut short") << false;
}

// Puts known bytes where the export will go, makes the export fail in one of two ways and expects
// the same bytes afterwards. The machine has a complete mesh, so that the model is large enough
// for the limit of the second way to cut it short.
void TestMatModelExporter::failedExportKeepsTheOldFile()
{
    QFETCH(bool, readOnlyFolder);
    Example e;
    QVERIFY(e.prepare());
    const QString folder = path(readOnlyFolder ? QStringLiteral("locked") : QStringLiteral("limited"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/model.mat");
    const QByteArray old("an earlier export, to be kept");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(old);
    out.close();

    MatModelExporter exporter(e.document);
    LogCapture log;
    // Starts as true so that the check after both branches passes only if an export really
    // returned false.
    bool ok = true;
    if (readOnlyFolder) {
        // Without write permission on the folder, no file can be created or renamed in it,
        // although the old file itself stays writable.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        {
            const PermissionsBind bind;
            // Where the permissions cannot be enforced, the export could succeed and the test
            // would mean nothing. The folder is made writable again first, because QSKIP leaves
            // the function at once.
            if (!bind.isActive()) {
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("file permissions cannot be made to bind this process");
            }
            // The export runs within the block that holds the capability guard; leaving the block
            // restores the capabilities before the folder's permissions are changed back.
            ok = exporter.exportToMat(file);
        }
        // Needed for cleaning up: the temporary folder cannot remove a file from a read-only
        // subfolder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // Writes beyond 4 kB fail, as on a full disk.
        struct rlimit before;
        getrlimit(RLIMIT_FSIZE, &before);
        struct rlimit limited = before;
        // Lowers the soft limit only. The hard limit keeps its value, so the process may raise the
        // soft one back to where it was without special rights.
        limited.rlim_cur = 4096;
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the exporter can report. It is set before the limit
        // comes into force and restored only after the limit is lifted.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
        ok = exporter.exportToMat(file);
        // Restored straight after the export, before any check can return from the test, since the
        // limit applies to all files the process writes.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }
    QVERIFY(!ok);
    QVERIFY(!exporter.errorString().isEmpty());
    QVERIFY(log.contains(QtCriticalMsg, exporter.errorString()));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), old);
    out.close();
    // Besides the old content, the folder must be as it was: a half-written or temporary file left
    // by the failed export would appear in this listing.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("model.mat")});
}

QTEST_MAIN(TestMatModelExporter)
#include "tst_matmodelexporter.moc"
