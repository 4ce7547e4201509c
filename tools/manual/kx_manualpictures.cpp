// Takes the user manual's pictures from the studio itself, so that they show
// the pages as this build draws them: the example project on its motor, rotor
// and winding pages, and a protected copy of it, each in a main window of
// 1400 x 900 pixels.
//
//   kx_manualpictures <folder>    writes main-window.png, rotor-page.png,
//                                 winding-page.png and protected-project.png
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "base/messagebox.h"
#include "core/application.h"
#include "core/document.h"
#include "common/pagesettled.h"
#include "common/projectfiles.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QSize kWindowSize(1400, 900);

int fail(const QString &text)
{
    QTextStream(stderr) << "kx_manualpictures: " << text << '\n';
    return 1;
}

// The window's picture once its page has settled and its layouts have done
// the work they post.
bool takePicture(MainWindow &window, const QString &path)
{
    MdiWindow *mdi = window.activeMdiWindow();
    if (!mdi || !pageSettled(&window, mdi->document()))
        return false;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return window.grab().save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The studio's log lines would only fill the build's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            QTextStream(stderr) << text << '\n';
    });
    // The studio reads its command line when a main window starts: this
    // program's arguments are not the studio's.
    int studioArgc = 1;
    Application app(studioArgc, argv);
    if (argc != 2)
        return fail(QStringLiteral("usage: kx_manualpictures <folder>"));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot make %1").arg(out.path()));

    // A first start: no window state, splitters or switches of the user's.
    QTemporaryDir settings;
    if (!settings.isValid())
        return fail(QStringLiteral("no temporary folder"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.filePath(QStringLiteral("settings")));
    QSettings().clear();
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) { return QMessageBox::Ok; });

    const QString project = settings.filePath(QStringLiteral("example.kst"));
    const QString protectedProject = settings.filePath(QStringLiteral("example.ksts"));
    if (!copyExampleProject(project) || !writeProtectedExample(protectedProject))
        return fail(QStringLiteral("cannot copy the example project"));

    MainWindow window;
    window.resize(kWindowSize);
    window.show();
    if (!window.loadFile(project))
        return fail(QStringLiteral("cannot open %1").arg(project));
    Document *document = window.activeMdiWindow()->document();

    const struct
    {
        Document::Mode mode;
        const char *file;
    } pages[] = {{Document::Mode::GeometryMotor, "main-window.png"},
                 {Document::Mode::GeometryRotor, "rotor-page.png"},
                 {Document::Mode::Winding, "winding-page.png"}};
    for (const auto &page : pages) {
        document->setMode(page.mode);
        if (!takePicture(window, out.filePath(QLatin1String(page.file))))
            return fail(QStringLiteral("cannot write %1").arg(out.filePath(QLatin1String(page.file))));
    }
    document->setMode(Document::Mode::GeometryMotor);
    document->setModified(false);
    window.activeMdiWindow()->close();

    if (!window.loadFile(protectedProject))
        return fail(QStringLiteral("cannot open %1").arg(protectedProject));
    if (!takePicture(window, out.filePath(QStringLiteral("protected-project.png"))))
        return fail(QStringLiteral("cannot write %1").arg(out.filePath(QStringLiteral("protected-project.png"))));
    return 0;
}
