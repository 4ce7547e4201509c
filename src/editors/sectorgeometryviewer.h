#pragma once

#include "core/document.h"
#include "views/basegeometryviewer.h"

#include <QPointer>
#include <QList>
#include <QSharedPointer>

class LayersWidget;
class AbstractMaterial;
class QMenu;
class SectorGeometryScene;

// What the rotor and stator views share: the view of one side's two pitches
// with the progress and warning overlays, the selected region's material in
// the layers panel, the material menu for regions of an imported side and the
// text dump of the side's source shapes.  RotorGeometryViewer and
// StatorGeometryViewer say which side it shows.
class SectorGeometryViewer : public BaseGeometryViewer
{
    Q_OBJECT
public:
    // The page's layers panel (null when the view has none).
    LayersWidget *layersWidget() const;
    ~SectorGeometryViewer() override;

    // The selected region's material goes to the layers panel.
    void showSelectedMaterial();
    // The warning label shows the side's geometry or material problem.
    void updateWarning();

    SectorGeometryScene *sectorScene() const { return m_sectorScene; }

    // The menu of the last right click, while it is open (tests pick from it).
    QMenu *openMenu() const { return m_openMenu; }

protected:
    SectorGeometryViewer(LayersWidget *layers, QWidget *parent);

    // Installs the scene and connects it, the document and the layers panel;
    // the subclass passes its scene's started and finished signals on.
    void setupSectorScene(SectorGeometryScene *scene, const QString &viewToolTip);
    void generationStarted();
    void generationFinished();
    // Writes the shapes into the per-user temporary folder under the active
    // document's base name followed by the suffix, then opens the file in the
    // desktop's text editor.  Nothing is opened when the write failed.
    void viewGeometryText(const JsShapePtrList &shapes, const QString &suffix);

    void contextMenuEvent(QContextMenuEvent *event) override;

    virtual Document::Mode side() const = 0;
    virtual QString sideSource() const = 0;
    // The materials offered in the "Assign material" submenu, in order.
    virtual QList<QSharedPointer<AbstractMaterial>> offeredMaterials() const = 0;
    // The side's geometry error bits in the order they are reported.
    virtual QList<GeometryErrors> warningBits() const = 0;
    virtual MaterialErrors sideMaterialErrors() const = 0;
    virtual QString sideMaterialErrorsText() const = 0;
    virtual void refreshMaterialFrames() = 0;

private:
    SectorGeometryScene *m_sectorScene = nullptr;
    QMenu *m_openMenu = nullptr;

private:
    QPointer<LayersWidget> m_layers;
};
