#include "editors/meshscene.h"

#include "core/document.h"

#include <QGraphicsItem>
#include <QGuiApplication>

#include <algorithm>

MeshScene::MeshScene(Document *document, QObject *parent)
    : BaseGeometryScene(document, parent)
    , m_emptyMesh(document ? nullptr : createCdt())
    , m_meshItem(createMeshDrawing(document ? &document->cdt() : m_emptyMesh.get()))
    , m_builder(document)
{
    addItem(m_meshItem->graphicsItem());
    if (!document)
        return;
    connect(document, &Document::generateMotorGeometryFinished, this, &MeshScene::updateMesh);
    connect(document, &Document::geomertyModifiedChanged, this, &MeshScene::onGeometryModifiedChanged);
    connect(document, &Document::sizeBoundMeshChanged, this, &MeshScene::invalidateMesh);
    connect(document, &Document::airgapNumberLayersChanged, this, &MeshScene::invalidateMesh);
    connect(document, &Document::airgapMeshQualityChanged, this, &MeshScene::invalidateMesh);
    connect(document, &Document::refineMeshInAirgapChanged, this, &MeshScene::invalidateMesh);
    connect(document, &Document::periodicityChanged, this, &MeshScene::invalidateMesh);
    connect(document, &Document::modeChanged, this, &MeshScene::updateMesh);
}

MeshScene::~MeshScene()
{
    // The item belongs to the scene object, not to the graphics scene.
    removeItem(m_meshItem->graphicsItem());
    m_meshItem.reset();
}

void MeshScene::setExtendedDisplay(bool on)
{
    m_extendedDisplay = on;
    m_meshItem->setExtendedDisplay(on);
    m_meshItem->graphicsItem()->update(QRectF());
}

void MeshScene::onGeometryModifiedChanged(bool modified)
{
    m_dirty = m_dirty || modified;
    updateMesh();
}

void MeshScene::invalidateMesh()
{
    m_dirty = true;
    updateMesh();
}

void MeshScene::updateMesh()
{
    Document *doc = document();
    if (!doc || doc->mode() != Document::Mode::Mesh)
        return;
    // A geometry waiting for (or in) its regeneration would give a mesh of the
    // old regions with the new dimensions; the mesh follows the regeneration.
    if (doc->isGeometryModified() || doc->isGeneratingMotorGeometry())
        return;
    createMotorMesh();
}

void MeshScene::createMotorMesh()
{
    Document *doc = document();
    if (!m_dirty || !doc)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Q_EMIT generateMeshStart();
    m_meshItem->graphicsItem()->hide();
    m_builder.build();
    m_meshItem->modelChanged();
    updateSceneRect();
    if (!m_firstBuild)
        doc->setMeshModified(true);
    m_dirty = false;
    m_firstBuild = false;
    Q_EMIT generateMeshFinished();
    Q_EMIT doc->meshChanged();
    QGuiApplication::restoreOverrideCursor();
}

void MeshScene::updateSceneRect()
{
    QRectF rect;
    for (const QGraphicsItem *item : geometryItems())
        rect |= item->sceneBoundingRect();
    const double k = std::min(std::max(rect.width(), rect.height()) / 10.0, 10.0);
    rect.adjust(-k, -k, k, k);
    if (rect.width() == 0 && rect.height() == 0)
        rect = QRectF(-100, -100, 200, 200);
    setSceneRect(rect);
}

void MeshScene::helpEvent(QGraphicsSceneHelpEvent *event)
{
    QGraphicsScene::helpEvent(event);
}

void MeshScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    BaseGeometryScene::mouseMoveEvent(event);
}

void MeshScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(painter)
    Q_UNUSED(rect)
}
