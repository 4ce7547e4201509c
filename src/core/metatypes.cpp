#include "core/metatypes.h"

#include "core/document.h"
#include "core/documenterrors.h"
#include "core/materialpoint.h"
#include "geometry/geometrymetatypes.h"
#include "materials/abstractmaterial.h"
#include "materials/magnet.h"
#include "materials/materialclasses.h"
#include "winding/coilstream.h"
#include "winding/winding.h"

#include <QDataStream>
#include <QMetaType>

#include <mutex>

namespace {

template<typename T>
void registerStreamed(const char *name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaTypeStreamOperators<T>(name);
}

QString magnetText(const Magnet &magnet)
{
    return magnet.description();
}

std::once_flag metaTypesOnce;
std::once_flag convertersOnce;

void registerValueTypes()
{
    std::call_once(metaTypesOnce, [] {
        registerGeometryMetaTypes();

        registerStreamed<Document::MachineType>("Document::MachineType");
        registerStreamed<Document::BoundaryConditionMode>("Document::BoundaryConditionMode");
        registerStreamed<Document::BoundaryCondition>("Document::BoundaryCondition");
        registerStreamed<Document::Mode>("Document::Mode");

        registerStreamed<Winding::Coil>("Winding::Coil");
        registerStreamed<Winding::CoilList>("Winding::CoilList");
        registerStreamed<Winding::LayoutCoils>("Winding::LayoutCoils");
        qRegisterMetaType<Winding::LayoutCoils>("LayoutCoils");
        qRegisterMetaType<Winding::LayoutCoils>("Winding::CoilLayouts");
        registerStreamed<Winding::ModeLayoutCoils>("Winding::ModeLayoutCoils");
        registerStreamed<Winding::LayersOrientation>("Winding::LayersOrientation");
        registerStreamed<Winding::WireSizeMethod>("Winding::WireSizeMethod");
        registerStreamed<Winding::Circuit>("Winding::Circuit");

        registerStreamed<Magnet>("Magnet");
        registerStreamed<MagnetList>("MagnetList");
        registerStreamed<Magnet::Magnetization>("Magnet::Magnetization");
        registerStreamed<Magnet::Direction>("Magnet::Direction");
        registerStreamed<AbstractMaterial::Type>("AbstractMaterial::Type");

        registerStreamed<MaterialPoint>("MaterialPoint");
        registerStreamed<MaterialPointList>("MaterialPointList");

        // The error words are plain 32-bit bit sets under their own names.
        qRegisterMetaType<GeometryErrors>("GeometryErrors");
        qRegisterMetaType<MaterialErrors>("MaterialErrors");
        qRegisterMetaType<WindingErrors>("WindingErrors");
        qRegisterMetaType<MeshErrors>("MeshErrors");
    });
}

} // namespace

void registerMetaTypes()
{
    registerValueTypes();
    // The material records register themselves while static objects are
    // built; entering them again here also keeps them linked into every
    // program that reads streams.
    registerMaterialClasses();
}

void registerStringConverters()
{
    std::call_once(convertersOnce, [] {
        QMetaType::registerConverter<Magnet, QString>(magnetText);
        QMetaType::registerConverter<MaterialPointList, QString>(materialPointListToString);
    });
}

namespace {
// Registration before main, for every program that links the document model.
const struct StartupRegistration
{
    StartupRegistration()
    {
        // Only the value types: the material records of other translation
        // units may not be built yet at this point.
        registerValueTypes();
        registerStringConverters();
    }
} startupRegistration;
} // namespace
