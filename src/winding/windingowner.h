#pragma once

#include "base/documenterrors.h"

class Materials;
class QObject;
class ScriptEngineManager;
struct StatorWindingRegions;

// What the winding reaches of the project that owns it, which lies above this
// library: the machine's counts and lengths, the stator's winding regions, the
// materials, the script console and the winding error word.  The owner's object
// is the winding's parent and has the signals generateMotorGeometryStarted(),
// generateMotorGeometryFinished(), statorSubdomainsMaterialChanged(),
// laminationLengthChanged(double), axialStatorSkewChanged(double) and
// rotorNumberPolePairsChanged(int).
class WindingOwner
{
public:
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
