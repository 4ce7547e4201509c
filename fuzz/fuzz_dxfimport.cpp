// Fuzzes the DXF import: the reader and the import dialog's analysis, as the
// dialog runs them on a drawing the user picks.  The first byte chooses the
// part (stator slot or rotor pole) and the division factor the analysis cuts
// a whole cross-section with; the rest is the file.  The analysis of any file
// must end, and a drawing it accepts must give an import in millimetres.
#include "fuzzsupport.h"

#include "core/document.h"
#include "exchange/dxfgeometrydlg.h"

#include <QComboBox>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int kind = (data[0] & 1) ? DxfGeometryDlg::RotorPole : DxfGeometryDlg::StatorSlot;
    const int divisionIndex = (data[0] >> 1) & 7;
    const QString input = FuzzSupport::scratchPath(QStringLiteral("input.dxf"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)));

    Document document;
    DxfGeometryDlg dialog(input, &document, kind);
    dialog.reanalyse();
    auto *division = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxDivisionFactor"));
    if (division && divisionIndex > 0 && divisionIndex < division->count())
        division->setCurrentIndex(divisionIndex); // analyses again
    if (dialog.isValid())
        dialog.collectImportGeometry();
    return 0;
}
