#pragma once

#include "base/documenterrors.h"
#include "base/ownersignal.h"
#include "materials/materialpoint.h"

class QObject;

// What the materials of a project (Materials) reach of the project that owns
// them, which lies above this library: its material points and its material
// error words.  The owner's object is the materials' parent.
class MaterialsOwner
{
public:
    virtual QObject *materialsOwnerObject() = 0;
    // The owner's signals the materials rely on: the first is emitted when the
    // materials change, the other two make them check their error words.
    virtual OwnerSignal<> materialsChangedSignal() = 0;
    virtual OwnerSignal<> statorSubdomainsMaterialChangedSignal() = 0;
    virtual OwnerSignal<> rotorSubdomainsMaterialChangedSignal() = 0;
    virtual const MaterialPointList &statorMaterialPoints() = 0;
    virtual const MaterialPointList &rotorMaterialPoints() = 0;
    virtual MaterialErrors statorMaterialErrors() const = 0;
    virtual MaterialErrors rotorMaterialErrors() const = 0;
    virtual void setStatorMaterialErrors(MaterialErrors errors) = 0;
    virtual void setRotorMaterialErrors(MaterialErrors errors) = 0;

protected:
    ~MaterialsOwner() = default;
};
