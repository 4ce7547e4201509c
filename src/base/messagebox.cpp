#include "base/messagebox.h"

#include "base/windowless.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>

namespace {

MessageBoxHandler &handler()
{
    static MessageBoxHandler h;
    return h;
}

bool canShowWindows()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !isWindowless();
}

// One log line per box, in the log's own format, at the box's level.
void logBox(QMessageBox::Icon icon, const QString &text)
{
    const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    switch (icon) {
    case QMessageBox::Critical:
        qCritical().noquote() << line;
        break;
    case QMessageBox::Warning:
        qWarning().noquote() << line;
        break;
    default:
        qInfo().noquote() << line;
        break;
    }
}

} // namespace

QWidget *messageBoxParent(QWidget *requested)
{
    if (requested)
        return requested->window();
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

bool canAskUser()
{
    return handler() || canShowWindows();
}

void setMessageBoxHandler(MessageBoxHandler h)
{
    handler() = std::move(h);
}

void showMessageBox(QMessageBox::Icon icon, const QString &text, QWidget *parent)
{
    // Whatever a box tells the user is in the log too, once: callers log no
    // copy of their own.
    logBox(icon, text);
    if (handler()) {
        handler()(icon, text, QMessageBox::Ok);
        return;
    }
    if (!canShowWindows())
        return;
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, messageBoxParent(parent));
    box.exec();
}

void showAbout(const QString &title, const QString &text, QWidget *parent)
{
    if (handler()) {
        logBox(QMessageBox::Information, text);
        handler()(QMessageBox::Information, text, QMessageBox::Ok);
        return;
    }
    if (!canShowWindows()) {
        logBox(QMessageBox::Information, text);
        return;
    }
    QMessageBox::about(messageBoxParent(parent), title, text);
}

QMessageBox::StandardButton askQuestion(QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    logBox(icon, text);
    if (handler())
        return handler()(icon, text, buttons);
    if (!canShowWindows())
        return defaultButton;
    QMessageBox box(icon, QCoreApplication::applicationName(), text, buttons, messageBoxParent(parent));
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
