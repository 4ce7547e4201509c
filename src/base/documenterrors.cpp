#include "base/documenterrors.h"

#include "base/modellimits.h"

#include <QObject>
#include <QStringList>

QString geometryErrorText(GeometryErrors bit)
{
    switch (bit) {
    case GeometryError::StatorDiameters:
        return QObject::tr("The outer diameter of the stator must be larger than the inner diameter of the stator");
    case GeometryError::RotorDiameters:
        return QObject::tr("The outer diameter of the rotor must be larger than the inner diameter of the rotor");
    case GeometryError::InnerRotorAirgap:
        return QObject::tr("The inner diameter of the stator must be larger than the outer diameter of the rotor");
    case GeometryError::OuterRotorAirgap:
        return QObject::tr("The inner diameter of the rotor must be larger than the outer diameter of the stator");
    case GeometryError::LaminationLength:
        return QObject::tr("Lamination length is zero");
    case GeometryError::StatorEmpty:
        return QObject::tr("The stator geometry is empty");
    case GeometryError::StatorInvalid:
        return QObject::tr("The stator geometry is invalid");
    case GeometryError::RotorEmpty:
        return QObject::tr("The rotor geometry is empty");
    case GeometryError::RotorInvalid:
        return QObject::tr("The rotor geometry is invalid");
    case GeometryError::StatorSlotCount:
        return QObject::tr("The number of stator slots must be at least 1");
    case GeometryError::RotorPolePairCount:
        return QObject::tr("The number of rotor pole pairs must be at least 1");
    case GeometryError::ThinParts:
        return QObject::tr("Parts of the geometry are thinner than twice its tolerance: regions are lost there");
    case GeometryError::UnsupportedSize:
        return QObject::tr("The machine is larger than supported: diameters up to %1 mm, at most %2 slots "
                           "and %3 pole pairs")
            .arg(ModelLimits::kMaximumDiameter)
            .arg(ModelLimits::kMaximumStatorSlots)
            .arg(ModelLimits::kMaximumPolePairs);
    default:
        return QStringLiteral("Unknown geometry error");
    }
}

QString materialErrorText(MaterialErrors bit)
{
    switch (bit) {
    case MaterialError::NoSubdomain:
        return QObject::tr("No subdomain found for material assignment point");
    case MaterialError::MultiplePoints:
        return QObject::tr("Multiple material points assigned to one subdomain");
    case MaterialError::StatorIron:
        return QObject::tr("Stator iron material is not assigned");
    case MaterialError::StatorWinding:
        return QObject::tr("Stator winding material is not assigned");
    case MaterialError::RotorIron:
        return QObject::tr("Rotor iron material is not assigned");
    case MaterialError::RotorMagnet:
        return QObject::tr("Rotor magnet material is not assigned");
    case MaterialError::RotorConductor:
        return QObject::tr("Rotor conductor material is not assigned");
    default:
        return QStringLiteral("Unknown material error");
    }
}

QString windingErrorText(WindingErrors bit)
{
    switch (bit) {
    case WindingError::SingleLayerOddSlots:
        return QObject::tr("Number of slots must be even for single layer winding");
    case WindingError::ParallelPaths:
        return QObject::tr("Incorrect number of winding parallel paths");
    case WindingError::EmptyLayout:
        return QObject::tr("Winding layout is empty");
    case WindingError::Unbalanced:
        return QObject::tr("Unbalanced winding");
    case WindingError::NotSupported:
        return QObject::tr("Not supported winding configuration");
    case WindingError::NotFeasible:
        return QObject::tr("Not feasible slot/pole combination");
    default:
        return QStringLiteral("Unknown winding error");
    }
}

QString meshErrorText(MeshErrors bit)
{
    switch (bit) {
    case MeshError::Critical:
        return QObject::tr("Critical error while building mesh");
    case MeshError::Airgap:
        return QObject::tr("Failed to build mesh in air gap - possibly not enough mesh layers in air gap");
    case MeshError::NotBuilt:
        return QObject::tr("The mesh is not built: the dimensions, counts or geometry have errors");
    case MeshError::TooLarge:
        return QObject::tr("The mesh is not built: its maximum triangle side asks for more memory than is available");
    default:
        return QStringLiteral("Unknown mesh error");
    }
}

QString geometryErrorsText(GeometryErrors word)
{
    QStringList texts;
    // A dimension fault hides every other geometry fault: the outlines cannot
    // be judged while the diameters or counts are wrong.
    for (quint32 bit : {GeometryError::UnsupportedSize, GeometryError::StatorDiameters, GeometryError::RotorDiameters,
                        GeometryError::OuterRotorAirgap, GeometryError::InnerRotorAirgap,
                        GeometryError::StatorSlotCount, GeometryError::RotorPolePairCount}) {
        if (word & bit) {
            texts << geometryErrorText(bit);
            break;
        }
    }
    if (texts.isEmpty()) {
        if (word & GeometryError::LaminationLength)
            texts << geometryErrorText(GeometryError::LaminationLength);
        if (word & GeometryError::StatorEmpty)
            texts << geometryErrorText(GeometryError::StatorEmpty);
        else if (word & GeometryError::StatorInvalid)
            texts << geometryErrorText(GeometryError::StatorInvalid);
        if (word & GeometryError::RotorEmpty)
            texts << geometryErrorText(GeometryError::RotorEmpty);
        else if (word & GeometryError::RotorInvalid)
            texts << geometryErrorText(GeometryError::RotorInvalid);
        if (word & GeometryError::ThinParts)
            texts << geometryErrorText(GeometryError::ThinParts);
    }
    return texts.join(QLatin1Char('\n'));
}

namespace {
QString joinedBits(MaterialErrors word, std::initializer_list<quint32> bits)
{
    QStringList texts;
    for (quint32 bit : bits)
        if (word & bit)
            texts << materialErrorText(bit);
    return texts.join(QLatin1Char('\n'));
}
} // namespace

QString statorMaterialErrorsText(MaterialErrors word)
{
    return joinedBits(word, {MaterialError::NoSubdomain, MaterialError::MultiplePoints,
                             MaterialError::StatorIron, MaterialError::StatorWinding});
}

QString rotorMaterialErrorsText(MaterialErrors word)
{
    return joinedBits(word, {MaterialError::NoSubdomain, MaterialError::MultiplePoints,
                             MaterialError::RotorIron, MaterialError::RotorMagnet,
                             MaterialError::RotorConductor});
}

QString windingErrorsText(WindingErrors word)
{
    for (quint32 bit : {WindingError::NotFeasible, WindingError::SingleLayerOddSlots,
                        WindingError::ParallelPaths, WindingError::EmptyLayout,
                        WindingError::NotSupported, WindingError::Unbalanced}) {
        if (word & bit)
            return windingErrorText(bit);
    }
    return QString();
}

QString meshErrorsText(MeshErrors word)
{
    if (word & MeshError::Critical)
        return meshErrorText(MeshError::Critical);
    if (word & MeshError::Airgap)
        return meshErrorText(MeshError::Airgap);
    if (word & MeshError::NotBuilt)
        return meshErrorText(MeshError::NotBuilt);
    if (word & MeshError::TooLarge)
        return meshErrorText(MeshError::TooLarge);
    return QString();
}
