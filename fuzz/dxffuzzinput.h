#pragma once

// What the DXF targets share: their entry points, and their input, a byte of
// choices followed by the drawing.  The first byte's lowest bit chooses the
// part (stator slot or rotor pole), the next three the division factor the
// analysis cuts a whole cross-section with, the high four bits are each
// target's own.

#include "dxfmutation.h"
#include "fuzzsupport.h"

#include "exchange/dxfdrawinganalysis.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzz support's start and the shared mutation (dxfmutation.h).
#define KX_DXF_FUZZ_ENTRY_POINTS()                                                                           \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                              \
    {                                                                                                         \
        FuzzSupport::initialize(argc, argv);                                                                  \
        return 0;                                                                                             \
    }                                                                                                         \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed) \
    {                                                                                                         \
        return DxfMutation::mutateDrawing(data, size, maxSize, seed);                                         \
    }

struct DxfFuzzInput
{
    bool rotor = false;
    int divisionIndex = 0;
    // The first byte's high four bits.
    int own = 0;
    // The drawing, written to the scratch folder.
    QString fileName;

    DxfDrawingAnalysis::Kind kind() const { return rotor ? DxfDrawingAnalysis::RotorPole : DxfDrawingAnalysis::StatorSlot; }
    // The dialog's division factors: twice the slots (12, 18, ...) or the
    // poles (4, 8, ...) of a whole cross-section; 1 for a sector.
    int divisionFactor() const { return divisionIndex == 0 ? 1 : rotor ? 4 * divisionIndex : 6 + 6 * divisionIndex; }
    // The factor the dialog cuts with: none for a drawing that is a sector.
    int divisionFactor(bool originInMiddle) const { return originInMiddle ? divisionFactor() : 1; }

    // False for an input without its byte of choices.
    static bool take(const uint8_t *data, size_t size, DxfFuzzInput *input)
    {
        if (size < 1)
            return false;
        input->rotor = data[0] & 1;
        input->divisionIndex = (data[0] >> 1) & 7;
        input->own = data[0] >> 4;
        input->fileName = FuzzSupport::scratchPath(QStringLiteral("input.dxf"));
        FuzzSupport::writeFile(input->fileName, QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));
        return true;
    }
};
