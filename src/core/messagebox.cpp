#include "core/messagebox.h"

#include "platform/desktop.h"
#include "platform/logsink.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {
bool canShowWindows()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !Platform::isWindowless();
}
} // namespace

void showMessageBox(QMessageBox::Icon icon, const QString &text, QWidget *parent)
{
    if (!canShowWindows()) {
        // The log sink is the original standard error: the plain text there is
        // both the user's message and the log's record of it.
        Platform::writeLogSink(text + QLatin1Char('\n'));
        return;
    }
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}
