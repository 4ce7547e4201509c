/*
 * Provides the base scene of the geometry views: text drawing, display switches, hint lines,
 * selection and the measuring ruler. The scene creates and deletes the two hint lines and the
 * ruler itself, and keeps them out of its item queries by hiding or filtering them. The switches
 * report real changes by signal and repaint. The current mode decides whether mouse events go to
 * the items or to the ruler, with two flags carrying the state of a drag from press to release.
 */
#include "views/basegeometryscene.h"

#include "geometry/subdomain.h"
#include "views/hintline.h"
#include "views/ruler.h"
#include "views/rulezoomviewer.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSettings>

#include <cmath>

namespace {
const char VisibleProblemSegmentsKey[] = "VisibleProblemSegments";
constexpr int HintLinesTimeout = 5000;
} // namespace

void drawSceneText(QPainter *painter, double scale, const QPointF &point, const QString &text)
{
    // The scale is divided by below, so zero, negative, infinite and NaN values draw nothing.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    const QRectF bounds = QFontMetricsF(painter->font()).boundingRect(text);
    const double side = 1.5 * qMax(bounds.width(), bounds.height());
    const QRectF textRect(point.x() - side / 2 + 1, point.y() - side / 2 - 1, side - 1, side + 1);
    painter->save();
    // The calls apply to a coordinate in reverse order: point moves to the origin, is scaled and
    // flipped, and moves back, so it stays fixed. At scale 4, a text 40 units wide shrinks to 10
    // scene units, which is 40 pixels again, and the negative y factor keeps it upright.
    QTransform t;
    t.translate(point.x(), point.y());
    t.scale(1.0 / scale, -1.0 / scale);
    t.translate(-point.x(), -point.y());
    painter->setTransform(t, true);
    painter->drawText(textRect, Qt::AlignCenter, text);
    painter->restore();
}

void drawSceneLabel(QPainter *painter, const QPointF &point, const QString &text)
{
    drawSceneText(painter, sceneScale(painter), point, text);
}

BaseGeometryScene::BaseGeometryScene(Document *document, QObject *parent)
    : QGraphicsScene(parent)
    , m_document(document)
{
    // Unlike the ruler, the hint lines are not added to the scene here; showHintLines passes the
    // scene to their fadeIn.
    m_hintLine1 = new HintLine;
    m_hintLine2 = new HintLine;
    m_ruler = new Ruler;
    setBackgroundBrush(QBrush(QColor(245, 245, 245), Qt::SolidPattern));
    setSceneRect(-100, -100, 200, 200);
    addItem(m_ruler);
    m_hintTimer.setSingleShot(true);
    connect(&m_hintTimer, &QTimer::timeout, this, &BaseGeometryScene::hideHintLines);
    connect(m_ruler, &Ruler::lineChanged, this, &BaseGeometryScene::rulerChanged);
}

BaseGeometryScene::~BaseGeometryScene()
{
    // The helper items belong to this scene object, and the regions to the
    // shared pointers that hold them (Subdomain), not to the item tree: take
    // them out before QGraphicsScene deletes what is left in it.
    for (QGraphicsItem *item : items())
        if (dynamic_cast<Subdomain *>(item) && !item->parentItem())
            removeItem(item);
    removeItem(m_ruler);
    m_hintTimer.stop();
    delete m_ruler;
    // A graphics item leaves its scene in its own destructor, so the hint lines need no removeItem
    // first.
    delete m_hintLine2;
    delete m_hintLine1;
}

void BaseGeometryScene::readSettings(const QString &name)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Settings/") + name);
    // Goes through the setter, so a stored value that differs from the current one is also
    // signalled and repainted. Without a stored value the switch is on.
    setVisibleProblemSegments(settings.value(VisibleProblemSegmentsKey, true).toBool());
    settings.endGroup();
}

void BaseGeometryScene::writeSettings(const QString &name)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Settings/") + name);
    settings.setValue(VisibleProblemSegmentsKey, m_visibleProblemSegments);
    settings.endGroup();
}

void BaseGeometryScene::setVisibleBasePoints(bool visible)
{
    // An unchanged value emits nothing, which ends the loop when a control both follows the signal
    // and calls the setter.
    if (visible == m_visibleBasePoints)
        return;
    m_visibleBasePoints = visible;
    Q_EMIT visibleBasePointsChanged(visible);
    update();
}

void BaseGeometryScene::setVisibleMaterialAssignedPoints(bool visible)
{
    if (visible == m_visibleMaterialAssignedPoints)
        return;
    m_visibleMaterialAssignedPoints = visible;
    Q_EMIT visibleMaterialAssignedPointsChanged(visible);
    update();
}

void BaseGeometryScene::setVisibleProblemSegments(bool visible)
{
    if (visible == m_visibleProblemSegments)
        return;
    m_visibleProblemSegments = visible;
    Q_EMIT visibleProblemSegmentsChanged(visible);
    update();
}

void BaseGeometryScene::showHintLines(const QRectF &visible, const QPointF &pos)
{
    if (!m_hintLinesEnabled)
        return;
    m_hintLine1->setLine(QLineF(pos.x(), visible.top(), pos.x(), visible.top() + visible.height()));
    m_hintLine1->fadeIn(this);
    m_hintLine2->setLine(QLineF(visible.left(), pos.y(), visible.left() + visible.width(), pos.y()));
    m_hintLine2->fadeIn(this);
    m_hintTimer.start(HintLinesTimeout);
}

void BaseGeometryScene::hideHintLines()
{
    m_hintLine1->fadeOut();
    m_hintLine2->fadeOut();
    m_hintTimer.stop();
}

void BaseGeometryScene::setHintLinesEnabled(bool enabled)
{
    if (enabled == m_hintLinesEnabled)
        return;
    m_hintLinesEnabled = enabled;
    if (!enabled)
        hideHintLines();
}

void BaseGeometryScene::setRulerEnabled(bool enabled)
{
    if (enabled == m_rulerEnabled)
        return;
    m_rulerEnabled = enabled;
    // Disabling the ruler also leaves ruler mode; enabling it again does not bring the mode back.
    if (!enabled && m_mode == RulerMode) {
        m_mode = NormalMode;
        Q_EMIT modeChanged(m_mode);
        m_ruler->fadeOut();
    }
}

void BaseGeometryScene::setRulerMode(bool on)
{
    // A request for ruler mode while the ruler is disabled ends in normal mode.
    const Mode mode = (on && m_rulerEnabled) ? RulerMode : NormalMode;
    if (mode != m_mode) {
        m_mode = mode;
        Q_EMIT modeChanged(m_mode);
        if (m_mode == RulerMode)
            m_ruler->fadeIn();
        else
            m_ruler->fadeOut();
    }
    // Sent even when the mode was already on, so that listeners get the current line.
    if (m_mode == RulerMode)
        Q_EMIT rulerChanged(m_ruler->line());
}

void BaseGeometryScene::placeRuler(const QPointF &pos)
{
    m_ruler->setPos(pos);
    // The line is in the ruler's own coordinates: placed at (5, 5), it runs from there to (25, 5)
    // in the scene.
    m_ruler->setLine(QLineF(0, 0, 20, 0));
}

bool BaseGeometryScene::isHelperItem(const QGraphicsItem *item) const
{
    return item == m_hintLine1 || item == m_hintLine2 || item == m_ruler;
}

void BaseGeometryScene::setHelperItemsVisible(bool visible)
{
    // There is one saved state, so each call needs its restore before the next call; a second call
    // in a row would save the values set by the first.
    m_helperItemsVisibility[0] = m_hintLine1->isVisible();
    m_helperItemsVisibility[1] = m_hintLine2->isVisible();
    m_helperItemsVisibility[2] = m_ruler->isVisible();
    m_hintLine1->setVisible(visible);
    m_hintLine2->setVisible(visible);
    m_ruler->setVisible(visible);
}

void BaseGeometryScene::restoreHelperItemsVisibility()
{
    m_hintLine1->setVisible(m_helperItemsVisibility[0]);
    m_hintLine2->setVisible(m_helperItemsVisibility[1]);
    m_ruler->setVisible(m_helperItemsVisibility[2]);
}

QGraphicsItem *BaseGeometryScene::topItemAt(const QPointF &pos)
{
    // itemAt skips invisible items, so hiding the helpers lets it find what lies beneath them.
    setHelperItemsVisible(false);
    QGraphicsItem *item = itemAt(pos, QTransform());
    restoreHelperItemsVisibility();
    return item;
}

QList<QGraphicsItem *> BaseGeometryScene::geometryItems(Qt::SortOrder order) const
{
    QList<QGraphicsItem *> result = items(order);
    result.removeAll(m_hintLine1);
    result.removeAll(m_hintLine2);
    result.removeAll(m_ruler);
    return result;
}

void BaseGeometryScene::selectItem(QGraphicsItem *item)
{
    // A null item clears the selection, because setSelectedItems skips null entries.
    setSelectedItems(QList<QGraphicsItem *>() << item);
}

void BaseGeometryScene::setSelectedItems(const QList<QGraphicsItem *> &newSelection)
{
    // The comparison depends on order: the same items listed differently are selected again and
    // signalled.
    if (newSelection == selectedItems())
        return;
    // Signals are held back so that listeners see one selectionChanged for the whole change. The
    // earlier blocking state is put back, so a scene that was already blocked stays silent.
    const bool blocked = blockSignals(true);
    clearSelection();
    for (QGraphicsItem *item : newSelection)
        if (item)
            item->setSelected(true);
    blockSignals(blocked);
    Q_EMIT selectionChanged();
}

void BaseGeometryScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_buttonDown = true;
    if (m_mode == NormalMode) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    const int handle = m_ruler->handleAt(m_ruler->mapFromScene(event->scenePos()));
    if (handle == Ruler::NoHandle) {
        // A press away from the ruler starts a new measurement there.
        m_ruler->setPos(event->scenePos());
        // The press is not passed on to the base class, so items under the cursor are neither
        // selected nor moved while measuring.
        event->accept();
        return;
    }
    m_draggingHandle = true;
    QGraphicsScene::mousePressEvent(event);
}

void BaseGeometryScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_mode == RulerMode && m_buttonDown && !m_draggingHandle) {
        // After a press at (10, 10), a move to (40, 50) sets the end point to (30, 40) in ruler
        // coordinates, a length of 50.
        m_ruler->setEndPoint(m_ruler->mapFromScene(event->scenePos()));
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void BaseGeometryScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The flags are cleared in both modes, since a press sets m_buttonDown in either.
    QGraphicsScene::mouseReleaseEvent(event);
    m_buttonDown = false;
    m_draggingHandle = false;
}
