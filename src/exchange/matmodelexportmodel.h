#pragma once

// What the MAT model file holds, taken from the document on its thread: the
// scalar values of the variables, the mesh as plain tables, the regions the
// triangles are searched in and what the file tells of each region.

#include "exchange/matmodelexporter.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"

#include <QHash>

#include <memory>

struct MatModelExporter::Model
{
    explicit Model(const Document &document);

    // The file's record of a rotor or stator region, but for its slot number,
    // which follows from the regions that hold triangles.
    struct Region
    {
        int type = 0;
        QString magnetization;
        QString direction;
        double centerX = 0;
        double centerY = 0;
        double angle = 0;
        int layer = 0;
        QString position;
        // Its material is a winding, which gives it a slot number.
        bool windingMaterial = false;
        // Of a stator region of the winding type: its clockwise angle from +y,
        // rounded to a millionth of a degree, its layer and its id, the keys
        // of the slot order.
        bool slotKey = false;
        double slotAngle = 0;
        int id = 0;
    };

    bool isProtected = false;
    QVector<Value> geometry;
    QVector<Value> winding;
    QVector<Value> materials;
    QString errorText;
    QString meshErrorsText;
    QString geometryErrorsText;

    // The mesh shared with the document, and its tables once made from it.
    std::shared_ptr<const CDT> mesh;
    MeshTables tables;
    MeshRegionFrame frame;
    QHash<const Subdomain *, Region> regions;
    int windingLayers = 1;
    // "Mesh"'s settings, the radii of the sliding-band rings and whether the
    // mesh is modified.
    QVector<Value> meshSettings;
    double rotorRing = 0;
    double statorRing = 0;
    bool meshModified = false;

private:
    void takeRegions(const Document &document);
};
