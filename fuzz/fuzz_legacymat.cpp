// Fuzzes the import of the earlier analysis program's projects (MAT level 5
// and 7.3 files) through the importer the studio's import helper runs.  An
// input that is refused must say why.
#include "fuzzsupport.h"

#include "core/document.h"
#include "exchange/legacymatimporter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::scratchPath(QStringLiteral("input.mat"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    Document document;
    LegacyMatImporter importer(&document, input);
    if (!importer.import() && importer.errorText().isEmpty())
        FuzzSupport::fail("a refused project gives no reason");
    return 0;
}
