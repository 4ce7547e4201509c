#pragma once

#include "core/document.h"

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

    bool isApplicable(const Document::MachineType &type) const;
    QString picture(const Document::MachineType &type) const;
    QString manual(const Document::MachineType &type) const;

    QString name;
    QJsonObject pictures; // "picture", "picture_inner", "picture_outer": full paths
    QJsonObject manuals;  // "manual", "manual_inner", "manual_outer": full paths
    QString script;       // lower-case file name relative to the catalogue folder
    bool exists = false;
    int applicability = UnknownApplicability;
};

bool isSeparatorName(const GeometryScriptInfo &entry);
int parseApplicability(const QString &word);
