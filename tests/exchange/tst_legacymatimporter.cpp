// Import of the earlier analysis program's MAT projects.  The projects are
// described once as typed JSON and written both by matio (texts as UTF-16 or
// 8-bit, as MATLAB, Octave and the old program store them) and by scipy's
// savemat (texts as UTF-8); damaged variants of them are refused with a
// message that names the field.

#include "core/document.h"
#include "base/modellimits.h"
#include "exchange/legacymatimporter.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/materials.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include "../common/pythonscript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <matio.h>

#include <cmath>
#include <functional>

namespace {

// ---------------------------------------------------------------------------
// Typed JSON: a number is a double scalar, a string a char row, an object a
// 1x1 struct; {"int32": n}, {"uint8": n}, {"logical": b}, {"single": x} are
// scalars of those classes; {"matrix": [[row], ...]} a double matrix,
// {"cell": [...]} a 1xN cell array, {"cells": [[row], ...]} an n x m cell
// array, {"structs": [{...}, ...]} a 1xN struct array (missing fields empty),
// {"empty": true} an empty double array.

bool isTagged(const QJsonObject &o, const char *tag)
{
    // The single key is what sets a tag apart from a struct. A struct whose only field is called
    // "matrix", for instance, cannot be described, as it would be taken for the tag. The Python
    // conv() follows the same rule.
    return o.size() == 1 && o.contains(QLatin1String(tag));
}

// How the matio writer stores a char row: as 16-bit units or as one byte per character. The scipy
// writer takes no such choice.
enum class TextForm { Utf16, Latin1 };

// Declared ahead because structs and cells convert their members through toMat(), which in turn
// calls structOf() and cellsOf().
matvar_t *toMat(const QJsonValue &value, const char *name, TextForm text);

// The data must point to a value of the C type that belongs to the given storage type. Without the
// flag against copying, matio takes its own copy, so callers may pass the address of a local
// variable.
matvar_t *scalar(const char *name, matio_classes cls, matio_types type, const void *data, bool logical = false)
{
    size_t dims[2] = {1, 1};
    return Mat_VarCreate(name, cls, type, 2, dims, const_cast<void *>(data), logical ? MAT_F_LOGICAL : 0);
}

// The elements of a MATLAB struct array share one field list, so it is the union of the keys of
// all elements. The rotor's properties {layer}, {five magnet fields} and {} become a 1x3 array
// with six fields; of its 18 values 6 come from the JSON and 12 are filled in as empty.
matvar_t *structOf(const char *name, const QList<QJsonObject> &elements, TextForm text)
{
    QStringList fields;
    for (const QJsonObject &o : elements)
        for (const QString &k : o.keys())
            if (!fields.contains(k))
                fields << k;
    // This list owns the bytes that the pointers refer to, so it has to be filled before them and
    // must stay unchanged until the last field is set.
    QList<QByteArray> names;
    QVector<const char *> pointers;
    for (const QString &f : fields)
        names << f.toLatin1();
    for (const QByteArray &n : names)
        pointers << n.constData();
    size_t dims[2] = {1, size_t(elements.size())};
    // Counted before the closing null is appended, so that the loops below stop at the last real
    // name.
    const int fieldCount = pointers.size();
    pointers << nullptr; // the list ends with a null name
    matvar_t *s = Mat_VarCreateStruct2(name, 2, dims, pointers.data());
    for (int i = 0; i < elements.size(); ++i)
        for (int f = 0; f < fieldCount; ++f) {
            const QJsonValue v = elements[i].value(fields[f]);
            // A key the element lacks still needs a value, so it gets the 0x0 double array of the
            // "empty" tag.
            matvar_t *field = v.isUndefined() ? toMat(QJsonObject{{QStringLiteral("empty"), true}}, pointers[f], text)
                                              : toMat(v, pointers[f], text);
            // The struct takes over the field, which is freed together with it. Nothing is freed
            // here.
            Mat_VarSetStructFieldByName(s, pointers[f], size_t(i), field);
        }
    return s;
}

matvar_t *cellsOf(const char *name, const QList<QJsonArray> &rows, TextForm text)
{
    // The width comes from the first row, so the rows must be equally long. Without rows it is 0
    // and first() is not called on an empty list.
    const int r = rows.size(), c = r ? rows.first().size() : 0;
    size_t dims[2] = {size_t(r), size_t(c)};
    matvar_t *cell = Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            Mat_VarSetCell(cell, i + j * r, toMat(rows[i].at(j), nullptr, text));
    return cell;
}

// Works from the most specific form to the most general: number, text, tagged object, and at last
// any other object as a 1x1 struct. A bare JSON bool has no branch and would end as a struct
// without fields, so logicals have to be written with their tag.
matvar_t *toMat(const QJsonValue &value, const char *name, TextForm text)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return scalar(name, MAT_C_DOUBLE, MAT_T_DOUBLE, &d);
    }
    if (value.isString()) {
        const QString s = value.toString();
        // A char row is 1 x n, with n counted in UTF-16 units. The conversion to Latin-1 gives one
        // byte per unit, so the same dimensions serve both forms.
        size_t dims[2] = {1, size_t(s.size())};
        if (text == TextForm::Utf16) {
            QVector<quint16> units;
            for (QChar c : s)
                units << c.unicode();
            return Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT16, 2, dims, units.data(), 0);
        }
        QByteArray bytes = s.toLatin1();
        return Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT8, 2, dims, bytes.data(), 0);
    }
    const QJsonObject o = value.toObject();
    if (isTagged(o, "int32")) {
        const qint32 v = o.value(QStringLiteral("int32")).toInt();
        return scalar(name, MAT_C_INT32, MAT_T_INT32, &v);
    }
    if (isTagged(o, "uint8")) {
        // The cast wraps values outside 0 to 255, so test data has to stay inside that range.
        const quint8 v = quint8(o.value(QStringLiteral("uint8")).toInt());
        return scalar(name, MAT_C_UINT8, MAT_T_UINT8, &v);
    }
    if (isTagged(o, "logical")) {
        // MATLAB logicals are 8-bit values with a flag on the array; without that flag this would
        // be an ordinary uint8.
        const quint8 v = o.value(QStringLiteral("logical")).toBool() ? 1 : 0;
        return scalar(name, MAT_C_UINT8, MAT_T_UINT8, &v, true);
    }
    if (isTagged(o, "single")) {
        const float v = float(o.value(QStringLiteral("single")).toDouble());
        return scalar(name, MAT_C_SINGLE, MAT_T_SINGLE, &v);
    }
    if (isTagged(o, "empty")) {
        // The tag's own value is not looked at. A 0x0 array has no elements, so there is no data
        // to hand over.
        size_t dims[2] = {0, 0};
        return Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, nullptr, 0);
    }
    if (isTagged(o, "matrix")) {
        const QJsonArray rows = o.value(QStringLiteral("matrix")).toArray();
        const int r = rows.size(), c = r ? rows.first().toArray().size() : 0;
        // The JSON lists rows but the file wants columns, so the values are reordered. In a
        // segment table of 10 rows, row 3 of column 2, counted from 0, goes to place 3 + 2 * 10 =
        // 23.
        QVector<double> data(r * c);
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                data[i + j * r] = rows[i].toArray().at(j).toDouble();
        size_t dims[2] = {size_t(r), size_t(c)};
        return Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, data.data(), 0);
    }
    if (isTagged(o, "cell")) {
        // The list becomes the only row, giving a 1xN cell array; an empty list gives 1x0.
        return cellsOf(name, {o.value(QStringLiteral("cell")).toArray()}, text);
    }
    if (isTagged(o, "cells")) {
        QList<QJsonArray> rows;
        for (const QJsonValue &r : o.value(QStringLiteral("cells")).toArray())
            rows << r.toArray();
        return cellsOf(name, rows, text);
    }
    if (isTagged(o, "structs")) {
        QList<QJsonObject> elements;
        for (const QJsonValue &e : o.value(QStringLiteral("structs")).toArray())
            elements << e.toObject();
        return structOf(name, elements, text);
    }
    return structOf(name, {o}, text);
}

// Returns true only when the file could be created and the variable was written. The format
// decides between the level 5 layout and the HDF5 based version 7.3.
bool writeWithMatio(const QJsonObject &simulation, const QString &fileName, TextForm text,
                    mat_ft format = MAT_FT_MAT5)
{
    mat_t *mat = Mat_CreateVer(QFile::encodeName(fileName).constData(), nullptr, format);
    if (!mat)
        return false;
    // The importer's messages start with this variable name, as in "Simulation.Mesh".
    matvar_t *var = toMat(simulation, "Simulation", text);
    const int status = Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE);
    // Frees the struct with all nested fields and cells, which became its property when they were
    // set.
    Mat_VarFree(var);
    // Closing finishes the file, which has to happen before the importer or a test opens it.
    Mat_Close(mat);
    return status == 0;
}

// Reads the typed JSON from its first argument and saves it as the variable Simulation under its
// second. Its conv() is the counterpart of toMat(), so a new tag has to be added to both. It tests
// for bool before int, because a Python bool is also an int. Cell arrays are created empty with
// object type and filled one by one, which keeps numpy from merging nested lists into a larger
// array.
const char *kSavematScript = R"PY(
import json, sys
import numpy as np
import scipy.io as sio

def conv(v):
    if isinstance(v, bool):
        return np.array([[v]], dtype=bool)
    if isinstance(v, (int, float)):
        return float(v)
    if isinstance(v, str):
        return v
    if isinstance(v, dict):
        if len(v) == 1:
            (tag, x), = v.items()
            if tag == 'int32': return np.array([[x]], dtype=np.int32)
            if tag == 'uint8': return np.array([[x]], dtype=np.uint8)
            if tag == 'logical': return np.array([[x]], dtype=bool)
            if tag == 'single': return np.array([[x]], dtype=np.float32)
            if tag == 'empty': return np.zeros((0, 0))
            if tag == 'matrix': return np.array(x, dtype=float)
            if tag == 'cell':
                a = np.empty((1, len(x)), dtype=object)
                for j, e in enumerate(x): a[0, j] = conv(e)
                return a
            if tag == 'cells':
                a = np.empty((len(x), len(x[0]) if x else 0), dtype=object)
                for i, row in enumerate(x):
                    for j, e in enumerate(row): a[i, j] = conv(e)
                return a
            if tag == 'structs':
                fields = []
                for e in x:
                    for k in e:
                        if k not in fields: fields.append(k)
                a = np.zeros((1, len(x)), dtype=[(f, 'O') for f in fields])
                for j, e in enumerate(x):
                    for f in fields:
                        a[0, j][f] = conv(e[f]) if f in e else np.zeros((0, 0))
                return a
        return {k: conv(e) for k, e in v.items()}
    raise ValueError(v)

sio.savemat(sys.argv[2], {'Simulation': conv(json.load(open(sys.argv[1])))})
)PY";

// ---------------------------------------------------------------------------
// The projects.

QJsonObject tagged(const char *tag, const QJsonValue &v)
{
    return QJsonObject{{QLatin1String(tag), v}};
}

// The order of these ten values is the row order of a segment table: both x values come before
// both y values. The kind is 1 for an arc and 2 for a line. Left and right are region numbers
// counted from 1, with 0 for the outside; a line leaves its centre and radius at 0.
QJsonArray column(double kind, double x1, double x2, double y1, double y2, int left, int right, double cx = 0,
                  double cy = 0, double r = 0)
{
    return QJsonArray{kind, x1, x2, y1, y2, left, right, cx, cy, r};
}

// The angles are in degrees and the centre is the origin. The arcs of the drawings run
// counter-clockwise, which puts the side towards the origin on the left: the shaft bore from 60 to
// 90 degrees has 0 on its left and the iron, 1, on its right.
QJsonArray arcColumn(double r, double a0, double a1, int left, int right)
{
    const QPointF s = PolarPoint(r, a0).toPoint(), e = PolarPoint(r, a1).toPoint();
    return column(1, s.x(), e.x(), s.y(), e.y(), left, right, 0, 0, r);
}

// Left and right are seen when going from the first point to the second. A line running outwards
// at 70 degrees has the larger angles on its left, so the rotor's magnet, region 2, is left and
// the air, region 3, is right.
QJsonArray lineColumn(const QPointF &s, const QPointF &e, int left, int right)
{
    return column(2, s.x(), e.x(), s.y(), e.y(), left, right);
}

QPointF polar(double r, double a)
{
    return PolarPoint(r, a).toPoint();
}

// A table of segment columns as the 10-row matrix of the program.
QJsonObject segmentTable(const QList<QJsonArray> &columns)
{
    // Turns the list of segments around: the first JSON row gathers the kinds of all segments, the
    // second their first x values, and so on. The result has 10 rows and one column per segment.
    QJsonArray rows;
    for (int i = 0; i < 10; ++i) {
        QJsonArray row;
        for (const QJsonArray &c : columns)
            row << c.at(i);
        rows << row;
    }
    return tagged("matrix", rows);
}

// Half a pole of three pole pairs (60 to 90 degrees) in metres: shaft bore
// 20 mm, core to 70 mm, a radial magnet to 74 mm from 70 to 90 degrees, air
// beside it.  Regions: 1 iron, 2 magnet, 3 air.
QJsonObject rotorDrawing()
{
    // A border between two regions is listed once, with both region numbers. Four of these ten
    // segments are lines on the sector borders at 60 and 90 degrees; the import test expects the
    // other six. Swapping a segment's ends without swapping its regions would put the regions on
    // the wrong sides.
    QList<QJsonArray> c;
    c << arcColumn(0.02, 60, 90, 0, 1) << lineColumn(polar(0.02, 60), polar(0.07, 60), 1, 0)
      << lineColumn(QPointF(0, 0.07), QPointF(0, 0.02), 1, 0) << arcColumn(0.07, 60, 70, 1, 3)
      << arcColumn(0.07, 70, 90, 1, 2) << lineColumn(polar(0.07, 60), polar(0.074, 60), 3, 0)
      << lineColumn(polar(0.07, 70), polar(0.074, 70), 2, 3) << arcColumn(0.074, 60, 70, 3, 0)
      << arcColumn(0.074, 70, 90, 2, 0) << lineColumn(QPointF(0, 0.074), QPointF(0, 0.07), 2, 0);
    // The centre is in metres like the segments, so 0.01 has to arrive as 10 mm.
    QJsonObject magnet{{QStringLiteral("magnetization"), QStringLiteral("Radial")},
                       {QStringLiteral("direction"), QStringLiteral("From")},
                       {QStringLiteral("center_x"), 0.0},
                       {QStringLiteral("center_y"), 0.01},
                       {QStringLiteral("angle"), 0.0}};
    // Materials and properties are matched to regions by position: the second entry of both
    // describes region 2, the magnet. Three pole pairs give a pole of 360 / 6 = 60 degrees, and
    // its half is the 30 degrees drawn.
    return QJsonObject{
        {QStringLiteral("geometry"), segmentTable(c)},
        // A fourth region that no segment borders gives no point.
        {QStringLiteral("materials"), tagged("cell", QJsonArray{QStringLiteral("Iron"), QStringLiteral("Magnet"), QStringLiteral("General"),
                                                                QStringLiteral("Not assigned")})},
        {QStringLiteral("properties"), tagged("structs", QJsonArray{QJsonObject{{QStringLiteral("layer"), tagged("empty", true)}}, magnet, QJsonObject{}})},
        {QStringLiteral("nPolePairs"), tagged("uint8", 3)},
    };
}

// Half a slot of 12 slots (75 to 90 degrees) in metres: bore 50 mm, back 90
// mm, a winding x 0..4 mm, y 55..75 mm on the y axis.  Regions: 1 iron, 2
// winding of layer 1.
QJsonObject statorDrawing()
{
    // Here too left and right follow the direction of travel; the winding's rectangle is run
    // through so that region 2 is on the left. Of the nine segments four lie on the sector
    // borders, and one of those, the line from 75 to 55 mm on the y axis, borders the winding.
    QList<QJsonArray> c;
    c << arcColumn(0.05, 75, 90, 0, 1) << arcColumn(0.09, 75, 90, 1, 0)
      << lineColumn(polar(0.05, 75), polar(0.09, 75), 1, 0) << lineColumn(QPointF(0, 0.09), QPointF(0, 0.075), 1, 0)
      << lineColumn(QPointF(0, 0.075), QPointF(0, 0.055), 2, 0) << lineColumn(QPointF(0, 0.055), QPointF(0, 0.05), 1, 0)
      << lineColumn(QPointF(0, 0.055), QPointF(0.004, 0.055), 2, 1)
      << lineColumn(QPointF(0.004, 0.055), QPointF(0.004, 0.075), 2, 1)
      << lineColumn(QPointF(0.004, 0.075), QPointF(0, 0.075), 2, 1);
    // Unlike the rotor's, this drawing has no count of its own; the 12 slots come from the
    // project's Geometry.Ns. One slot spans 360 / 12 = 30 degrees, so its half is the 15 degrees
    // drawn.
    return QJsonObject{
        {QStringLiteral("geometry"), segmentTable(c)},
        {QStringLiteral("materials"), tagged("cell", QJsonArray{QStringLiteral("Iron"), QStringLiteral("Winding")})},
        {QStringLiteral("properties"), tagged("structs", QJsonArray{QJsonObject{}, QJsonObject{{QStringLiteral("layer"), 1.0}}})},
    };
}

// One row of a coil layout in the file's column order. Slots, layers and groups count from 1 here,
// whereas the imported layout counts slots from 0.
QJsonArray coilRow(int n, int fromSlot, int fromLayer, int toSlot, int toLayer, int group)
{
    return QJsonArray{n, fromSlot, fromLayer, toSlot, toLayer, group};
}

// A parallel-tooth stator of 36 slots, two layers upper and lower, with the
// drawn rotor and the automatic coil layout (the file's layout is not read).
QJsonObject toothProject()
{
    // The fields are stored in different classes on purpose of the test: the machine type as a
    // text inside a cell, the slot count as int32, the drawing switch as a logical, the rest as
    // doubles or plain texts. The bore of 150 mm less an air gap of 1 mm on both sides leaves 148
    // mm, which is twice the 74 mm of the drawn rotor.
    QJsonObject geometry{
        {QStringLiteral("motortype"), tagged("cell", QJsonArray{QStringLiteral("Inner rotor")})},
        {QStringLiteral("D1s"), 240.0}, {QStringLiteral("D2s"), 150.0}, {QStringLiteral("Ns"), tagged("int32", 36)},
        {QStringLiteral("lag"), 1.0}, {QStringLiteral("l"), 100.0}, {QStringLiteral("rotorskew"), 0.0},
        {QStringLiteral("statorskew"), 2.5}, {QStringLiteral("slotlayertype"), QStringLiteral("Double layer")},
        {QStringLiteral("layerpos"), QStringLiteral("Upper/Lower")}, {QStringLiteral("dxfstator"), tagged("logical", false)},
        {QStringLiteral("statorslottype"), QStringLiteral("Parallel tooth")}, {QStringLiteral("Sds"), 15.0},
        {QStringLiteral("Ws"), 6.0}, {QStringLiteral("Ods"), 1.0}, {QStringLiteral("Ows"), 2.5},
        {QStringLiteral("Tas"), 20.0}, {QStringLiteral("Rcs"), 0.5}, {QStringLiteral("Rcs_ag"), 0.0},
        {QStringLiteral("Dch"), 0.0}, {QStringLiteral("Rch"), 0.0}, {QStringLiteral("Tach"), 0.0},
        {QStringLiteral("statorslotcornertype"), QStringLiteral("Flat")},
    };
    // One cell array per phase with two coils each, all spanning 5 slots like the coilspan field:
    // 1 to 6, 19 to 24 and so on. The layout takes effect once manualProject() changes the layout
    // method.
    QJsonObject layout{
        {QStringLiteral("layout1"), tagged("cells", QJsonArray{coilRow(1, 1, 1, 6, 2, 1), coilRow(2, 19, 1, 24, 2, 1)})},
        {QStringLiteral("layout2"), tagged("cells", QJsonArray{coilRow(1, 13, 1, 18, 2, 1), coilRow(2, 31, 1, 36, 2, 1)})},
        {QStringLiteral("layout3"), tagged("cells", QJsonArray{coilRow(1, 7, 1, 12, 2, 1), coilRow(2, 25, 1, 30, 2, 1)})},
    };
    // Gauge, wire diameter and fill factor are all present though one method is named, so
    // wireSizeMethods() can replace the method and a single value. There is no Hsew_inputmethod
    // here, and the import is expected to treat the axial overhang as automatic.
    QJsonObject windings{
        {QStringLiteral("Npp"), 1.0}, {QStringLiteral("W"), 20.0}, {QStringLiteral("nstrands"), 2.0},
        {QStringLiteral("wiresizemethod"), QStringLiteral("AWG")}, {QStringLiteral("wiresize"), QStringLiteral("20")},
        {QStringLiteral("wirediameter"), 0.8}, {QStringLiteral("fillfactor"), 0.4},
        {QStringLiteral("statorcircuit"), QStringLiteral("StarConnection")},
        {QStringLiteral("layoutmethod"), QStringLiteral("Automatic")}, {QStringLiteral("layout"), layout},
        {QStringLiteral("coilspan"), 5.0}, {QStringLiteral("Hsew"), 10.0},
        {QStringLiteral("Lsew_inputmethod"), QStringLiteral("Automatic")}, {QStringLiteral("Lsew"), 0.0},
        {QStringLiteral("Rs_inputmethod"), QStringLiteral("Manual")}, {QStringLiteral("Rs"), 0.5},
    };
    // The 2.9 magnet segments are no whole number, which shows how the import brings a fraction to
    // a count.
    QJsonObject materials{
        {QStringLiteral("statorwindingmaterial"), QStringLiteral("copper")},
        {QStringLiteral("statorironmaterial"), QStringLiteral("m270-35a")},
        {QStringLiteral("rotorironmaterial"), QStringLiteral("m330-35a")},
        {QStringLiteral("magnetmaterial"), QStringLiteral("n42")}, {QStringLiteral("k_st_stator"), 0.95},
        {QStringLiteral("k_st_rotor"), 0.97}, {QStringLiteral("Nmagnetsegments"), 2.9},
        {QStringLiteral("Tsw"), 100.0}, {QStringLiteral("Tpm"), 80.0},
    };
    QJsonObject mesh{{QStringLiteral("nAirGapLayers"), 5.0}, {QStringLiteral("nSlices"), 2.0},
                     {QStringLiteral("perbndcnd"), QStringLiteral("Antiperiodic")}};
    return QJsonObject{{QStringLiteral("Geometry"), geometry}, {QStringLiteral("DXFrotor"), rotorDrawing()},
                       {QStringLiteral("DXFstator"), QJsonObject{}}, {QStringLiteral("Windings"), windings},
                       {QStringLiteral("Materials"), materials}, {QStringLiteral("Mesh"), mesh}};
}

// A drawn stator of 12 slots, two layers left and right, a rotor without a
// drawing, and a layout from a file.
QJsonObject drawnStatorProject()
{
    QJsonObject p = toothProject();
    // Values taken out of a QJsonObject are copies. Geometry, Windings and Mesh are therefore
    // taken out, edited and put back; without the last step the edit would be lost.
    QJsonObject g = p.value(QStringLiteral("Geometry")).toObject();
    // Both diameters agree with the drawing: twice 90 mm and twice 50 mm.
    g[QStringLiteral("D1s")] = 180.0;
    g[QStringLiteral("D2s")] = 100.0;
    g[QStringLiteral("Ns")] = 12.0;
    // In a cell here but a plain text in toothProject(), and the drawing switch below is a double
    // instead of a logical. The import has to accept both ways of storing them.
    g[QStringLiteral("layerpos")] = tagged("cell", QJsonArray{QStringLiteral("Left/Right")});
    g[QStringLiteral("dxfstator")] = 1.0;
    // Not the name of a slot type. The import must still succeed, because the slot comes from the
    // drawing.
    g[QStringLiteral("statorslottype")] = QStringLiteral("whatever the drawing shows");
    p[QStringLiteral("Geometry")] = g;
    p[QStringLiteral("DXFstator")] = statorDrawing();
    // Without a geometry field there is no rotor drawing, and the empty material list must not be
    // taken for one.
    p[QStringLiteral("DXFrotor")] = QJsonObject{{QStringLiteral("materials"), tagged("cell", QJsonArray{})}};
    QJsonObject w = p.value(QStringLiteral("Windings")).toObject();
    w[QStringLiteral("layoutmethod")] = QStringLiteral("From file");
    // Three phases with two coils each. The last column puts the two coils into groups 1 and 2,
    // which drawnStator() expects back as two parallel paths although Npp still says 1.
    w[QStringLiteral("layout")] = QJsonObject{
        {QStringLiteral("layout1"), tagged("cells", QJsonArray{coilRow(1, 1, 1, 2, 2, 1), coilRow(2, 7, 1, 8, 2, 2)})},
        {QStringLiteral("layout2"), tagged("cells", QJsonArray{coilRow(1, 5, 1, 6, 2, 1), coilRow(2, 11, 1, 12, 2, 2)})},
        {QStringLiteral("layout3"), tagged("cells", QJsonArray{coilRow(1, 9, 1, 10, 2, 1), coilRow(2, 3, 1, 4, 2, 2)})},
    };
    // Makes the Hsew of 10 taken over from toothProject() count as a value entered by hand.
    w[QStringLiteral("Hsew_inputmethod")] = QStringLiteral("Manual");
    p[QStringLiteral("Windings")] = w;
    QJsonObject m = p.value(QStringLiteral("Mesh")).toObject();
    m[QStringLiteral("perbndcnd")] = QStringLiteral("periodic"); // not the exact text: no condition
    p[QStringLiteral("Mesh")] = m;
    return p;
}

// The same with the file's manual coil layout.
QJsonObject manualProject()
{
    // Starts from toothProject(), not from the drawn stator above. With the method changed, the
    // coils that were ignored before are now read.
    QJsonObject p = toothProject();
    QJsonObject w = p.value(QStringLiteral("Windings")).toObject();
    w[QStringLiteral("layoutmethod")] = QStringLiteral("Manual");
    p[QStringLiteral("Windings")] = w;
    return p;
}

// Sets (or, with an undefined value, removes) the value at a dotted path.
QJsonObject changed(QJsonObject root, const QStringList &path, const QJsonValue &value)
{
    // Goes down one name per call. For Geometry.D1s the inner call edits a copy of Geometry and
    // the outer one stores it back. The root is passed by value, so the caller's project stays as
    // it was. The path needs at least one name.
    if (path.size() == 1) {
        if (value.isUndefined())
            root.remove(path.first());
        else
            root[path.first()] = value;
        return root;
    }
    root[path.first()] = changed(root.value(path.first()).toObject(), path.mid(1), value);
    return root;
}

bool sameShape(const JsShapePtr &a, const JsShapePtr &b)
{
    // Tighter than a drawing could show: one millionth of a millimetre.
    auto near = [](const QPointF &p, const QPointF &q) { return QLineF(p, q).length() < 1e-6; };
    // Direction counts: first point is compared with first point. Expected shapes must therefore
    // run the same way as the segments in the file, and a reversed line is reported as missing.
    if (a->type() != b->type() || !near(a->p1(), b->p1()) || !near(a->p2(), b->p2()))
        return false;
    if (a->type() == JsShape::Line)
        return true;
    const JsArc &x = static_cast<const JsArc &>(*a), &y = static_cast<const JsArc &>(*b);
    return near(x.center(), y.center()) && std::abs(x.radius() - y.radius()) < 1e-6;
}

bool containsShape(const JsShapePtrList &list, const JsShapePtr &shape)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const JsShapePtr &s) { return sameShape(s, shape); });
}

JsShapePtr arc(double r, double a0, double a1)
{
    // Expected shapes are given in degrees and millimetres around the origin, as they should look
    // after the import.
    return JsShapePtr(new JsArc(a0, a1, r, QPointF(), true));
}

JsShapePtr line(const QPointF &a, const QPointF &b)
{
    return JsShapePtr(new JsLine(a, b));
}

} // namespace

// The tests share one pattern: describe a project as JSON, let write() make a MAT file of it,
// import that into a new Document and compare. They share only the temporary folder, so no test
// depends on another's document.
class TestLegacyMatImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void toothStatorWithDrawnRotor_data();
    void toothStatorWithDrawnRotor();
    void manualLayout();
    void singleLayerKeepsItsCoilSpan();
    void wireSizeMethods_data();
    void wireSizeMethods();
    void drawnStator_data();
    void drawnStator();
    void brokenFiles_data();
    void brokenFiles();
    void unreadableFiles();
    void sidePointsOfAnArc();

private:
    // Returns the path of the new file, or an empty string when writing failed, which callers
    // check before importing.
    QString write(const QJsonObject &project, const QString &name, const QString &writer);

    QTemporaryDir m_dir;
};

void TestLegacyMatImporter::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestLegacyMatImporter::write(const QJsonObject &project, const QString &name, const QString &writer)
{
    const QString path = m_dir.filePath(name + QStringLiteral(".mat"));
    if (writer == QLatin1String("savemat")) {
        const QString json = m_dir.filePath(name + QStringLiteral(".json"));
        QFile file(json);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QJsonDocument(project).toJson());
        // Closing puts the buffered JSON on disk; the Python process started next reads the file
        // by its name.
        file.close();
        const PythonResult result = runPython(QString::fromUtf8(kSavematScript), {json, path});
        if (!result.ok) {
            qWarning().noquote() << result.errors;
            return QString();
        }
        return path;
    }
    // Names other than "matio-latin1", including the one for version 7.3, store texts as UTF-16.
    const TextForm text = writer == QLatin1String("matio-latin1") ? TextForm::Latin1 : TextForm::Utf16;
    const mat_ft format = writer == QLatin1String("matio-v7.3") ? MAT_FT_MAT73 : MAT_FT_MAT5;
    return writeWithMatio(project, path, text, format) ? path : QString();
}

void TestLegacyMatImporter::toothStatorWithDrawnRotor_data()
{
    // These names are the keys that write() understands, and they also become part of the file
    // name. drawnStator_data() uses the same rows.
    QTest::addColumn<QString>("writer");
    QTest::newRow("matio, UTF-16 texts") << QStringLiteral("matio-utf16");
    QTest::newRow("matio, 8-bit texts") << QStringLiteral("matio-latin1");
    QTest::newRow("scipy savemat") << QStringLiteral("savemat");
    QTest::newRow("matio, version 7.3 (HDF5)") << QStringLiteral("matio-v7.3");
}

void TestLegacyMatImporter::toothStatorWithDrawnRotor()
{
    QFETCH(QString, writer);
    const QString path = write(toothProject(), QStringLiteral("tooth_") + writer, writer);
    QVERIFY(!path.isEmpty());
    Document document;
    LegacyMatImporter importer(&document, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));

    QCOMPARE(document.machineType(), Document::MachineType::InnerRotor);
    QCOMPARE(document.statorOuterDiameter(), 240.0);
    QCOMPARE(document.statorInnerDiameter(), 150.0);
    QCOMPARE(document.statorNumberSlots(), 36);
    QCOMPARE(document.laminationLength(), 100.0);
    QCOMPARE(document.axialStatorSkew(), 2.5);
    QCOMPARE(document.statorScript(), QStringLiteral("parallel_tooth.js"));
    // The slot's sizes reach the script under the names they have in the file, but the corner type
    // is renamed from statorslotcornertype to bottomCornerType.
    const QVariantMap parameters = document.statorScriptProperties();
    QCOMPARE(parameters.value(QStringLiteral("Sds")).toDouble(), 15.0);
    QCOMPARE(parameters.value(QStringLiteral("Ows")).toDouble(), 2.5);
    QCOMPARE(parameters.value(QStringLiteral("bottomCornerType")).toString(), QStringLiteral("Flat"));

    // The rotor drawing, metres to millimetres; its lines on the sector
    // borders are left out, none of them bordering the magnet on 60 degrees.
    QCOMPARE(document.rotorNumberPolePairs(), 3);
    // The script name tells where the drawing came from, with the whole file name including its
    // extension.
    QCOMPARE(document.rotorScript(), QStringLiteral("converted from tooth_%1.mat").arg(writer));
    // Derived from the drawing: 0.074 m is 74 mm, twice that is 148. The inner diameter follows
    // the same way from the bore radius, 2 * 20 = 40.
    QVERIFY(qFuzzyCompare(document.rotorOuterDiameter(), 148.0));
    QVERIFY(qFuzzyCompare(document.rotorInnerDiameter(), 40.0));
    const JsShapePtrList shapes = document.rotorPoleGeometry();
    // The ten segments less the four lines on the sector borders. The line at 70 degrees stays, as
    // it separates magnet and air inside the sector.
    const JsShapePtrList expected{arc(20, 60, 90), arc(70, 60, 70), arc(70, 70, 90), line(polar(70, 70), polar(74, 70)),
                                  arc(74, 60, 70), arc(74, 70, 90)};
    QCOMPARE(shapes.size(), expected.size());
    for (const JsShapePtr &e : expected)
        QVERIFY2(containsShape(shapes, e), qPrintable(e->toString() + QLatin1Char('\n') + shapeListToString(shapes)));
    const MaterialPointList points = document.rotorMaterialPoints();
    // Four materials are named but three regions have borders, so three points are expected.
    QCOMPARE(points.size(), 3);
    int magnets = 0;
    for (const MaterialPoint &p : points) {
        QVERIFY(p.material);
        const double r = PolarPoint(p.position).radius, a = PolarPoint(p.position).angle;
        // The bounds are strict: a point on an outline would belong to no single region.
        QVERIFY(r > 20 && r < 74 && a > 60 && a < 90);
        if (const auto *m = dynamic_cast<const MagnetMaterial *>(p.material.data())) {
            ++magnets;
            // The magnet alone fills 70 to 74 mm from 70 to 90 degrees; a point at 65 degrees
            // would lie in the air beside it.
            QVERIFY(r > 70 && a > 70);
            QCOMPARE(m->magnetization, Magnet::Magnetization::Radial);
            QCOMPARE(m->direction, Magnet::Direction::From);
            // Scaled like the drawing: 0.01 m is 10 mm, inside the bore.
            QCOMPARE(m->center, QPointF(0, 10));
        }
    }
    QCOMPARE(magnets, 1);

    const Winding *w = document.winding();
    QCOMPARE(w->numberLayers(), 2);
    QCOMPARE(w->layersOrientation(), Winding::LayersOrientation::UpperLower);
    QCOMPARE(w->parallelPaths(), 1);
    QCOMPARE(w->strandsConductor(), 2);
    QCOMPARE(w->wireSizeMethod(), Winding::WireSizeMethod::AWG);
    QCOMPARE(w->wireSize(), QStringLiteral("20"));
    QCOMPARE(w->circuit(), Winding::Circuit::StarConnection);
    QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::Automatic);
    QCOMPARE(w->numberTurns(), 10);
    QCOMPARE(w->coilSpan(), 5);
    // The coils are laid out automatically, yet the span of 5 is the file's own and must not be
    // calculated anew.
    QVERIFY(!w->autoCalcCoilSpan());
    QVERIFY(w->autoCalcEndInductance());
    // Resistance and end inductance each follow their own input method: Rs is manual and keeps
    // 0.5, Lsew is automatic and its stored 0 is not taken as a value.
    QVERIFY(!w->autoCalcPhaseResistance());
    QCOMPARE(w->phaseResistance(), 0.5);
    QVERIFY(w->autoCalcEndAxialOverhang());

    const Materials *m = document.materials();
    QCOMPARE(m->statorWindingMaterial(), QStringLiteral("copper"));
    QCOMPARE(m->statorIronMaterial(), QStringLiteral("m270-35a"));
    QCOMPARE(m->rotorIronMaterial(), QStringLiteral("m330-35a"));
    QCOMPARE(m->rotorMagnetMaterial(), QStringLiteral("n42"));
    QCOMPARE(m->statorIronStacking(), 0.95);
    QCOMPARE(m->rotorIronStacking(), 0.97);
    // The file holds 2.9, so the fraction is cut off and not rounded up to 3.
    QCOMPARE(m->rotorMagnetSegmentsAxialDirection(), 2);
    QCOMPARE(m->statorWindingTemperature(), 100.0);
    QCOMPARE(m->rotorMagnetTemperature(), 80.0);

    QCOMPARE(document.airgapNumberLayers(), 5);
    QCOMPARE(document.airgapMeshSlices(), 2);
    // A condition named in the file is a choice, so the mode must be manual; otherwise the
    // document could choose another by itself.
    QCOMPARE(document.boundaryConditionMode(), Document::Manual);
    QCOMPARE(document.boundaryCondition(), Document::Antiperiodic);

    // The imported machine builds its regions.
    QVERIFY(document.generateMotorGeometry());
    QCOMPARE(document.geometryErrors(), GeometryErrors(0));
    // More regions than slots, so the slots cannot have been the only thing built.
    QVERIFY(document.subdomains().size() > 36);
}

// A manual layout keeps the file's coils (their layers the layout finds
// itself) and is padded to the coil count of the slots and layers.
void TestLegacyMatImporter::manualLayout()
{
    const QString path = write(manualProject(), QStringLiteral("manual"), QStringLiteral("matio-utf16"));
    QVERIFY(!path.isEmpty());
    Document document;
    LegacyMatImporter importer(&document, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));
    const Winding *w = document.winding();
    QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::Manual);
    const Winding::LayoutCoils layout = w->coilLayouts();
    QCOMPARE(layout.size(), 3);
    // 36 slots with two layers hold 72 coil sides, which are 36 coils or 12 per phase. The file
    // gives two of them, so ten are padding.
    QCOMPARE(layout[0].size(), 12);
    // From slot and to slot of the first two coils per phase, counted from 0: the file's coil from
    // 1 to 6 is expected as 0 to 5, and the one from 19 to 24 as 18 to 23.
    const int expectedSlots[3][4] = {{0, 5, 18, 23}, {12, 17, 30, 35}, {6, 11, 24, 29}};
    for (int phase = 0; phase < 3; ++phase) {
        QCOMPARE(layout[phase][0].fromSlot, expectedSlots[phase][0]);
        QCOMPARE(layout[phase][0].toSlot, expectedSlots[phase][1]);
        QCOMPARE(layout[phase][1].fromSlot, expectedSlots[phase][2]);
        QCOMPARE(layout[phase][1].toSlot, expectedSlots[phase][3]);
    }
}

// A single-layer winding with the span the file names: an edit could not
// make that span manual, but the imported project keeps it.
void TestLegacyMatImporter::singleLayerKeepsItsCoilSpan()
{
    QJsonObject project = toothProject();
    QJsonObject geometry = project.value(QStringLiteral("Geometry")).toObject();
    // Only this field changes. The layer position still reads "Upper/Lower", and a single layer is
    // expected all the same.
    geometry.insert(QStringLiteral("slotlayertype"), QStringLiteral("Single layer"));
    project.insert(QStringLiteral("Geometry"), geometry);
    const QString path = write(project, QStringLiteral("single_layer"), QStringLiteral("savemat"));
    QVERIFY(!path.isEmpty());
    Document document;
    LegacyMatImporter importer(&document, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));
    const Winding *w = document.winding();
    QCOMPARE(w->numberLayers(), 1);
    QVERIFY(!w->autoCalcCoilSpan());
    QCOMPARE(w->coilSpan(), 5);
}

void TestLegacyMatImporter::wireSizeMethods_data()
{
    // The method goes into wiresizemethod, and stored replaces the value of the named Windings
    // field. The enum travels as an int, and a 0 in the last two columns switches that check off.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<int>("expectedMethod");
    QTest::addColumn<double>("expectedDiameter"); // 0: not checked
    QTest::addColumn<double>("expectedFillFactor"); // 0: not checked
    // SWG 22 is 0.028 inch; AWG 22 would be 0.644 mm.
    QTest::newRow("SWG") << "SWG" << "wiresize" << QJsonValue(QStringLiteral("22 SWG"))
                         << int(Winding::WireSizeMethod::SWG) << 0.7112 << 0.0;
    QTest::newRow("wire diameter") << "Wire diameter" << "wirediameter" << QJsonValue(0.63)
                                   << int(Winding::WireSizeMethod::WireDiameter) << 0.63 << 0.0;
    QTest::newRow("fill factor") << "Slot fill factor" << "fillfactor" << QJsonValue(0.45)
                                 << int(Winding::WireSizeMethod::FillFactor) << 0.0 << 0.45;
}

// The wire of a project of the earlier program, sized by gauge, by its
// diameter or by the slot's fill factor.
void TestLegacyMatImporter::wireSizeMethods()
{
    QFETCH(QString, method);
    QFETCH(QString, field);
    QFETCH(QJsonValue, stored);
    QFETCH(int, expectedMethod);
    QFETCH(double, expectedDiameter);
    QFETCH(double, expectedFillFactor);
    QJsonObject project = toothProject();
    QJsonObject windings = project.value(QStringLiteral("Windings")).toObject();
    windings.insert(QStringLiteral("wiresizemethod"), method);
    windings.insert(field, stored);
    project.insert(QStringLiteral("Windings"), windings);
    // The method's number in the name gives each row a file of its own.
    const QString path = write(project, QStringLiteral("wire_") + QString::number(expectedMethod),
                               QStringLiteral("matio-utf16"));
    QVERIFY(!path.isEmpty());
    Document document;
    LegacyMatImporter importer(&document, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));
    const Winding *w = document.winding();
    QCOMPARE(int(w->wireSizeMethod()), expectedMethod);
    // A gauge is stored as a text and must come back unchanged, including its suffix "SWG"; the
    // other two methods store numbers.
    if (stored.isString())
        QCOMPARE(w->wireSize(), stored.toString());
    // For SWG 22 the diameter is 0.028 * 25.4 = 0.7112 mm. Read as AWG it would be about 0.067 mm
    // smaller, far beyond the tolerance of 0.001 mm.
    if (expectedDiameter > 0)
        QVERIFY2(std::abs(w->wireDiameter() - expectedDiameter) < 1e-3, qPrintable(QString::number(w->wireDiameter())));
    if (expectedFillFactor > 0)
        QCOMPARE(w->coilFillFactor(), expectedFillFactor);
}

void TestLegacyMatImporter::drawnStator_data()
{
    toothStatorWithDrawnRotor_data();
}

void TestLegacyMatImporter::drawnStator()
{
    QFETCH(QString, writer);
    const QString path = write(drawnStatorProject(), QStringLiteral("drawn_") + writer, writer);
    QVERIFY(!path.isEmpty());
    Document document;
    LegacyMatImporter importer(&document, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));

    QCOMPARE(document.statorNumberSlots(), 12);
    QCOMPARE(document.statorScript(), QStringLiteral("converted from drawn_%1.mat").arg(writer));
    // Twice the 90 mm back radius of the drawing; the next check is twice the 50 mm bore.
    QVERIFY(qFuzzyCompare(document.statorOuterDiameter(), 180.0));
    QVERIFY(qFuzzyCompare(document.statorInnerDiameter(), 100.0));
    // The line on the y axis that borders the winding stays for two layers
    // left and right; the others on the borders go.
    const JsShapePtrList shapes = document.statorSlotGeometry();
    // Nine segments less three lines on the sector borders: the one at 75 degrees and the two
    // pieces of the y axis that border iron.
    const JsShapePtrList expected{arc(50, 75, 90), arc(90, 75, 90), line(QPointF(0, 75), QPointF(0, 55)),
                                  line(QPointF(0, 55), QPointF(4, 55)), line(QPointF(4, 55), QPointF(4, 75)),
                                  line(QPointF(4, 75), QPointF(0, 75))};
    QCOMPARE(shapes.size(), expected.size());
    for (const JsShapePtr &e : expected)
        QVERIFY2(containsShape(shapes, e), qPrintable(e->toString() + QLatin1Char('\n') + shapeListToString(shapes)));
    const MaterialPointList points = document.statorMaterialPoints();
    QCOMPARE(points.size(), 2);
    bool winding = false;
    for (const MaterialPoint &p : points)
        if (const auto *m = dynamic_cast<const WindingMaterial *>(p.material.data())) {
            winding = true;
            QCOMPARE(m->layer, 1);
            // Strictly inside the winding's rectangle of 4 by 20 mm, now in millimetres. A point
            // in the iron around it would give the winding's material to the wrong region.
            QVERIFY(p.position.x() > 0 && p.position.x() < 4 && p.position.y() > 55 && p.position.y() < 75);
        }
    QVERIFY(winding);

    // A rotor without a drawing stays as it was; the layout from a file gives
    // the layers and the parallel paths.
    QCOMPARE(document.rotorScript(), QString());
    const Winding *w = document.winding();
    QCOMPARE(w->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(w->numberLayers(), 2);
    // Cannot come from the Npp field, which is 1 in this project; it follows from the groups 1 and
    // 2 of the coils.
    QCOMPARE(w->parallelPaths(), 2);
    QCOMPARE(w->layersOrientation(), Winding::LayersOrientation::LeftRight);
    QVERIFY(!w->autoCalcEndAxialOverhang());
    QCOMPARE(w->endAxialOverhang(), 10.0);
    QCOMPARE(document.boundaryCondition(), Document::None);

    QVERIFY(document.generateMotorGeometry());
    // Looks at two of the error flags only, whereas the test with the drawn rotor allows no flag
    // at all.
    QCOMPARE(document.geometryErrors() & GeometryErrors(32 | 64), GeometryErrors(0));
    QVERIFY(!document.subdomains().isEmpty());
}

void TestLegacyMatImporter::brokenFiles_data()
{
    // Each field row changes one place of an otherwise complete project, so a refusal can be put
    // down to that place. The manual project serves as the base because the cells of an automatic
    // layout are not read. The message is only part of the text, so a row may end in the middle of
    // a sentence.
    QTest::addColumn<QJsonObject>("project");
    QTest::addColumn<QString>("message");
    const QJsonObject p = manualProject();
    // An undefined value tells changed() to remove the field instead of setting it.
    const QJsonValue none = QJsonValue(QJsonValue::Undefined);
    auto at = [](const char *path) { return QString::fromLatin1(path).split(QLatin1Char('.')); };

    QTest::newRow("missing diameter") << changed(p, at("Geometry.D1s"), none) << QStringLiteral("\"Simulation.Geometry.D1s\" is missing");
    QTest::newRow("missing mesh") << changed(p, at("Mesh"), none) << QStringLiteral("\"Simulation.Mesh\" is missing");
    QTest::newRow("missing coil span") << changed(p, at("Windings.coilspan"), none) << QStringLiteral("\"Simulation.Windings.coilspan\" is missing");
    QTest::newRow("missing magnet material") << changed(p, at("Materials.magnetmaterial"), none)
                                             << QStringLiteral("\"Simulation.Materials.magnetmaterial\" is missing");
    // A text that looks like a number is still refused; the import does not convert it.
    QTest::newRow("slot count as text") << changed(p, at("Geometry.Ns"), QStringLiteral("36"))
                                        << QStringLiteral("\"Simulation.Geometry.Ns\" is not a number");
    QTest::newRow("diameter of two values") << changed(p, at("Geometry.D1s"), tagged("matrix", QJsonArray{QJsonArray{240.0, 250.0}}))
                                            << QStringLiteral("\"Simulation.Geometry.D1s\" holds 2 values where one number is expected");
    QTest::newRow("empty diameter") << changed(p, at("Geometry.D2s"), tagged("empty", true))
                                    << QStringLiteral("\"Simulation.Geometry.D2s\" holds 0 values");
    QTest::newRow("machine type as number") << changed(p, at("Geometry.motortype"), 1.0)
                                            << QStringLiteral("\"Simulation.Geometry.motortype\" is not a text");
    // The machine type may sit in a cell, as it does in toothProject(), but then the cell needs a
    // first entry. This one is 1x0.
    QTest::newRow("machine type in an empty cell") << changed(p, at("Geometry.motortype"), tagged("cell", QJsonArray{}))
                                                   << QStringLiteral("\"Simulation.Geometry.motortype\" is an empty cell");
    // Differs from the known "Inner rotor" in one capital letter, so the names are compared
    // exactly.
    QTest::newRow("unknown machine type") << changed(p, at("Geometry.motortype"), QStringLiteral("Inner Rotor"))
                                          << QStringLiteral("\"Simulation.Geometry.motortype\" is \"Inner Rotor\"");
    QTest::newRow("no slots") << changed(p, at("Geometry.Ns"), 0.0) << QStringLiteral("\"Simulation.Geometry.Ns\" is 0");
    // A single segment that lacks its last value, the radius, which makes nine rows of one column.
    QTest::newRow("segment table of 9 rows")
        << changed(p, at("DXFrotor.geometry"), tagged("matrix", QJsonArray{QJsonArray{2.0}, QJsonArray{0.0}, QJsonArray{1.0},
                                                                           QJsonArray{0.0}, QJsonArray{1.0}, QJsonArray{1.0},
                                                                           QJsonArray{0.0}, QJsonArray{0.0}, QJsonArray{0.0}}))
        << QStringLiteral("\"Simulation.DXFrotor.geometry\" has 9 rows where 10 are expected");
    // A text is a 1 x 5 char array here, so the row count is what the message complains about.
    QTest::newRow("segment table of texts") << changed(p, at("DXFrotor.geometry"), QStringLiteral("lines"))
                                            << QStringLiteral("\"Simulation.DXFrotor.geometry\" has 1 rows where 10 are expected");
    // The index in the message counts from 1, as MATLAB does: the empty array is the second entry.
    QTest::newRow("region name not a text")
        << changed(p, at("DXFrotor.materials"), tagged("cell", QJsonArray{QStringLiteral("Iron"), tagged("empty", true), QStringLiteral("General")}))
        << QStringLiteral("\"Simulation.DXFrotor.materials{2}\" is not a text");
    QTest::newRow("no pole pairs") << changed(p, at("DXFrotor.nPolePairs"), 0.0)
                                   << QStringLiteral("\"Simulation.DXFrotor.nPolePairs\" is 0");
    QTest::newRow("missing properties") << changed(p, at("DXFrotor.properties"), none)
                                        << QStringLiteral("\"Simulation.DXFrotor.properties\" is missing");
    QTest::newRow("layout of 5 columns")
        << changed(p, at("Windings.layout.layout1"), tagged("cells", QJsonArray{QJsonArray{1, 1, 1, 6, 2}}))
        << QStringLiteral("\"Simulation.Windings.layout.layout1\" has 5 columns where 4 or 6 are expected");
    // One past the last of the 36 slots. The message names both slots of the coil, including the
    // valid 13.
    QTest::newRow("coil beyond the slots")
        << changed(p, at("Windings.layout.layout2"), tagged("cells", QJsonArray{coilRow(1, 13, 1, 37, 2, 1)}))
        << QStringLiteral("the coil's slots 13 and 37 lie outside 1 to 36");
    // Slots count from 1 in the file, so 0 is already outside; taken over unchecked it would
    // become -1 in the imported layout.
    QTest::newRow("coil in slot 0")
        << changed(p, at("Windings.layout.layout2"), tagged("cells", QJsonArray{coilRow(1, 0, 1, 5, 2, 1)}))
        << QStringLiteral("the coil's slots 0 and 5 lie outside 1 to 36");
    // The project's double layer allows 1 and 2, so layer 3 is the first one outside.
    QTest::newRow("coil beyond the layers")
        << changed(p, at("Windings.layout.layout3"), tagged("cells", QJsonArray{coilRow(1, 7, 1, 12, 3, 1)}))
        << QStringLiteral("the coil's layers 1 and 3 lie outside 1 to 2");
    QTest::newRow("coil of group 0")
        << changed(p, at("Windings.layout.layout1"), tagged("cells", QJsonArray{coilRow(1, 1, 1, 6, 2, 0)}))
        << QStringLiteral("the coil's group 0 is below 1");
    // The braces give row and column, both from 1: the text stands where the first slot number
    // belongs.
    QTest::newRow("layout cell not a number")
        << changed(p, at("Windings.layout.layout1"), tagged("cells", QJsonArray{QJsonArray{1, QStringLiteral("one"), 1, 6, 2, 1}}))
        << QStringLiteral("\"Simulation.Windings.layout.layout1{1,2}\" is not a number");
    {
        // One segment beyond what a drawing holds: refused before its shapes
        // are compared with each other.
        QList<QJsonArray> columns;
        // The loop includes the limit itself and so makes one segment too many. The lines are 1 mm
        // apart, so none repeats another.
        for (int j = 0; j <= ModelLimits::kMaximumDrawingSegments; ++j)
            columns << lineColumn(QPointF(0.001 * j, 0.02), QPointF(0.001 * j, 0.03), 1, 0);
        QTest::newRow("segment table beyond the limit")
            << changed(p, at("DXFrotor.geometry"), segmentTable(columns))
            << QStringLiteral("\"Simulation.DXFrotor.geometry\" has %1 segments; a drawing holds at most %2")
                   .arg(ModelLimits::kMaximumDrawingSegments + 1)
                   .arg(ModelLimits::kMaximumDrawingSegments);
    }
    // The whole project is a single "matrix" tag here, so toMat() writes Simulation as a 1x1
    // number instead of a struct.
    QTest::newRow("simulation not a struct") << QJsonObject{{QStringLiteral("matrix"), QJsonArray{QJsonArray{1.0}}}}
                                             << QStringLiteral("\"Simulation\" is not a struct");
}

// A damaged project is refused with a message naming the field at fault, the
// document untouched (a fault in the last section too).
void TestLegacyMatImporter::brokenFiles()
{
    QFETCH(QJsonObject, project);
    QFETCH(QString, message);
    const QString path = write(project, QStringLiteral("broken"), QStringLiteral("matio-utf16"));
    QVERIFY(!path.isEmpty());
    Document document;
    // Checked before the import as well, so that the same check at the end says something about
    // the importer and not about a new document.
    QVERIFY(!document.isModified());
    LegacyMatImporter importer(&document, path);
    QVERIFY(!importer.import());
    QVERIFY2(importer.errorText().contains(message), qPrintable(importer.errorText()));
    QVERIFY(!document.isModified());
}

void TestLegacyMatImporter::sidePointsOfAnArc()
{
    // The inside point of an arc lies inside its chord polygon, the outside
    // point outside the arc, both at 3 units on the middle radius.
    LegacySegment s;
    // Kind 1 is an arc, as in arcColumn(). This is a quarter circle of radius 10 whose middle lies
    // at 45 degrees.
    s.kind = 1;
    s.center = QPointF(0, 0);
    s.radius = 10;
    s.start = polar(10, 0);
    s.end = polar(10, 90);
    // With a unit of 0.01 the points are 3 * 0.01 = 0.03 away: the outer one at radius 10.03, the
    // inner one at 9.97 or less. Only an upper bound is checked for the inner one, since a chord
    // lies further in than its arc.
    const QPair<QPointF, QPointF> sides = LegacyMatImporter::segmentSidePoints(s, 0.01);
    QVERIFY(std::abs(PolarPoint(sides.first).angle - 45) < 1e-9);
    QVERIFY(PolarPoint(sides.first).radius < 10 - 0.03 + 1e-9);
    QVERIFY(std::abs(PolarPoint(sides.second).radius - 10.03) < 1e-9);
}

// Truncated, foreign and missing files are refused too, never a crash.
void TestLegacyMatImporter::unreadableFiles()
{
    const QString good = write(toothProject(), QStringLiteral("whole"), QStringLiteral("matio-utf16"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    file.close();
    // The damaged contents are cut from a good file or made up, so this is a loop and not a data
    // table. The name is passed to the checks to tell which case failed.
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // A level 5 MAT file starts with a header of 128 bytes, so the second case is a proper header
    // with no variable behind it. The first keeps half of the bytes and breaks off inside the
    // data.
    const QList<Case> cases{{"truncated", data.left(data.size() / 2)},
                            {"header only", data.left(128)},
                            {"garbage", QByteArray(4096, 'x')},
                            {"empty", QByteArray()}};
    for (const Case &c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("%1.mat").arg(QLatin1String(c.name)));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closed before the importer opens the same path, so that it sees the bytes in full.
        out.close();
        Document document;
        LegacyMatImporter importer(&document, path);
        QVERIFY2(!importer.import(), c.name);
        QVERIFY2(!importer.errorText().isEmpty(), c.name);
    }
    Document document;
    // Constructing an importer for a missing file is allowed; the failure shows in import() and
    // its message.
    LegacyMatImporter missing(&document, m_dir.filePath(QStringLiteral("no such file.mat")));
    QVERIFY(!missing.import());
    QVERIFY(missing.errorText().contains(QLatin1String("cannot be opened")));
}

QTEST_MAIN(TestLegacyMatImporter)
#include "tst_legacymatimporter.moc"
