// The motor editor's edits that change several model values at once, each
// pushed as one undo step, and the import of a drawing for a side.
#include "editors/motorgeometryeditor.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/geometrysource.h"
#include "base/messagebox.h"
#include "base/modellimits.h"
#include "core/undocommand.h"
#include "exchange/dxfgeometrydlg.h"
#include "scripting/scriptobject.h"

#include "ui_motorgeometryeditor.h"

#include <QFileInfo>

namespace {

// A step whose previous value is read from the target when it first runs; a
// step that writes the current value is a snapshot that undo writes back.
void addStep(UndoCommand *macro, QObject *target, const char *name, const QVariant &value)
{
    new CommandSetPropertyObject(target, QByteArray(name), value, macro);
}

} // namespace

void MotorGeometryEditor::setStatorScript(const QString &source)
{
    pushScriptChange(true, source);
}

void MotorGeometryEditor::setRotorScript(const QString &source)
{
    pushScriptChange(false, source);
}

// The source text, with the script parameters it replaces and, for an
// imported side, the drawing's outline and material points kept for undo.
void MotorGeometryEditor::pushScriptChange(bool stator, const QString &source)
{
    Document *document = m_document;
    if (!document)
        return;
    const QString current = stator ? document->statorScript() : document->rotorScript();
    if (current == source)
        return;
    auto *macro = new UndoCommand(stator ? tr("Set %1.statorScript to '%2'").arg(document->objectName(), source)
                                         : tr("Set %1.rotorScript to '%2'").arg(document->objectName(), source));
    if (isDxfOrMatSource(current)) {
        if (stator) {
            addStep(macro, document, "statorMaterialPoints", QVariant::fromValue(document->statorMaterialPoints()));
            addStep(macro, document, "statorSlotGeometry", QVariant::fromValue(document->statorSlotGeometry()));
        } else {
            addStep(macro, document, "rotorMaterialPoints", QVariant::fromValue(document->rotorMaterialPoints()));
            addStep(macro, document, "rotorPoleGeometry", QVariant::fromValue(document->rotorPoleGeometry()));
        }
    }
    if (stator) {
        addStep(macro, document, "statorScriptProperties", document->statorScriptProperties());
        addStep(macro, document, "statorScript", source);
    } else {
        addStep(macro, document, "rotorScriptProperties", document->rotorScriptProperties());
        addStep(macro, document, "rotorScript", source);
    }
    document->pushUndoCommand(macro);
}

// The side that moves: the rotor's diameter at the air gap, unless the rotor is
// an imported drawing; then the stator's.  A gap that would leave that
// diameter at zero or below, or above the largest the model supports, is
// refused with the reason and the field shows the gap the model keeps.
void MotorGeometryEditor::setAirgap(double gap)
{
    Document *document = m_document;
    if (!document)
        return;
    const double airgap = document->airgap();
    if (qFuzzyCompare(gap, airgap))
        return;
    const bool rotorImported = isDxfOrMatSource(document->rotorScript());
    if (rotorImported && isDxfOrMatSource(document->statorScript()))
        return;
    const char *name = nullptr;
    double diameter = 0;
    if (document->machineType() == Document::MachineType::InnerRotor) {
        name = rotorImported ? "statorInnerDiameter" : "rotorOuterDiameter";
        diameter = rotorImported ? document->rotorOuterDiameter() + 2 * gap : document->statorInnerDiameter() - 2 * gap;
    } else {
        name = rotorImported ? "statorOuterDiameter" : "rotorInnerDiameter";
        diameter = rotorImported ? document->rotorInnerDiameter() - 2 * gap : document->statorOuterDiameter() + 2 * gap;
    }
    QString reason;
    if (!(gap > 0))
        reason = tr("The air gap must be greater than zero.");
    else if (!(diameter > 0))
        reason = tr("An air gap of %1 mm would make %2 %3 mm.")
                     .arg(QString::number(gap, 'g', 6), QLatin1String(name), QString::number(diameter, 'g', 6));
    else if (diameter > ModelLimits::kMaximumDiameter)
        reason = tr("An air gap of %1 mm would make %2 %3 mm, more than the largest diameter of %4 mm.")
                     .arg(QString::number(gap, 'g', 6), QLatin1String(name), QString::number(diameter, 'g', 6),
                          QString::number(ModelLimits::kMaximumDiameter, 'g', 6));
    if (!reason.isEmpty()) {
        refuseValue(ui->editAirGap, airgap, reason);
        return;
    }
    auto *macro = new UndoCommand(tr("Set motor.airgap to '%1'").arg(QString::number(gap, 'g', 6)));
    addStep(macro, document, name, diameter);
    document->pushUndoCommand(macro);
}

// The stator and rotor diameters trade places, which keeps the air gap; a
// script that does not draw the new machine type is dropped in the same step,
// so that one undo brings type, diameters, scripts and parameters back.
void MotorGeometryEditor::setMachineType(int index)
{
    Document *document = m_document;
    if (!document || index < 0)
        return;
    const QVariant data = ui->comboBoxMachineType->itemData(index);
    const auto type = data.value<Document::MachineType>();
    if (type == document->machineType())
        return;
    auto *macro = new UndoCommand(tr("Set %1.machineType to '%2'").arg(document->objectName(), data.toString()));
    const double statorOuter = document->statorOuterDiameter();
    const double statorInner = document->statorInnerDiameter();
    const double rotorOuter = document->rotorOuterDiameter();
    const double rotorInner = document->rotorInnerDiameter();
    addStep(macro, document->statorScriptObject(), "properties", document->statorScriptObject()->properties());
    addStep(macro, document, "statorOuterDiameter", rotorOuter);
    addStep(macro, document, "statorInnerDiameter", rotorInner);
    addStep(macro, document->rotorScriptObject(), "properties", document->rotorScriptObject()->properties());
    addStep(macro, document, "rotorOuterDiameter", statorOuter);
    addStep(macro, document, "rotorInnerDiameter", statorInner);
    if (!ui->widgetStatorGeometrySource->keepsSource(document->statorScript(), type))
        addStep(macro, document, "statorScript", QString());
    if (!ui->widgetRotorGeometrySource->keepsSource(document->rotorScript(), type))
        addStep(macro, document, "rotorScript", QString());
    addStep(macro, document, "machineType", data);
    document->pushUndoCommand(macro);
}

void MotorGeometryEditor::importStatorDxf(const QString &fileName)
{
    importDxf(true, fileName);
}

void MotorGeometryEditor::importRotorDxf(const QString &fileName)
{
    importDxf(false, fileName);
}

void MotorGeometryEditor::importDxf(bool stator, const QString &fileName)
{
    // The window may close while the dialog runs.
    const QPointer<Document> document = m_document;
    if (!document)
        return;
    const QString otherSide = stator ? QStringLiteral("rotor") : QStringLiteral("stator");
    if (QFileInfo(fileName).completeBaseName().contains(otherSide, Qt::CaseInsensitive)) {
        const QString question = stator ? tr("<b>It looks like this file is for the rotor, continue?</b>")
                                        : tr("<b>It looks like this file is for the stator, continue?</b>");
        if (askQuestion(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
    }
    DxfGeometryDlg::importDrawing(fileName, document, stator ? DxfGeometryDlg::StatorSlot : DxfGeometryDlg::RotorPole);
    if (!document)
        return;
    if (isDxfOrMatSource(stator ? document->statorScript() : document->rotorScript()))
        document->setMode(Document::Mode::GeometryMotor);
}
