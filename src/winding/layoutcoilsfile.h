#pragma once

#include "winding/winding.h"

#include <QString>

class QIODevice;

// A coil layout written as text, one coil a line: coil number, from slot, from
// layer, to slot, to layer and parallel path, six whole decimal numbers
// (slots and layers 1-based); a blank line ends the coils of phase A, then of
// phase B, and the third block, phase C, ends the layout.  Reading checks the
// layout against the stator it is meant for before anything uses it.
class LayoutCoilsFile
{
public:
    enum class Error {
        None,
        CannotOpen,
        NotANumber,         // a line without six whole decimal numbers
        UnequalPhases,      // the phases hold different numbers of coils
        SlotCount,          // the coil sides do not fill the slots' layers exactly
        LayerCount,         // the largest layer is not the winding's layer count
        SlotOutOfRange,     // a slot outside 1 .. slot count
        LayerOutOfRange,    // a layer below 1
        GroupOutOfRange     // a parallel path below 1
    };

    // The outcome of a read: the layout (empty unless accepted) and, for a
    // refusal, the reason with the line and value that caused it.
    struct Result
    {
        Error error = Error::None;
        Winding::LayoutCoils layout;
        int coilsPerPhase = 0;
        int maxLayer = 0;  // largest 1-based layer of the file
        int maxGroup = 0;  // largest parallel path of the file
        int line = 0;      // 1-based line of a faulty coil
        int value = 0;     // the faulty slot, layer or path

        bool ok() const { return error == Error::None; }
    };

    // Reads the layout of a file and checks it against a stator of
    // `numberSlots` slots wound in `numberLayers` layers.
    static Result read(const QString &fileName, int numberSlots, int numberLayers);
    static Result read(QIODevice *device, int numberSlots, int numberLayers);

    // The folder the open dialog starts in when no layout file was opened
    // before: the suite's "LayoutFiles" folder below its "RootPath", or the
    // home folder when the suite names no root.
    static QString defaultFolder();
};
