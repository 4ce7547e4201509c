#include "app/mdiwindow.h"
#include "ui_mdiwindow.h"

#include "app/appresources.h"
#include "app/consolewidget.h"
#include "app/mainwindow.h"
#include "app/protectedbanner.h"
#include "base/deferredicon.h"
#include "base/filedialogs.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "base/windowless.h"
#include "core/undostack.h"
#include "editors/mesheditor.h"
#include "editors/meshpageviewer.h"
#include "editors/meshscene.h"
#include "editors/motorgeometryeditor.h"
#include "editors/motorgeometryviewer.h"
#include "editors/motorpageviewer.h"
#include "editors/rotorpageviewer.h"
#include "editors/statorpageviewer.h"
#include "editors/windingeditor.h"
#include "editors/windingpageviewer.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/basegeometryviewer.h"
#include "views/formwrap.h"
#include "views/motorgeometryscene.h"
#include "views/motorimage.h"
#include "views/nosidescroll.h"
#include "views/pageviewer.h"
#include "views/splittershare.h"
#include "views/stepwiserelease.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kHorizontalSplitterKey = QStringLiteral("HorizontalSplitterState");
const QString kVerticalSplitterKey = QStringLiteral("VerticalSplitterState");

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
    , ui(new Ui::MdiWindow)
    , m_document(new Document(this))
{
    initAppResources();
    ui->setupUi(this);
    // Read when first shown: a hidden run shows none of them.
    ui->toolBoxEditors->setItemIcon(ui->toolBoxEditors->indexOf(ui->editorGeometry),
                                    deferredIcon(QStringLiteral(":/geometry.png")));
    ui->toolBoxEditors->setItemIcon(ui->toolBoxEditors->indexOf(ui->editorWinding),
                                    deferredIcon(QStringLiteral(":/winding.png")));
    ui->toolBoxEditors->setItemIcon(ui->toolBoxEditors->indexOf(ui->editorMesh), deferredIcon(QStringLiteral(":/mesh.png")));
    ui->buttonClearConsole->setIcon(deferredIcon(QStringLiteral(":/console-clear.png")));
    ui->buttonCloseConsole->setIcon(deferredIcon(QStringLiteral(":/close.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    m_isUntitled = true;
    m_toolBoxEditors = ui->toolBoxEditors;
    m_viewersWidget = ui->viewersWidget;
    m_toolBoxEditors->layout()->setSpacing(1);
    ui->splitterHorizontal->setStretchFactor(1, 1);

    // Created after the form: the pages that show them go first.
    m_scene = new MotorGeometryScene(m_document, this);
    m_meshScene = new MeshScene(m_document, this);
    createEditors();
    connect(m_toolBoxEditors, &QToolBox::currentChanged, this, &MdiWindow::editorChanged);
    createPageViewers();

    UndoStack *stack = m_document->undoStack();
    connect(m_document, &Document::modeChanged, this, &MdiWindow::showPage);
    connect(m_document, &Document::modifiedChanged, this, &MdiWindow::documentWasModified);
    connect(m_document, &Document::meshModifiedChanged, this, &MdiWindow::aboutToUpdateTitle);
    connect(m_document, &Document::dataMAChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::readonlyChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::slaveChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::generateMotorGeometryStarted, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::generateMotorGeometryFinished, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::buildingMeshChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(stack, &QUndoStack::canUndoChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(stack, &QUndoStack::canRedoChanged, this, &MdiWindow::aboutToUpdateUI);
    connect(m_document, &Document::documentLoaded, this, &MdiWindow::documentLoaded);
    // What waits for the document's work runs from the event loop once the
    // work has ended (a generation may start a mesh build on its way out).
    connect(m_document, &Document::buildingMeshChanged, this, &MdiWindow::runIdleActions, Qt::QueuedConnection);
    connect(m_document, &Document::generateMotorGeometryFinished, this, &MdiWindow::runIdleActions,
            Qt::QueuedConnection);

    // Messages may be reported from pool threads: the connections then queue
    // them, so the console is only ever touched on the GUI thread.
    ScriptConsole *scriptConsole = m_document->scriptEngineManager()->console();
    ConsoleWidget *console = ui->viewerConsole;
    connect(scriptConsole, &ScriptConsole::log, console, &ConsoleWidget::log);
    connect(scriptConsole, &ScriptConsole::error, console, &ConsoleWidget::error);
    connect(scriptConsole, &ScriptConsole::warn, console, &ConsoleWidget::warn);
    connect(scriptConsole, &ScriptConsole::info, console, &ConsoleWidget::info);
    connect(scriptConsole, &ScriptConsole::clear, console, &ConsoleWidget::clear);
    connect(ui->buttonClearConsole, &QToolButton::clicked, console, &ConsoleWidget::clear);
    connect(scriptConsole, &ScriptConsole::error, this, &MdiWindow::openConsole);
    connect(scriptConsole, &ScriptConsole::warn, this, &MdiWindow::openConsole);
    connect(ui->buttonCloseConsole, &QToolButton::clicked, this, &MdiWindow::closeConsole);
    ui->editCommand->installEventFilter(this);
    connect(ui->editCommand, &QLineEdit::returnPressed, this, &MdiWindow::evaluateCommand);

    restoreSplitterStates();
    showPage(m_document->mode());
}

MdiWindow::~MdiWindow()
{
    // The document and what it holds go with the window's children, after
    // the window itself: what they report on their way out (the undo stack's
    // last "can undo") must not reach it.
    if (m_document) {
        m_document->disconnect(this);
        for (QObject *part : m_document->findChildren<QObject *>())
            part->disconnect(this);
        // A large machine's regions and segments go over the next turns of
        // the event loop, not with the document in this one.
        StepwiseRelease::release(m_document->geometryData());
    }
    // An import still under way ends with the window (its helper is stopped).
    if (m_importJob)
        QApplication::restoreOverrideCursor();
    delete ui;
}

// The tool-box pages get their titles and icons now, their editors when they
// first show.
void MdiWindow::createEditors()
{
    addEditor(tr("Geometry Editor"), QStringLiteral(":/geometry.png"));
    addEditor(tr("Winding Editor"), QStringLiteral(":/winding.png"));
    addEditor(tr("Mesh Editor"), QStringLiteral(":/mesh.png"));
    // The tool box's pages scroll downwards only: the column is never
    // narrower than the controls of their editors need.
    NoSideScroll::guardAll(m_toolBoxEditors);
}

// The form holds the three tool-box pages; each call names the next one.
void MdiWindow::addEditor(const QString &title, const QString &icon)
{
    const int index = m_editorsPlaced++;
    QWidget *page = m_toolBoxEditors->widget(index);
    if (!page) {
        page = new QWidget;
        m_toolBoxEditors->addItem(page, QString());
    }
    m_toolBoxEditors->setItemText(index, title);
    m_toolBoxEditors->setItemIcon(index, QIcon(icon));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
}

void MdiWindow::ensureEditor(int index)
{
    QWidget *page = m_toolBoxEditors->widget(index);
    if (!page || builtEditor(index))
        return;
    QWidget *editor = nullptr;
    switch (index) {
    case 0:
        editor = new MotorGeometryEditor(m_document);
        break;
    case 1:
        editor = new WindingEditor(m_document);
        break;
    case 2:
        editor = new MeshEditor(m_document);
        break;
    default:
        return;
    }
    page->layout()->addWidget(editor);
    // Made after the project was read: it shows what the load showed the
    // editors made before it.
    if (m_documentLoaded) {
        if (auto *mesh = qobject_cast<MeshEditor *>(editor))
            mesh->refreshAll();
        else if (auto *winding = qobject_cast<WindingEditor *>(editor))
            winding->showDocument();
    }
    // The editor's forms put their captions above the fields in a narrow
    // column, and its own panels scroll downwards only too.
    FormWrap::wrapAll(page);
    NoSideScroll::guardAll(page);
    // Its width with the captions beside the fields and the fields lined
    // up, before the column can stack them.
    m_editorWidths.resize(m_toolBoxEditors->count());
    m_editorWidths[index] = NoSideScroll::widthHint(editor);
    // The column makes room for the new editor's fields beside their
    // captions, as it does for those built before.
    if (m_editorsSplit)
        m_editorsSplit->apply();
}

QWidget *MdiWindow::builtEditor(int index) const
{
    QWidget *page = m_toolBoxEditors->widget(index);
    if (!page || !page->layout() || page->layout()->count() == 0)
        return nullptr;
    return page->layout()->itemAt(0)->widget();
}

// The pages' places in the order of the modes that select them.
void MdiWindow::createPageViewers()
{
    m_pages.fill(nullptr, 5);
    for (int i = 0; i < m_pages.size(); ++i)
        m_viewersWidget->addWidget(new QWidget(m_viewersWidget));
}

void MdiWindow::ensurePage(int index)
{
    if (index < 0 || index >= m_pages.size() || m_pages.at(index))
        return;
    PageViewer *page = nullptr;
    switch (Document::Mode(index)) {
    case Document::Mode::GeometryMotor: {
        auto *motorPage = new MotorPageViewer(m_document, m_viewersWidget, m_scene);
        m_viewer = motorPage->motorViewer();
        page = motorPage;
        break;
    }
    case Document::Mode::GeometryStator:
        page = new StatorPageViewer(m_document, m_viewersWidget);
        break;
    case Document::Mode::GeometryRotor:
        page = new RotorPageViewer(m_document, m_viewersWidget);
        break;
    case Document::Mode::Winding:
        page = new WindingPageViewer(m_document, m_viewersWidget);
        break;
    case Document::Mode::Mesh:
        page = new MeshPageViewer(m_document, m_viewersWidget, m_meshScene);
        break;
    default:
        return;
    }
    m_pages[index] = page;
    // The page takes its stand-in's place in the stack, and its place as the
    // page shown.
    QWidget *standIn = m_viewersWidget->widget(index);
    const bool shown = m_viewersWidget->currentIndex() == index;
    m_viewersWidget->insertWidget(index, page);
    m_viewersWidget->removeWidget(standIn);
    delete standIn;
    if (shown) {
        m_viewersWidget->setCurrentIndex(index);
        followCurrentPage();
        Q_EMIT aboutToUpdateUI();
    }
}

void MdiWindow::generateInBackgroundWhenShown()
{
    // Where someone can use the window meanwhile, the regions are searched
    // while it goes on answering; a run nobody watches (batch, a hidden
    // slave, tests on the offscreen platform) has them at once.
    if (window()->isVisible() && !isWindowless())
        m_document->setGenerateInBackground(true);
}

QWidget *MdiWindow::page(Document::Mode mode)
{
    ensurePage(static_cast<int>(mode));
    return m_viewersWidget->widget(static_cast<int>(mode));
}

QWidget *MdiWindow::editor(int index)
{
    ensureEditor(index);
    return builtEditor(index);
}

void MdiWindow::buildShownParts()
{
    ensureEditor(m_toolBoxEditors->currentIndex());
    ensurePage(m_viewersWidget->currentIndex());
}

void MdiWindow::showEvent(QShowEvent *event)
{
    generateInBackgroundWhenShown();
    // In the area now: its tab gets the file's path.
    updateTabToolTip(m_curFile);
    // What shows first is built now (unless it was already), before the
    // window's first paint.
    buildShownParts();
    QWidget::showEvent(event);
}

QToolBox *MdiWindow::toolBox() const
{
    return m_toolBoxEditors;
}

ConsoleWidget *MdiWindow::console() const
{
    return ui->viewerConsole;
}

QLineEdit *MdiWindow::commandLine() const
{
    return ui->editCommand;
}

QSplitter *MdiWindow::horizontalSplitter() const
{
    return ui->splitterHorizontal;
}

QSplitter *MdiWindow::verticalSplitter() const
{
    return ui->splitterVertical;
}

void MdiWindow::editorChanged(int index)
{
    commitFocusedEditor();
    if (isVisible())
        ensureEditor(index);
    m_document->setMode(modeOfEditor(index));
}

void MdiWindow::commitFocusedEditor()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return;
    // The field is told that it loses the focus and gets it back: each kind
    // of field commits then just as when the user leaves it, and the focus
    // stays where the user put it.
    const QPointer<QWidget> field(focus);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(focus, &out);
    if (field && field->hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(field, &in);
    }
}

void MdiWindow::whenIdle(QObject *context, std::function<void()> action)
{
    if (!m_document->isBusy()) {
        action();
        return;
    }
    m_idleActions.append(qMakePair(QPointer<QObject>(context), std::move(action)));
}

void MdiWindow::runIdleActions()
{
    if (m_document->isBusy())
        return;
    const auto actions = m_idleActions;
    m_idleActions.clear();
    for (const auto &entry : actions) {
        if (entry.first)
            entry.second();
    }
}

void MdiWindow::closeWhenIdle()
{
    if (m_closeWhenIdle)
        return;
    m_closeWhenIdle = true;
    const QString work = m_document->isBuildingMesh() ? tr("the mesh is built") : tr("the motor geometry is generated");
    Q_EMIT m_document->scriptEngineManager()->console()->warn(
        tr("Closing waits until %1; the window closes then.").arg(work));
    whenIdle(this, [this] {
        if (!m_closeWhenIdle)
            return;
        m_closeWhenIdle = false;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
}

void MdiWindow::showPage(Document::Mode mode)
{
    if (m_passingThroughPages)
        return;
    // The editor of the page left takes what was typed into it first.
    commitFocusedEditor();
    if (mode != Document::Mode::UnknownMode) {
        if (isVisible())
            ensurePage(static_cast<int>(mode));
        m_viewersWidget->setCurrentIndex(static_cast<int>(mode));
    }
    followCurrentPage();
    const int editorIndex = editorOfMode(mode);
    if (editorIndex >= 0) {
        const QSignalBlocker blocker(m_toolBoxEditors);
        if (isVisible())
            ensureEditor(editorIndex);
        m_toolBoxEditors->setCurrentIndex(editorIndex);
    }
    Q_EMIT aboutToUpdateUI();
}

void MdiWindow::followCurrentPage()
{
    PageViewer *current = currentPage();
    if (current == m_connectedPage)
        return;
    if (m_connectedPage) {
        disconnect(m_connectedPage, &PageViewer::aboutToUpdateUI, this, &MdiWindow::aboutToUpdateUI);
        disconnect(m_connectedPage, &PageViewer::scaleChanged, this, &MdiWindow::aboutToUpdateUI);
        disconnect(m_connectedPage, &PageViewer::zoomAutoFitChanged, this, &MdiWindow::aboutToUpdateUI);
        m_connectedPage = nullptr;
    }
    if (current) {
        // The main window's zoom actions follow the page shown.
        connect(current, &PageViewer::scaleChanged, this, &MdiWindow::aboutToUpdateUI);
        connect(current, &PageViewer::zoomAutoFitChanged, this, &MdiWindow::aboutToUpdateUI);
        connect(current, &PageViewer::aboutToUpdateUI, this, &MdiWindow::aboutToUpdateUI);
        m_connectedPage = current;
    }
}

PageViewer *MdiWindow::currentPage() const
{
    return qobject_cast<PageViewer *>(m_viewersWidget->currentWidget());
}

bool MdiWindow::canUndo() const
{
    return m_document->undoStack()->canUndo() && m_document->editLockReason().isEmpty();
}

bool MdiWindow::canRedo() const
{
    return m_document->undoStack()->canRedo() && m_document->editLockReason().isEmpty();
}

bool MdiWindow::canZoomIn() const
{
    const PageViewer *page = currentPage();
    return page && page->canZoomIn();
}

bool MdiWindow::canZoomOut() const
{
    const PageViewer *page = currentPage();
    return page && page->canZoomOut();
}

bool MdiWindow::canZoomFit() const
{
    const PageViewer *page = currentPage();
    return page && page->canZoomFit();
}

bool MdiWindow::isZoomAutoFit() const
{
    const PageViewer *page = currentPage();
    return page && page->isZoomAutoFit();
}

void MdiWindow::zoomIn()
{
    if (PageViewer *page = currentPage())
        page->zoomIn();
}

void MdiWindow::zoomOut()
{
    if (PageViewer *page = currentPage())
        page->zoomOut();
}

void MdiWindow::zoomFit(bool b)
{
    if (PageViewer *page = currentPage())
        page->setZoomAutoFit(b);
}

void MdiWindow::undo()
{
    commitFocusedEditor();
    m_document->undo();
}

void MdiWindow::redo()
{
    commitFocusedEditor();
    m_document->redo();
}

void MdiWindow::documentWasModified()
{
    setWindowModified(m_document->isModified());
    Q_EMIT aboutToUpdateUI();
}

void MdiWindow::documentLoaded()
{
    m_documentLoaded = true;
    if (!m_document->isProtected()) {
        showPage(m_document->mode());
        return;
    }
    // A protected project keeps no model: its banner takes the place of the
    // editors, the pages and the console.
    if (findChild<ProtectedBanner *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    ui->splitterHorizontal->hide();
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid)
        return;
    auto *banner = new ProtectedBanner(m_document, this);
    banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(banner, 0, 0);
    banner->show();
    MainWindow *window = mainWindow();
    if (window && window->isSlave())
        connect(banner, &ProtectedBanner::linkActivated, window, &QWidget::close);
}

// --- console and command line ---------------------------------------------------

bool MdiWindow::isConsoleOpen() const
{
    const QList<int> sizes = ui->splitterVertical->sizes();
    return sizes.size() > 1 && sizes.at(1) > 0;
}

void MdiWindow::openConsole()
{
    QList<int> sizes = ui->splitterVertical->sizes();
    if (sizes.size() < 2 || sizes.at(1) != 0)
        return;
    sizes[1] = kConsoleOpenHeight;
    ui->splitterVertical->setSizes(sizes);
}

void MdiWindow::closeConsole()
{
    QList<int> sizes = ui->splitterVertical->sizes();
    if (sizes.size() < 2 || sizes.at(1) == 0)
        return;
    sizes[1] = 0;
    ui->splitterVertical->setSizes(sizes);
}

void MdiWindow::evaluateCommand()
{
    const QString text = ui->editCommand->text();
    if (text.isEmpty())
        return;
    // The result is dropped: a statement reports through the console object,
    // and an uncaught exception reaches the console as an error.
    m_document->evaluateCommand(text);
    if (m_commandHistory.isEmpty() || m_commandHistory.last() != text)
        m_commandHistory.append(text);
    while (m_commandHistory.size() > kCommandHistoryLimit)
        m_commandHistory.removeFirst();
    m_commandHistoryIndex = m_commandHistory.size();
    ui->editCommand->clear();
}

bool MdiWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->editCommand && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up) {
            --m_commandHistoryIndex;
            if (m_commandHistoryIndex >= 0 && m_commandHistoryIndex < m_commandHistory.size()) {
                ui->editCommand->setText(m_commandHistory.at(m_commandHistoryIndex));
                return true;
            }
            m_commandHistoryIndex = 0;
        } else if (key == Qt::Key_Down) {
            ++m_commandHistoryIndex;
            if (m_commandHistoryIndex >= 0 && m_commandHistoryIndex <= m_commandHistory.size() - 1) {
                ui->editCommand->setText(m_commandHistory.at(m_commandHistoryIndex));
                return true;
            }
            m_commandHistoryIndex = qMax(0, m_commandHistory.size() - 1);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- splitters and closing ------------------------------------------------------

int MdiWindow::editorsWidthHint() const
{
    // A narrow column stacks the editors' captions above their fields, which
    // makes them ask for less: their width side by side is kept from when
    // they last showed so.
    m_editorWidths.resize(m_toolBoxEditors->count());
    int width = 0;
    for (int i = 0; i < m_toolBoxEditors->count(); ++i)
        if (const QWidget *e = builtEditor(i)) {
            const QList<FormWrap *> forms = e->findChildren<FormWrap *>();
            if (std::none_of(forms.cbegin(), forms.cend(), [](const FormWrap *form) { return form->isStacked(); }))
                m_editorWidths[i] = NoSideScroll::widthHint(e);
            width = qMax(width, m_editorWidths.at(i));
        }
    // The tool box pages scroll: room for their vertical scroll bar.
    return width + m_toolBoxEditors->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_toolBoxEditors->frameWidth();
}

void MdiWindow::restoreSplitterStates()
{
    QSettings settings;
    const QByteArray horizontal = settings.value(kHorizontalSplitterKey).toByteArray();
    // The editors keep the share of the window they had when it was stored
    // (a fifth by default), at least the width they ask for, but at first
    // never more than three eighths: the page beside them needs its room for
    // the drawing and its side panel (a narrower column stacks the editors'
    // captions above their fields).
    m_editorsSplit = new SplitterShare(ui->splitterHorizontal, 0, 3.0 / 8.0, [this] { return editorsWidthHint(); });
    m_editorsSplit->restore(horizontal, 1.0 / 5.0);
    const QByteArray vertical = settings.value(kVerticalSplitterKey).toByteArray();
    if (vertical.isEmpty() || !ui->splitterVertical->restoreState(vertical))
        ui->splitterVertical->setSizes({400, 0});
}

void MdiWindow::saveSplitterStates()
{
    QSettings settings;
    settings.setValue(kHorizontalSplitterKey, ui->splitterHorizontal->saveState());
    settings.setValue(kVerticalSplitterKey, ui->splitterVertical->saveState());
}

void MdiWindow::closeEvent(QCloseEvent *event)
{
    commitFocusedEditor();
    // The motor is generated and the mesh built while the window waits in a
    // nested event loop: closing then would pull the document from under it.
    // The window closes once that work has ended.
    if (m_document->isBusy()) {
        closeWhenIdle();
        event->ignore();
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    saveSplitterStates();
    m_closeWhenIdle = false;
    event->accept();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->activatePreviousSubWindow();
    }
}
