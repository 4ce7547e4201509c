// Fuzzes the coil-layout file.  The first two bytes choose the stator the
// layout is read for (slots and layers); the rest is the file.  A layout the
// reader accepts goes into the document's winding as the winding editor puts
// it there, and the winding's figures are worked out from it.
#include "fuzzsupport.h"

#include "core/document.h"
#include "winding/layoutcoilsfile.h"
#include "winding/winding.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int slotCount = 3 * (1 + data[0] % 48);
    const int layers = 1 + data[1] % 4;
    QByteArray bytes(reinterpret_cast<const char *>(data + 2), int(size - 2));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const LayoutCoilsFile::Result result = LayoutCoilsFile::read(&buffer, slotCount, layers);
    if (!result.ok())
        return 0;
    if (result.maxLayer != layers || result.layout.size() != Winding::Count || result.maxGroup < 1)
        FuzzSupport::fail("an accepted layout does not fit the stator it was read for");

    Document document;
    document.setStatorNumberSlots(slotCount);
    Winding *winding = document.winding();
    winding->setNumberLayers(layers);
    winding->setParallelPaths(result.maxGroup);
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    winding->setLayoutCoils(result.layout);
    winding->buildCoilSlots();
    winding->updateWindingErrors();
    winding->hasBalancedParallelPaths();
    winding->layoutString();
    Winding::averageCoilSpan(result.layout, slotCount);
    for (int harmonic = 1; harmonic <= 13; harmonic += 2)
        winding->windingFactor(harmonic);
    return 0;
}
