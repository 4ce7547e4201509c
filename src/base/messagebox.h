#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Message boxes and questions titled with the application name.  Every box's
// text goes to the log as one line at the box's level (so its callers log no
// copy of it).  In a windowless run (batch mode, a hidden slave, tests, no
// display) nothing waits for a click: a question takes its default answer
// unless a handler was installed (tests answer through it).
void showMessageBox(QMessageBox::Icon icon, const QString &text, QWidget *parent = nullptr);

inline void showWarning(const QString &text, QWidget *parent = nullptr)
{
    showMessageBox(QMessageBox::Warning, text, parent);
}

inline void showCritical(const QString &text, QWidget *parent = nullptr)
{
    showMessageBox(QMessageBox::Critical, text, parent);
}

// An About box titled `title`, with the parent's window icon.
void showAbout(const QString &title, const QString &text, QWidget *parent = nullptr);

// Asks a question with the given buttons; returns the button chosen.
QMessageBox::StandardButton askQuestion(QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, QWidget *parent = nullptr);

// The window a box opens over: the window of the widget given, else the
// active window, so that a box never opens away from the studio's window.
QWidget *messageBoxParent(QWidget *requested);

// False in a windowless run with no handler set: a question then takes its
// default answer without anyone having seen it.
bool canAskUser();

// Every box and question goes to this handler when one is set, in windowed runs
// too: the text, the icon and the buttons offered; the handler returns the
// answer (for a plain box, any value).  Tests set it and reset it with nullptr.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)>;
void setMessageBoxHandler(MessageBoxHandler handler);
