#pragma once

#include <QMessageBox>
#include <QString>

// Shows a message box titled with the application name and one OK button.  In a
// windowless run (batch mode, tests, no display) nothing waits for a click: the
// text goes to standard error and to the log instead.
void showMessageBox(QMessageBox::Icon icon, const QString &text, QWidget *parent = nullptr);

inline void showWarning(const QString &text, QWidget *parent = nullptr)
{
    showMessageBox(QMessageBox::Warning, text, parent);
}

inline void showCritical(const QString &text, QWidget *parent = nullptr)
{
    showMessageBox(QMessageBox::Critical, text, parent);
}
