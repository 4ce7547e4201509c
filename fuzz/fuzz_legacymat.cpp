// Fuzzes the reader of the earlier analysis program's projects (MAT level 5
// and 7.3 files), as the studio's import helper reads them.  Reading needs no
// application object, so a job starts at once: the matio and HDF5 faults that
// end the process (run with -fork) cost the next job no start of Qt.  An input
// that is refused must say why.  With KX_FUZZ_APPLY=1 a project read whole
// also goes into a document, as the helper does (the application is started
// once for that).
#include "fuzzsupport.h"

#include "core/document.h"
#include "exchange/legacymatimporter.h"

#include <cstddef>
#include <cstdint>

namespace {
bool applyToDocument = false;
}

// matio believes the sizes a file claims and allocates them: an absurd size
// is refused by the allocator (as the helper's allocator refuses what the
// machine cannot give) instead of ending the job as a crash, so the run goes
// on to the next input.  Sizes below the limit are still allocated and read.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=2048";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    applyToDocument = qEnvironmentVariableIntValue("KX_FUZZ_APPLY") != 0;
    if (applyToDocument)
        FuzzSupport::initialize(argc, argv);
    else
        FuzzSupport::initializeWithoutApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::scratchPath(QStringLiteral("input.mat"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    if (!applyToDocument) {
        LegacyMatImporter reader(input);
        if (!reader.read() && reader.errorText().isEmpty())
            FuzzSupport::fail("a refused project gives no reason");
        return 0;
    }
    Document document;
    LegacyMatImporter importer(&document, input);
    if (!importer.import() && importer.errorText().isEmpty())
        FuzzSupport::fail("a refused project gives no reason");
    return 0;
}
