#pragma once

#include "exchange/dxfanalysisjob.h"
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

    // The analysis: reading the file the first time, then regions and
    // sector check on the thread pool (DxfAnalysisJob) while the dialog goes
    // on with a progress line and Cancel; then diameters and controls.  Runs
    // 100 ms after construction and after every change of the division
    // factor or the tolerance.  Until the job has finished, the dialog keeps
    // the last analysis, and editing, Apply and Close are off.
    void reanalyse();
    // Cancel: stops the job; the dialog returns to the last analysis and the
    // controls that gave it (or, when the file was not read yet, says so).
    void cancelAnalysis();
    void updateDiameters();
    void updateSceneRect();
    void startMarkerAnimation();
    // Pulsing markers at the points, shown while problems are shown; at
    // most kMaxMarkers in all.
    void addMarkers(const QList<QPointF> &points);
    static constexpr int kMaxMarkers = 200;

    bool isValid() const { return m_valid; }
    bool isBusy() const { return m_busy; }
    // What the running analysis does, as the progress line says it.
    QString progressText() const;
    // True once the first analysis has run.
    bool hasAnalysed() const { return m_analysed; }
    DxfGeometryScene *scene() const { return m_scene; }
    const DxfDrawingAnalysis &analysis() const { return m_analysis; }
    const JsShapePtrList &shapes() const { return m_analysis.shapes(); }
    QList<AnimCircle *> markers() const;
    // The template a material button assigns (never null).
    QSharedPointer<AbstractMaterial> materialTemplate(AbstractMaterial::Type type) const;

private:
    // The values of the controls an analysis was made with.
    struct AnalysisControls
    {
        int divisionIndex = 0;
        bool autoTolerance = true;
        double tolerance = 0;
    };
    enum class ReadState { NotRead, Read, Failed };

    // The job's result taken into the dialog: the file's reason or warnings,
    // the regions in the preview, the check's message and markers.
    void analysisFinished();
    void showReadResult(const DxfAnalysisJob::Result &result);
    void showRegions();
    void showCheck(const DxfDrawingAnalysis::Check &check);
    void setBusy(bool busy);
    AnalysisControls currentControls() const;
    void setControls(const AnalysisControls &controls);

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
    ReadState m_readState = ReadState::NotRead;
    DxfAnalysisJob *m_job = nullptr;
    AnalysisControls m_analysedControls;
};
