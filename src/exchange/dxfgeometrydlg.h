#pragma once

#include "exchange/dxfdrawinganalysis.h"
#include "materials/abstractmaterial.h"
#include "materials/magnet.h"

#include <QDialog>
#include <QHash>
#include <QMap>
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
    // the division factor or the tolerance.  The analysis itself is
    // m_analysis's; these show its results in the preview and the controls.
    void reanalyse();
    void buildGeometry();
    void checkDrawing();
    void updateDiameters();
    void updateSceneRect();
    void startMarkerAnimation();
    // A pulsing marker at the point, shown while problems are shown.
    void addMarker(const QPointF &point);

    bool isValid() const { return m_valid; }
    bool isBusy() const { return m_busy; }
    // True once the first analysis has run.
    bool hasAnalysed() const { return m_analysed; }
    DxfGeometryScene *scene() const { return m_scene; }
    const DxfDrawingAnalysis &analysis() const { return m_analysis; }
    const JsShapePtrList &shapes() const { return m_analysis.shapes(); }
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
    // Whether the last check found the sector of one half pitch; false with
    // the reason otherwise.
    bool sectorReady(QString *reason) const;
    void setError(const QString &text, bool log);
    int divisionFactor() const;
    double unitFactor() const;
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
    bool m_busy = false;
    DxfDrawingAnalysis m_analysis;
    DxfGeometryScene *m_scene = nullptr;
    QTimeLine *m_timeLine = nullptr;
    bool m_analysed = false;
    bool m_readFailed = false;
};
