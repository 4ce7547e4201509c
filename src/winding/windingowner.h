#pragma once

#include "base/documenterrors.h"
#include "base/ownersignal.h"

class Materials;
class QObject;
class ScriptEngineManager;
struct StatorWindingRegions;

// What the winding reaches of the project that owns it, which lies above this
// library: the machine's counts and lengths, the stator's winding regions, the
// materials, the script console and the winding error word.  The owner's object
// is the winding's parent.
class WindingOwner
{
public:
    // The owner's signals the winding relies on: the motor geometry's
    // generation starting and finishing, the stator's region materials, the
    // lamination length, the axial skew and the pole pairs changing.
    virtual OwnerSignal<> generateMotorGeometryStartedSignal() = 0;
    virtual OwnerSignal<> generateMotorGeometryFinishedSignal() = 0;
    virtual OwnerSignal<> statorSubdomainsMaterialChangedSignal() = 0;
    virtual OwnerSignal<double> laminationLengthChangedSignal() = 0;
    virtual OwnerSignal<double> axialStatorSkewChangedSignal() = 0;
    virtual OwnerSignal<int> rotorNumberPolePairsChangedSignal() = 0;

    virtual int statorNumberSlots() const = 0;
    virtual int rotorNumberPolePairs() const = 0;
    virtual bool isOuterRotor() const = 0;
    virtual double laminationLength() const = 0;
    virtual double axialStatorSkew() const = 0;
    virtual const StatorWindingRegions &statorWindingRegions() const = 0;
    virtual Materials *materials() const = 0;
    virtual ScriptEngineManager *scriptEngineManager() const = 0;
    virtual WindingErrors windingErrors() const = 0;
    virtual void setWindingErrors(WindingErrors errors) = 0;
    virtual void setWindingErrorFlag(WindingErrors bits, bool on) = 0;
    virtual void setModified(bool modified) = 0;
    virtual void updateBoundaryCondition() = 0;

protected:
    ~WindingOwner() = default;
};
