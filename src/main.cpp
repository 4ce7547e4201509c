#include "app/mainwindow.h"
#include "core/application.h"
#include "core/batchmode.h"
#include "core/commandlineoptions.h"
#include "base/filesuffix.h"
#include "platform/messagehandler.h"
#include "base/qdebugstream.h"
#include "base/windowless.h"
#include "views/motorimage.h"
#include "platform/com.h"
#include "platform/desktop.h"
#include "platform/fileassociation.h"
#include "platform/logsink.h"
#include "platform/terminationsignals.h"
#include "scripting/scriptenginemanager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

#include <iostream>
#include <memory>

namespace {

QStringList argumentList(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// KX_SCRIPT_MEMORY_LIMIT_MB lowers the memory a geometry script's run may
// take (the tests that run the studio as a child stop a script at a few MB
// rather than at the studio's own bound); it cannot raise it.
void applyScriptMemoryLimit()
{
    bool ok = false;
    const qint64 megabytes = qEnvironmentVariableIntValue("KX_SCRIPT_MEMORY_LIMIT_MB", &ok);
    if (ok)
        ScriptEngineManager::lowerDefaultMemoryLimit(megabytes << 20);
}

} // namespace

int main(int argc, char *argv[])
{
    // The log goes to the original standard error, kept before std::cerr is
    // redirected into the log.
    Platform::openLogSink();
    qSetMessagePattern(QStringLiteral("%{message}"));
    const QtMessageHandler previousHandler = qInstallMessageHandler(messageHandler);

    applyScriptMemoryLimit();
    const CommandLineOptions early(argumentList(argc, argv));
    if (early.isHelpRequested()) {
        // The list of options needs neither a display nor the log.
        QCoreApplication application(argc, argv);
        std::cout << early.helpText().toLocal8Bit().constData() << std::flush;
        qInstallMessageHandler(previousHandler);
        return 0;
    }

    // A batch run never opens a window, and neither does a hidden one: they
    // never need a display.
    const bool batch = early.isBatch();
    const bool hidden = early.parser.value(early.page).toLower() == QLatin1String("hidden");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (batch || hidden) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else if (!hasDisplay()) {
            Platform::writeLogSink(QStringLiteral(
                "Kestrix Design Studio needs a display. Set DISPLAY, or run it under xvfb-run.\n"));
            return 1;
        }
    }

    int exitCode = 0;
    {
        Application application(argc, argv);
        auto coutStream = std::make_unique<QDebugStream>(std::cout, QStringLiteral("Output:"));
        auto cerrStream = std::make_unique<QDebugStream>(std::cerr, QStringLiteral("Error:"));
        // Asked to end (SIGTERM, SIGHUP), the studio closes as its window
        // would; the signals wait in the event loop until the window is there.
        Platform::TerminationSignals endSignals;

        qInfo() << "Start application, args:" << QCoreApplication::arguments();
        const QString commandLineError = application.options.errorText();
        if (!commandLineError.isEmpty())
            qWarning().noquote() << commandLineError;

        if (!Platform::comInitialize())
            qCritical() << "COM initialize failed";

        if (application.options.isBatch()) {
            exitCode = runBatchMode(application.options, renderMotorImage);
        } else {
            const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            const QString name = QCoreApplication::applicationName();
            Platform::registerFileAssociation(exe, name, projectFileSuffix(), 0);
            Platform::registerFileAssociation(exe, name, protectedFileSuffix(), 0);

            {
                // A run that never shows its window never waits on a box.
                setWindowless(hidden);
                MainWindow window;
                QObject::connect(&endSignals, &Platform::TerminationSignals::received, &window,
                                 &MainWindow::closeOnSignal);
                QElapsedTimer timer;
                timer.start();
                if (!hidden)
                    window.show();
                QApplication::exec();
                qInfo() << "Execute at" << timer.elapsed() << "ms";
                exitCode = window.exitCode();
            }
            qInfo() << "Finish application";
        }
        cerrStream.reset();
        coutStream.reset();
    }
    qInstallMessageHandler(previousHandler);
    return exitCode;
}
