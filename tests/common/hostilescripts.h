#pragma once

// An assets folder for the studio whose rotor scripts include the geometry
// scripts of tests/scripting/data/hostile-scripts, which never end by
// themselves: the bundled materials, examples and scripts are linked, the
// hostile scripts copied beside the bundled rotor scripts.

#include "base/buildpaths.h"

#include <QDir>
#include <QFile>
#include <QString>

inline QString hostileScriptsDirectory()
{
    return QDir::cleanPath(QStringLiteral(KX_TEST_DATA_DIR "/../../scripting/data/hostile-scripts"));
}

inline bool installAssetsWithHostileScripts(const QString &assets)
{
    const QString rotors = assets + QStringLiteral("/scripts/rotor");
    const QDir bundled(buildAssetsDirectory());
    if (!QDir().mkpath(rotors))
        return false;
    for (const QString &name : {QStringLiteral("materials"), QStringLiteral("examples")})
        if (!QFile::link(bundled.filePath(name), assets + QLatin1Char('/') + name))
            return false;
    for (const QString &name : {QStringLiteral("lib"), QStringLiteral("stator")})
        if (!QFile::link(bundled.filePath(QStringLiteral("scripts/") + name), assets + QStringLiteral("/scripts/") + name))
            return false;
    const QDir bundledRotors(bundled.filePath(QStringLiteral("scripts/rotor")));
    for (const QString &name : bundledRotors.entryList(QDir::Files | QDir::Hidden))
        if (!QFile::link(bundledRotors.filePath(name), rotors + QLatin1Char('/') + name))
            return false;
    const QDir hostile(hostileScriptsDirectory());
    const QStringList scripts = hostile.entryList({QStringLiteral("*.js")}, QDir::Files);
    for (const QString &name : scripts)
        if (!QFile::copy(hostile.filePath(name), rotors + QLatin1Char('/') + name))
            return false;
    return !scripts.isEmpty();
}
