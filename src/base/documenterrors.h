#pragma once

#include <QMetaType>
#include <QString>

// Error words of a document: each is a set of bits, each bit with one text.
using GeometryErrors = quint32;
using MaterialErrors = quint32;
using WindingErrors = quint32;
using MeshErrors = quint32;

namespace GeometryError {
enum : quint32 {
    StatorDiameters = 1,
    RotorDiameters = 2,
    InnerRotorAirgap = 4,
    OuterRotorAirgap = 8,
    LaminationLength = 16,
    StatorEmpty = 32,
    StatorInvalid = 64,
    RotorEmpty = 128,
    RotorInvalid = 256,
    StatorSlotCount = 512,
    RotorPolePairCount = 1024,
    ThinParts = 2048,
    // Diameters or counts beyond what the model supports (core/modellimits.h).
    UnsupportedSize = 4096,
};
}

namespace MaterialError {
enum : quint32 {
    NoSubdomain = 1,
    MultiplePoints = 2,
    StatorIron = 4,
    StatorWinding = 8,
    RotorIron = 16,
    RotorMagnet = 32,
    RotorConductor = 64,
};
}

namespace WindingError {
enum : quint32 {
    SingleLayerOddSlots = 1,
    ParallelPaths = 4,
    EmptyLayout = 8,
    Unbalanced = 16,
    NotSupported = 32,
    NotFeasible = 256,
};
}

namespace MeshError {
enum : quint32 {
    Critical = 1,
    Airgap = 2,
    NotBuilt = 4,
    // The size asked would need more memory than there is.
    TooLarge = 8,
};
}

// The text of a single bit; the "Unknown ..." text for anything else.
QString geometryErrorText(GeometryErrors bit);
QString materialErrorText(MaterialErrors bit);
QString windingErrorText(WindingErrors bit);
QString meshErrorText(MeshErrors bit);

// The texts of a whole word, in the order and with the precedence the editors show.
QString geometryErrorsText(GeometryErrors word);
QString statorMaterialErrorsText(MaterialErrors word);
QString rotorMaterialErrorsText(MaterialErrors word);
QString windingErrorsText(WindingErrors word);
QString meshErrorsText(MeshErrors word);
