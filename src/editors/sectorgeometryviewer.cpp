#include "editors/sectorgeometryviewer.h"

#include "core/geometrysource.h"
#include "editors/layerswidget.h"
#include "editors/sectorgeometryscene.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "materialwidgets/curveplot.h"
#include "materials/emptymaterial.h"
#include "platform/desktop.h"
#include "platform/usertempfolder.h"
#include "views/workspace.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPointer>

SectorGeometryViewer::SectorGeometryViewer(LayersWidget *layers, QWidget *parent)
    : BaseGeometryViewer(layers, parent)
{
    m_layers = layers;
}

SectorGeometryViewer::~SectorGeometryViewer()
{
    if (m_sectorScene)
        disconnect(m_sectorScene, nullptr, this, nullptr);
}

void SectorGeometryViewer::setupSectorScene(SectorGeometryScene *scene, const QString &viewToolTip)
{
    m_sectorScene = scene;
    setScene(scene);
    connect(scene, &QGraphicsScene::sceneRectChanged, this, [this]() {
        if (isZoomAutoFit())
            zoomFit();
    });
    connect(scene, &QGraphicsScene::selectionChanged, this, &SectorGeometryViewer::showSelectedMaterial);
    connect(scene, &SectorGeometryScene::subdomainsMaterialChanged, this, &SectorGeometryViewer::refreshMaterialFrames);
    if (LayersWidget *layers = layersWidget()) {
        layers->setBasePointsWidgetVisible(true);
        layers->setViewBasePointsToolTip(viewToolTip);
        layers->setMaterialAssignedPointsCheckBoxVisible(true);
    }
}

void SectorGeometryViewer::generationStarted()
{
    hideWarning();
    showProgress();
}

void SectorGeometryViewer::generationFinished()
{
    hideProgress();
    updateWarning();
}

void SectorGeometryViewer::updateWarning()
{
    Document *doc = m_sectorScene ? m_sectorScene->document() : nullptr;
    if (!doc)
        return;
    const GeometryErrors errors = doc->geometryErrors();
    for (GeometryErrors bit : warningBits()) {
        if (errors & bit) {
            setWarning(geometryErrorText(bit));
            return;
        }
    }
    if (sideMaterialErrors() != 0) {
        setWarning(sideMaterialErrorsText());
        return;
    }
    hideWarning();
}

void SectorGeometryViewer::showSelectedMaterial()
{
    QSharedPointer<AbstractMaterial> material;
    if (m_sectorScene) {
        if (Subdomain *region = m_sectorScene->selectedSubdomain()) {
            const QSharedPointer<AbstractMaterial> current = region->material();
            if (current && current->type() != AbstractMaterial::EmptyType)
                material = current->clone();
        }
    }
    if (LayersWidget *layers = layersWidget())
        layers->setCurrentMaterial(material, side());
    updateSelectedArea();
}

void SectorGeometryViewer::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_sectorScene || !isDxfOrMatSource(sideSource())) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    const QPointF scenePos = mapToScene(event->pos());
    Subdomain *region = m_sectorScene->regionAt(scenePos);
    if (!region) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    m_sectorScene->selectItem(region);

    CurvePlot::initResources(); // the materials library's icons
    QMenu menu;
    QMenu *assign = menu.addMenu(QIcon(QStringLiteral(":/materials.png")), tr("Assign material"));
    QSharedPointer<AbstractMaterial> chosen;
    // The choice is taken from the action's signal, however it was triggered.
    auto offer = [&chosen](QAction *action, const QSharedPointer<AbstractMaterial> &material) {
        QObject::connect(action, &QAction::triggered, action, [&chosen, material]() { chosen = material; });
    };
    for (const QSharedPointer<AbstractMaterial> &material : offeredMaterials())
        offer(assign->addAction(QIcon(material->icon(16)), materialTypeName(material->type())), material);
    menu.addSeparator();
    QAction *remove = menu.addAction(tr("Remove material"));
    offer(remove, QSharedPointer<AbstractMaterial>(new EmptyMaterial));
    const QSharedPointer<AbstractMaterial> current = region->material();
    remove->setVisible(current && current->type() != AbstractMaterial::EmptyType);

    QPointer<SectorGeometryViewer> self(this);
    m_openMenu = &menu;
    menu.exec(QCursor::pos());
    if (!self)
        return;
    m_openMenu = nullptr;
    if (chosen) {
        m_sectorScene->assignMaterialAt(scenePos, *chosen);
        showSelectedMaterial();
    }
    event->accept();
}

void SectorGeometryViewer::viewGeometryText(const JsShapePtrList &shapes, const QString &suffix)
{
    Workspace *workspace = Workspace::instance();
    if (!workspace || !workspace->activeDocumentWindow())
        return;
    const QString folder = Platform::userTempFolder();
    if (folder.isEmpty())
        return;
    const QString fileName = folder + QDir::separator() + workspace->activeDocumentBaseName() + suffix;
    if (dumpShapes(shapes, fileName))
        Platform::openTextFile(fileName);
}

LayersWidget *SectorGeometryViewer::layersWidget() const
{
    return m_layers;
}
