#pragma once

#include "views/basegeometryscene.h"
#include "winding/winding.h"

#include <QList>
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
};

// The pixel scale of the winding scene an item lies in; 0 outside one.
double windingScenePixelScale(const QGraphicsItem *item);
