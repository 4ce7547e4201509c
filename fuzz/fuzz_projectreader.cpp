// Fuzzes the project reader.  Every input is opened as a project file; one
// that opens must save, open again and save to the same bytes, since the
// studio must read whatever it writes and change nothing on a round trip.
// With KX_FUZZ_GENERATE set, an opened project also has its motor generated,
// as the document window does.
#include "fuzzsupport.h"

#include "core/document.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {
bool generate = false;

QString saveAgain(Document &document, const QString &name)
{
    const QString path = FuzzSupport::scratchPath(name + (document.isProtected() ? ".ksts" : ".kst"));
    QFile::remove(path);
    document.setModified(true);
    if (!document.save(path, nullptr))
        FuzzSupport::fail("an opened project cannot be saved");
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    generate = qEnvironmentVariableIsSet("KX_FUZZ_GENERATE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::PoolDrained drained;
    const QString input = FuzzSupport::scratchPath(QStringLiteral("input.kst"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    Document document;
    if (!document.load(input))
        return 0;
    if (generate)
        document.generateMotorGeometry();
    const QString first = saveAgain(document, QStringLiteral("first"));

    Document reopened;
    if (!reopened.load(first))
        FuzzSupport::fail("the studio refuses a file it wrote");
    if (generate)
        reopened.generateMotorGeometry();
    const QString second = saveAgain(reopened, QStringLiteral("second"));
    if (FuzzSupport::readFile(first) != FuzzSupport::readFile(second))
        FuzzSupport::fail("opening and saving again changes the file");
    return 0;
}
