#pragma once

// What scipy reads of a MAT model file: the variables in file order, the slot
// count of "Geometry", the sizes of the mesh ("p", "t", "e" and the sliding-band
// lists), the smallest region number of a triangle, the conductors per slot
// and the end-winding inductance of "Winding", and the "Error" text.
// Empty variables (the protected form) give zero sizes.

#include "pythonscript.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

inline QJsonObject matModelSummary(const QString &path)
{
    static const char *const script = R"PY(
import json, sys
import scipy.io as sio
path = sys.argv[1]
who = sio.whosmat(path)
m = sio.loadmat(path)

def field(var, name):
    if var.dtype.names is None or name not in var.dtype.names or var.size == 0:
        return None
    return var[name][0, 0]

def columns(a):
    return int(a.shape[1]) if a is not None and a.ndim == 2 else 0

g = m['Geometry']
mesh = m['Mesh']
t = field(mesh, 't')
ns = field(g, 'Ns')
error = m['Error']
w = m['Winding']

def scalar(var, name):
    v = field(var, name)
    return float(v.ravel()[0]) if v is not None and v.size else 0
print(json.dumps({
    'order': [n for n, s, c in who],
    'Ns': float(ns.ravel()[0]) if ns is not None and ns.size else 0,
    'points': columns(field(mesh, 'p')),
    'triangles': columns(t),
    'edges': columns(field(mesh, 'e')),
    'slidingRotor': int(field(mesh, 'ipslid_rotor').size) if field(mesh, 'ipslid_rotor') is not None else 0,
    'slidingStator': int(field(mesh, 'ipslid_stator').size) if field(mesh, 'ipslid_stator') is not None else 0,
    'smallestRegion': int(t[3].min()) if columns(t) else -1,
    'W': scalar(w, 'W'),
    'Lsew': scalar(w, 'Lsew'),
    'error': str(error[0]) if error.size else '',
}))
)PY";
    const PythonResult result = runPython(QString::fromUtf8(script), {path});
    if (!result.ok) {
        qWarning().noquote() << result.errors;
        return QJsonObject();
    }
    return QJsonDocument::fromJson(result.output).object();
}
