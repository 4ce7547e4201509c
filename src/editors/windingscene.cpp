#include "editors/windingscene.h"

#include "core/document.h"
#include "editors/areaslotitem.h"
#include "editors/coilitem.h"
#include "editors/coilslotitem.h"
#include "editors/labelcoilitem.h"
#include "editors/numberslotitem.h"
#include "geometry/geometryutils.h"

#include <QFontMetricsF>
#include <QGraphicsView>
#include <QSettings>
#include <QtMath>

#include <atomic>
#include <cmath>

namespace {
const char SettingsGroup[] = "Settings/WindingScene";
const char VisibleCoilsKey[] = "VisibleWindingCoils";

double snapped(double value)
{
    return std::abs(value) <= 1e-5 ? 0.0 : value;
}

std::atomic<quint64> textsMeasured{0};
} // namespace

double windingScenePixelScale(const QGraphicsItem *item)
{
    const auto *scene = item ? qobject_cast<const WindingScene *>(item->scene()) : nullptr;
    return scene ? scene->pixelScale() : 0.0;
}

WindingScene::WindingScene(Document *document, QObject *parent)
    : BaseGeometryScene(document, parent)
    , m_documentAlive(document)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(RebuildDelay);
    connect(&m_timer, &QTimer::timeout, this, &WindingScene::rebuild);

    m_areaCoilFill = new AreaSlotItem(QPainterPath(), false);
    m_areaSlotFill = new AreaSlotItem(QPainterPath(), false);

    if (document) {
        // The page shows the scene as it was left unless something changed
        // meanwhile: a return to it rebuilds nothing else.
        // A page passed through on the way to another (an export visits them
        // all) leaves its rebuild to the return.
        connect(document, &Document::modeChanged, this, [this](Document::Mode mode) {
            if (mode != Document::Mode::Winding)
                m_timer.stop();
            else if (m_dirty)
                m_timer.start();
        });
        // A change is drawn now on this page, on the return to it elsewhere
        // (the turns set before an export): the scene is not rebuilt unseen.
        const auto changed = [this, document] {
            m_dirty = true;
            if (document->mode() == Document::Mode::Winding)
                m_timer.start();
        };
        // The cells and coils depend on the regions' materials too.
        for (auto signal : {&Document::statorSubdomainsMaterialChanged, &Document::materialsChanged})
            connect(document, signal, this, changed);
        connect(document, &Document::generateMotorGeometryFinished, this, changed);
        connect(document, &Document::generateMotorGeometryStarted, this, [this] { m_dirty = true; });
        Winding *winding = document->winding();
        connect(winding, &Winding::changed, this, changed);
        connect(winding, &Winding::showAreaCoilFillFactorChanged, this, &WindingScene::showAreaCoilFillFactor);
        connect(winding, &Winding::showAreaSlotFillFactorChanged, this, &WindingScene::showAreaSlotFillFactor);
        connect(winding, &Winding::currentCoilChanged, this, &WindingScene::highlightCurrentCoil);
        // Made when its page first shows, in the winding mode already.
        if (document->mode() == Document::Mode::Winding)
            scheduleRebuild();
    }
    readSettings();
}

WindingScene::~WindingScene()
{
    m_timer.stop();
    clearItems();
    for (AreaSlotItem *overlay : {m_areaCoilFill, m_areaSlotFill}) {
        if (overlay->scene() == this)
            removeItem(overlay);
        delete overlay;
    }
    writeSettings();
}

void WindingScene::readSettings()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    const bool visible = settings.value(QLatin1String(VisibleCoilsKey), true).toBool();
    settings.endGroup();
    // The stored choice applies even when it equals the initial one.
    m_visibleWindingCoils = !visible;
    setVisibleWindingCoils(visible);
}

void WindingScene::writeSettings() const
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(VisibleCoilsKey), m_visibleWindingCoils);
    settings.endGroup();
}

quint64 WindingScene::textMeasures()
{
    return textsMeasured.load();
}

WindingScene::TextMetrics &WindingScene::metrics(const QFont &font) const
{
    // Fonts alike may be meant for devices of other resolutions (a painter's
    // font takes its device's), which QFont's comparison leaves out: their
    // line heights, found without laying out a text, tell them apart.
    const QFontMetricsF measure(font);
    const double height = measure.height();
    for (TextMetrics &taken : m_metrics)
        if (taken.font == font && taken.lineHeight == height)
            return taken;
    // A few fonts at most; a font changed again and again starts afresh.
    if (m_metrics.size() >= 4)
        m_metrics.clear();
    const QRectF sample = measure.boundingRect(QStringLiteral("+A0"));
    m_metrics.append(TextMetrics{font, std::max(sample.width(), sample.height()), height, {}, {}});
    ++textsMeasured;
    return m_metrics.last();
}

double WindingScene::sampleLabelExtent(const QFont &font) const
{
    return metrics(font).sampleLabelExtent;
}

double WindingScene::lineHeight(const QFont &font) const
{
    return metrics(font).lineHeight;
}

QRectF WindingScene::numberTextBounds(int number, const QFont &font) const
{
    QHash<int, QRectF> &known = metrics(font).numberBounds;
    const auto found = known.constFind(number);
    if (found != known.constEnd())
        return found.value();
    const QRectF bounds = QFontMetricsF(font).boundingRect(QString::number(number));
    ++textsMeasured;
    known.insert(number, bounds);
    return bounds;
}

QRectF WindingScene::labelTextBounds(const QString &label, const QFont &font) const
{
    QHash<QString, QRectF> &known = metrics(font).labelBounds;
    const auto found = known.constFind(label);
    if (found != known.constEnd())
        return found.value();
    const QRectF bounds = QFontMetricsF(font).boundingRect(label);
    ++textsMeasured;
    known.insert(label, bounds);
    return bounds;
}

void WindingScene::scheduleRebuild()
{
    m_dirty = true;
    m_timer.start();
}

void WindingScene::setPixelScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale) || qFuzzyCompare(scale, m_pixelScale))
        return;
    m_pixelScale = scale;
    for (NumberSlotItem *item : qAsConst(m_numberSlotItems))
        item->updateGeometry();
    for (LabelCoilItem *item : qAsConst(m_labelCoilItems))
        item->updateGeometry();
    for (CoilItem *item : qAsConst(m_coilItems))
        item->updateGeometry();
}

void WindingScene::clearItems()
{
    // The whole scene is repainted once: a view then adds no rectangle of
    // each of the thousands of items taken out here and put in by a rebuild
    // to the region it repaints (a union that grows with every item).
    update();
    for (QGraphicsItem *item : geometryItems()) {
        if (item != m_areaCoilFill && item != m_areaSlotFill)
            removeItem(item);
    }
    qDeleteAll(m_numberSlotItems);
    qDeleteAll(m_coilSlotItems);
    qDeleteAll(m_coilItems);
    qDeleteAll(m_labelCoilItems);
    m_numberSlotItems.clear();
    m_coilSlotItems.clear();
    m_coilItems.clear();
    m_labelCoilItems.clear();
}

void WindingScene::rebuild()
{
    Document *doc = m_documentAlive.data();
    if (!m_dirty || !doc || doc->isGeometryModified())
        return;
    m_dirty = false;

    clearItems();
    const Winding *winding = doc->winding();
    const QList<Winding::CoilSlot> &cells = winding->coilSlots();
    for (int i = 0; i < cells.size(); ++i) {
        auto *item = new CoilSlotItem(cells.at(i), i);
        m_coilSlotItems.append(item);
        addItem(item);
    }
    for (const CoilSlotItem *cellItem : qAsConst(m_coilSlotItems)) {
        const Winding::CoilSlot &cell = cellItem->coilSlot();
        if (cell.label.isEmpty())
            continue;
        // At the centre its cell found already.
        auto *item = new LabelCoilItem(cell, m_visibleWindingCoils, cellItem->labelCentre());
        m_labelCoilItems.append(item);
        addItem(item);
    }
    if (!m_coilSlotItems.isEmpty()) {
        addSlotNumbers();
        addCoils();
    }

    showAreaCoilFillFactor(winding->showAreaCoilFillFactor());
    showAreaSlotFillFactor(winding->showAreaSlotFillFactor());
    for (AreaSlotItem *overlay : {m_areaCoilFill, m_areaSlotFill}) {
        if (overlay->scene() != this)
            addItem(overlay);
    }
    // The coil chosen in the layout table stays marked across rebuilds.
    highlightCurrentCoil(winding->currentCoil());
    updateSceneRect();
    Q_EMIT windingReady();
}

// Slot numbers clockwise from the top, just outside the slots' outermost point.
void WindingScene::addSlotNumbers()
{
    const QRectF slot = document()->statorSlotPath().boundingRect();
    const double r = slot.y() + slot.height();
    const int q = document()->statorNumberSlots();
    if (!(r > 0) || q <= 0)
        return;
    for (int i = 0; i < q; ++i) {
        const double a = qDegreesToRadians(90.0 - i * 360.0 / q);
        auto *item = new NumberSlotItem(i + 1, q);
        item->setPos(snapped(r * std::cos(a)), snapped(r * std::sin(a)));
        m_numberSlotItems.append(item);
        addItem(item);
    }
}

void WindingScene::addCoils()
{
    Document *doc = document();
    // Coils need the cells their material points assign; without them the
    // cells' order means nothing.
    if (doc->statorMaterialErrors() & (MaterialError::NoSubdomain | MaterialError::MultiplePoints))
        return;
    const Winding *winding = doc->winding();
    const int q = doc->statorNumberSlots();
    const int layers = winding->numberLayers();
    const Winding::LayoutCoils layout = winding->coilLayouts();
    auto inSlots = [q](int slot) { return slot >= 0 && slot < q; };
    auto inLayers = [layers](int layer) { return layer >= 0 && layer < layers; };
    double z = CoilItem::Z;
    for (int phase = 0; phase < Winding::Count && phase < layout.size(); ++phase) {
        for (const Winding::Coil &coil : layout.at(phase)) {
            // Sides outside the stator's slots and layers have no cell to start
            // from or end in.
            if (!inSlots(coil.fromSlot) || !inSlots(coil.toSlot) || !inLayers(coil.fromLayer)
                || !inLayers(coil.toLayer))
                continue;
            auto *item = new CoilItem(phase, coil, winding, m_visibleWindingCoils);
            const QRectF bounds = item->path().boundingRect();
            if (item->path().isEmpty() || (bounds.width() <= 0 && bounds.height() <= 0)) {
                // A coil that returns in its own cell (a row of a hand-made
                // layout not filled in yet) has no end turn to draw.
                delete item;
                continue;
            }
            item->setZValue(z);
            z += 1;
            const double length = polylineLength(winding->coilFilaments(coil).filaments);
            item->setToolTip(tr("End turn length: %1 m").arg(length, 0, 'g'));
            m_coilItems.append(item);
            addItem(item);
        }
    }
}

void WindingScene::updateSceneRect()
{
    QRectF rect;
    for (const CoilSlotItem *item : qAsConst(m_coilSlotItems))
        rect |= item->sceneBoundingRect();
    for (const NumberSlotItem *item : qAsConst(m_numberSlotItems))
        rect |= item->sceneBoundingRect();
    for (const CoilItem *item : qAsConst(m_coilItems))
        rect |= item->sceneBoundingRect();
    if (rect.width() <= 1e-5 || rect.height() <= 1e-5)
        rect = QRectF(-100, -100, 200, 200);
    const double m = std::min(5.0, std::min(rect.width(), rect.height()) / 10.0);
    setSceneRect(rect.adjusted(-m, -m, m, m));
}

void WindingScene::highlightCurrentCoil(const Winding::CurrentCoil &c)
{
    const bool none = c.phase < 0 || c.phase >= Winding::Count;
    for (CoilItem *item : qAsConst(m_coilItems)) {
        const Winding::Coil &coil = item->coil();
        const bool on = !none && coil.fromSlot == c.fromSlot && coil.fromLayer == c.fromLayer
            && coil.toSlot == c.toSlot && coil.toLayer == c.toLayer;
        item->setHighlighted(on);
        if (on) {
            for (QGraphicsView *view : views())
                view->ensureVisible(item, 50, 50);
        }
    }
    for (LabelCoilItem *item : qAsConst(m_labelCoilItems)) {
        const Winding::CoilSlot &cell = item->coilSlot();
        const bool on = !none
            && ((cell.slot == c.fromSlot && cell.layer == c.fromLayer) || (cell.slot == c.toSlot && cell.layer == c.toLayer));
        item->setHighlighted(on);
    }
}

void WindingScene::setVisibleWindingCoils(bool visible)
{
    if (visible == m_visibleWindingCoils)
        return;
    m_visibleWindingCoils = visible;
    for (CoilItem *item : qAsConst(m_coilItems))
        visible ? item->fadeIn() : item->fadeOut();
    for (LabelCoilItem *item : qAsConst(m_labelCoilItems))
        visible ? item->fadeIn() : item->fadeOut();
}

void WindingScene::showAreaCoilFillFactor(bool on)
{
    if (!on) {
        m_areaCoilFill->fadeOut();
        return;
    }
    const QPainterPath path = m_documentAlive ? m_documentAlive->statorSlotWindingPath() : QPainterPath();
    m_areaCoilFill->setPath(path);
    m_areaCoilFill->setToolTip(tr("Area coil fill: %1").arg(pathArea(path), 0, 'g'));
    m_areaCoilFill->fadeIn();
}

void WindingScene::showAreaSlotFillFactor(bool on)
{
    if (!on) {
        m_areaSlotFill->fadeOut();
        return;
    }
    const QPainterPath path = m_documentAlive ? m_documentAlive->statorSlotPath() : QPainterPath();
    m_areaSlotFill->setPath(path);
    m_areaSlotFill->setToolTip(tr("Area slot fill: %1").arg(pathArea(path), 0, 'g'));
    m_areaSlotFill->fadeIn();
}
