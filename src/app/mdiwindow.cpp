#include "app/mdiwindow.h"

#include "editors/motorgeometryscene.h"
#include "editors/motorgeometryviewer.h"
#include "editors/motorpageviewer.h"
#include "editors/rotorpageviewer.h"
#include "editors/statorpageviewer.h"
#include "editors/windingeditor.h"
#include "editors/windingpageviewer.h"
#include "views/basegeometryviewer.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// Tool-box pages and the modes they select.
Document::Mode modeOfEditor(int index)
{
    switch (index) {
    case 0:
        return Document::Mode::GeometryMotor;
    case 1:
        return Document::Mode::Winding;
    case 2:
        return Document::Mode::Mesh;
    default:
        return Document::Mode::UnknownMode;
    }
}

int editorOfMode(Document::Mode mode)
{
    switch (mode) {
    case Document::Mode::GeometryMotor:
    case Document::Mode::GeometryStator:
    case Document::Mode::GeometryRotor:
        return 0;
    case Document::Mode::Winding:
        return 1;
    case Document::Mode::Mesh:
        return 2;
    default:
        return -1;
    }
}

} // namespace

MdiWindow::MdiWindow(QWidget *parent)
    : QWidget(parent)
    , m_document(new Document(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(995, 564);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    m_splitterHorizontal = new QSplitter(Qt::Horizontal, this);
    m_splitterHorizontal->setObjectName(QStringLiteral("splitterHorizontal"));
    grid->addWidget(m_splitterHorizontal, 0, 0);
    m_toolBoxEditors = new QToolBox(m_splitterHorizontal);
    m_toolBoxEditors->setObjectName(QStringLiteral("toolBoxEditors"));
    m_viewersWidget = new QStackedWidget(m_splitterHorizontal);
    m_viewersWidget->setObjectName(QStringLiteral("viewersWidget"));
    m_viewersWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_splitterHorizontal->setStretchFactor(1, 1);
    m_splitterHorizontal->setSizes({260, 900});

    createEditors();
    createPageViewers();
    connect(m_toolBoxEditors, &QToolBox::currentChanged, this, &MdiWindow::editorChanged);
    connect(m_document, &Document::modeChanged, this, &MdiWindow::showPage);
    connect(m_document, &Document::modifiedChanged, this, &MdiWindow::updateTitle);
    showPage(m_document->mode());
    updateTitle();
}

MdiWindow::~MdiWindow() = default;

void MdiWindow::createEditors()
{
    addEditor(new QWidget, tr("Geometry Editor"), QStringLiteral(":/geometry.png"));
    addEditor(new WindingEditor(m_document), tr("Winding Editor"), QStringLiteral(":/winding.png"));
    addEditor(new QWidget, tr("Mesh Editor"), QStringLiteral(":/mesh.png"));
}

void MdiWindow::addEditor(QWidget *editor, const QString &title, const QString &icon)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(editor);
    m_toolBoxEditors->addItem(page, QIcon(icon), title);
}

// The pages in the order of the modes that select them.
void MdiWindow::createPageViewers()
{
    auto *motorPage = new MotorPageViewer(m_document, m_viewersWidget);
    m_viewer = motorPage->motorViewer();
    m_scene = motorPage->motorViewer()->motorScene();
    m_viewersWidget->addWidget(motorPage);                    // GeometryMotor
    m_viewersWidget->addWidget(new StatorPageViewer(m_document, m_viewersWidget)); // GeometryStator
    m_viewersWidget->addWidget(new RotorPageViewer(m_document, m_viewersWidget));  // GeometryRotor
    m_viewersWidget->addWidget(new WindingPageViewer(m_document, m_viewersWidget)); // Winding
    m_viewersWidget->addWidget(new QWidget(m_viewersWidget)); // Mesh
}

QWidget *MdiWindow::page(Document::Mode mode) const
{
    return m_viewersWidget->widget(static_cast<int>(mode));
}

QWidget *MdiWindow::editor(int index) const
{
    QWidget *page = m_toolBoxEditors->widget(index);
    if (!page || !page->layout() || page->layout()->count() == 0)
        return nullptr;
    return page->layout()->itemAt(0)->widget();
}

void MdiWindow::editorChanged(int index)
{
    m_document->setMode(modeOfEditor(index));
}

void MdiWindow::showPage(Document::Mode mode)
{
    if (mode == Document::Mode::UnknownMode)
        return;
    m_viewersWidget->setCurrentIndex(static_cast<int>(mode));
    const QSignalBlocker blocker(m_toolBoxEditors);
    m_toolBoxEditors->setCurrentIndex(editorOfMode(mode));
}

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
