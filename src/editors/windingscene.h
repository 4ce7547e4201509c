#pragma once

#include "views/basegeometryscene.h"
#include "winding/winding.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QPointer>
#include <QTimer>

class AreaSlotItem;
class QGraphicsItem;
class CoilItem;
class CoilSlotItem;
class LabelCoilItem;
class NumberSlotItem;

// The scene of the winding page: the slot-and-layer cells of the stator
// winding in their phase colours with their labels, the slot numbers around
// the stator, the end turns of the coils and, on request, hatched overlays of
// the areas behind the coil and slot fill factors.  It follows the document
// and its winding, rebuilding 100 ms after a change, and never changes them.
class WindingScene : public BaseGeometryScene
{
    Q_OBJECT
public:
    static constexpr int RebuildDelay = 100; // ms

    WindingScene(Document *document, QObject *parent = nullptr);
    ~WindingScene() override;

    // Builds the items anew from the winding, when a change is pending and the
    // generated geometry is up to date.
    void rebuild();
    // Marks the scene out of date and starts the rebuild timer.
    void scheduleRebuild();
    void highlightCurrentCoil(const Winding::CurrentCoil &coil);
    void setVisibleWindingCoils(bool visible);
    bool visibleWindingCoils() const { return m_visibleWindingCoils; }
    void showAreaCoilFillFactor(bool on);
    void showAreaSlotFillFactor(bool on);
    void updateSceneRect();
    void readSettings();
    void writeSettings() const;

    bool isDirty() const { return m_dirty; }
    bool isRebuildScheduled() const { return m_timer.isActive(); }

    // Pixels per millimetre of the view that shows the scene (0 while none
    // does): the texts and the hover outline keep their screen size, and
    // their items' bounds follow it.
    double pixelScale() const { return m_pixelScale; }
    void setPixelScale(double scale);

    // The text measures the items ask at every paint and every question of
    // their bounds, each found once per font: the extent of a sample label
    // ("+A0"), the line height, and the bounds of a slot number's text.
    double sampleLabelExtent(const QFont &font) const;
    double lineHeight(const QFont &font) const;
    QRectF numberTextBounds(int number, const QFont &font) const;
    // The bounds of a cell's label ("+A1"): a few texts for thousands of cells.
    QRectF labelTextBounds(const QString &label, const QFont &font) const;
    // How often the winding scenes have measured a text: the work that tests
    // count.
    static quint64 textMeasures();

    const QList<NumberSlotItem *> &numberSlotItems() const { return m_numberSlotItems; }
    const QList<CoilSlotItem *> &coilSlotItems() const { return m_coilSlotItems; }
    const QList<CoilItem *> &coilItems() const { return m_coilItems; }
    const QList<LabelCoilItem *> &labelCoilItems() const { return m_labelCoilItems; }
    AreaSlotItem *areaCoilFillItem() const { return m_areaCoilFill; }
    AreaSlotItem *areaSlotFillItem() const { return m_areaSlotFill; }

Q_SIGNALS:
    void windingReady();

private:
    void clearItems();
    void addSlotNumbers();
    void addCoils();

    // The document, for as long as it lives: a scene may outlast it.
    QPointer<Document> m_documentAlive;
    bool m_dirty = true;
    QTimer m_timer;
    bool m_visibleWindingCoils = true;
    double m_pixelScale = 0;
    QList<NumberSlotItem *> m_numberSlotItems;
    QList<CoilSlotItem *> m_coilSlotItems;
    QList<CoilItem *> m_coilItems;
    QList<LabelCoilItem *> m_labelCoilItems;
    AreaSlotItem *m_areaCoilFill = nullptr;
    AreaSlotItem *m_areaSlotFill = nullptr;

    // The measures of a font (the scene's, the view's and the application's
    // are the fonts asked, most often one and the same).
    struct TextMetrics
    {
        QFont font;
        double sampleLabelExtent = 0;
        double lineHeight = 0;
        QHash<int, QRectF> numberBounds;
        QHash<QString, QRectF> labelBounds;
    };
    TextMetrics &metrics(const QFont &font) const;
    mutable QList<TextMetrics> m_metrics;
};

// The pixel scale of the winding scene an item lies in; 0 outside one.
double windingScenePixelScale(const QGraphicsItem *item);
