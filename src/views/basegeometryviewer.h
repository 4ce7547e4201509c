#pragma once

#include "views/layerspanel.h"
#include "views/rulezoomviewer.h"

#include <QLineF>
#include <QPointer>

class BaseGeometryScene;
class CursorPosWidget;
class Document;
class ModifiedFadeLabel;
class ProgressFadeLabel;
class QTimer;
class RulerWidget;
class SelectedAreaWidget;
class WarningFadeLabel;

// The view under every geometry page: a RuleZoomViewer with overlay read-outs
// and banners over its viewport, keeping the scene's hint lines and measuring
// ruler in step with the mouse.
class BaseGeometryViewer : public RuleZoomViewer
{
    Q_OBJECT
public:
    BaseGeometryViewer(LayersPanel *layers, QWidget *parent = nullptr);
    ~BaseGeometryViewer() override;

    void setScene(BaseGeometryScene *scene);
    BaseGeometryScene *geometryScene() const { return m_scene; }

    void showProgress();
    void hideProgress();
    void setWarning(const QString &text);
    void hideWarning();
    void showModifiedLabel();
    void hideModifiedLabel();
    void updateSelectedArea();
    void layoutOverlays();
    void showHintLinesAt(const QPointF &scenePos);
    void hideHintLines();

    ProgressFadeLabel *progressLabel() const { return m_progressLabel; }
    WarningFadeLabel *warningLabel() const { return m_warningLabel; }
    CursorPosWidget *cursorPosWidget() const { return m_cursorPosWidget; }
    SelectedAreaWidget *selectedAreaWidget() const { return m_selectedAreaWidget; }
    RulerWidget *rulerWidget() const { return m_rulerWidget; }
    ModifiedFadeLabel *modifiedLabel() const { return m_modifiedLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    QRectF visibleSceneRect() const;
    QPointF sceneCursorPos() const;
    // For the pages that show the document's motor geometry: while it is out
    // of date, the "Geometry modified" banner with "Apply" over a blurred view,
    // or, while changes apply right away, the regeneration timer started (its
    // timeout regenerates); a generation hides the banner and shows progress.
    void followGeometryModified(Document *document, QTimer *regenerationTimer);

    BaseGeometryScene *m_scene = nullptr;
    bool m_mouseButtonDown = false;
    bool m_rulerPlaced = false;
    ProgressFadeLabel *m_progressLabel = nullptr;
    WarningFadeLabel *m_warningLabel = nullptr;
    QPointer<LayersPanel> m_layersPanel;
    CursorPosWidget *m_cursorPosWidget = nullptr;
    SelectedAreaWidget *m_selectedAreaWidget = nullptr;
    RulerWidget *m_rulerWidget = nullptr;
    ModifiedFadeLabel *m_modifiedLabel = nullptr;

private:
    // Bottom edge of the read-outs: above the warning strip when it shows.
    int readOutsBottom() const;
    // The cursor and selected-area read-outs sized to their texts and placed.
    void placeReadOuts();
    // Writes the point into the cursor read-out and places it again.
    void showCursorPosition(const QPointF &scenePos);
    void setRulerVisible(bool on);
    void updateRulerWidget(const QLineF &line);
    void followZoom();
};
