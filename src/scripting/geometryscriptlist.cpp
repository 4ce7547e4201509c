#include "scripting/geometryscriptlist.h"

#include "platform/documentfolders.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The codes of Document::MachineType.
const int innerRotor = 1;
const int outerRotor = 2;

const char *const pictureKeys[] = {"picture", "picture_inner", "picture_outer"};
const char *const manualKeys[] = {"manual", "manual_inner", "manual_outer"};

QString byMachineType(const QJsonObject &files, const char *both, const char *inner, const char *outer,
                      int type)
{
    if (files.contains(QLatin1String(both)))
        return files.value(QLatin1String(both)).toString();
    if (type == innerRotor)
        return files.value(QLatin1String(inner)).toString();
    if (type == outerRotor)
        return files.value(QLatin1String(outer)).toString();
    return QString();
}

GeometryScriptList &catalogue(GeometryScriptList &list, const QString &fileName)
{
    if (list.isEmpty()) {
        readScriptCatalog(list, fileName);
        if (list.isEmpty())
            list.append(cannotLoadScriptConfigEntry());
    }
    return list;
}

} // namespace

bool GeometryScriptInfo::isApplicableTo(int type) const
{
    if (type == innerRotor)
        return applicability == InnerRotorOnly || applicability == AnyRotor;
    if (type == outerRotor)
        return applicability == OuterRotorOnly || applicability == AnyRotor;
    return false;
}

QString GeometryScriptInfo::pictureFor(int type) const
{
    return byMachineType(pictures, "picture", "picture_inner", "picture_outer", type);
}

QString GeometryScriptInfo::manualFor(int type) const
{
    return byMachineType(manuals, "manual", "manual_inner", "manual_outer", type);
}

bool isSeparatorName(const GeometryScriptInfo &entry)
{
    return entry.name == QLatin1String("separator");
}

int parseApplicability(const QString &word)
{
    const QString key = word.toLower();
    if (key == QLatin1String("innerrotor"))
        return GeometryScriptInfo::InnerRotorOnly;
    if (key == QLatin1String("outerrotor"))
        return GeometryScriptInfo::OuterRotorOnly;
    if (key == QLatin1String("anyrotor"))
        return GeometryScriptInfo::AnyRotor;
    qCritical() << "Unknown applicability";
    return GeometryScriptInfo::UnknownApplicability;
}

const GeometryScriptInfo &GeometryScriptList::find(const QString &scriptFile) const
{
    for (const GeometryScriptInfo &entry : *this)
        if (QString::compare(entry.script, scriptFile, Qt::CaseInsensitive) == 0)
            return entry;
    static const GeometryScriptInfo notFound(QStringLiteral("Script not found"));
    return notFound;
}

void readScriptCatalog(GeometryScriptList &list, const QString &fileName)
{
    const QString separator = QDir::separator();
    const QString path = list.directory + separator + fileName;
    QFile file(path);
    if (!file.exists()) {
        qCritical() << "Script config file" << fileName << "does not exist";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Can't open script config file" << fileName << "for read";
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical() << "JSON parse error:" << error.errorString() << "at offset" << error.offset;
        return;
    }
    if (!document.isArray()) {
        qCritical() << "JSON document must be array";
        return;
    }
    list.clear();
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        GeometryScriptInfo entry(object.value(QLatin1String("name")).toString());
        if (!isSeparatorName(entry)) {
            for (const char *key : pictureKeys)
                if (object.contains(QLatin1String(key)))
                    entry.pictures.insert(QLatin1String(key), list.directory + separator
                                                                  + object.value(QLatin1String(key)).toString().toLower());
            for (const char *key : manualKeys)
                if (object.contains(QLatin1String(key)))
                    entry.manuals.insert(QLatin1String(key), list.directory + separator
                                                                 + object.value(QLatin1String(key)).toString().toLower());
            entry.script = object.value(QLatin1String("script")).toString().toLower();
            // An entry without a script has nothing to run: never "existing".
            entry.exists = !entry.script.isEmpty() && QFileInfo(list.directory + separator + entry.script).isFile();
            entry.applicability = parseApplicability(object.value(QLatin1String("applicability")).toString());
        }
        list.append(entry);
    }
}

const GeometryScriptInfo &cannotLoadScriptConfigEntry()
{
    static const GeometryScriptInfo entry(QStringLiteral("Cannot load script config"));
    return entry;
}

GeometryScriptList &rotorScripts()
{
    static GeometryScriptList list = [] {
        GeometryScriptList l;
        l.directory = rotorScriptsDirectory();
        return l;
    }();
    return catalogue(list, QStringLiteral(".rotors.json"));
}

GeometryScriptList &statorScripts()
{
    static GeometryScriptList list = [] {
        GeometryScriptList l;
        l.directory = statorScriptsDirectory();
        return l;
    }();
    return catalogue(list, QStringLiteral(".stators.json"));
}
