#include "app/mainwindow.h"

#include "core/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QSettings>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setDocumentMode(true);
    setCentralWidget(m_mdiArea);
    resize(1280, 800);

    QSettings settings;
    m_rightAwayApplyChangesGeometry = settings.value(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), false).toBool();
    restoreGeometry(settings.value(QStringLiteral("MainWindow/Geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("MainWindow/State")).toByteArray());
    updateWindowTitle();
}

MainWindow::~MainWindow() = default;

void MainWindow::setRightAwayApplyChangesGeometry(bool on)
{
    if (on == m_rightAwayApplyChangesGeometry)
        return;
    m_rightAwayApplyChangesGeometry = on;
    Q_EMIT rightAwayApplyChangesGeometryChanged(on);
}

void MainWindow::updateWindowTitle()
{
    QString title = QCoreApplication::applicationName();
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance())) {
        if (app->parentProcess == 1)
            title += tr(" (MATLAB)");
        else if (app->parentProcess == 2)
            title += tr(" (standalone)");
    }
    setWindowTitle(title);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Settings/RightAwayApplyChangesGeometry"), m_rightAwayApplyChangesGeometry);
    settings.setValue(QStringLiteral("MainWindow/Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("MainWindow/State"), saveState());
    event->accept();
}

MainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    return nullptr;
}
