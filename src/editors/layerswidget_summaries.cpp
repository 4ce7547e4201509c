// The two summaries of the layers panel: the stator winding's wire lengths
// and the weights of the machine's materials.
#include "editors/layerswidget.h"

#include "geometry/pathitemfunctions.h"
#include "geometry/subdomain.h"
#include "materials/materiallibrary.h"
#include "materials/materials.h"
#include "materials/windingmaterial.h"
#include "winding/winding.h"

#include "ui_layerswidget.h"

#include <QtMath>

#include <cmath>

namespace {
QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}
} // namespace

void LayersWidget::updateWireLength()
{
    if (!m_document)
        return;
    const Winding *winding = m_document->winding();
    if (winding->numberLayers() > 2) {
        const QString na = tr("N/A");
        ui->valueTotalWireLength->setText(na);
        ui->valueStrandedCableLength->setText(na);
        ui->valueActiveWindingLength->setText(na);
        ui->valueEndWindingLength->setText(na);
        return;
    }

    const int strands = winding->strandsConductor();
    const double length = winding->wireLength();
    ui->valueTotalWireLength->setText(number(strands * length, 3));
    ui->valueStrandedCableLength->setText(number(length, 3));
    ui->labelTotalWireLength->setText(strands == 1 ? tr("Total wire length:")
                                                   : tr("Total wire length (all strands together):"));
    for (QWidget *widget : {ui->labelStrandedCableLength, ui->valueStrandedCableLength, ui->unitStrandedCableLength})
        widget->setVisible(strands != 1);

    const QString unknown = QStringLiteral("*");
    ui->valueActiveWindingLength->setText(unknown);
    ui->valueEndWindingLength->setText(unknown);

    const SubdomainList top = m_document->statorSlotWindingSubdomains();
    const Winding::LayoutCoils layout = winding->coilLayouts();
    if (top.isEmpty() || layout.size() < 3)
        return;
    for (int phase = 0; phase < 3; ++phase)
        if (layout.at(phase).isEmpty())
            return;

    // The distance of each layer of the top slot from the axis, m; the slot
    // is centred on +y.  A region whose layer lies outside 1 .. the number of
    // regions has no place in the list and leaves it alone.
    QVector<double> radius(top.size(), 0.0);
    for (const QSharedPointer<Subdomain> &region : top) {
        const auto *material = dynamic_cast<const WindingMaterial *>(region->material().data());
        const int k = material ? material->layer : 0;
        if (k >= 1 && k <= radius.size())
            radius[k - 1] = pathItemCentroid(region.data()).y() / 1000.0;
    }

    const double lamination = m_document->laminationLength() / 1000.0;
    const double skew = std::sin(qDegreesToRadians(m_document->axialStatorSkew() / 2.0));
    double endLength = 0;
    double activeLength = 0;
    for (const Winding::Coil &coil : layout.at(0)) {
        // A coil in a layer the top slot does not have cannot be measured.
        if (coil.fromLayer < 0 || coil.fromLayer >= radius.size() || coil.toLayer < 0
            || coil.toLayer >= radius.size())
            return;
        endLength += 2.0 * polylineLength(winding->coilFilaments(coil).filaments);
        const double from = 2.0 * radius.at(coil.fromLayer) * skew;
        const double to = 2.0 * radius.at(coil.toLayer) * skew;
        activeLength += std::sqrt(lamination * lamination + from * from)
                        + std::sqrt(lamination * lamination + to * to);
    }

    // The wire of one turn through all coils of one phase; without turns or
    // wire there is nothing to compare with.
    const int turns = winding->numberTurns();
    if (turns <= 0)
        return;
    const double turn = length / (3.0 * turns);
    if (!(turn > 0) || !std::isfinite(turn))
        return;
    ui->valueActiveWindingLength->setText(number(activeLength * 100.0 / turn, 2));
    ui->valueEndWindingLength->setText(number(endLength * 100.0 / turn, 2));
}

void LayersWidget::setWeightRowVisible(int row, bool visible)
{
    const QList<QWidget *> rows[] = {
        {ui->labelStatorIronWeightText, ui->labelStatorIronWeight, ui->labelStatorIronWeightUnit},
        {ui->labelStatorWindingWeightText, ui->labelStatorWindingWeight, ui->labelStatorWindingWeightUnit},
        {ui->labelRotorIronWeightText, ui->labelRotorIronWeight, ui->labelRotorIronWeightUnit},
        {ui->labelRotorMagnetWeightText, ui->labelRotorMagnetWeight, ui->labelRotorMagnetWeightUnit},
        {ui->labelRotorConductorWeightText, ui->labelRotorConductorWeight, ui->labelRotorConductorWeightUnit},
    };
    for (QWidget *widget : rows[row])
        widget->setVisible(visible);
}

void LayersWidget::updateWeights()
{
    if (!m_document)
        return;
    Document *doc = m_document;
    const Winding *winding = doc->winding();
    const Materials *materials = doc->materials();

    const bool stator = !doc->statorSlotGeometry().isEmpty();
    const bool rotor = !doc->rotorPoleGeometry().isEmpty();
    const bool statorIron = stator && doc->hasSubdomains(Subdomain::Stator, AbstractMaterial::IronType);
    const bool statorWinding = stator && doc->hasSubdomains(Subdomain::Stator, AbstractMaterial::WindingType);
    const bool rotorIron = rotor && doc->hasSubdomains(Subdomain::Rotor, AbstractMaterial::IronType);
    const bool magnets = rotor && doc->hasSubdomains(Subdomain::Rotor, AbstractMaterial::MagnetType);
    const bool conductors = rotor && doc->hasSubdomains(Subdomain::Rotor, AbstractMaterial::ConductorType);
    setWeightRowVisible(0, statorIron);
    setWeightRowVisible(1, statorWinding);
    setWeightRowVisible(2, rotorIron);
    setWeightRowVisible(3, magnets);
    setWeightRowVisible(4, conductors);

    const double lamination = doc->laminationLength() / 1000.0;
    const QString unknown = QStringLiteral("*");
    double total = 0;
    // Writes a weight, or "*" when it cannot be computed; only numbers add up.
    auto show = [&total, &unknown](QLabel *label, bool computed, double weight) {
        if (computed) {
            label->setText(number(weight, 3));
            total += weight;
        } else {
            label->setText(unknown);
        }
    };

    if (winding->numberLayers() > 2) {
        ui->labelStatorWindingWeight->setText(tr("N/A"));
    } else {
        const MaterialConductorDescribe *record = statorWinding ? findConductorMaterial(materials->statorWindingMaterial())
                                                                : nullptr;
        const double d = winding->wireDiameter();
        const double wire = winding->strandsConductor() * winding->wireLength();
        show(ui->labelStatorWindingWeight, record,
             record ? M_PI * (d / 2.0) * (d / 2.0) / 1e6 * wire * record->massDensity : 0.0);
    }

    const MaterialIronDescribe *statorIronRecord = statorIron ? findIronMaterial(materials->statorIronMaterial())
                                                              : nullptr;
    show(ui->labelStatorIronWeight, statorIronRecord,
         statorIronRecord ? doc->statorIronArea() / 1e6 * lamination * statorIronRecord->massDensity
                                * materials->statorIronStacking()
                          : 0.0);

    const MaterialIronDescribe *rotorIronRecord = rotorIron ? findIronMaterial(materials->rotorIronMaterial())
                                                            : nullptr;
    show(ui->labelRotorIronWeight, rotorIronRecord,
         rotorIronRecord ? doc->rotorIronArea() / 1e6 * lamination * rotorIronRecord->massDensity
                               * materials->rotorIronStacking()
                         : 0.0);

    const MaterialMagnetDescribe *magnetRecord = magnets ? findMagnetMaterial(materials->rotorMagnetMaterial())
                                                         : nullptr;
    show(ui->labelRotorMagnetWeight, magnetRecord,
         magnetRecord ? doc->rotorMagnetArea() / 1e6 * lamination * magnetRecord->massDensity : 0.0);

    const MaterialConductorDescribe *conductorRecord =
        conductors ? findConductorMaterial(materials->rotorConductorMaterial()) : nullptr;
    show(ui->labelRotorConductorWeight, conductorRecord,
         conductorRecord ? doc->rotorConductorArea() / 1e6 * lamination * conductorRecord->massDensity : 0.0);

    ui->labelTotalWeight->setText(number(total, 3));
}
