// Fuzzes the material library files.  Every input is read as a conductor, an
// iron and a magnet file; what the library windows draw from an iron record
// (the sampled B-H curve and the Steinmetz fit of its loss table) is worked
// out too.
#include "fuzzsupport.h"

#include "materials/akimaspline.h"
#include "materials/materiallibrary.h"
#include "materials/steinmetzfit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::scratchPath(QStringLiteral("material.txt"));
    FuzzSupport::writeFile(input, QByteArray(reinterpret_cast<const char *>(data), int(size)));

    MaterialConductorDescribe conductor;
    MaterialIronDescribe iron;
    MaterialMagnetDescribe magnet;
    if (!readConductorMaterialFile(input, &conductor) || !readIronMaterialFile(input, &iron)
        || !readMagnetMaterialFile(input, &magnet))
        FuzzSupport::fail("a scratch file cannot be read");

    const QVector<double> h = iron.bhCurve.h.toVector();
    const QVector<double> b = iron.bhCurve.b.toVector();
    if (h.size() == b.size())
        akimaSplineSamples(h, b, 200);
    const IronLossDescribe &loss = iron.ironLoss;
    if (loss.frequency.size() == loss.fluxDensity.size() && loss.frequency.size() == loss.loss.size())
        fitSteinmetzCoefficients(loss);
    return 0;
}
