/*
 * Keeps a set of overlay widgets, the hint lines and the ruler in step with the mouse, the zoom
 * and the current scene. Mouse moves, including those over two of the overlays, end in
 * mouseMoveEvent(), which writes the cursor read-out and then moves the hint lines unless a button
 * is down. The overlays are placed by hand: layoutOverlays() puts the warning strip at the bottom
 * first, and the read-outs then stand on its upper edge. m_scene is shared by nearly all handlers
 * and may be null, so they test it first. Geometry pages also call followGeometryModified() to tie
 * the banner, blur and progress label to a document.
 */
#include "views/basegeometryviewer.h"

#include "core/document.h"
#include "geometry/subdomain.h"
#include "views/basegeometryscene.h"
#include "views/cursorposwidget.h"
#include "views/modifiedfadelabel.h"
#include "views/progressfadelabel.h"
#include "views/rulerwidget.h"
#include "views/selectedareawidget.h"
#include "views/warningfadelabel.h"
#include "views/workspace.h"

#include <QCursor>
#include <QGraphicsBlurEffect>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

BaseGeometryViewer::BaseGeometryViewer(LayersPanel *layers, QWidget *parent)
    : RuleZoomViewer(parent)
{
    m_progressLabel = new ProgressFadeLabel(tr("Generating geometry..."), this);
    m_warningLabel = new WarningFadeLabel(this);
    m_layersPanel = layers;
    m_cursorPosWidget = new CursorPosWidget(this);
    m_selectedAreaWidget = new SelectedAreaWidget(this);
    m_rulerWidget = new RulerWidget(this);
    m_modifiedLabel = new ModifiedFadeLabel(this);

    connect(this, &RuleZoomViewer::scaleChanged, this, &BaseGeometryViewer::followZoom);
    // Only pressing a slider is caught here; zooming goes through followZoom() and the wheel
    // through wheelEvent().
    connect(horizontalScrollBar(), &QScrollBar::sliderPressed, this, &BaseGeometryViewer::hideHintLines);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &BaseGeometryViewer::hideHintLines);

    // These two overlays take mouse events themselves, so eventFilter() passes their moves on to
    // the view. It also reacts when the strip shows or hides and when the ruler read-out is
    // resized.
    m_rulerWidget->installEventFilter(this);
    m_warningLabel->installEventFilter(this);

    // A negative area stands for "nothing selected", as in updateSelectedArea().
    m_selectedAreaWidget->setArea(-1);
}

BaseGeometryViewer::~BaseGeometryViewer() = default;

// mapToScene() of a rectangle gives a polygon, hence the bounding rectangle.
QRectF BaseGeometryViewer::visibleSceneRect() const
{
    return mapToScene(viewport()->rect()).boundingRect();
}

// Asks for the global cursor instead of using an event, so it also works after a zoom without
// mouse movement. The point may lie outside the viewport; followZoom() checks for that.
QPointF BaseGeometryViewer::sceneCursorPos() const
{
    return mapToScene(viewport()->mapFromGlobal(QCursor::pos()));
}

void BaseGeometryViewer::followZoom()
{
    // After every zoom step the hint lines move to wherever the cursor now points.
    if (!m_scene)
        return;
    const QPointF p = sceneCursorPos();
    const QRectF visible = visibleSceneRect();
    if (visible.contains(p)) {
        m_scene->showHintLines(visible, p);
        // The scene moved under the resting mouse.
        if (viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
            showCursorPosition(p);
    } else {
        m_scene->hideHintLines();
    }
}

void BaseGeometryViewer::setScene(BaseGeometryScene *scene)
{
    // Setting the same scene again must not reset m_rulerPlaced, or the ruler would be placed anew
    // at the next toggle.
    if (scene == m_scene)
        return;
    // The old connections are cut while m_scene still points to the old scene. Without this the
    // layers panel would go on switching points in a scene no longer shown.
    if (m_scene) {
        // m_layersPanel is a QPointer and turns null when the panel is destroyed, so it is tested
        // at each use.
        if (m_layersPanel) {
            m_layersPanel->setDocument(nullptr);
            disconnect(m_layersPanel, &LayersPanel::visibleBasePointsChanged, m_scene,
                       &BaseGeometryScene::setVisibleBasePoints);
            disconnect(m_layersPanel, &LayersPanel::visibleMaterialAssignedPointsChanged, m_scene,
                       &BaseGeometryScene::setVisibleMaterialAssignedPoints);
        }
        disconnect(m_rulerWidget, &RulerWidget::visibleRulerChanged, this, &BaseGeometryViewer::setRulerVisible);
        disconnect(m_scene, &BaseGeometryScene::rulerChanged, this, &BaseGeometryViewer::updateRulerWidget);
    }
    // The flag belongs to the scene, not the view: the ruler of a new scene has yet to be placed.
    m_rulerPlaced = false;
    m_scene = scene;
    if (m_scene) {
        if (m_layersPanel) {
            m_layersPanel->setDocument(m_scene->document());
            connect(m_layersPanel, &LayersPanel::visibleBasePointsChanged, m_scene,
                    &BaseGeometryScene::setVisibleBasePoints);
            connect(m_layersPanel, &LayersPanel::visibleMaterialAssignedPointsChanged, m_scene,
                    &BaseGeometryScene::setVisibleMaterialAssignedPoints);
        }
        connect(m_rulerWidget, &RulerWidget::visibleRulerChanged, this, &BaseGeometryViewer::setRulerVisible);
        connect(m_scene, &BaseGeometryScene::rulerChanged, this, &BaseGeometryViewer::updateRulerWidget);
        if (m_layersPanel) {
            // The scene's settings win over those of the panel: the panel is set from the scene,
            // not the other way round.
            m_layersPanel->setVisibleBasePoints(m_scene->visibleBasePoints());
            m_layersPanel->setVisibleMaterialAssignedPoints(m_scene->visibleMaterialAssignedPoints());
        }
        m_cursorPosWidget->setVisible(m_scene->isHintLinesEnabled());
        m_rulerWidget->setVisible(m_scene->isRulerEnabled());
        // Reads m_scene, so it has to follow the assignment above.
        updateSelectedArea();
    }
    RuleZoomViewer::setScene(scene);
}

void BaseGeometryViewer::showProgress()
{
    m_progressLabel->fadeIn();
}

void BaseGeometryViewer::hideProgress()
{
    m_progressLabel->fadeOut();
}

void BaseGeometryViewer::setWarning(const QString &text)
{
    // An empty text means no warning: the strip fades out still carrying its old text.
    if (text.isEmpty()) {
        m_warningLabel->fadeOut();
        return;
    }
    m_warningLabel->setText(text);
    m_warningLabel->fadeIn();
    // The strip's height follows from its text, so the layout runs after setText().
    layoutOverlays();
}

void BaseGeometryViewer::hideWarning()
{
    m_warningLabel->fadeOut();
}

void BaseGeometryViewer::showModifiedLabel()
{
    m_modifiedLabel->fadeIn();
}

void BaseGeometryViewer::hideModifiedLabel()
{
    m_modifiedLabel->fadeOut();
}

// Does nothing without a document. Every call adds its own connections, so a second call for the
// same document would handle each change twice.
void BaseGeometryViewer::followGeometryModified(Document *document, QTimer *regenerationTimer)
{
    if (!document)
        return;
    connect(regenerationTimer, &QTimer::timeout, document, &Document::generateMotorGeometry);
    connect(document, &Document::generateMotorGeometryStarted, this, [this] {
        hideModifiedLabel();
        showProgress();
    });
    // The lambda lives as long as the connection between document and view, which may be longer
    // than the timer, hence the guarded pointer.
    const QPointer<QTimer> timer = regenerationTimer;
    auto follow = [this, timer](bool modified) {
        const Workspace *workspace = Workspace::instance();
        if (modified && workspace && workspace->rightAwayApplyChangesGeometry()) {
            // start() restarts a running timer, so a quick run of calls leads to one timeout,
            // counted from the last.
            if (timer)
                timer->start();
            return;
        }
        m_modifiedLabel->setApplyEnabled(modified);
        if (modified) {
            showModifiedLabel();
            // The viewport owns the effect: setting another one, or null as below, deletes it.
            viewport()->setGraphicsEffect(new QGraphicsBlurEffect);
        } else {
            hideModifiedLabel();
            viewport()->setGraphicsEffect(nullptr);
        }
    };
    connect(document, &Document::geomertyModifiedChanged, this, follow);
    // A view made while the geometry waits for, or is in, its regeneration
    // says so from the start.
    if (document->isGeneratingMotorGeometry()) {
        hideModifiedLabel();
        showProgress();
    } else if (document->isGeometryModified()) {
        // The document is already modified and no signal will report that again, so the handler is
        // called directly.
        follow(true);
    }
    // The button connection hangs on the label and the view, not on the document, which may be
    // gone when the button is clicked.
    const QPointer<Document> alive = document;
    connect(m_modifiedLabel, &ModifiedFadeLabel::buttonClicked, this, [this, alive] {
        // Disabled before the generation starts, so that a second click cannot request another
        // one.
        m_modifiedLabel->setApplyEnabled(false);
        if (alive)
            alive->generateMotorGeometry();
    });
}

void BaseGeometryViewer::updateSelectedArea()
{
    // Stays -1 without a scene or a selection, and starts from 0 otherwise: areas of 12.5 and 7.5
    // give 20.
    double area = -1;
    if (m_scene) {
        const QList<Subdomain *> selected = m_scene->selectedSubdomains();
        if (!selected.isEmpty()) {
            area = 0;
            for (Subdomain *subdomain : selected)
                area += subdomain->area();
        }
    }
    m_selectedAreaWidget->setArea(area);
}

// isHidden() tells the strip's own state, so the answer also holds before the view itself is on
// screen. A strip whose top is at 380 gives 379.
int BaseGeometryViewer::readOutsBottom() const
{
    return !m_warningLabel->isHidden() ? m_warningLabel->geometry().top() - 1 : viewport()->geometry().bottom();
}

void BaseGeometryViewer::placeReadOuts()
{
    // The cursor read-out as wide as its text (in two lines where one does
    // not fit the drawing), in the bottom right corner; the selected area
    // above it, as wide.
    const QRect v = viewport()->geometry();
    // Beside the ruler read-out in the bottom left corner; above it where the
    // drawing is too narrow for both side by side.
    QRect ruler(QPoint(), m_rulerWidget->size());
    // Works out where the ruler read-out will stand instead of reading its position, because
    // layoutOverlays() moves that widget only after this method.
    ruler.moveBottomLeft(QPoint(v.left(), readOutsBottom()));
    // Leaves one pixel column between the two: a view 400 wide with a ruler read-out of 150 leaves
    // 249.
    const int beside = m_rulerWidget->isHidden() ? v.width() : v.width() - ruler.width() - 1;
    // May rearrange the grid and so change the size hint, which is why it comes before the hint is
    // read.
    m_cursorPosWidget->fitWidth(beside);
    QRect cursor(QPoint(), m_cursorPosWidget->sizeHint().expandedTo(m_cursorPosWidget->minimumSize()));
    cursor.moveBottomRight(QPoint(v.right(), readOutsBottom()));
    // They still overlap when even the narrowest arrangement is wider than the room beside the
    // ruler read-out.
    if (!m_rulerWidget->isHidden() && cursor.intersects(ruler))
        cursor.moveBottom(ruler.top() - 1);
    m_cursorPosWidget->setGeometry(cursor);

    QRect area = m_selectedAreaWidget->geometry();
    // Setting both edges takes over the width of the cursor read-out; the move afterwards keeps
    // that width and the area's own height.
    area.setLeft(cursor.left());
    area.setRight(cursor.right());
    area.moveBottomRight(QPoint(cursor.right(), cursor.top() - 1));
    m_selectedAreaWidget->setGeometry(area);
}

void BaseGeometryViewer::showCursorPosition(const QPointF &scenePos)
{
    // New numbers can change the width of the text, so the read-outs are placed again after each
    // update.
    m_cursorPosWidget->setPosition(scenePos, 3);
    placeReadOuts();
}

void BaseGeometryViewer::layoutOverlays()
{
    const QRect v = viewport()->geometry();

    // As high as its text needs once wrapped at the view's width.
    const QRect text = QFontMetrics(m_warningLabel->font()).boundingRect(QRect(), Qt::AlignCenter, m_warningLabel->text());
    // The larger of the unwrapped and the wrapped height counts, plus 5 pixels: 16 and 32 give 37.
    const int height = qMax(text.height() + 5, m_warningLabel->heightForWidth(v.width()) + 5);
    // QRect includes both corner points, hence height - 1: with the bottom at 599 and a height of
    // 37 the top is 563.
    m_warningLabel->setGeometry(QRect(QPoint(v.left(), v.bottom() - (height - 1)), QPoint(v.right(), v.bottom())));

    // Taken only now, since it reads the top of the strip that was just placed.
    const int bottom = readOutsBottom();
    placeReadOuts();

    QRect ruler = m_rulerWidget->geometry();
    ruler.moveBottomLeft(QPoint(v.left(), bottom));
    m_rulerWidget->setGeometry(ruler);

    QRect progress = m_progressLabel->geometry();
    progress.moveCenter(v.center());
    m_progressLabel->setGeometry(progress);

    m_modifiedLabel->placeIn(v);
}

void BaseGeometryViewer::showHintLinesAt(const QPointF &scenePos)
{
    if (m_scene)
        m_scene->showHintLines(visibleSceneRect(), scenePos);
}

void BaseGeometryViewer::hideHintLines()
{
    if (m_scene)
        m_scene->hideHintLines();
}

void BaseGeometryViewer::setRulerVisible(bool on)
{
    if (!m_scene)
        return;
    // Placed once per scene, so later toggles leave the ruler where it is. The start point is 30
    // pixels in from the bottom left corner, (30, 269) in a viewport of 400 by 300, mapped to the
    // scene so that it is in view at the current zoom.
    if (!m_rulerPlaced) {
        const QRect r = viewport()->rect();
        m_scene->placeRuler(mapToScene(QPoint(r.left() + 30, r.bottom() - 30)));
        m_rulerPlaced = true;
    }
    m_scene->setRulerMode(on);
}

void BaseGeometryViewer::updateRulerWidget(const QLineF &line)
{
    m_rulerWidget->setRuler(line);
}

bool BaseGeometryViewer::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_rulerWidget || watched == m_warningLabel) && event->type() == QEvent::MouseMove) {
        // Keep the read-out and the hint lines following the mouse across the
        // overlays that lie over the viewport.
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The event's own position is relative to the overlay, so the point is taken from the
        // global position.
        const QPointF local = viewport()->mapFromGlobal(mouse->globalPos());
        QMouseEvent copy(mouse->type(), local, mouse->windowPos(), mouse->screenPos(), mouse->button(),
                         mouse->buttons(), mouse->modifiers(), mouse->source());
        // Called directly, with the same effect as a move over the viewport; returning true keeps
        // the overlay from handling the move as well.
        mouseMoveEvent(&copy);
        return true;
    }
    // Showing or hiding the strip shifts the edge on which the read-outs stand.
    if (watched == m_warningLabel && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        layoutOverlays();
    // The ruler read-out grew or shrank: the cursor read-out keeps clear of it.
    if (watched == m_rulerWidget && event->type() == QEvent::Resize)
        placeReadOuts();
    return QAbstractScrollArea::eventFilter(watched, event);
}

void BaseGeometryViewer::mousePressEvent(QMouseEvent *event)
{
    // While this is set, mouse moves update the read-out but leave the hint lines hidden.
    m_mouseButtonDown = true;
    hideHintLines();
    RuleZoomViewer::mousePressEvent(event);
}

void BaseGeometryViewer::mouseMoveEvent(QMouseEvent *event)
{
    RuleZoomViewer::mouseMoveEvent(event);
    const QPointF p = mapToScene(event->pos());
    showCursorPosition(p);
    if (m_mouseButtonDown)
        return;
    showHintLinesAt(p);
}

void BaseGeometryViewer::mouseReleaseEvent(QMouseEvent *event)
{
    RuleZoomViewer::mouseReleaseEvent(event);
    m_mouseButtonDown = false;
    // Brings the hint lines back at once instead of at the next move.
    showHintLinesAt(mapToScene(event->pos()));
}

void BaseGeometryViewer::wheelEvent(QWheelEvent *event)
{
    // The base class goes first, so that the cursor is mapped with the view as the wheel left it.
    RuleZoomViewer::wheelEvent(event);
    showHintLinesAt(sceneCursorPos());
}

void BaseGeometryViewer::leaveEvent(QEvent *event)
{
    hideHintLines();
    RuleZoomViewer::leaveEvent(event);
}

void BaseGeometryViewer::resizeEvent(QResizeEvent *event)
{
    RuleZoomViewer::resizeEvent(event);
    // The overlays are in no layout, so nothing else moves them along with the view.
    layoutOverlays();
}

void BaseGeometryViewer::showEvent(QShowEvent *event)
{
    RuleZoomViewer::showEvent(event);
    // Without a scene or document nothing counts as generating, so a progress label still showing
    // fades out when the view appears.
    const Document *document = m_scene ? m_scene->document() : nullptr;
    const bool generating = document && document->isBusy();
    if (!generating && m_progressLabel->isVisible())
        m_progressLabel->fadeOut();
}
