// Fuzzes the batch copy of simulation data.  The input is a byte that
// chooses the project's suffix (its lowest bit: protected), then the project
// file, then the separator kDataSeparator and the data file; without the
// separator it is all project and no data.  Batch -w copies the data into the
// project; a copy that succeeds must give the same bytes back through -r, and
// one that fails must leave the project file as it was.
//
// The separator, rather than a share of the input, keeps the two files apart
// when a mutation inserts or deletes bytes in one of them, so a project the
// reader takes stays one while its data change (and the other way round).
#include "fuzzsupport.h"

#include "core/batchmode.h"
#include "core/commandlineoptions.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// What no project of the studio holds: ends of lines around a word.
constexpr char kDataSeparator[] = "\n--kestrix-data--\n";
constexpr size_t kSeparatorSize = sizeof(kDataSeparator) - 1;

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
    const FuzzSupport::PoolDrained drained;
    if (size < 1)
        return 0;
    const bool protectedProject = data[0] & 1;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t restSize = size - 1;
    // memmem, which the fuzzer watches, so that it learns the separator.
    const char *separator = static_cast<const char *>(memmem(rest, restSize, kDataSeparator, kSeparatorSize));
    const size_t projectSize = separator ? size_t(separator - rest) : restSize;
    const QByteArray projectBytes(rest, int(projectSize));
    const QByteArray dataBytes = separator ? QByteArray(separator + kSeparatorSize,
                                                        int(restSize - projectSize - kSeparatorSize))
                                           : QByteArray();

    const QString project = FuzzSupport::scratchPath(protectedProject ? QStringLiteral("project.ksts")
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
