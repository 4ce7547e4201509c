#include "base/filedialogs.h"

#include "base/windowless.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QGuiApplication>

namespace FileDialogs {
namespace {

Handler &handler()
{
    static Handler h;
    return h;
}

// Returns true (and the answer) when the dialog must not be shown.
bool answerWithoutDialog(Kind kind, const QString &caption, const QString &dir, const QString &filter,
                         QString *answer)
{
    if (handler()) {
        *answer = handler()(kind, caption, dir, filter);
        return true;
    }
    const bool windowed = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !isWindowless();
    if (windowed)
        return false;
    qWarning().noquote() << QStringLiteral("No file dialog in a windowless run: \"%1\" cancelled").arg(caption);
    answer->clear();
    return true;
}

} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    QString answer;
    if (answerWithoutDialog(Kind::Open, caption, dir, filter, &answer))
        return answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter)
{
    QString answer;
    if (answerWithoutDialog(Kind::Open, caption, dir, filter, &answer))
        return answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        QString *selectedFilter)
{
    QString answer;
    if (answerWithoutDialog(Kind::Save, caption, dir, filter, &answer))
        return answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    QString answer;
    if (answerWithoutDialog(Kind::Directory, caption, dir, QString(), &answer))
        return answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

} // namespace FileDialogs
