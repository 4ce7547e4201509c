// Fuzzes the DXF import: the reader and the analysis of the drawing, as the
// import dialog runs them on a drawing the user picks.  The first byte chooses
// the part (stator slot or rotor pole) and the division factor the analysis
// cuts a whole cross-section with; the rest is the file.  The analysis of any
// file must end, and a drawing it accepts must give an import in millimetres.
// A custom mutation builds nested and arrayed insertions (dxfmutation.h).
#include "dxfmutation.h"
#include "fuzzsupport.h"

#include "exchange/dxfdrawinganalysis.h"
#include "exchange/dxfreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    return DxfMutation::mutateDrawing(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool rotor = data[0] & 1;
    const int divisionIndex = (data[0] >> 1) & 7;
    const QString input = FuzzSupport::scratchPath(QStringLiteral("input.dxf"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));

    DXF_Reader reader;
    if (!reader.read(input))
        return 0;
    DxfDrawingAnalysis analysis(rotor ? DxfDrawingAnalysis::RotorPole : DxfDrawingAnalysis::StatorSlot);
    analysis.setShapes(reader.shapes());
    // The dialog's division factors: twice the slots (12, 18, ...) or the
    // poles (4, 8, ...) of a whole cross-section; none for a sector.
    int division = 1;
    if (divisionIndex > 0 && analysis.originInMiddle())
        division = rotor ? 4 * divisionIndex : 6 + 6 * divisionIndex;
    analysis.build(division, 0);
    if (analysis.check().passed() && analysis.hasSector()) {
        analysis.updateRadii();
        analysis.collectImportGeometry(1.0, false, {});
    }
    return 0;
}
