#pragma once

#include <QJsonObject>
#include <QString>

// One entry of a geometry-script catalogue (".rotors.json", ".stators.json"):
// display name, script file, pictures and manuals, and the machine types the
// script draws.
class GeometryScriptInfo
{
public:
    enum Applicability { UnknownApplicability = -1, InnerRotorOnly = 0, OuterRotorOnly = 1, AnyRotor = 2 };

    GeometryScriptInfo() = default;
    explicit GeometryScriptInfo(const QString &name) : name(name) {}

    // The machine type is a Document::MachineType (1 inner rotor, 2 outer
    // rotor), taken by its value: the document lies above this library.
    template<typename MachineType>
    bool isApplicable(MachineType type) const
    {
        return isApplicableTo(static_cast<int>(type));
    }
    template<typename MachineType>
    QString picture(MachineType type) const
    {
        return pictureFor(static_cast<int>(type));
    }
    template<typename MachineType>
    QString manual(MachineType type) const
    {
        return manualFor(static_cast<int>(type));
    }
    bool isApplicableTo(int machineType) const;
    QString pictureFor(int machineType) const;
    QString manualFor(int machineType) const;

    QString name;
    QJsonObject pictures; // "picture", "picture_inner", "picture_outer": full paths
    QJsonObject manuals;  // "manual", "manual_inner", "manual_outer": full paths
    QString script;       // lower-case file name relative to the catalogue folder
    bool exists = false;
    int applicability = UnknownApplicability;
};

bool isSeparatorName(const GeometryScriptInfo &entry);
int parseApplicability(const QString &word);
