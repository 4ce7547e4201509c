#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// File dialogs with a seam: windowless runs never wait on a dialog (they get an
// empty name, as if the user cancelled, and a log line), and tests answer
// through a handler.
namespace FileDialogs {

enum class Kind { Open, Save, Directory };

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter = nullptr);
// Several files; a handler answers with the paths separated by line feeds.
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter = nullptr);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter = nullptr);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

// The handler gets the kind, caption, proposed folder or file and the filter,
// and returns the chosen path ("" for cancel).  nullptr restores the dialogs.
using Handler = std::function<QString(Kind kind, const QString &caption, const QString &dir, const QString &filter)>;
void setHandler(Handler handler);

} // namespace FileDialogs
