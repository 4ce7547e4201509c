// Fuzzes the geometry-script catalogue.  Every input is read as the
// catalogue of a folder that holds one script and one picture, and the
// geometry source chooser builds its menu from it for each machine type.
#include "fuzzsupport.h"

#include "editors/geometrysourcewidget.h"
#include "scripting/geometryscriptlist.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {
QString folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    folder = FuzzSupport::scratchPath(QStringLiteral("rotor"));
    QDir().mkpath(folder);
    FuzzSupport::writeFile(folder + QStringLiteral("/surface_magnet.js"), "function Rotor() {}\n");
    // A small picture the catalogue may name.
    FuzzSupport::writeFile(folder + QStringLiteral("/picture.png"),
                           QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQ"
                                                  "DwAEhQGAhKmMIQAAAABJRU5ErkJggg=="));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::writeFile(folder + QStringLiteral("/.rotors.json"),
                           QByteArray(reinterpret_cast<const char *>(data), int(size)));
    GeometryScriptList list;
    list.directory = folder;
    readScriptCatalog(list, QStringLiteral(".rotors.json"));
    for (const GeometryScriptInfo &entry : qAsConst(list))
        list.find(entry.script);

    GeometrySourceWidget chooser;
    for (auto type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor,
                      Document::MachineType::UnknownType}) {
        chooser.setMachineType(type);
        chooser.setScripts(list);
        for (const GeometryScriptInfo &entry : qAsConst(list))
            chooser.setSource(entry.script);
    }
    return 0;
}
