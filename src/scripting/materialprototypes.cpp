// The six script material classes: materials that also carry the point of
// the cross-section whose region receives them.
#include "scripting/scriptclassregistration.h"

#include "scripting/generalmaterialprototype.h"
#include "scripting/ironmaterialprototype.h"
#include "scripting/conductormaterialprototype.h"
#include "scripting/windingmaterialprototype.h"
#include "scripting/magnetradialmaterialprototype.h"
#include "scripting/magnetparallelmaterialprototype.h"

#include "scripting/scriptengineagent.h"
#include "scripting/scriptenginemanager.h"

#include <QCoreApplication>
#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

// --- GeneralMaterialPrototype

GeneralMaterialPrototype::GeneralMaterialPrototype(QObject *parent)
    : GeneralMaterialPrototype(QPointF(), parent)
{
}

// Stores the position as given, without the NaN test of setPosition. For scripts,
// constructMaterialPoint has tested it already; a C++ caller has to see to it.
GeneralMaterialPrototype::GeneralMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    // The refusal messages of setPosition, setX and setY begin with this name, as in
    // "GeneralMaterial.x is NaN".
    setObjectName(QStringLiteral("GeneralMaterial"));
}

GeneralMaterialPrototype::~GeneralMaterialPrototype() = default;

QString GeneralMaterialPrototype::description() const
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the
    // material's own description is left alone.
    return QStringLiteral("Material:%1 pos:%2").arg(GeneralMaterial::description(), materialPointText(JsMaterialPoint::pos));
}

// The function the script engine runs for the constructor. The checks are in
// constructMaterialPoint; this supplies the texts and the class to create.
QScriptValue GeneralMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // The texts are only marked here and translated when an error is thrown. Their context has to
    // stay "QObject", the one constructMaterialPoint looks them up under.
    return constructMaterialPoint(context, engine, "GeneralMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "GeneralMaterial: the object must be created with 'new'?"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new GeneralMaterial() or new GeneralMaterial(x, y) or new GeneralMaterial(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new GeneralMaterialPrototype(pos); });
}

// Works on the given engine, so each engine that is to know the class needs its own call.
QScriptValue GeneralMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<GeneralMaterialPrototype>(engine, construct);
}

// --- IronMaterialPrototype

IronMaterialPrototype::IronMaterialPrototype(QObject *parent)
    : IronMaterialPrototype(QPointF(), parent)
{
}

// The constructor without a position delegates here with (0, 0), so the name is set on both paths.
IronMaterialPrototype::IronMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    setObjectName(QStringLiteral("IronMaterial"));
}

IronMaterialPrototype::~IronMaterialPrototype() = default;

QString IronMaterialPrototype::description() const
{
    // The call to the base class has to be qualified: a plain description() would call this
    // override again without end.
    return QStringLiteral("Material:%1 pos:%2").arg(IronMaterial::description(), materialPointText(JsMaterialPoint::pos));
}

QScriptValue IronMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that constructMaterialPoint takes.
    return constructMaterialPoint(context, engine, "IronMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "IronMaterial: the object must be created with 'new'"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new IronMaterial() or new IronMaterial(x, y) or new IronMaterial(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new IronMaterialPrototype(pos); });
}

// construct is a static member, so it can be passed as an ordinary function with no object behind
// it.
QScriptValue IronMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<IronMaterialPrototype>(engine, construct);
}

// --- ConductorMaterialPrototype

ConductorMaterialPrototype::ConductorMaterialPrototype(QObject *parent)
    : ConductorMaterialPrototype(QPointF(), parent)
{
}

// Takes no ownership decision of its own: construct passes no parent, which leaves the object to
// the script engine, while a C++ caller may give it one.
ConductorMaterialPrototype::ConductorMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    setObjectName(QStringLiteral("ConductorMaterial"));
}

ConductorMaterialPrototype::~ConductorMaterialPrototype() = default;

QString ConductorMaterialPrototype::description() const
{
    // Built from the type's name alone, not from a description of the material as in the general,
    // iron and winding classes.
    return QStringLiteral("Material:%1, pos:%2").arg(materialTypeName(m_type), materialPointText(JsMaterialPoint::pos));
}

QScriptValue ConductorMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // The class name goes into the NaN message: new ConductorMaterial(5, undefined) fails with
    // "new ConductorMaterial(5, nan), argument 2 is NaN".
    return constructMaterialPoint(context, engine, "ConductorMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "ConductorMaterial: the object must be created with 'new'?"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new ConductorMaterial() or new ConductorMaterial(x, y) or new ConductorMaterial(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new ConductorMaterialPrototype(pos); });
}

QScriptValue ConductorMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<ConductorMaterialPrototype>(engine, construct);
}

// --- WindingMaterialPrototype

WindingMaterialPrototype::WindingMaterialPrototype(QObject *parent)
    : WindingMaterialPrototype(QPointF(), parent)
{
}

// Sets only position and name; the layer keeps the value that WindingMaterial gives it until
// setLayer accepts another.
WindingMaterialPrototype::WindingMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    setObjectName(QStringLiteral("WindingMaterial"));
}

WindingMaterialPrototype::~WindingMaterialPrototype() = default;

QString WindingMaterialPrototype::description() const
{
    // JsMaterialPoint::pos is the stored field; the qualifier keeps it apart from the accessor
    // pos().
    return QStringLiteral("Material:%1 pos:%2").arg(WindingMaterial::description(), materialPointText(JsMaterialPoint::pos));
}

QScriptValue WindingMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // With no arguments the position is (0, 0); with three or more the usage text is thrown and no
    // object is made.
    return constructMaterialPoint(context, engine, "WindingMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "WindingMaterial: the object must be created with 'new'?"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new WindingMaterial() or new WindingMaterial(x, y) or new WindingMaterial(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new WindingMaterialPrototype(pos); });
}

QScriptValue WindingMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<WindingMaterialPrototype>(engine, construct);
}

// --- MagnetRadialMaterialPrototype

MagnetRadialMaterialPrototype::MagnetRadialMaterialPrototype(QObject *parent)
    : MagnetRadialMaterialPrototype(QPointF(), parent)
{
}

// The position goes to the JsMaterialPoint base; center and direction keep the defaults of the
// magnet until a script sets them.
MagnetRadialMaterialPrototype::MagnetRadialMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    setObjectName(QStringLiteral("MagnetRadialMaterial"));
    // Assigned in the body because the field is inherited, and an initializer list can name only
    // direct bases and a class's own members. Both constructors come through here.
    magnetization = Magnet::Magnetization::Radial;
}

MagnetRadialMaterialPrototype::~MagnetRadialMaterialPrototype() = default;

QString MagnetRadialMaterialPrototype::description() const
{
    // The magnet's own description is added between type and position, filled in by
    // Magnet::description().
    return QStringLiteral("Material:%1 magnet: %2, pos:%3").arg(materialTypeName(m_type), Magnet::description(), materialPointText(JsMaterialPoint::pos));
}

QScriptValue MagnetRadialMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // This class name appears only in the NaN messages; the other two texts are complete sentences
    // and get nothing filled in.
    return constructMaterialPoint(context, engine, "MagnetRadialMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "MagnetRadialMaterial: the object must be created with 'new"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new MagnetRadialMaterialPrototype() or new MagnetRadialMaterialPrototype(x, y) or new MagnetRadialMaterialPrototype(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new MagnetRadialMaterialPrototype(pos); });
}

// --- MagnetParallelMaterialPrototype

MagnetParallelMaterialPrototype::MagnetParallelMaterialPrototype(QObject *parent)
    : MagnetParallelMaterialPrototype(QPointF(), parent)
{
}

// Differs from the radial class in the magnetization it fixes; a script sets an angle here where
// the radial class has a center and a direction.
MagnetParallelMaterialPrototype::MagnetParallelMaterialPrototype(const QPointF &pos, QObject *parent)
    : MaterialPointScriptObject(parent)
    , JsMaterialPoint(pos)
{
    setObjectName(QStringLiteral("MagnetMaterial"));
    // Set after the bases are built, so it replaces whatever MagnetMaterial chose by default.
    magnetization = Magnet::Magnetization::Parallel;
}

MagnetParallelMaterialPrototype::~MagnetParallelMaterialPrototype() = default;

QString MagnetParallelMaterialPrototype::description() const
{
    return QStringLiteral("Material:%1, pos:%2").arg(materialTypeName(m_type), materialPointText(JsMaterialPoint::pos));
}

// The same path as for the other materials; the angle is no constructor argument and has to be
// assigned afterwards.
QScriptValue MagnetParallelMaterialPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    return constructMaterialPoint(context, engine, "MagnetParallelMaterial",
                                  QT_TRANSLATE_NOOP("QObject", "MagnetParallelMaterialPoint: the object must be created with 'new'"),
                                  QT_TRANSLATE_NOOP("QObject", "Use new MagnetParallelMaterial() or new MagnetParallelMaterial(x, y) or new MagnetParallelMaterial(pos)"),
                                  [](const QPointF &pos) -> QObject * { return new MagnetParallelMaterialPrototype(pos); });
}

QScriptValue MagnetParallelMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<MagnetParallelMaterialPrototype>(engine, construct);
}

namespace {

// The number of winding layers of the document that owns the engine (its
// property "statorNumberSlotLayers"), or 0.
int documentLayers(QScriptEngine *engine)
{
    // Walks from the engine through its agent and manager to the manager's parent. Each step may
    // be missing, including the engine itself when the caller is not running from a script, and
    // any gap ends in 0.
    auto *agent = engine ? dynamic_cast<ScriptEngineAgent *>(engine->agent()) : nullptr;
    QObject *owner = agent && agent->manager() ? agent->manager()->parent() : nullptr;
    // A property the owner does not have gives an invalid variant, whose toInt() is 0 too, so
    // callers see one value for "unknown".
    return owner ? owner->property("statorNumberSlotLayers").toInt() : 0;
}

// Wraps the direction in a variant that keeps its C++ type, which lets directionFromScript
// recognise it on the way back.
QScriptValue directionToScript(QScriptEngine *engine, const Magnet::Direction &direction)
{
    return engine->newVariant(QVariant::fromValue(direction));
}

// Accepts a direction variant, such as Direction.CW, or a value convertible to int, which is taken
// as the enum's number. Anything else, undefined for one, becomes From; no error is raised.
void directionFromScript(const QScriptValue &value, Magnet::Direction &direction)
{
    const QVariant variant = value.toVariant();
    // The exact type is tested first, so the members of the script object Direction come back
    // unchanged without a detour through int.
    if (variant.userType() == qMetaTypeId<Magnet::Direction>())
        direction = variant.value<Magnet::Direction>();
    else if (variant.canConvert<int>())
        direction = static_cast<Magnet::Direction>(variant.toInt());
    else
        direction = Magnet::Direction::From;
}

} // namespace

// Layers count from 1. A value outside the range is reported through refuse() and the old layer
// stays.
void WindingMaterialPrototype::setLayer(int layer)
{
    const int layers = documentLayers(engine());
    // The document's layer count is the upper limit; where it is unknown or not positive, the
    // limit is 8. With 2 layers, 1 and 2 are accepted and 3 is refused with "use a layer from 1 to
    // 2"; with no count, 3 is accepted.
    const int top = layers > 0 ? layers : 8;
    if (layer < 1 || layer > top) {
        refuse(QCoreApplication::translate("QObject", "WindingMaterial.layer %1 is out of range: use a layer from 1 to %2")
                   .arg(layer)
                   .arg(top));
        return;
    }
    // The qualifier is needed because the parameter hides the field.
    WindingMaterial::layer = layer;
}

void MagnetRadialMaterialPrototype::setCenter(const QPointF &center)
{
    // One NaN coordinate refuses the whole point, so the center never mixes an old and a new
    // coordinate.
    if (std::isnan(center.x()) || std::isnan(center.y())) {
        refuse(QStringLiteral("MagnetRadialMaterial.center: a coordinate is NaN"));
        return;
    }
    Magnet::center = center;
}

// Checks for NaN and otherwise passes the degrees on unchanged; any further treatment of the value
// is up to Magnet::setAngle.
void MagnetParallelMaterialPrototype::setAngle(double degrees)
{
    if (std::isnan(degrees)) {
        refuse(QStringLiteral("MagnetParallelMaterial.angle is NaN"));
        return;
    }
    Magnet::setAngle(degrees);
}

// Does more than its counterparts: besides the constructor it gives the engine the Direction type
// and a global object of that name. It has to follow the two conversion functions above, which
// must be declared before they are used here.
QScriptValue MagnetRadialMaterialPrototype::registerConstructor(QScriptEngine *engine)
{
    // Registered per engine. It lets the direction property travel both ways: a read goes through
    // directionToScript, an assignment through directionFromScript.
    qScriptRegisterMetaType<Magnet::Direction>(engine, directionToScript, directionFromScript);
    QScriptValue direction = engine->newObject();
    const QScriptValue::PropertyFlags readOnly = QScriptValue::ReadOnly;
    // The members are variants of the enum type, not numbers, so "material.direction =
    // Direction.From" takes the first branch of directionFromScript. A new enum value needs its
    // own line here to be reachable by name.
    direction.setProperty(QStringLiteral("From"), engine->newVariant(QVariant::fromValue(Magnet::Direction::From)), readOnly);
    direction.setProperty(QStringLiteral("Toward"), engine->newVariant(QVariant::fromValue(Magnet::Direction::Toward)), readOnly);
    direction.setProperty(QStringLiteral("CW"), engine->newVariant(QVariant::fromValue(Magnet::Direction::CW)), readOnly);
    direction.setProperty(QStringLiteral("CCW"), engine->newVariant(QVariant::fromValue(Magnet::Direction::CCW)), readOnly);
    // Read-only like its members, so a script's assignment to Direction or Direction.CW does not
    // change them for later scripts on the same engine.
    engine->globalObject().setProperty(QStringLiteral("Direction"), direction, readOnly);
    return registerScriptClass<MagnetRadialMaterialPrototype>(engine, construct);
}
