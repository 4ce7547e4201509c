/*
 * Keeps a view of the motor cross-section in step with the document and the layers panel. The
 * constructor wires document and scene signals to the update methods, then sets the starting state
 * by direct calls, since signals report only later changes. Document signals lead to the warning
 * text and, through a short timer, to the material frames; a changed scene selection leads to the
 * panel's current material. The document and the layers panel are held through guarded pointers,
 * so the update methods test them before each use.
 */
#include "editors/motorgeometryviewer.h"

#include "core/document.h"
#include "editors/layerswidget.h"
#include "geometry/subdomain.h"
#include "views/motorgeometryscene.h"
#include "views/zoompanel.h"

#include <QMouseEvent>
#include <QTimer>

#include <cmath>

MotorGeometryViewer::MotorGeometryViewer(Document *document, LayersWidget *layers, QWidget *parent,
                                         MotorGeometryScene *scene)
    : BaseGeometryViewer(layers, parent)
    , m_document(document)
    , m_motorScene(scene ? scene : new MotorGeometryScene(document, this))
    , m_frameTimer(new QTimer(this))
    , m_regenerationTimer(new QTimer(this))
{
    m_layers = layers;
    setScene(m_motorScene);

    // Each start of a running timer begins the wait again, so a finished generation and a mode
    // change less than 250 ms apart give one refresh, not two.
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(250);
    connect(m_frameTimer, &QTimer::timeout, this, &MotorGeometryViewer::updateMaterialFrames);
    m_regenerationTimer->setSingleShot(true);
    m_regenerationTimer->setInterval(500);

    m_motorScene->setCurrentScale(scale());

    // The view refits only while auto fit is on; a zoom chosen by the user survives a change of
    // the scene's extent.
    connect(m_motorScene, &QGraphicsScene::sceneRectChanged, this, [this] {
        if (isZoomAutoFit())
            zoomFit();
    });
    connect(this, &RuleZoomViewer::scaleChanged, m_motorScene, &MotorGeometryScene::setCurrentScale);
    followGeometryModified(document, m_regenerationTimer);
    if (document) {
        connect(document, &Document::generateMotorGeometryFinished, this, [this] {
            hideProgress();
            m_frameTimer->start();
        });
        // QTimer::start is overloaded; the cast picks the one without arguments, so the signal's
        // arguments cannot end up as an interval.
        connect(document, &Document::modeChanged, m_frameTimer, QOverload<>::of(&QTimer::start));
        // Made when its page first shows, after the regions came.
        m_frameTimer->start();
    }
    connect(m_motorScene, &QGraphicsScene::selectionChanged, this, &MotorGeometryViewer::showSelectedMaterial);
    if (document) {
        connect(document, &Document::geometryErrorsChanged, this, &MotorGeometryViewer::updateWarning);
        connect(document, &Document::windingErrorsChanged, this, &MotorGeometryViewer::updateWarning);
        connect(document, &Document::statorMaterialErrorsChanged, this, &MotorGeometryViewer::updateWarning);
        connect(document, &Document::rotorMaterialErrorsChanged, this, &MotorGeometryViewer::updateWarning);
    }

    if (layers) {
        layers->setMaterialAssignedPointsCheckBoxVisible(true);
        layers->setApplyChangesRightAwayVisible(true);
    }

    // The way back to the fitted view once the user has zoomed.
    m_zoomPanel = new ZoomPanel(this);
    m_zoomPanel->setZoomFitChecked(isZoomAutoFit());
    connect(m_zoomPanel, &ZoomPanel::zoomIn, this, [this] { zoomIn(1.2); });
    connect(m_zoomPanel, &ZoomPanel::zoomOut, this, [this] { zoomOut(0.8); });
    connect(m_zoomPanel, &ZoomPanel::zoomFit, this, &RuleZoomViewer::setZoomAutoFit);
    connect(this, &RuleZoomViewer::zoomAutoFitChanged, m_zoomPanel, &ZoomPanel::setZoomFitChecked);

    updateWarning();
}

// A scene made here is a child, destroyed by the base class destructors when this class's members
// are already gone; a selection signal arriving then would run showSelectedMaterial on them.
MotorGeometryViewer::~MotorGeometryViewer()
{
    // The scene outlives the overlays among the children; as it goes it gives
    // up its selection, which nobody here is left to show.
    disconnect(m_motorScene, nullptr, this, nullptr);
}

void MotorGeometryViewer::updateMaterialFrames()
{
    if (m_document && layersWidget())
        layersWidget()->updateMaterialFrames(m_document->statorMaterialPoints(), m_document->rotorMaterialPoints());
}

void MotorGeometryViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ShiftModifier)) {
        BaseGeometryViewer::mousePressEvent(event);
        return;
    }
    // The region under the cursor; the hint lines that follow the cursor and
    // the ruler lie above it and are looked through.
    Subdomain *clicked = m_motorScene->subdomainAt(mapToScene(event->pos()));
    if (!clicked) {
        BaseGeometryViewer::mousePressEvent(event);
        return;
    }
    // Without Ctrl the list starts empty and the clicked group replaces the selection; with Ctrl
    // the group is added to it, and regions already selected stay selected.
    QList<QGraphicsItem *> selection;
    if (event->modifiers() & Qt::ControlModifier)
        selection = m_motorScene->selectedItems();
    // The copies of one slot or pole region share its perimeter.
    for (QGraphicsItem *item : m_motorScene->items()) {
        // The tolerance is absolute: beside a clicked perimeter of 42, one of 42.0005 is taken and
        // one of 42.002 is not. Items of other kinds fail the cast and are passed over.
        auto *region = dynamic_cast<Subdomain *>(item);
        if (region && std::abs(region->perimeter() - clicked->perimeter()) <= 0.001 && !selection.contains(region))
            selection << region;
    }
    m_motorScene->setSelectedItems(selection);
    event->accept();
}

void MotorGeometryViewer::showSelectedMaterial()
{
    // GeometryMotor stands for no selected region as well as for one that belongs to neither side.
    const Subdomain *region = m_motorScene->selectedSubdomain();
    Document::Mode side = Document::Mode::GeometryMotor;
    if (region && region->scope() == Subdomain::Stator)
        side = Document::Mode::GeometryStator;
    else if (region && region->scope() == Subdomain::Rotor)
        side = Document::Mode::GeometryRotor;
    // Stays null for no region or an empty material; otherwise the panel receives a clone, not the
    // region's own object.
    QSharedPointer<AbstractMaterial> material;
    if (region && region->material() && region->material()->type() != AbstractMaterial::EmptyType)
        material = region->material()->clone();
    if (layersWidget())
        layersWidget()->setCurrentMaterial(material, side);
    updateSelectedArea();
}

void MotorGeometryViewer::updateWarning()
{
    if (!m_document) {
        setWarning(QString());
        return;
    }
    // Geometry errors are shown alone: while one exists, winding and material errors are held
    // back.
    if (m_document->geometryErrors() != 0) {
        setWarning(m_document->geometryErrorsText());
        return;
    }
    // Texts are joined in the order winding, stator, rotor. An infeasible winding with rotor
    // material errors gives those two texts on separate lines; with no errors the result is empty,
    // as without a document.
    QStringList texts;
    if (m_document->windingErrors() & WindingError::NotFeasible)
        texts << windingErrorText(WindingError::NotFeasible);
    if (m_document->statorMaterialErrors() != 0)
        texts << m_document->statorMaterialErrorsText();
    if (m_document->rotorMaterialErrors() != 0)
        texts << m_document->rotorMaterialErrorsText();
    setWarning(texts.join(QLatin1Char('\n')));
}

void MotorGeometryViewer::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first, because the panel's place is read from the
    // viewport's geometry.
    BaseGeometryViewer::resizeEvent(event);
    placeZoomPanel();
}

void MotorGeometryViewer::placeZoomPanel()
{
    // Null until the end of the constructor, so an earlier resize places nothing.
    if (!m_zoomPanel)
        return;
    const QRect v = viewport()->geometry();
    QRect panel(QPoint(), m_zoomPanel->sizeHint());
    // Panel and viewport share the viewer as parent, hence the same coordinates. With a viewport
    // at (20, 20) and 800 wide, the top right pixel is (819, 20) and the panel's corner lands on
    // (815, 24).
    panel.moveTopRight(v.topRight() + QPoint(-4, 4));
    m_zoomPanel->setGeometry(panel);
}

LayersWidget *MotorGeometryViewer::layersWidget() const
{
    return m_layers;
}
