/*
 * Picks the folders for geometry scripts, materials, suite output and file dialogs. Script folders
 * hang below the assets folder, while the suite's root comes from its shared settings, read afresh
 * on each call. The suite, dialog and materials lookups try their candidates in turn and end in a
 * fallback, so they return a path even when nothing is configured. A script name has to pass
 * isScriptNameInFolder() before findScriptFile() looks at the disk.
 */
#include "platform/documentfolders.h"

#include "platform/appfolders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString scriptsDirectory()
{
    return Platform::assetsDirectory() + QStringLiteral("/scripts");
}

QString statorScriptsDirectory()
{
    return scriptsDirectory() + QStringLiteral("/stator");
}

QString rotorScriptsDirectory()
{
    return scriptsDirectory() + QStringLiteral("/rotor");
}

QString rotorScriptPath(const QString &name)
{
    return rotorScriptsDirectory() + QDir::separator() + name;
}

namespace {

// QSettings needs an organisation name to find its store, so a fixed one stands in while the
// application has set none.
QString suiteOrganization()
{
    return QCoreApplication::organizationName().isEmpty() ? QStringLiteral("HalvernTech")
                                                          : QCoreApplication::organizationName();
}

} // namespace

QString suiteRootPath()
{
    const QSettings suite(suiteOrganization(), QStringLiteral("Kestrix-PM"));
    return suite.value(QStringLiteral("RootPath")).toString();
}

QString suiteFolder(const QString &subfolder)
{
    const QString root = suiteRootPath();
    if (!root.isEmpty()) {
        // cleanPath folds a doubled slash: root "/data/" with "DXF" gives "/data/DXF".
        const QString folder = QDir::cleanPath(root + QLatin1Char('/') + subfolder);
        // mkpath also succeeds when the folder is already there.
        if (QDir().mkpath(folder))
            return folder;
        qWarning().noquote() << QStringLiteral("Cannot create folder %1, the home folder serves").arg(folder);
    }
    return QDir::homePath();
}

QString dialogStartFolder(const QString &remembered)
{
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString root = suiteRootPath();
    if (!root.isEmpty() && QFileInfo(root).isDir())
        return root;
    return QDir::homePath();
}

QString rememberedFolder(const QString &name)
{
    QSettings settings;
    // remove() drops the keys below name as well, and an empty name would clear all the settings,
    // so name must not be empty.
    settings.remove(name);
    return settings.value(QStringLiteral("Settings/") + name).toString();
}

void rememberFolder(const QString &name, const QString &folder)
{
    QSettings settings;
    settings.setValue(QStringLiteral("Settings/") + name, folder);
}

QString materialsDirectory()
{
    // The studio's application object tells its run mode (Application::parentProcess).
    const QCoreApplication *application = QCoreApplication::instance();
    // Without an application object or the property the mode is 0.
    return materialsDirectory(application ? application->property("parentProcess").toInt() : 0);
}

QString materialsDirectory(int runMode)
{
    // The suite's shared settings are optional: absent keys fall through.
    const QSettings suite(suiteOrganization(), QStringLiteral("Kestrix-PM"));
    // The order of the keys is the order of the search: mode 0 tries the MATLAB root before the
    // suite's.
    QStringList keys;
    if (runMode == 1)
        keys << QStringLiteral("RootPathMatlab");
    else if (runMode == 2)
        keys << QStringLiteral("RootPath");
    else
        keys << QStringLiteral("RootPathMatlab") << QStringLiteral("RootPath");
    for (const QString &key : keys) {
        const QString root = suite.value(key).toString();
        if (root.isEmpty())
            continue;
        const QString candidate = root + QStringLiteral("/materials");
        if (QDir().exists(candidate))
            return candidate;
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString parent = appDir + QStringLiteral("/../materials");
    if (QDir().exists(parent))
        return parent;
    const QString assets = Platform::assetsDirectory() + QStringLiteral("/materials");
    if (QDir().exists(assets))
        return assets;
    // This last resort is returned unchecked, so the folder may not exist.
    return appDir + QStringLiteral("/assets/materials");
}

bool isScriptNameInFolder(const QString &name)
{
    if (name.isEmpty())
        return true;
    // Both separators count: a project written on Windows may use either.
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive such as "C:x.js" is tested by its colon, because isAbsolutePath() knows drive
    // letters only on Windows.
    if (QDir::isAbsolutePath(relative) || relative.startsWith(QLatin1Char('/'))
        || (relative.size() >= 2 && relative.at(1) == QLatin1Char(':')))
        return false;
    // Cleaning first exposes a climb hidden in the middle: "a/../../x.js" becomes "../x.js" and
    // fails, while "a/../x.js" becomes "x.js" and passes.
    const QString clean = QDir::cleanPath(relative);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../")) && clean != QLatin1String(".");
}

QString findScriptFile(const QString &folder, const QString &name)
{
    if (!isScriptNameInFolder(name))
        return QString();
    const QString path = folder + QDir::separator() + name;
    // An empty name gives the folder with a trailing separator.
    if (name.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QDir dir(info.absolutePath());
    const QStringList entries = dir.entryList(QDir::Files);
    // Only the last part of the name is matched without case; its subfolders must match as
    // written. The first match in the listing wins, and with none the unmatched path is returned.
    for (const QString &entry : entries)
        if (QString::compare(entry, info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.absolutePath() + QDir::separator() + entry;
    return path;
}
