#pragma once

#include "scripting/geometryscriptinfo.h"

#include <QList>

// A geometry-script catalogue: its entries in file order and its folder.
class GeometryScriptList : public QList<GeometryScriptInfo>
{
public:
    // The first entry whose script equals scriptFile ignoring case; the entry
    // "Script not found" when there is none.
    const GeometryScriptInfo &find(const QString &scriptFile) const;

    QString directory;
};

// Reads the catalogue file of the list's folder into the list.  On any failure
// (missing, unreadable, not JSON, not an array) logs why and leaves the list
// as it was.
void readScriptCatalog(GeometryScriptList &list, const QString &fileName);

// The process-wide catalogues of the rotor and stator script folders, read on
// first use; an unreadable catalogue holds the entry "Cannot load script config".
GeometryScriptList &rotorScripts();
GeometryScriptList &statorScripts();

// The fallback entry of an unreadable catalogue.
const GeometryScriptInfo &cannotLoadScriptConfigEntry();
