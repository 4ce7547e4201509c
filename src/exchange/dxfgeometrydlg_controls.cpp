// The DXF import dialog: material buttons and templates, the magnet and
// winding options, and the rules that enable and fill the controls.

#include "exchange/dxfgeometrydlg.h"

#include "exchange/animcircle.h"
#include "exchange/dxfgeometryscene.h"
#include "materials/conductormaterial.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "geometry/subdomain.h"

#include "ui_dxfgeometrydlg.h"

#include <QSet>

#include <cmath>

namespace {

// Name of the dynamic property that carries a button's material type from setupMaterialButtons,
// which sets it, to assignMaterial, which reads it back.
const char *kMaterialTypeProperty = "material_type";

// A parallel magnet points along its angle; Toward and CCW turn it round,
// which the template keeps as the plain direction.
void normaliseParallel(Magnet &magnet)
{
    // A radial magnet passes through unchanged. For it the direction is a real choice, and
    // updateControls shows the direction box for radial magnets alone.
    if (magnet.magnetization == Magnet::Magnetization::Parallel
        && (magnet.direction == Magnet::Direction::Toward || magnet.direction == Magnet::Direction::CCW))
        magnet.direction = reversedDirection(magnet.direction);
}

// A null region and a region without a material both count as empty, so callers can compare the
// result without checking the pointers first.
int materialType(const Subdomain *region)
{
    return region && region->material() ? region->material()->type() : AbstractMaterial::EmptyType;
}

} // namespace

// The templates come first because the later steps read them: updateControls shows the magnet
// template, and the loop takes each button's icon from its template. Call this once per dialog,
// since a second run would connect every button again and one click would then assign the material
// twice.
void DxfGeometryDlg::setupMaterialButtons()
{
    m_materialTemplates[AbstractMaterial::EmptyType] = QSharedPointer<AbstractMaterial>(new EmptyMaterial);
    m_materialTemplates[AbstractMaterial::GeneralType] = QSharedPointer<AbstractMaterial>(new GeneralMaterial);
    m_materialTemplates[AbstractMaterial::IronType] = QSharedPointer<AbstractMaterial>(new IronMaterial);
    m_materialTemplates[AbstractMaterial::MagnetType] = QSharedPointer<AbstractMaterial>(new MagnetMaterial(Magnet()));
    m_materialTemplates[AbstractMaterial::WindingType] = QSharedPointer<AbstractMaterial>(new WindingMaterial(1));
    m_materialTemplates[AbstractMaterial::ConductorType] = QSharedPointer<AbstractMaterial>(new ConductorMaterial);
    // A stored template replaces the default magnet, and a null result keeps the default. Whatever
    // is returned must be a MagnetMaterial, because the result of the cast is used directly.
    if (const QSharedPointer<AbstractMaterial> stored = storedMagnetTemplate()) {
        normaliseParallel(*dynamic_cast<MagnetMaterial *>(stored.data()));
        m_materialTemplates[AbstractMaterial::MagnetType] = stored;
    }
    updateControls();

    QAbstractButton *buttons[] = {ui->buttonSetEmptyMaterial, ui->buttonSetGeneralMaterial,
                                  ui->buttonSetIronMaterial,  ui->buttonSetMagnetMaterial,
                                  ui->buttonSetWindingMaterial, ui->buttonSetConductorMaterial};
    // The type doubles as the index into the array, so the enum values must run from 0 to 5 in the
    // order the buttons are listed. A new material type needs a template, a button at the matching
    // place and a new upper limit here.
    for (int type = AbstractMaterial::EmptyType; type <= AbstractMaterial::ConductorType; ++type) {
        QAbstractButton *button = buttons[type];
        button->setIcon(QIcon(m_materialTemplates[type]->icon(24)));
        button->setText(materialTypeName(type));
        button->setProperty(kMaterialTypeProperty, type);
        connect(button, &QAbstractButton::clicked, this, [this, button] { assignMaterial(button); });
    }
}

QSharedPointer<AbstractMaterial> DxfGeometryDlg::materialTemplate(AbstractMaterial::Type type) const
{
    // Gives a null pointer for a type that has no template, and adds no entry for it.
    return m_materialTemplates.value(type);
}

// Turns the clicked button into a type through its property, the type into a template, and gives
// that template to each selected region. A button without the property, or a type without a
// template, changes nothing.
void DxfGeometryDlg::assignMaterial(QAbstractButton *button)
{
    const QVariant typeValue = button->property(kMaterialTypeProperty);
    if (!typeValue.isValid())
        return;
    const QSharedPointer<AbstractMaterial> material = m_materialTemplates.value(typeValue.toInt());
    if (!material)
        return;
    const bool magnet = material->type() == AbstractMaterial::MagnetType;
    for (Subdomain *region : m_scene->selectedSubdomains()) {
        // The old type has to be read before setMaterial below replaces it. A region that stops
        // being a magnet loses its border choice, so accept() does not hand a stale entry to the
        // analysis.
        if (!magnet && materialType(region) == AbstractMaterial::MagnetType)
            m_magnetBorders.remove(region);
        // Assigning a magnet starts the border choice afresh, even for a region that was a magnet
        // already. Later edits through applyTemplateToSelection leave the choice alone.
        if (magnet) {
            const auto *m = static_cast<const MagnetMaterial *>(material.data());
            m_magnetBorders[region] =
                MagnetBorderChoice{false, m->magnetization == Magnet::Magnetization::Parallel && m->isMirrorAsymmetric()};
        }
        region->setMaterial(*material);
        // The set of taken layers is built anew for each region, so layers given out earlier in
        // this same loop count too. With layers 1 and 2 taken and a template layer of 1, the
        // region gets 3; with 1 and 3 taken it gets 2, as gaps are filled. The template's own
        // layer stays as it is.
        if (material->type() == AbstractMaterial::WindingType) {
            // Regions given the winding type one after another take the next
            // free layers.
            QSet<int> taken;
            for (Subdomain *other : m_scene->subdomainsOfMaterialType(AbstractMaterial::WindingType))
                if (other != region)
                    taken.insert(static_cast<const WindingMaterial *>(other->material().data())->layer);
            const int wanted = static_cast<const WindingMaterial *>(material.data())->layer;
            int layer = wanted;
            while (taken.contains(layer))
                ++layer;
            if (layer != wanted)
                region->setMaterial(WindingMaterial(layer));
        }
    }
    updateDiameters();
    updateControls();
}

// The reference to the map entry lets a missing template be created and stored in one step. The
// map's shared pointer owns the object, so callers may edit it but must not delete it or keep the
// pointer after the entry is replaced.
MagnetMaterial *DxfGeometryDlg::magnetTemplate()
{
    QSharedPointer<AbstractMaterial> &entry = m_materialTemplates[AbstractMaterial::MagnetType];
    if (!entry)
        entry = QSharedPointer<AbstractMaterial>(new MagnetMaterial(Magnet()));
    return dynamic_cast<MagnetMaterial *>(entry.data());
}

// Works like magnetTemplate, with layer 1 as the starting value.
WindingMaterial *DxfGeometryDlg::windingTemplate()
{
    QSharedPointer<AbstractMaterial> &entry = m_materialTemplates[AbstractMaterial::WindingType];
    if (!entry)
        entry = QSharedPointer<AbstractMaterial>(new WindingMaterial(1));
    return dynamic_cast<WindingMaterial *>(entry.data());
}

// Only regions that already have this type are updated, so in a mixed selection an edit to the
// magnet options leaves iron or empty regions alone. They receive the whole template, not just the
// changed field. Unlike assignMaterial, this does not look for a free winding layer: the layer the
// user typed is used as it is.
void DxfGeometryDlg::applyTemplateToSelection(AbstractMaterial::Type type)
{
    const QSharedPointer<AbstractMaterial> material = m_materialTemplates.value(type);
    if (material)
        for (Subdomain *region : m_scene->selectedSubdomains())
            if (materialType(region) == type)
                region->setMaterial(*material);
    updateControls();
}

void DxfGeometryDlg::setTemplateMagnetization(Magnet::Magnetization magnetization)
{
    MagnetMaterial *magnet = magnetTemplate();
    if (!magnet)
        return;
    // The magnetization must be set before normaliseParallel runs, since that function acts on
    // parallel magnets only. Switching a radial magnet with direction Toward to parallel therefore
    // also reverses its direction.
    magnet->magnetization = magnetization;
    normaliseParallel(*magnet);
    applyTemplateToSelection(AbstractMaterial::MagnetType);
}

void DxfGeometryDlg::setTemplateDirection(Magnet::Direction direction)
{
    if (MagnetMaterial *magnet = magnetTemplate()) {
        magnet->direction = direction;
        applyTemplateToSelection(AbstractMaterial::MagnetType);
    }
}

void DxfGeometryDlg::setTemplateCenterX(double x)
{
    if (MagnetMaterial *magnet = magnetTemplate()) {
        magnet->center.setX(x);
        applyTemplateToSelection(AbstractMaterial::MagnetType);
    }
}

void DxfGeometryDlg::setTemplateCenterY(double y)
{
    if (MagnetMaterial *magnet = magnetTemplate()) {
        magnet->center.setY(y);
        applyTemplateToSelection(AbstractMaterial::MagnetType);
    }
}

void DxfGeometryDlg::setTemplateAngle(double angle)
{
    if (MagnetMaterial *magnet = magnetTemplate()) {
        magnet->setAngle(angle);
        applyTemplateToSelection(AbstractMaterial::MagnetType);
    }
}

void DxfGeometryDlg::setTemplateLayer(int layer)
{
    if (WindingMaterial *winding = windingTemplate()) {
        winding->layer = layer;
        applyTemplateToSelection(AbstractMaterial::WindingType);
    }
}

// Applies to a single selected magnet. The index operator creates the entry when the region has
// none yet, and updateControls then works out again which boxes are forced.
void DxfGeometryDlg::setBorderChoice(bool left, bool checked)
{
    Subdomain *region = m_scene->selectedSubdomain();
    if (region && materialType(region) == AbstractMaterial::MagnetType) {
        MagnetBorderChoice &choice = m_magnetBorders[region];
        (left ? choice.addLeft : choice.addRight) = checked;
    }
    updateControls();
}

// The segments are painted by the scene's foreground, while the markers are items of their own, so
// both have to be switched together.
void DxfGeometryDlg::showProblems(bool show)
{
    m_scene->setVisibleProblemSegments(show);
    for (AnimCircle *marker : markers())
        marker->setVisible(show);
    updateSceneRect();
}

// The reason may be null when the caller needs only the answer. It is written only when the result
// is false.
bool DxfGeometryDlg::sectorReady(QString *reason) const
{
    if (m_analysis.hasSector())
        return true;
    if (reason) {
        // A factor of 1 or -1 means that nothing was cut out of the whole cross-section, so the
        // user is asked for a factor. With other factors the drawing itself is at fault.
        const bool full = std::abs(divisionFactor()) == 1;
        if (full && isStator())
            *reason = tr("The drawing shows a whole stator: choose the division factor (twice the number of slots) "
                         "that cuts out one half slot.");
        else if (full)
            *reason = tr("The drawing shows a whole rotor: choose the division factor (twice the number of poles) "
                         "that cuts out one half pole.");
        else
            *reason = isStator() ? tr("Incorrect geometry: not possible to determine the angle of a slot.")
                                 : tr("Incorrect geometry: not possible to determine the angle of a pole.");
    }
    return false;
}

// Brings every control in line with the selection, the templates, the analysis and the busy state,
// so code that changes one of these calls it afterwards. It is not a pure display step: it can
// also add a border choice, update m_dividerForced and set the error text. Signals are blocked
// while values are filled in, so that showing a value does not count as an edit by the user.
void DxfGeometryDlg::updateControls()
{
    const bool rotor = !isStator();
    const QList<Subdomain *> selected = m_scene->selectedSubdomains();

    // 1. Material buttons.
    const bool editable = !selected.isEmpty() && m_valid && !m_busy;
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->buttonSetEmptyMaterial), static_cast<QAbstractButton *>(ui->buttonSetGeneralMaterial),
                               static_cast<QAbstractButton *>(ui->buttonSetIronMaterial), static_cast<QAbstractButton *>(ui->buttonSetMagnetMaterial),
                               static_cast<QAbstractButton *>(ui->buttonSetWindingMaterial), static_cast<QAbstractButton *>(ui->buttonSetConductorMaterial)})
        b->setEnabled(editable);
    // Magnets and conductors belong to the rotor and windings to the stator; the other three
    // materials are offered for both.
    ui->buttonSetMagnetMaterial->setVisible(rotor);
    ui->buttonSetConductorMaterial->setVisible(rotor);
    ui->buttonSetWindingMaterial->setVisible(!rotor);

    // 2-4. Magnet options.
    Subdomain *single = selected.size() == 1 ? selected.first() : nullptr;
    const bool singleMagnet = single && materialType(single) == AbstractMaterial::MagnetType;
    ui->groupBoxMagnetOption->setEnabled(singleMagnet);
    ui->groupBoxMagnetOption->setVisible(rotor);
    // Without a single selected magnet the box shows the template, though disabled, so the user
    // still sees what the magnet button would assign.
    const MagnetMaterial *shown = singleMagnet ? dynamic_cast<const MagnetMaterial *>(single->material().data())
                                               : dynamic_cast<const MagnetMaterial *>(m_materialTemplates.value(AbstractMaterial::MagnetType).data());
    if (shown) {
        const QSignalBlocker b1(ui->comboBoxMagnetMagnetization), b2(ui->comboBoxMagnetDirection),
            b3(ui->spinBoxMagnetCenterX), b4(ui->spinBoxMagnetCenterY), b5(ui->spinBoxMagnetAngle);
        ui->comboBoxMagnetMagnetization->setCurrentValue(shown->magnetization);
        ui->comboBoxMagnetDirection->setCurrentValue(shown->direction);
        ui->spinBoxMagnetCenterX->setValue(shown->center.x());
        ui->spinBoxMagnetCenterY->setValue(shown->center.y());
        ui->spinBoxMagnetAngle->setValue(shown->angle());
        const bool radial = shown->magnetization == Magnet::Magnetization::Radial;
        const bool parallel = shown->magnetization == Magnet::Magnetization::Parallel;
        for (QWidget *w : {static_cast<QWidget *>(ui->labelMagnetDirection), static_cast<QWidget *>(ui->comboBoxMagnetDirection),
                           static_cast<QWidget *>(ui->labelMagnetCenterX), static_cast<QWidget *>(ui->spinBoxMagnetCenterX),
                           static_cast<QWidget *>(ui->labelMagnetCenterY), static_cast<QWidget *>(ui->spinBoxMagnetCenterY)})
            w->setVisible(radial);
        ui->labelMagnetAngle->setVisible(parallel);
        ui->spinBoxMagnetAngle->setVisible(parallel);
    }
    // Both boxes start hidden, so nothing remains from an earlier selection when no single magnet
    // is selected. Below, each one appears only if the region touches that border of the sector.
    ui->checkBoxAddMagnetLeftBorder->setVisible(false);
    ui->checkBoxAddMagnetRightBorder->setVisible(false);
    if (singleMagnet && shown) {
        const SectorBorderSides sides = m_analysis.sectorBorderSides(single);
        ui->checkBoxAddMagnetLeftBorder->setVisible(sides.left);
        ui->checkBoxAddMagnetRightBorder->setVisible(sides.right);
        // Reading with value() and writing back gives a magnet without an entry a default one, and
        // leaves an existing choice unchanged.
        const MagnetBorderChoice choice = m_magnetBorders.value(single);
        m_magnetBorders.insert(single, choice);
        const QSignalBlocker left(ui->checkBoxAddMagnetLeftBorder), right(ui->checkBoxAddMagnetRightBorder);
        const bool asymmetric = shown->isMirrorAsymmetric();
        // A mirror-asymmetric magnet on the left border must have that border: the box is ticked
        // and locked. Otherwise the user's own choice is shown and can be changed.
        const bool h = asymmetric && sides.left;
        ui->checkBoxAddMagnetLeftBorder->setChecked(choice.addLeft || h);
        ui->checkBoxAddMagnetLeftBorder->setEnabled(!h);
        // The half pole pitch, when the sector is known.
        bool f = sides.right && shown->magnetization == Magnet::Magnetization::Radial && asymmetric;
        // The angle test needs a known sector, and the check for at least one pole pair keeps the
        // division from using zero. With 2 pole pairs r is 360 / 8 = 45 degrees, so a parallel
        // magnet at 135 or 315 degrees, within 0.001, sets f.
        if (sectorReady(nullptr)) {
            const int quarters = m_analysis.polePairs();
            if (quarters >= 1) {
                const double r = 360.0 / (4 * quarters);
                const double p = shown->angle();
                f = f
                    || (shown->magnetization == Magnet::Magnetization::Parallel
                        && (std::abs(p - (180 - r)) <= 0.001 || std::abs(p - (360 - r)) <= 0.001));
            }
        }
        // This side works the other way round from the left one: the box is ticked and locked
        // unless f holds, and only then does the user's choice count.
        ui->checkBoxAddMagnetRightBorder->setChecked(choice.addRight || !f);
        ui->checkBoxAddMagnetRightBorder->setEnabled(f);
    }

    // 5. Winding options.
    ui->groupBoxWindingOption->setVisible(!rotor);
    const bool singleWinding = single && materialType(single) == AbstractMaterial::WindingType;
    // The layer can be edited for one region at a time, because applyTemplateToSelection would
    // give the same layer to all selected windings.
    ui->spinBoxWindingLayer->setEnabled(singleWinding);
    if (singleWinding) {
        const QSignalBlocker blocker(ui->spinBoxWindingLayer);
        ui->spinBoxWindingLayer->setValue(static_cast<const WindingMaterial *>(single->material().data())->layer);
    }

    // 6-8. Division factor and summaries.
    const bool divided = divisionFactor() != 1;
    ui->labelAnglePie->setVisible(divided);
    ui->labelAnglePieValue->setVisible(divided);
    // Dividing makes sense only for a drawing that has shapes around its origin, so the box is
    // hidden otherwise.
    ui->groupBoxDivisionFactor->setVisible(!m_analysis.shapes().isEmpty() && m_analysis.originInMiddle());
    ui->groupBoxDivisionFactor->setEnabled(!m_busy);
    ui->groupBoxStator->setVisible(m_valid && !rotor);
    ui->groupBoxRotor->setVisible(m_valid && rotor);

    // 9. Readiness and the drawing rules that depend on the materials.
    QString reason;
    const bool sectorOk = sectorReady(&reason);
    // The radii must leave a ring of positive width; equal radii, as with both at zero, keep Apply
    // off.
    const bool ready = m_valid && m_analysis.outerRadius() > m_analysis.innerRadius() && sectorOk;
    bool rulesHold = true;
    bool statorChecksFailed = false;
    bool showReason = false;
    if (ready) {
        if (rotor) {
            rulesHold = m_analysis.polePairs() >= 1;
        } else {
            QString message;
            // The check also reports through m_dividerForced whether the slot needs its vertical
            // divider. A forced divider is ticked and locked below, and accept() reads the tick
            // from the box, so the import follows what is shown here.
            rulesHold = m_analysis.windingChecks(&message, &m_dividerForced);
            if (!rulesHold) {
                setError(message, false);
                statorChecksFailed = true;
            }
            const QSignalBlocker blocker(ui->checkBoxVerticalSlotDivider);
            ui->checkBoxVerticalSlotDivider->setChecked(m_verticalSlotDivider || m_dividerForced);
            ui->checkBoxVerticalSlotDivider->setEnabled(!m_dividerForced);
        }
    } else if (m_valid && m_analysed && !sectorOk) {
        // A usable drawing whose sector is not known (a whole cross-section
        // without a division factor): Apply stays off, and this says why.
        setError(reason, false);
        showReason = true;
    }

    // 10. The error label.
    const bool quiet = m_busy || (m_valid && !statorChecksFailed && !showReason);
    ui->labelErrorMessage->setVisible(!quiet && !ui->labelErrorMessage->text().isEmpty());

    // 11-13.
    ui->checkboxShowProblemSegments->setVisible(!m_analysis.geometryData().freeSegments.isEmpty());
    ui->buttonClose->setEnabled(!m_busy);
    // accept() tests this button's enabled state before it imports, so the condition guards the
    // import itself and not just the click.
    ui->buttonApply->setEnabled(ready && rulesHold && !m_busy && m_scene->hasAssignedSubdomains());
    ui->editTolerantDistance->setEnabled(!ui->checkBoxAutoTolerantDistance->isChecked());
    // The analysis's own controls wait for it.
    ui->groupBoxTolerantDistance->setEnabled(!m_busy);
}
