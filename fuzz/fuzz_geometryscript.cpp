// Fuzzes the geometry scripts.  Every input is the text of a rotor script:
// it is put among the rotor scripts of the studio's scripts folder and chosen
// for a document as a project chooses its script, so that it runs in the
// document's engine with all its guards (the time and memory bounds of a run,
// the built-ins' bounds) through loading, getGeometry and getMaterials.  The
// bounds are lowered, so that a script that runs away costs a moment of the
// run and not five seconds.  With KX_FUZZ_GENERATE set, the motor is then
// generated too, from whatever the script gave.
//
// Whatever the script does, the run must end, and the engine must be left
// able to run the next statement.
#include "fuzzsupport.h"

#include "core/document.h"
#include "platform/appfolders.h"
#include "scripting/scriptenginemanager.h"

#include <QDir>
#include <QFile>
#include <QScriptValue>

#include <cstddef>
#include <cstdint>

namespace {
bool generate = false;
QString rotorFolder;

constexpr int kTimeLimitMs = 300;
constexpr qint64 kMemoryLimitBytes = qint64(128) << 20;

// A scripts folder whose rotor scripts are the bundled ones and the input;
// the libraries, stator scripts and materials are the bundled ones.
void installAssets(const QString &assets)
{
    const QDir bundled(Platform::assetsDirectory());
    rotorFolder = assets + QStringLiteral("/scripts/rotor");
    if (!QDir().mkpath(rotorFolder))
        FuzzSupport::fail("cannot make the scripts folder");
    for (const QString &name : {QStringLiteral("materials"), QStringLiteral("examples")})
        QFile::link(bundled.filePath(name), assets + QLatin1Char('/') + name);
    for (const QString &name : {QStringLiteral("lib"), QStringLiteral("stator")})
        QFile::link(bundled.filePath(QStringLiteral("scripts/") + name), assets + QStringLiteral("/scripts/") + name);
    const QDir rotors(bundled.filePath(QStringLiteral("scripts/rotor")));
    for (const QString &name : rotors.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QFile::link(rotors.filePath(name), rotorFolder + QLatin1Char('/') + name);
    Platform::setAssetsDirectory(assets);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    generate = qEnvironmentVariableIsSet("KX_FUZZ_GENERATE");
    installAssets(FuzzSupport::scratchPath(QStringLiteral("assets")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::PoolDrained drained;
    const QString name = QStringLiteral("fuzzed.js");
    FuzzSupport::writeFile(rotorFolder + QLatin1Char('/') + name,
                           QByteArray(reinterpret_cast<const char *>(data), int(size)));

    Document document;
    ScriptEngineManager *scripts = document.scriptEngineManager();
    scripts->setTimeLimit(kTimeLimitMs);
    scripts->setMemoryLimit(kMemoryLimitBytes);
    // Loading the script runs it and asks for the pole's shapes and materials.
    document.setRotorScript(name);
    if (document.isRotorScriptLoaded()) {
        document.getGeometry(QStringLiteral("rotor"));
        document.getMaterials(QStringLiteral("rotor"));
        if (generate)
            document.generateMotorGeometry();
    }
    if (scripts->runDepth() != 0)
        FuzzSupport::fail("a script run did not end");
    if (scripts->evaluate(QStringLiteral("1 + 1")).toInt32() != 2)
        FuzzSupport::fail("the engine runs no statement after the script");
    return 0;
}
