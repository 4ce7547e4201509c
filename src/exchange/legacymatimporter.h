#pragma once

#include "exchange/legacymatproject.h"
#include "exchange/legacysegment.h"
#include "exchange/matfieldreader.h"
#include "winding/winding.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

class Document;

// Imports a project of the suite's earlier analysis program, a MAT file with
// one struct "Simulation", into a document through the setters of the
// document, its winding and its materials: machine type and dimensions, the
// stator as "parallel_tooth.js" or "parallel_slot.js" with its parameters or
// as a drawing, the rotor as a drawing, region materials and magnetisation,
// the winding and its coil layout, material names and temperatures, and the
// mesh settings.
//
// The file is read whole into a LegacyMatProject first, every field checked
// before it is used; the first missing or unusable one ends the import with
// false and a message naming it (errorText), the document untouched.  Only a
// project read whole goes into the document.  Reading needs neither a document
// nor an application object (the fuzz target reads that way).
class LegacyMatImporter
{
    Q_DECLARE_TR_FUNCTIONS(LegacyMatImporter)

public:
    LegacyMatImporter(Document *document, const QString &fileName);
    // Reads only (read()).
    explicit LegacyMatImporter(const QString &fileName);

    // Reads and checks the file into project(); the document is not touched.
    bool read();
    const LegacyMatProject &project() const { return m_project; }
    // Reads the file and, when it holds a whole project, sets the document
    // to it.
    bool import();
    // Why the import failed: the field at fault and what is wrong with it.
    QString errorText() const { return m_reader.errorText(); }

    // The points beside a segment (left, right) at 3 x unit from it; for an
    // arc the inside point also lies inside the chord polygon of the arc.
    static QPair<QPointF, QPointF> segmentSidePoints(const LegacySegment &segment, double unit);

private:
    // The project into the document through its setters, in the order the
    // earlier program's fields come.
    void apply();
    void applyWinding();

    bool readGeometry(matvar_t *geometry);
    bool readRotorDrawing(matvar_t *drawing);
    bool readStatorDrawing(matvar_t *drawing);
    bool readWindings(matvar_t *windings);
    bool readMaterials(matvar_t *materials);
    bool readMesh(matvar_t *mesh);

    // The segment table ("geometry", 10 rows); false on a damaged table.
    bool readSegmentTable(matvar_t *geometry, const QString &path, QList<LegacySegment> *segments);
    // One record per region named in "materials".
    bool readRegionMaterials(matvar_t *materials, matvar_t *properties, const QString &path,
                             QVector<LegacyRegionMaterial> *regions);
    static QSharedPointer<AbstractMaterial> convertMaterial(const LegacyRegionMaterial &region);
    // The coils of one phase; false for a layout of another shape or a coil
    // outside the slots, layers or groups.
    bool readCoilLayout(matvar_t *layout, const QString &path, int maxLayer, Winding::CoilList *coils);
    // The drawing of one side: the shapes of the half pitch from a1 to 90
    // degrees, the material points and the radius range, as both sides share.
    bool readDrawing(matvar_t *drawing, const QString &path, bool rotor, double a1, LegacyMatDrawing *result);

    bool fail(const QString &text) { return m_reader.fail(text); }

    Document *m_document = nullptr;
    QString m_fileName;
    MatFieldReader m_reader;
    LegacyMatProject m_project;
};
