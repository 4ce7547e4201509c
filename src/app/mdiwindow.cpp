#include "app/mdiwindow.h"

#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "views/basegeometryviewer.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QVBoxLayout>

MdiWindow::MdiWindow(QWidget *parent)
    : QWidget(parent)
    , m_document(new Document(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_scene = new MotorGeometryScene(m_document, this);
    m_viewer = new BaseGeometryViewer(nullptr, this);
    m_viewer->setScene(m_scene);
    m_viewer->setZoomAutoFit(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
    connect(m_document, &Document::modifiedChanged, this, &MdiWindow::updateTitle);
    updateTitle();
}

MdiWindow::~MdiWindow() = default;

bool MdiWindow::loadFile(const QString &fileName)
{
    if (!m_document->load(fileName))
        return false;
    // What the generation brings up to date (the boundary condition the
    // winding allows, the materials' checks) is not an edit of the user's.
    m_document->generateMotorGeometry();
    m_document->setModified(false);
    updateTitle();
    m_viewer->fitSceneInView();
    return true;
}

QString MdiWindow::currentFileBaseName() const
{
    return QFileInfo(m_document->fileName()).completeBaseName();
}

void MdiWindow::closeEvent(QCloseEvent *event)
{
    // The motor is generated while the window waits in a nested event loop:
    // closing then would pull the document from under it.
    if (m_document->isGeneratingGeometry()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MdiWindow::updateTitle()
{
    const QString name = m_document->fileName().isEmpty() ? tr("Untitled")
                                                          : QFileInfo(m_document->fileName()).fileName();
    setWindowTitle(name + (m_document->isModified() ? QStringLiteral(" *") : QString()));
}
