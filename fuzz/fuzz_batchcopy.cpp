// Fuzzes the batch copy of simulation data.  The input is split into a
// project file and a data file (the first byte chooses the project's suffix
// and where to split).  Batch -w copies the data into the project; a copy that
// succeeds must give the same bytes back through -r, and one that fails must
// leave the project file as it was.
#include "fuzzsupport.h"

#include "core/batchmode.h"
#include "core/commandlineoptions.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {
int run(const QStringList &arguments)
{
    const CommandLineOptions options(QStringList{QStringLiteral("kestrix-studio")} + arguments);
    return runBatchMode(options, PreviewRenderer());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray all(reinterpret_cast<const char *>(data), int(size));
    const quint8 head = quint8(all.at(0));
    const QByteArray rest = all.mid(1);
    // The low seven bits give the data file's share of the rest, in 128ths.
    const int dataSize = int(qint64(rest.size()) * (head & 0x7F) / 128);
    const QByteArray projectBytes = rest.left(rest.size() - dataSize);
    const QByteArray dataBytes = rest.right(dataSize);

    const QString project = FuzzSupport::scratchPath((head & 0x80) ? QStringLiteral("project.ksts")
                                                                   : QStringLiteral("project.kst"));
    const QString dataFile = FuzzSupport::scratchPath(QStringLiteral("data.mat"));
    const QString copy = FuzzSupport::scratchPath(QStringLiteral("copy.mat"));
    FuzzSupport::writeFile(project, projectBytes);
    FuzzSupport::writeFile(dataFile, dataBytes);
    QFile::remove(copy);

    if (run({QStringLiteral("-w"), dataFile, project}) != kBatchFinished) {
        if (FuzzSupport::readFile(project) != projectBytes)
            FuzzSupport::fail("a failed batch -w changed the project file");
        return 0;
    }
    if (run({QStringLiteral("-r"), copy, project}) != kBatchFinished)
        FuzzSupport::fail("batch -r refuses a project batch -w wrote");
    // Empty data are written as an empty MAT file, anything else byte for byte.
    if (!dataBytes.isEmpty() && FuzzSupport::readFile(copy) != dataBytes)
        FuzzSupport::fail("batch -r gives other bytes than batch -w stored");
    return 0;
}
