#include "editors/meshscene.h"

#include "core/document.h"

#include <QCursor>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QWidget>
#include <QThreadPool>
#include <QtConcurrent>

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
    // The build an export held back starts in a turn of its own, after the
    // export's call has returned.
    connect(document, &Document::meshReleased, this, &MeshScene::updateMesh, Qt::QueuedConnection);
    m_builder.setItemWait([this](const QFuture<void> &task) { return waitForItem(task); });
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

bool MeshScene::canBuildNow() const
{
    const Document *doc = document();
    // A geometry waiting for (or in) its regeneration would give a mesh of the
    // old regions with the new dimensions; the mesh follows the regeneration.
    // A mesh read off the window's thread (an export's) stays as it is until
    // it is let go.
    return doc && doc->mode() == Document::Mode::Mesh && !doc->isGeometryModified()
        && !doc->isGeneratingMotorGeometry() && !doc->isMeshHeld();
}

void MeshScene::updateMesh()
{
    if (!canBuildNow())
        return;
    Document *doc = document();
    // A build started inside a change (the setter of a mesh setting that an
    // undo step writes) would keep that change open for the whole build, and
    // every edit made meanwhile would be refused as nested in it: the build
    // starts once the change has ended, and such edits then restart it.
    if (doc->isChangeInProgress()) {
        if (!m_buildDeferred) {
            m_buildDeferred = true;
            doc->runAfterChange(this, [this] {
                m_buildDeferred = false;
                updateMesh();
            });
        }
        return;
    }
    createMotorMesh();
}

void MeshScene::createMotorMesh()
{
    Document *doc = document();
    if (!m_dirty || !doc)
        return;
    // The running build learns of the edit through m_dirty and is followed
    // by a new one below.
    if (m_building)
        return;
    m_building = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    buildOnce();
    while (m_dirty && canBuildNow())
        buildOnce();
    m_building = false;
    QGuiApplication::restoreOverrideCursor();
}

void MeshScene::buildOnce()
{
    Document *doc = document();
    // Every edit from here on makes this build stale.
    m_dirty = false;
    Q_EMIT generateMeshStart();
    m_meshItem->graphicsItem()->hide();
    // The old mesh and its figures go at once.
    clearCdt(doc->cdt());
    doc->setBuildingMesh(true);
    m_builder.build();
    if (!m_builder.wasDropped() && !m_dirty && isShown()) {
        // What the page draws of the new mesh is gathered off this thread
        // too, while the build still holds back what waits for it (a page
        // nobody sees gathers it when first painted).
        MeshDrawing *item = m_meshItem.get();
        QFuture<void> drawing = QtConcurrent::run(QThreadPool::globalInstance(), [item] { item->prepareModel(); });
        waitForItem(drawing);
        drawing.waitForFinished();
    }
    doc->setBuildingMesh(false);
    if (m_builder.wasDropped() || m_dirty) {
        // Built from settings or a geometry that changed meanwhile: never
        // shown as the current mesh.
        clearCdt(doc->cdt());
        m_meshItem->modelChanged();
        m_dirty = true;
        return;
    }
    m_meshItem->modelChanged();
    // A refinement that met its step limit left an unfinished mesh: the page
    // shows the failure (the mesh error word) in place of it.
    if (m_builder.isIncomplete())
        m_meshItem->graphicsItem()->hide();
    updateSceneRect();
    if (!m_firstBuild)
        doc->setMeshModified(true);
    m_firstBuild = false;
    Q_EMIT generateMeshFinished();
    Q_EMIT doc->meshChanged();
}

bool MeshScene::isShown() const
{
    const QList<QGraphicsView *> shown = views();
    if (std::any_of(shown.cbegin(), shown.cend(), [](const QGraphicsView *view) { return view->isVisible(); }))
        return true;
    // A build runs only while the mesh page is the document's mode: in a
    // window that is shown, the page is about to be built and shown.
    const auto *window = qobject_cast<const QWidget *>(parent());
    return window && window->isVisible();
}

bool MeshScene::waitForItem(const QFuture<void> &task)
{
    if (!task.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(task);
        // A task that ended meanwhile still reports through the watcher once
        // the loop runs.
        if (!task.isFinished())
            loop.exec();
    }
    return !m_dirty;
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
