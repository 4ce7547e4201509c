#pragma once

#include "materials/materialpoint.h"
#include "geometry/geometrydata.h"
#include "geometry/jsshape.h"
#include "materials/abstractmaterial.h"
#include "materials/magnet.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QRectF>
#include <QSharedPointer>

class AnimCircle;
class Document;
class DxfGeometryScene;
class MagnetMaterial;
class QAbstractButton;
class QTimeLine;
class Subdomain;
class WindingMaterial;

namespace Ui {
class DxfGeometryDlg;
}

// Whether a magnet region's lines on the sector borders are imported.
struct MagnetBorderChoice
{
    bool addLeft = false;
    bool addRight = false;
};

// Which sector borders a region has a line on: left is the border at the
// largest angle (the y axis), right the one at the smallest.
struct SectorBorderSides
{
    bool left = false;
    bool right = false;
};

// The dialog through which a DXF drawing of one half stator slot or one half
// rotor pole becomes the stator or rotor geometry of a document.  It reads
// and analyses the drawing, shows it in a zoomable preview where the user
// gives the regions their material type (with magnet and winding options),
// checks that the drawing holds one half of a slot or pole pitch ending on
// the y axis, and on Apply writes the shapes, material points, counts and
// diameters into the document as one undoable command.
class DxfGeometryDlg : public QDialog
{
    Q_OBJECT
public:
    enum Kind { StatorSlot = 1, RotorPole = 2 };

    DxfGeometryDlg(const QString &dxfFileName, Document *document, int kind, QWidget *parent = nullptr);
    ~DxfGeometryDlg() override;

    // Imports a drawing into the document's stator (kind 1) or rotor (kind
    // 2): runs the dialog modally over the studio's main window and returns
    // true when the user applied the import, which is then one step on the
    // document's undo stack.
    static bool importDrawing(const QString &dxfFileName, Document *document, int kind);

    // Apply: the import; ignored while the analysis runs or Apply is disabled.
    void accept() override;
    // Close; ignored while the analysis runs.
    void reject() override;

    // The file's shapes in drawing units; none when it cannot be read (the
    // reason then stands in the error label).
    JsShapePtrList readDxf(const QString &fileName);

    // The analysis, in its fixed order: regions, sector check, diameters,
    // controls.  Runs 100 ms after construction and after every change of
    // the division factor or the tolerance.
    void reanalyse();
    void buildGeometry();
    void checkDrawing();
    void snapToSector();
    void updateDiameters();
    SectorBorderSides sectorBorderSides(Subdomain *subdomain);
    bool layersInSequence() const;
    void updateSceneRect();
    void startMarkerAnimation();
    // A pulsing marker at the point, shown while problems are shown.
    void addMarker(const QPointF &point);
    // The import result: shapes and material points in millimetres.
    void collectImportGeometry();

    bool isValid() const { return m_valid; }
    bool isBusy() const { return m_busy; }
    // True once the first analysis has run.
    bool hasAnalysed() const { return m_analysed; }
    DxfGeometryScene *scene() const { return m_scene; }
    const JsShapePtrList &shapes() const { return m_shapes; }
    const JsShapePtrList &importShapes() const { return m_importShapes; }
    const MaterialPointList &importPoints() const { return m_importPoints; }
    double minAngle() const { return m_minAngle; }
    double maxAngle() const { return m_maxAngle; }
    QList<AnimCircle *> markers() const;
    // The template a material button assigns (never null).
    QSharedPointer<AbstractMaterial> materialTemplate(AbstractMaterial::Type type) const;

private:
    void setupMaterialButtons();
    void assignMaterial(QAbstractButton *button);
    void updateControls();
    void readSettings();
    void writeSettings();
    // The magnet template of the last dialog, when the settings hold one
    // this program can read; null otherwise.
    static QSharedPointer<AbstractMaterial> storedMagnetTemplate();

    // The template edits: each changes template 3 or 4 and gives it to the
    // selected regions of that type.
    void setTemplateMagnetization(Magnet::Magnetization magnetization);
    void setTemplateDirection(Magnet::Direction direction);
    void setTemplateCenterX(double x);
    void setTemplateCenterY(double y);
    void setTemplateAngle(double angle);
    void setTemplateLayer(int layer);
    MagnetMaterial *magnetTemplate();
    WindingMaterial *windingTemplate();
    void applyTemplateToSelection(AbstractMaterial::Type type);

    void setBorderChoice(bool left, bool checked);
    void showProblems(bool show);
    // The winding checks of a stator drawing; false with the message.
    bool statorWindingChecks(QString *message);
    // Whether the last check found the sector of one half pitch; false with
    // the reason otherwise.
    bool sectorReady(QString *reason) const;
    void setError(const QString &text, bool log);
    int divisionFactor() const;
    double unitFactor() const;
    // The origin lies in the middle fifth of the drawing: a whole
    // cross-section rather than a sector.
    bool originInMiddle() const;
    bool isStator() const { return m_kind == StatorSlot; }

    Ui::DxfGeometryDlg *ui;
    QMap<int, QSharedPointer<AbstractMaterial>> m_materialTemplates;
    QHash<Subdomain *, MagnetBorderChoice> m_magnetBorders;
    bool m_valid = false;
    bool m_verticalSlotDivider = false;
    bool m_dividerForced = false;
    Document *m_document;
    int m_kind;
    QString m_fileName;
    JsShapePtrList m_shapes;
    QRectF m_drawingBounds; // of m_shapes
    bool m_busy = false;
    GeometryData m_geometryData;
    JsShapePtrList m_sectorShapes;
    double m_minAngle = 0;
    double m_maxAngle = 0;
    double m_innerRadius = 0;
    double m_outerRadius = 0;
    bool m_materialAtOrigin = false;
    JsShapePtrList m_importShapes;
    MaterialPointList m_importPoints;
    DxfGeometryScene *m_scene = nullptr;
    QTimeLine *m_timeLine = nullptr;
    // The last check found one half pitch (m_minAngle, m_maxAngle are its
    // borders); false for a full cross-section and after a failed check.
    bool m_sectorKnown = false;
    bool m_analysed = false;
    bool m_readFailed = false;
};
