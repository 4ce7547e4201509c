/*
 * Builds a MIME package and a desktop entry for one file suffix and stores both below the user's
 * data folder. Both files share an id made from the lower-cased suffix, and the desktop entry
 * refers to the MIME type that the package declares. A file whose content is already right is left
 * untouched, so repeated calls write nothing new.
 */
#include "platform/fileassociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

namespace Platform {

namespace {

QString dataHome()
{
    QString home = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // A variable that is set but empty counts as unset.
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return home;
}

QString mimeTypeName(const QString &suffix)
{
    return QStringLiteral("application/x-kestrix-%1").arg(suffix.toLower());
}

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit(), so a reader never sees half
    // a file. A failed write() makes commit() return false, hence its own result is not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

QString desktopQuoted(QString text)
{
    // Backslashes go first; later they would double the ones added for the other characters. A
    // path /opt/a$b becomes "/opt/a\$b" with its quotes.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    text.replace(QLatin1Char('$'), QStringLiteral("\\$"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

bool registerFileAssociation(const QString &exeFileName, const QString &applicationName,
                             const QString &suffix, int iconIndex)
{
    Q_UNUSED(iconIndex)
    const QString base = dataHome();
    const QString mime = mimeTypeName(suffix);
    const QString id = QStringLiteral("kestrix-%1").arg(suffix.toLower());

    const QByteArray mimeXml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2 (.%3)</comment>\n"
        "    <glob pattern=\"*.%3\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(mime, applicationName.toHtmlEscaped(), suffix).toUtf8();

    const QString exePath = QDir(QCoreApplication::applicationDirPath()).filePath(exeFileName);
    // The three-argument arg() replaces in one pass, so a "%1" inside a name or path stays as it
    // is, and "%f" is left for the desktop launcher.
    const QByteArray desktop = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=%1\n"
        "Exec=%2 %f\n"
        "MimeType=%3;\n"
        "NoDisplay=true\n"
        "Terminal=false\n").arg(applicationName, desktopQuoted(exePath), mime).toUtf8();

    bool ok = writeIfChanged(base + QStringLiteral("/mime/packages/%1.xml").arg(id), mimeXml);
    // The write stands before "&& ok" so that it runs even when the first one failed.
    ok = writeIfChanged(base + QStringLiteral("/applications/%1.desktop").arg(id), desktop) && ok;
    return ok;
}

} // namespace Platform
