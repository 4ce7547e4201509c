#include "core/geometryimportcommand.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undocommand.h"
#include "scripting/scriptobject.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Equal within a relative 1e-12; two zeros are equal.
bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b)) || (a == 0.0 && b == 0.0);
}

void addStep(UndoCommand *command, QObject *target, const char *name, const QVariant &value)
{
    new CommandSetPropertyObject(target, QByteArray(name), value, command);
}

// The script parameters, kept when they are not those of a side without script.
void addParameterSnapshot(UndoCommand *command, ScriptObject *object, const char *dummyName)
{
    if (!object)
        return;
    const ScriptObject dummy(QString::fromLatin1(dummyName));
    const QVariantMap current = object->properties();
    if (current != dummy.properties())
        addStep(command, object, "properties", current);
}

void addStatorSteps(UndoCommand *command, Document *document, const GeometryImport &import, const QString &name)
{
    addParameterSnapshot(command, document->statorScriptObject(), "dummyStator");
    Winding *winding = document->winding();
    if (import.windingLayers >= 1 && import.windingLayers != winding->numberLayers())
        addStep(command, winding, "numberLayers", import.windingLayers);
    if (import.layersOrientation != winding->layersOrientation())
        addStep(command, winding, "layersOrientation", QVariant::fromValue(import.layersOrientation));
    if (import.count >= 1 && import.count != document->statorNumberSlots())
        addStep(command, document, "statorNumberSlots", import.count);
    if (!fuzzyEqual(document->statorInnerDiameter(), import.innerDiameter))
        addStep(command, document, "statorInnerDiameter", import.innerDiameter);
    if (!fuzzyEqual(document->statorOuterDiameter(), import.outerDiameter))
        addStep(command, document, "statorOuterDiameter", import.outerDiameter);
    if (document->statorScript().compare(name, Qt::CaseInsensitive) != 0) {
        addStep(command, document, "statorScriptProperties", document->statorScriptProperties());
        addStep(command, document, "statorScript", name);
    }
    if (shapeListsDiffer(document->statorSlotGeometry(), import.shapes))
        addStep(command, document, "statorSlotGeometry", QVariant::fromValue(import.shapes));
    if (materialPointListsDiffer(document->statorMaterialPoints(), import.points))
        addStep(command, document, "statorMaterialPoints", QVariant::fromValue(import.points));
}

void addRotorSteps(UndoCommand *command, Document *document, const GeometryImport &import, const QString &name)
{
    addParameterSnapshot(command, document->rotorScriptObject(), "dummyRotor");
    if (import.count >= 1 && import.count != document->rotorNumberPolePairs())
        addStep(command, document, "rotorNumberPolePairs", import.count);
    if (!fuzzyEqual(document->rotorInnerDiameter(), import.innerDiameter))
        addStep(command, document, "rotorInnerDiameter", import.innerDiameter);
    if (!fuzzyEqual(document->rotorOuterDiameter(), import.outerDiameter))
        addStep(command, document, "rotorOuterDiameter", import.outerDiameter);
    if (document->rotorScript().compare(name, Qt::CaseInsensitive) != 0) {
        addStep(command, document, "rotorScriptProperties", document->rotorScriptProperties());
        addStep(command, document, "rotorScript", name);
    }
    if (shapeListsDiffer(document->rotorPoleGeometry(), import.shapes))
        addStep(command, document, "rotorPoleGeometry", QVariant::fromValue(import.shapes));
    if (materialPointListsDiffer(document->rotorMaterialPoints(), import.points))
        addStep(command, document, "rotorMaterialPoints", QVariant::fromValue(import.points));
}

} // namespace

UndoCommand *createGeometryImportCommand(Document *document, const GeometryImport &import)
{
    if (!document || (import.kind != GeometryImport::Stator && import.kind != GeometryImport::Rotor))
        return nullptr;
    const QString name = QFileInfo(import.fileName).fileName();
    const bool stator = import.kind == GeometryImport::Stator;
    auto *command = new UndoCommand(stator ? QCoreApplication::translate("DxfGeometryDlg", "Import stator slot from '%1'").arg(name)
                                           : QCoreApplication::translate("DxfGeometryDlg", "Import rotor pole from '%1'").arg(name));
    if (stator)
        addStatorSteps(command, document, import, name);
    else
        addRotorSteps(command, document, import, name);
    if (command->childCount() == 0) {
        delete command;
        return nullptr;
    }
    return command;
}
