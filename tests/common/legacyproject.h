#pragma once

// A project of the earlier analysis program as that program's MAT file,
// written by scipy: a 36-slot parallel-tooth stator of 240/150 mm, no rotor
// drawing, the automatic coil layout; or, damaged, the same without its
// "Mesh" struct.

#include "pythonscript.h"

#include <QDebug>
#include <QString>

inline bool writeLegacyProject(const QString &path, bool damaged = false)
{
    static const char *const script = R"PY(
import sys
import numpy as np
import scipy.io as sio

def cell(*items):
    a = np.empty((1, len(items)), dtype=object)
    for i, x in enumerate(items):
        a[0, i] = x
    return a

def layout(rows):
    a = np.empty((len(rows), 6), dtype=object)
    for i, row in enumerate(rows):
        for j, v in enumerate(row):
            a[i, j] = float(v)
    return a

geometry = {
    'motortype': cell('Inner rotor'), 'D1s': 240.0, 'D2s': 150.0, 'Ns': np.array([[36]], dtype=np.int32),
    'lag': 1.0, 'l': 100.0, 'rotorskew': 0.0, 'statorskew': 0.0, 'slotlayertype': 'Double layer',
    'layerpos': 'Upper/Lower', 'dxfstator': np.array([[False]]), 'statorslottype': 'Parallel tooth',
    'Sds': 15.0, 'Ws': 6.0, 'Ods': 1.0, 'Ows': 2.5, 'Tas': 20.0, 'Rcs': 0.5, 'Rcs_ag': 0.0, 'Dch': 0.0,
    'Rch': 0.0, 'Tach': 0.0, 'statorslotcornertype': 'Flat',
}
windings = {
    'Npp': 1.0, 'W': 20.0, 'nstrands': 2.0, 'wiresizemethod': 'AWG', 'wiresize': '20', 'wirediameter': 0.8,
    'fillfactor': 0.4, 'statorcircuit': 'StarConnection', 'layoutmethod': 'Automatic',
    'layout': {
        'layout1': layout([[1, 1, 1, 6, 2, 1], [2, 19, 1, 24, 2, 1]]),
        'layout2': layout([[1, 13, 1, 18, 2, 1], [2, 31, 1, 36, 2, 1]]),
        'layout3': layout([[1, 7, 1, 12, 2, 1], [2, 25, 1, 30, 2, 1]]),
    },
    'coilspan': 5.0, 'Hsew': 10.0, 'Lsew_inputmethod': 'Automatic', 'Lsew': 0.0, 'Rs_inputmethod': 'Manual',
    'Rs': 0.5,
}
materials = {
    'statorwindingmaterial': 'copper', 'statorironmaterial': 'm270-35a', 'rotorironmaterial': 'm330-35a',
    'magnetmaterial': 'n42', 'k_st_stator': 0.95, 'k_st_rotor': 0.97, 'Nmagnetsegments': 1.0, 'Tsw': 100.0,
    'Tpm': 80.0,
}
mesh = {'nAirGapLayers': 5.0, 'nSlices': 2.0, 'perbndcnd': 'Antiperiodic'}
simulation = {'Geometry': geometry, 'DXFrotor': {'materials': cell()}, 'DXFstator': {}, 'Windings': windings,
              'Materials': materials, 'Mesh': mesh}
if sys.argv[2] == 'damaged':
    del simulation['Mesh']
sio.savemat(sys.argv[1], {'Simulation': simulation})
)PY";
    const PythonResult result = runPython(QString::fromUtf8(script),
                                          {path, damaged ? QStringLiteral("damaged") : QStringLiteral("whole")});
    if (!result.ok)
        qWarning().noquote() << result.errors;
    return result.ok;
}
