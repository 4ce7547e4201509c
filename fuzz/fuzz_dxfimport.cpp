// Fuzzes the DXF import: the reader and the analysis of the drawing, as the
// import dialog runs them on a drawing the user picks.  The first byte chooses
// the part (stator slot or rotor pole) and the division factor the analysis
// cuts a whole cross-section with; the rest is the file.  The analysis of any
// file must end, and a drawing it accepts must give an import in millimetres.
// A custom mutation builds nested and arrayed insertions (dxfmutation.h).
#include "dxffuzzinput.h"

#include "exchange/dxfdrawinganalysis.h"
#include "exchange/dxfreader.h"

#include <cstddef>
#include <cstdint>

KX_DXF_FUZZ_ENTRY_POINTS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::PoolDrained drained;
    DxfFuzzInput in;
    if (!DxfFuzzInput::take(data, size, &in))
        return 0;

    DXF_Reader reader;
    if (!reader.read(in.fileName))
        return 0;
    DxfDrawingAnalysis analysis(in.kind());
    analysis.setShapes(reader.shapes());
    const int division = in.divisionFactor(analysis.originInMiddle());
    analysis.build(division, 0);
    if (analysis.check().passed() && analysis.hasSector()) {
        analysis.updateRadii();
        analysis.collectImportGeometry(1.0, false, {});
    }
    return 0;
}
