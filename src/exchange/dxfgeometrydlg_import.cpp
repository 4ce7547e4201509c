// The DXF import dialog: the import result (the regions of the sector with a
// material, as shapes and material points in millimetres) and Apply, which
// writes it into the document as one undoable command.

#include "exchange/dxfgeometrydlg.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "base/messagebox.h"
#include "core/undocommand.h"
#include "exchange/dxfgeometryscene.h"
#include "geometry/arcsegment.h"
#include "geometry/polarpoint.h"
#include "geometry/geometryutils.h"
#include "geometry/segmentsides.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include "ui_dxfgeometrydlg.h"

#include <QDebug>
#include <QFileInfo>

#include <cmath>

namespace {

bool differs(double a, double b)
{
    return !qFuzzyCompare(a, b);
}

} // namespace

void DxfGeometryDlg::collectImportGeometry()
{
    m_importShapes.clear();
    m_importPoints.clear();
    const double f = unitFactor();
    const double tolerance = m_geometryData.tolerance;
    QHash<Subdomain *, MaterialPoint> points;
    QList<Subdomain *> order;
    for (Subdomain *region : m_scene->subdomains(Qt::AscendingOrder)) {
        if (!(region->flags() & QGraphicsItem::ItemIsSelectable) || !region->material()
            || region->material()->type() == AbstractMaterial::EmptyType)
            continue;
        const int type = region->material()->type();
        for (const QSharedPointer<Segment> &segment : region->segments()) {
            const QPair<QPointF, QPointF> probes = probePointsBesideSegment(segment, m_geometryData.nodes, 2 * tolerance);
            if (probes.first == probes.second)
                continue;
            Subdomain *first = m_scene->subdomainAt(probes.first);
            Subdomain *second = m_scene->subdomainAt(probes.second);
            if (first == second)
                qCritical() << "leftSubdomain == rightSubdomain";
            if (!points.contains(region) && (first == region || second == region)) {
                // The material point lies beside the boundary, inside the
                // region; a magnet's centre is scaled with the drawing.
                QSharedPointer<AbstractMaterial> material = region->material()->clone();
                if (auto *magnet = dynamic_cast<MagnetMaterial *>(material.data()))
                    magnet->center *= f;
                points.insert(region, MaterialPoint{true, (first == region ? probes.first : probes.second) * f, material});
                order << region;
            }

            const QPointF a = m_geometryData.nodePoint(segment->node0), b = m_geometryData.nodePoint(segment->node1);
            const bool line = segment->type == Segment::Line;
            const PolarPoint pa(a), pb(b);
            const bool leftBorder =
                line && onBorderRay(pa, m_maxAngle, kFuzzyZero) && onBorderRay(pb, m_maxAngle, kFuzzyZero);
            const bool rightBorder =
                line && onBorderRay(pa, m_minAngle, kFuzzyZero) && onBorderRay(pb, m_minAngle, kFuzzyZero);
            const MagnetBorderChoice choice = m_magnetBorders.value(region);
            m_magnetBorders.insert(region, choice);
            const auto *magnet = dynamic_cast<const MagnetMaterial *>(region->material().data());
            bool exported = true;
            if (leftBorder) {
                if (type == AbstractMaterial::WindingType && ui->checkBoxVerticalSlotDivider->isChecked()) {
                    qDebug() << "save left border for winding with vertical slot divider";
                    exported = true;
                } else {
                    exported = magnet && (choice.addLeft || magnet->isMirrorAsymmetric());
                }
            } else if (rightBorder) {
                exported = magnet && (choice.addRight || !magnet->isMirrorAsymmetric());
            }
            if (!exported)
                continue;
            if (line) {
                appendUniqueNewShape(m_importShapes, new JsLine(a * f, b * f));
            } else if (segment->type == Segment::Arc) {
                const ArcSegment &arc = static_cast<const ArcSegment &>(*segment);
                const double angle1 = arc.ccw ? arc.angle0 : arc.angle1;
                const double angle2 = arc.ccw ? arc.angle1 : arc.angle0;
                appendUniqueShape(m_importShapes, JsShapePtr(new JsArc(angle1, angle2, arc.radius * f, arc.center * f, true)));
            }
        }
    }
    // The snapping distance is the analysis tolerance, in millimetres.
    snapShapesToSectorBorders(m_importShapes, m_minAngle, m_maxAngle, tolerance * f);
    for (Subdomain *region : qAsConst(order))
        m_importPoints << points.value(region);
}

void DxfGeometryDlg::accept()
{
    // Apply is the one way in; it is off while the analysis runs and while the
    // drawing or its materials do not allow an import.
    if (m_busy || !ui->buttonApply->isEnabled() || !sectorReady(nullptr))
        return;
    collectImportGeometry();
    const PolarBounds bounds = shapesPolarBounds(m_importShapes);
    const double outerDiameter = 2 * bounds.max.radius;
    const double innerDiameter = 2 * (m_materialAtOrigin ? 0.0 : bounds.min.radius);
    const QString name = QFileInfo(m_fileName).fileName();
    const double span = m_maxAngle - m_minAngle;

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
        int layers = m_scene->subdomainsOfMaterialType(AbstractMaterial::WindingType).size();
        const bool divider = ui->checkBoxVerticalSlotDivider->isChecked();
        if (divider)
            layers *= 2;
        if (layers != winding->numberLayers())
            set(winding, "numberLayers", layers);
        const Winding::LayersOrientation orientation =
            divider ? Winding::LayersOrientation::LeftRight : Winding::LayersOrientation::UpperLower;
        if (orientation != winding->layersOrientation())
            set(winding, "layersOrientation", QVariant::fromValue(orientation));
        const int slotCount = roundHalfUp(180 / span);
        if (slotCount != doc->statorNumberSlots())
            set(doc, "statorNumberSlots", slotCount);
        if (differs(doc->statorInnerDiameter(), innerDiameter))
            set(doc, "statorInnerDiameter", innerDiameter);
        if (differs(doc->statorOuterDiameter(), outerDiameter))
            set(doc, "statorOuterDiameter", outerDiameter);
        if (doc->statorScript().compare(name, Qt::CaseInsensitive) != 0) {
            set(doc, "statorScriptProperties", doc->statorScriptProperties());
            set(doc, "statorScript", name);
        }
        if (shapeListsDiffer(doc->statorSlotGeometry(), m_importShapes))
            set(doc, "statorSlotGeometry", QVariant::fromValue(m_importShapes));
        if (materialPointListsDiffer(doc->statorMaterialPoints(), m_importPoints))
            set(doc, "statorMaterialPoints", QVariant::fromValue(m_importPoints));
    } else {
        const int polePairs = roundHalfUp(90 / span);
        if (polePairs != doc->rotorNumberPolePairs())
            set(doc, "rotorNumberPolePairs", polePairs);
        if (differs(doc->rotorInnerDiameter(), innerDiameter))
            set(doc, "rotorInnerDiameter", innerDiameter);
        if (differs(doc->rotorOuterDiameter(), outerDiameter))
            set(doc, "rotorOuterDiameter", outerDiameter);
        if (doc->rotorScript().compare(name, Qt::CaseInsensitive) != 0) {
            set(doc, "rotorScriptProperties", doc->rotorScriptProperties());
            set(doc, "rotorScript", name);
        }
        if (shapeListsDiffer(doc->rotorPoleGeometry(), m_importShapes))
            set(doc, "rotorPoleGeometry", QVariant::fromValue(m_importShapes));
        if (materialPointListsDiffer(doc->rotorMaterialPoints(), m_importPoints))
            set(doc, "rotorMaterialPoints", QVariant::fromValue(m_importPoints));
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
