#include "core/metatypes.h"

#include "base/checkedvariant.h"
#include "core/document.h"
#include "base/documenterrors.h"
#include "materials/materialpoint.h"
#include "geometry/geometrymetatypes.h"
#include "geometry/jsshapeptrlist.h"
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

bool validMaterialType(const AbstractMaterial::Type &type)
{
    return type >= AbstractMaterial::EmptyType && type <= AbstractMaterial::ConductorType;
}

// A layout holds one coil list per phase.
bool validLayout(const Winding::LayoutCoils &layout)
{
    return layout.size() <= Winding::Count;
}

// How the values of the system's own types are read from files that come
// from outside: enumerations only with their own values, lists bounded by the
// bytes that follow, numbers finite (the types' stream operators check it).
void registerCheckedReaders()
{
    using namespace CheckedVariant;
    registerEnumType<Document::MachineType>();
    registerEnumType<Document::BoundaryConditionMode>();
    registerEnumType<Document::BoundaryCondition>();
    registerEnumType<Document::Mode>();
    registerEnumType<Winding::LayersOrientation>();
    registerEnumType<Winding::WireSizeMethod>();
    registerEnumType<Winding::Circuit>();
    registerEnumType<Winding::ModeLayoutCoils>();
    registerEnumType<Magnet::Magnetization>();
    registerEnumType<Magnet::Direction>();
    registerStreamedType<AbstractMaterial::Type>(validMaterialType);

    registerStreamedType<JsLine>();
    registerStreamedType<JsArc>();
    registerStreamedType<JsShapePtrList>();
    registerStreamedType<MaterialPoint>();
    registerStreamedType<MaterialPointList>();
    registerStreamedType<Magnet>();
    registerStreamedType<MagnetList>();
    registerStreamedType<Winding::Coil>();
    registerStreamedType<Winding::CoilList>();
    registerStreamedType<Winding::LayoutCoils>(validLayout);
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

        registerCheckedReaders();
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
