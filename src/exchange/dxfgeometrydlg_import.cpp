// The DXF import dialog: Apply, which writes the import the analysis builds
// (the regions of the sector with a material, as shapes and material points
// in millimetres, with their counts and diameters) into the document as one
// undoable command.

#include "exchange/dxfgeometrydlg.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "base/messagebox.h"
#include "core/undocommand.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/shapelistoperations.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include "ui_dxfgeometrydlg.h"

#include <QFileInfo>

namespace {

bool differs(double a, double b)
{
    return !qFuzzyCompare(a, b);
}

} // namespace

void DxfGeometryDlg::accept()
{
    // Apply is the one way in; it is off while the analysis runs and while the
    // drawing or its materials do not allow an import.
    if (m_busy || !ui->buttonApply->isEnabled() || !sectorReady(nullptr))
        return;
    const DxfImportGeometry import = m_analysis.collectImportGeometry(
        unitFactor(), ui->checkBoxVerticalSlotDivider->isChecked(), m_magnetBorders);
    const double outerDiameter = import.outerDiameter;
    const double innerDiameter = import.innerDiameter;
    const QString name = QFileInfo(m_fileName).fileName();

    auto *command = new UndoCommand(isStator() ? tr("Import stator slot from '%1'").arg(name)
                                               : tr("Import rotor pole from '%1'").arg(name));
    auto set = [command](QObject *object, const char *property, const QVariant &value) {
        new CommandSetPropertyObject(object, QByteArray(property), value, command);
    };
    Document *doc = m_document;
    ScriptObject *scriptObject = isStator() ? doc->statorScriptObject() : doc->rotorScriptObject();
    // A snapshot of the script parameters, which a new source name resets,
    // so that undo brings them back.
    if (scriptObject) {
        const ScriptObject dummy(isStator() ? QStringLiteral("dummyStator") : QStringLiteral("dummyRotor"));
        if (scriptObject->properties() != dummy.properties())
            set(scriptObject, "properties", scriptObject->properties());
    }
    if (isStator()) {
        Winding *winding = doc->winding();
        if (import.windingLayers != winding->numberLayers())
            set(winding, "numberLayers", import.windingLayers);
        if (import.layersOrientation != winding->layersOrientation())
            set(winding, "layersOrientation", QVariant::fromValue(import.layersOrientation));
        if (import.count != doc->statorNumberSlots())
            set(doc, "statorNumberSlots", import.count);
        if (differs(doc->statorInnerDiameter(), innerDiameter))
            set(doc, "statorInnerDiameter", innerDiameter);
        if (differs(doc->statorOuterDiameter(), outerDiameter))
            set(doc, "statorOuterDiameter", outerDiameter);
        if (doc->statorScript().compare(name, Qt::CaseInsensitive) != 0) {
            set(doc, "statorScriptProperties", doc->statorScriptProperties());
            set(doc, "statorScript", name);
        }
        if (shapeListsDiffer(doc->statorSlotGeometry(), import.shapes))
            set(doc, "statorSlotGeometry", QVariant::fromValue(import.shapes));
        if (materialPointListsDiffer(doc->statorMaterialPoints(), import.points))
            set(doc, "statorMaterialPoints", QVariant::fromValue(import.points));
    } else {
        if (import.count != doc->rotorNumberPolePairs())
            set(doc, "rotorNumberPolePairs", import.count);
        if (differs(doc->rotorInnerDiameter(), innerDiameter))
            set(doc, "rotorInnerDiameter", innerDiameter);
        if (differs(doc->rotorOuterDiameter(), outerDiameter))
            set(doc, "rotorOuterDiameter", outerDiameter);
        if (doc->rotorScript().compare(name, Qt::CaseInsensitive) != 0) {
            set(doc, "rotorScriptProperties", doc->rotorScriptProperties());
            set(doc, "rotorScript", name);
        }
        if (shapeListsDiffer(doc->rotorPoleGeometry(), import.shapes))
            set(doc, "rotorPoleGeometry", QVariant::fromValue(import.shapes));
        if (materialPointListsDiffer(doc->rotorMaterialPoints(), import.points))
            set(doc, "rotorMaterialPoints", QVariant::fromValue(import.points));
    }
    if (command->childCount() > 0) {
        // A refused step changed nothing: the dialog stays open and says so
        // rather than closing as if the drawing had been taken.
        if (!doc->pushUndoCommand(command)) {
            showWarning(tr("The drawing could not be applied to the project."), this);
            return;
        }
    } else {
        delete command;
    }
    QDialog::accept();
}
