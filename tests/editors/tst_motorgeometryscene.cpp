// The whole motor as the motor page shows it: the bundled scripts on a table of
// machines generated into the motor scene with their scopes and materials, the
// slot and winding areas against the scripts' own dimensions, mirrored poles
// against the reflected magnetisation, and the scene's own behaviour.
#include "../common/motorfixture.h"
#include "../common/poolblocker.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/pointinpathindex.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "views/motorgeometryscene.h"
#include "views/motorimage.h"
#include "views/sceneitemlocator.h"
#include "views/stepwiserelease.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {
using Type = Document::MachineType;

// One row of the machine table, applied to a document by setUp. The rows are brace lists filled in
// field order, so {"parallel_slot.js", "interior_v.js", in, 36, 3, 2, false} depends on this
// sequence: a field moved or inserted here shifts the meaning of each list.
struct Machine
{
    QString stator;
    QString rotor;
    Type type;
    int slotCount;
    // Pairs, not poles: the tests expect 2 * polePairs poles around the rotor, each turned by 180
    // / polePairs degrees from the last.
    int polePairs;
    int layers;
    // Besides the layer arrangement this decides the expected cell order: two layers that are not
    // left-right are listed lower one first, other combinations count up from 1.
    bool leftRight;
};

// Brings a document to the state the row describes without generating anything, so a test can
// still change script properties or diameters before it calls generateMotorGeometry. The diameters
// are fixed per machine type and leave a radial air gap of 2.5 for an inner rotor (150 against
// 145) and 1 for an outer rotor (152 against 150).
void setUp(Document &document, const Machine &m)
{
    document.setMachineType(m.type);
    if (m.type == Type::InnerRotor) {
        document.setStatorOuterDiameter(300);
        document.setStatorInnerDiameter(150);
        document.setRotorOuterDiameter(145);
        document.setRotorInnerDiameter(30);
    } else {
        document.setRotorOuterDiameter(190);
        document.setRotorInnerDiameter(152);
        document.setStatorOuterDiameter(150);
        document.setStatorInnerDiameter(60);
    }
    document.setStatorNumberSlots(m.slotCount);
    document.setRotorNumberPolePairs(m.polePairs);
    document.winding()->setNumberLayers(m.layers);
    document.winding()->setLayersOrientation(m.leftRight ? Winding::LayersOrientation::LeftRight
                                                         : Winding::LayersOrientation::UpperLower);
    document.setStatorScript(m.stator);
    document.setRotorScript(m.rotor);
}

// A machine of 144 slots, large enough that its rings (the yokes, the air
// gap) have tens of thousands of edges.
void setUpLargeMachine(Document &document)
{
    setUp(document, Machine{QStringLiteral("semi_closed_round_slot.js"), QStringLiteral("interior_v.js"),
                            Type::InnerRotor, 144, 24, 2, false});
    // These must follow setUp, which writes its own diameters of 300, 150, 145 and 30 and would
    // undo them. The gap here is 2 in radius (540 against 536).
    document.setStatorOuterDiameter(660);
    document.setStatorInnerDiameter(540);
    document.setRotorOuterDiameter(536);
    document.setRotorInnerDiameter(420);
}

// The pointers are borrowed: the document's shared pointers own the regions, so a list is good
// only until the document drops them, as it does when it generates again.
QList<Subdomain *> visibleRegions(const Document &document)
{
    QList<Subdomain *> list;
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        if (s->isVisible())
            list << s.data();
    return list;
}

// Reads through the material pointer without a check, so the region must already have a material,
// as the visible ones do after a generation.
int typeOf(const Subdomain *s)
{
    return s->material()->type();
}

// Looks through the visible regions for the one on top at p. Of regions that overlap there the
// highest z value wins, and of equal ones the first in the document's order, since the comparison
// is strict. Returns null where no visible region covers the point.
Subdomain *regionAt(const Document &document, const QPointF &p)
{
    Subdomain *found = nullptr;
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        if (s->isVisible() && s->contains(p) && (!found || s->zValue() > found->zValue()))
            found = s.data();
    return found;
}

// Adds up the regions of one scope. A negative type, the default, means the material does not
// matter, which is how the ring checks get iron, air and winding together.
double sumArea(const QList<Subdomain *> &regions, int scope, int type = -1)
{
    double sum = 0;
    for (const Subdomain *s : regions)
        if (s->scope() == scope && (type < 0 || typeOf(s) == type))
            sum += s->area();
    return sum;
}

// Allows a relative error of one in a thousand, plus a small absolute part so that an expected
// area of zero can still be met. For a disc of radius 150, about 70686, that is a margin of about
// 71. A failing QVERIFY2 returns from this helper only: the test is marked as failed, but its
// caller runs on.
void compareArea(double actual, double expected, const char *what)
{
    QVERIFY2(std::abs(actual - expected) <= 1e-3 * std::abs(expected) + 1e-6,
             qPrintable(QStringLiteral("%1: %2 instead of %3").arg(QLatin1String(what)).arg(actual, 0, 'g', 10)
                            .arg(expected, 0, 'g', 10)));
}

// Gives a magnet of Unknown magnetisation both where there is no region and where the region is no
// magnet, so callers can compare the result directly and fail on the value instead of handling
// null.
Magnet magnetAt(const Document &document, const QPointF &p)
{
    const Subdomain *s = regionAt(document, p);
    const auto *m = s ? dynamic_cast<const MagnetMaterial *>(s->material().data()) : nullptr;
    return m ? m->magnet() : Magnet(Magnet::Magnetization::Unknown);
}

// Turns about the origin by degrees. With y up a positive angle is counter-clockwise: (1, 0)
// turned by 90 becomes (0, 1). The pole checks pass negative angles to go clockwise.
QPointF turned(const QPointF &p, double angle)
{
    return QTransform().rotate(angle).map(p);
}
} // namespace

// Lets QVariant carry a Machine, which addColumn and QFETCH rely on. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and after the complete struct.
Q_DECLARE_METATYPE(Machine)

class TestMotorGeometryScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The figures in the row names are slots and pole pairs, so "48/4" has 48 slots and 8 poles.
    // Rows that join the open rectangular slot with the surface magnets also go through the
    // closed-form area checks at the end of the test; the others stop at the checks that hold for
    // every script.
    void bundledMachines_data()
    {
        QTest::addColumn<Machine>("machine");
        const Type in = Type::InnerRotor, out = Type::OuterRotor;
        // The typed parameter is what lets the rows be written as bare brace lists; streaming such
        // a list straight into newRow would not compile.
        auto row = [](const char *name, const Machine &m) { QTest::newRow(name) << m; };
        row("open slot, surface magnets, 12/2", {"open_rectangular_slot.js", "surface_magnet.js", in, 12, 2, 1, false});
        row("open slot, surface magnets, 48/4 two layers", {"open_rectangular_slot.js", "surface_magnet.js", in, 48, 4, 2, false});
        row("open slot, surface magnets, outer 24/4 left-right", {"open_rectangular_slot.js", "surface_magnet.js", out, 24, 4, 2, true});
        row("open slot, surface magnets, outer 36/3", {"open_rectangular_slot.js", "surface_magnet.js", out, 36, 3, 1, false});
        row("parallel slot, interior V, 36/3", {"parallel_slot.js", "interior_v.js", in, 36, 3, 2, false});
        row("semi-closed slot, spoke, 24/2", {"semi_closed_round_slot.js", "spoke.js", in, 24, 2, 1, false});
        row("parallel tooth, inset, 18/3 left-right", {"parallel_tooth.js", "inset_magnet.js", in, 18, 3, 2, true});
        row("parallel tooth, inset, outer 36/6", {"parallel_tooth.js", "inset_magnet.js", out, 36, 6, 2, false});
        row("parallel slot, bread-loaf, 6/1 four layers", {"parallel_slot.js", "surface_breadloaf.js", in, 6, 1, 4, true});
        row("semi-closed slot, interior bar, 24/2 eight layers", {"semi_closed_round_slot.js", "interior_bar.js", in, 24, 2, 8, false});
        row("semi-closed slot, spoke, outer 48/8", {"semi_closed_round_slot.js", "spoke.js", out, 48, 8, 1, false});
        row("open slot, surface magnets, outer 12/2 four layers left-right", {"open_rectangular_slot.js", "surface_magnet.js", out, 12, 2, 4, true});
        row("parallel slot, surface magnets, 48/4 eight layers left-right", {"parallel_slot.js", "surface_magnet.js", in, 48, 4, 8, true});
    }
    // Generates one machine and checks it from the outside in: errors and signals, scope and
    // material of each region, the tiling of the disc, the order of the winding cells, and last
    // the areas worked out by hand. Several later checks rest on earlier ones, for example the gap
    // pointer and the cell count, and a failed macro ends the test before they are used.
    void bundledMachines()
    {
        QFETCH(Machine, machine);
        Document document;
        // Connected before setUp so that script errors reported while the scripts are being set
        // are caught as well as those from the generation.
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setUp(document, machine);
        const bool exact = machine.stator == "open_rectangular_slot.js" && machine.rotor == "surface_magnet.js";
        // Has to come after setUp, which chooses the stator script whose property this is, and
        // before the generation. With rounded corners the slot would be smaller than the plain
        // rectangle used for the expected area below.
        if (exact)
            document.statorScriptObject()->setProperty("Rb", 0.0); // square slot corners
        // The scene is made before the generation because it only takes in regions generated while
        // it exists; the check of s->scene() further down depends on that.
        MotorGeometryScene scene(&document);
        QSignalSpy statorRegions(&document, &Document::statorSubdomainsMaterialChanged);
        QSignalSpy rotorRegions(&document, &Document::rotorSubdomainsMaterialChanged);
        QVERIFY(document.generateMotorGeometry());
        QVERIFY2(console.isEmpty(), qPrintable(console.isEmpty() ? QString() : console.first().first().toString()));
        QCOMPARE(document.geometryErrors(), 0u);
        // One generation must announce each side's materials once, so a repeated assignment fails
        // here even if it ends in the right state.
        QCOMPARE(statorRegions.count(), 1);
        QCOMPARE(rotorRegions.count(), 1);
        // No material point missed a region or met another material.
        const MaterialErrors assignment = MaterialError::NoSubdomain | MaterialError::MultiplePoints;
        QCOMPARE(document.statorMaterialErrors() & assignment, 0u);
        QCOMPARE(document.rotorMaterialErrors() & assignment, 0u);

        const bool inner = machine.type == Type::InnerRotor;
        const QList<Subdomain *> regions = visibleRegions(document);
        int airgaps = 0, windings = 0, magnets = 0;
        for (const Subdomain *s : regions) {
            // The range check relies on Stator and Airgap being the ends of the scope values in
            // the enumeration; a region left without one of these scopes falls outside.
            QVERIFY2(s->scope() >= Subdomain::Stator && s->scope() <= Subdomain::Airgap, qPrintable(s->toolTip()));
            QVERIFY(s->scene() == &scene);
            airgaps += s->scope() == Subdomain::Airgap;
            const int type = typeOf(s);
            if (s->scope() == Subdomain::Stator) {
                // With an outer rotor the stator is the inner part and the region around the
                // origin carries its scope, so that one region may have a different material type.
                // The rotor check below makes the same exception for an inner rotor.
                QVERIFY2(type == AbstractMaterial::IronType || type == AbstractMaterial::GeneralType
                             || type == AbstractMaterial::WindingType || (!inner && s->contains(QPointF(0, 0))),
                         qPrintable(s->toolTip()));
                windings += type == AbstractMaterial::WindingType;
            } else if (s->scope() == Subdomain::Rotor) {
                QVERIFY2(type == AbstractMaterial::IronType || type == AbstractMaterial::GeneralType
                             || type == AbstractMaterial::MagnetType || (inner && s->contains(QPointF(0, 0))),
                         qPrintable(s->toolTip()));
                magnets += type == AbstractMaterial::MagnetType;
            }
        }
        QCOMPARE(airgaps, 1);
        QCOMPARE(windings, machine.slotCount * machine.layers);
        // A lower bound, because a rotor may have several magnet regions in a pole; one per pole
        // is the least that can be right.
        QVERIFY(magnets >= 2 * machine.polePairs);
        QVERIFY(document.hasSubdomains(Subdomain::Rotor, AbstractMaterial::MagnetType));
        QVERIFY(!document.hasSubdomains(Subdomain::Rotor, AbstractMaterial::ConductorType));
        // The air gap runs all the way round at its middle radius.
        const Subdomain *gap = regionAt(document, PolarPoint(document.airgapMiddleRadius(), 90).toPoint());
        QVERIFY(gap && gap->scope() == Subdomain::Airgap);
        // Compares pointers at 48 angles, so a gap cut into several regions fails even if each
        // piece has the right scope.
        for (double a = 0; a < 360; a += 7.5)
            QVERIFY(regionAt(document, PolarPoint(document.airgapMiddleRadius(), a).toPoint()) == gap);

        // The regions tile the machine's disc.
        const double outer = inner ? document.statorOuterRadius() : document.rotorOuterRadius();
        // A hole between regions lowers this sum and an overlap raises it, so matching the disc's
        // area tests both at once.
        double covered = 0;
        for (const Subdomain *s : regions)
            covered += s->area();
        compareArea(covered, M_PI * outer * outer, "covered area");

        // The top slot holds one winding region per layer; the winding regions
        // of all slots are the top slot's repeated; the slot holds its winding.
        QCOMPARE(document.statorSlotWindingSubdomains().size(), machine.layers);
        QCOMPARE(document.windingSlotRegions().size(), machine.slotCount * machine.layers);
        // The cells slot by slot from the top slot clockwise, in each slot
        // by layer (two upper and lower layers: the lower one first).
        const SubdomainList cells = document.windingSlotRegions();
        const double pitch = 360.0 / machine.slotCount;
        // The index splits into slot i / layers and place in the slot i % layers. With 3 cells
        // passed and 2 layers, i = 3 is the second cell of the second slot.
        for (int i = 0; i < cells.size(); ++i) {
            const int layer = dynamic_cast<const WindingMaterial &>(*cells.at(i)->material()).layer;
            const int k = i % machine.layers;
            // Two upper and lower layers are expected as 2, 1 in each slot; the other arrangements
            // as 1, 2, 3 and so on.
            const int expected = machine.layers == 2 && !machine.leftRight ? 2 - k : k + 1;
            QVERIFY2(layer == expected, qPrintable(QStringLiteral("cell %1 holds layer %2").arg(i).arg(layer)));
            // Angle measured clockwise from the leading edge of the top slot's pitch. With 12
            // slots the pitch is 30: a centroid at 90 degrees gives 15 and slot 0, one at 60 gives
            // 45 and slot 1. The added half pitch keeps left-right layers, whose centroids lie on
            // both sides of the axis, in the same slot; without it the left one would wrap round
            // to the last slot.
            const double fromTop = normalizeAngle(90 + pitch / 2 - pointAngle(pathItemCentroid(cells.at(i).data())));
            QCOMPARE(int(fromTop / pitch), i / machine.layers);
        }
        const double slotWinding = document.statorSlotWindingArea();
        compareArea(sumArea(regions, Subdomain::Stator, AbstractMaterial::WindingType), machine.slotCount * slotWinding,
                    "winding area of all slots");
        // The slack is for rounding only, since the two areas are equal when the winding fills the
        // slot.
        QVERIFY(document.statorSlotArea() >= slotWinding - 1e-6);
        const StatorWindingRegions &windingRegions = document.statorWindingRegions();
        QCOMPARE(windingRegions.cells.size(), machine.slotCount * machine.layers);
        QCOMPARE(windingRegions.topSlot.size(), machine.layers);
        compareArea(windingRegions.windingArea(), slotWinding, "winding regions handed to the winding");
        // Iron, air and winding of the stator fill its ring.
        const double statorRing = M_PI * (std::pow(document.statorOuterRadius(), 2) - std::pow(document.statorInnerRadius(), 2));
        // With an outer rotor the centre disc has stator scope too, so its area, about 2827 for a
        // radius of 30, is taken off before the sum is held against the ring.
        compareArea(sumArea(regions, Subdomain::Stator) - (inner ? 0 : M_PI * std::pow(document.statorInnerRadius(), 2)),
                    statorRing, "stator ring");
        compareArea(document.statorIronArea(), sumArea(regions, Subdomain::Stator, AbstractMaterial::IronType), "stator iron");

        // From here on the formulas hold only for a rectangular slot and ring-shaped surface
        // magnets.
        if (!exact)
            return;
        // Against the scripts' own dimensions.
        const double Bs = document.statorScriptObject()->property("Bs").toDouble();
        const double Hs = document.statorScriptObject()->property("Hs").toDouble();
        const double Hw = document.statorScriptObject()->property("Hw").toDouble();
        const double Rg = inner ? document.statorInnerRadius() : document.statorOuterRadius();
        // Height at which the slot's sides, at x = Bs / 2 from the axis, meet the air gap circle.
        // It is a little less than the radius: with Rg = 75 and a width of 10 it would be about
        // 74.83.
        const double yA = std::sqrt(Rg * Rg - Bs * Bs / 4);
        // Width times height of a rectangle. The winding begins Hw beyond the point where the
        // sides meet the circle, while the slot depth Hs is counted from the radius Rg itself. An
        // outer rotor's slots run inwards, so there the signs turn round.
        compareArea(slotWinding, Bs * (inner ? Rg + Hs - (yA + Hw) : (yA - Hw) - (Rg - Hs)), "slot winding area");
        compareArea(document.statorSlotArea(), slotWinding, "slot area");
        const double Hm = document.rotorScriptObject()->property("Hm").toDouble();
        const double alpha = document.rotorScriptObject()->property("alpha_m").toDouble();
        const double Ri = document.rotorInnerRadius(), Ro = document.rotorOuterRadius();
        // The share alpha of a full ring of thickness Hm. The ring lies just under the rotor's
        // outer radius for an inner rotor and just beyond its inner radius for an outer one, on
        // the gap side in both cases.
        const double magnetArea = inner ? alpha * M_PI * (Ro * Ro - (Ro - Hm) * (Ro - Hm))
                                        : alpha * M_PI * ((Ri + Hm) * (Ri + Hm) - Ri * Ri);
        compareArea(document.rotorMagnetArea(), magnetArea, "magnet area");
        compareArea(gap->area(), inner ? M_PI * (Rg * Rg - Ro * Ro) : M_PI * (Ri * Ri - Rg * Rg), "air gap");
        // Regions: per slot the opening and the layers, the stator iron, the
        // air gap, per pole a magnet and the air beside it, the rotor iron and
        // the centre.
        QCOMPARE(regions.size(), machine.slotCount * (1 + machine.layers) + 1 + 1 + 4 * machine.polePairs + 1 + 1);
    }

    // Cooling channels in the yoke: beside the slot axis (two per slot, one of
    // them the mirror image), on the slot axis and on the tooth axis (one per
    // slot, each half drawn by one slot).
    void coolingChannels_data()
    {
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("channels");
        QTest::newRow("beside the slot axis") << 12 << 7.0 << 24;
        QTest::newRow("on the slot axis") << 12 << 0.0 << 12;
        QTest::newRow("on the tooth axis") << 12 << 15.0 << 12;
        QTest::newRow("on the tooth axis, 36 slots") << 36 << 5.0 << 36;
    }
    // Finds the channels again among the generated regions and checks number and total area. On an
    // axis the halves must have been joined to one region: 12 are expected there, and unjoined
    // halves would give 24.
    void coolingChannels()
    {
        QFETCH(int, slotCount);
        QFETCH(double, angle);
        QFETCH(int, channels);
        Document document;
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setUp(document, {"parallel_slot.js", "surface_magnet.js", Type::InnerRotor, slotCount, 2, 1, false});
        ScriptObject *stator = document.statorScriptObject();
        const double diameter = slotCount > 12 ? 3.0 : 6.0;
        // Set between setUp and the generation: the script object belongs to the script setUp has
        // chosen, and the generation reads the values.
        stator->setProperty("Dch", diameter);
        stator->setProperty("Tach", angle);
        MotorGeometryScene scene(&document);
        QVERIFY(document.generateMotorGeometry());
        QVERIFY2(console.isEmpty(), qPrintable(console.isEmpty() ? QString() : console.first().first().toString()));
        QCOMPARE(document.geometryErrors(), 0u);
        QCOMPARE(document.statorMaterialErrors() & (MaterialError::NoSubdomain | MaterialError::MultiplePoints), 0u);
        const double channelArea = M_PI * diameter * diameter / 4;
        int found = 0;
        double air = 0;
        for (const Subdomain *s : visibleRegions(document)) {
            // Slot openings in the stator are of the general type as well, so the type alone does
            // not pick out a channel; the radius test below does that.
            if (s->scope() != Subdomain::Stator || typeOf(s) != AbstractMaterial::GeneralType)
                continue;
            const QPointF c = pathItemCentroid(s);
            const double r = std::hypot(c.x(), c.y());
            // The bore radius is 75, so only centroids beyond 80 count. The slot openings lie next
            // to the bore and stay under that limit.
            if (r > document.statorInnerRadius() + 5) {
                ++found;
                air += s->area();
            }
        }
        QCOMPARE(found, channels);
        compareArea(air, channels * channelArea, "channel area");
        // The iron is the stator ring less the slots and the channels.
        QVERIFY(document.statorIronArea() > 0);
        const double ring = M_PI * (std::pow(document.statorOuterRadius(), 2) - std::pow(document.statorInnerRadius(), 2));
        // Takes in every stator region that is not iron, so windings and channels are in the sum
        // along with the slot openings.
        double openings = 0;
        for (const Subdomain *s : visibleRegions(document))
            if (s->scope() == Subdomain::Stator && typeOf(s) != AbstractMaterial::IronType)
                openings += s->area();
        compareArea(document.statorIronArea(), ring - openings, "stator iron");
    }

    // The kind picks the rotor in the test: 0 is a bundled script, the others an imported half
    // pole with the magnet described. The radial rows cover a centre that moves under reflection
    // and a direction that does.
    void mirroredPoles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("bundled interior V, parallel") << 0;
        QTest::newRow("parallel at 30 degrees") << 1;
        QTest::newRow("radial from a centre off the pole axis") << 2;
        QTest::newRow("radial clockwise") << 3;
    }
    // Takes one magnet point of the drawn half pole, works out by hand what each pole must hold
    // there and at its mirror image, and reads the generated magnets at those places.
    void mirroredPoles()
    {
        QFETCH(int, kind);
        Document document;
        int polePairs = 2;
        if (kind == 0) {
            polePairs = 3;
            setUp(document, {"parallel_slot.js", "interior_v.js", Type::InnerRotor, 36, 3, 2, false});
        } else {
            HalfPole pole;
            pole.polePairs = polePairs;
            pole.magnet = kind == 1 ? parallelMagnet(30)
                        : kind == 2 ? radialMagnet(QPointF(4, 20))
                                    : radialMagnet(QPointF(0, 0), Magnet::Direction::CW);
            importMachine(document, HalfSlot(), pole);
        }
        MotorGeometryScene scene(&document);
        QVERIFY(document.generateMotorGeometry());
        QCOMPARE(document.rotorMaterialErrors() & (MaterialError::NoSubdomain | MaterialError::MultiplePoints), 0u);

        // The loop does not stop at the first match, so with several magnet points the last one is
        // used. At least one is required, as the material is read through right after.
        MaterialPoint source;
        for (const MaterialPoint &p : document.rotorMaterialPoints())
            if (p.material->type() == AbstractMaterial::MagnetType)
                source = p;
        const Magnet magnet = dynamic_cast<const MagnetMaterial &>(*source.material).magnet();
        // The pole as drawn is symmetric about the y axis, so reflecting it changes only the sign
        // of x.
        const QPointF mirrored(-source.position.x(), source.position.y());
        // Every pole: the right half as drawn, the left half its mirror image,
        // both turned with the pole and reversed on every other pole.
        for (int k = 0; k < 2 * polePairs; ++k) {
            // Negative, so the poles are visited clockwise from the top: with 2 pole pairs at 0,
            // -90, -180 and -270 degrees.
            const double v = -k * 180.0 / polePairs;
            const Magnet right = magnetAt(document, turned(source.position, v));
            const Magnet left = magnetAt(document, turned(mirrored, v));
            // Also the check that a magnet was found at all, since magnetAt gives Unknown
            // otherwise.
            QCOMPARE(right.magnetization, magnet.magnetization);
            QCOMPARE(left.magnetization, magnet.magnetization);
            if (magnet.magnetization == Magnet::Magnetization::Parallel) {
                // Reflection at the y axis takes an angle t to 180 - t, and every other pole adds
                // half a turn. For 30 degrees and 2 pole pairs, pole 0 has 30 on the right and 150
                // on the left; pole 1 has 30 - 90 + 180 = 120 and 150 - 90 + 180 = 240. The angles
                // are not normalised here, which is why they go through angleDistance.
                const double flip = k % 2 ? 180.0 : 0.0;
                QVERIFY2(angleDistance(right.effectiveAngle(), magnet.effectiveAngle() + v + flip) < 1e-6,
                         qPrintable(QStringLiteral("pole %1 right: %2").arg(k).arg(right.effectiveAngle())));
                QVERIFY2(angleDistance(left.effectiveAngle(), 180.0 - magnet.effectiveAngle() + v + flip) < 1e-6,
                         qPrintable(QStringLiteral("pole %1 left: %2").arg(k).arg(left.effectiveAngle())));
            } else {
                // For radial magnets the centre is what moves: (4, 20) becomes (-4, 20) on the
                // left half, and both turn with the pole.
                const QPointF c = magnet.center;
                QVERIFY(QLineF(right.center, turned(c, v)).length() < 1e-9);
                QVERIFY(QLineF(left.center, turned(QPointF(-c.x(), c.y()), v)).length() < 1e-9);
                const Magnet::Direction d = magnet.direction;
                // A mirror swaps the two senses of rotation but leaves From and Toward as they
                // are.
                const Magnet::Direction reflected = d == Magnet::Direction::CW ? Magnet::Direction::CCW
                                                  : d == Magnet::Direction::CCW ? Magnet::Direction::CW : d;
                // The change of polarity between neighbouring poles, applied after the reflection.
                // A clockwise magnet is thus CCW on the right of pole 1, and its left half,
                // reflected to CCW and then reversed, is CW again.
                auto reversed = [](Magnet::Direction x) {
                    switch (x) {
                    case Magnet::Direction::From: return Magnet::Direction::Toward;
                    case Magnet::Direction::Toward: return Magnet::Direction::From;
                    case Magnet::Direction::CW: return Magnet::Direction::CCW;
                    default: return Magnet::Direction::CW;
                    }
                };
                QCOMPARE(right.direction, k % 2 ? reversed(d) : d);
                QCOMPARE(left.direction, k % 2 ? reversed(reflected) : reflected);
            }
        }
    }

    void newSceneWaitsForTheNextGeneration()
    {
        // The margin is static and shared by every scene, and other tests change it. The width
        // expected below includes it, so it is set to a known value first.
        Subdomain::pickMargin = 1.0;
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        QVERIFY(document.generateMotorGeometry());
        MotorGeometryScene scene(&document);
        QVERIFY(scene.isRegenerating());
        QVERIFY(scene.geometryItems().isEmpty());
        // With no items the scene is the square of the machine's outer circle.
        scene.updateSceneRect();
        QCOMPARE(scene.sceneRect(), QRectF(-90, -90, 180, 180));
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(!scene.isRegenerating());
        // The items widen it by a tenth of its larger side, at most 10.
        QCOMPARE(scene.sceneRect().width(), 180.0 + 2 * 10 + 2 * Subdomain::pickMargin.load());
        QCOMPARE(scene.geometryItems().size(), document.subdomains().size());
    }

    // The regions of the generation a new one replaces do not all go in the
    // turn that shows the new ones: they go a slice per turn after it.
    void replacedRegionsGoStepwise()
    {
        Document document;
        MotorGeometryScene scene(&document);
        setUpLargeMachine(document);
        QVERIFY(document.generateMotorGeometry());
        // Weak, because a shared pointer held here would keep the regions alive and the count
        // could not reach zero.
        QVector<QWeakPointer<Subdomain>> replaced;
        for (const QSharedPointer<Subdomain> &region : document.subdomains())
            replaced << region;
        // With no more regions than one slice, releasing them all at once would pass the final
        // check unnoticed.
        QVERIFY2(replaced.size() > 2 * StepwiseRelease::Slice, qPrintable(QString::number(replaced.size())));
        const auto alive = [&replaced] {
            return int(std::count_if(replaced.cbegin(), replaced.cend(),
                                     [](const QWeakPointer<Subdomain> &region) { return !region.isNull(); }));
        };
        // Counted at every turn of the event loop (the generation's own loop
        // included).
        int last = replaced.size();
        int mostInOneTurn = 0;
        // The drop since the previous call is what one turn released; the largest drop is kept.
        const auto count = [&] {
            const int now = alive();
            mostInOneTurn = qMax(mostInOneTurn, last - now);
            last = now;
        };
        QTimer turns;
        // An interval of zero fires whenever the event loop has worked off its pending events,
        // about once per turn.
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, &scene, count);
        turns.start();
        // A changed dimension for the second generation, whose regions then take the place of the
        // first ones.
        document.setStatorOuterDiameter(661);
        QVERIFY(document.generateMotorGeometry());
        QVERIFY(!document.subdomains().isEmpty());
        QTRY_COMPARE(alive(), 0);
        turns.stop();
        // Picks up a drop that came after the timer's last tick, which would otherwise be missing
        // from the maximum.
        count();
        QVERIFY2(mostInOneTurn <= StepwiseRelease::Slice, qPrintable(QStringLiteral("%1 in one turn").arg(mostInOneTurn)));
    }

    // The regions of a large machine reach the window with the point indexes
    // of its rings (the yokes, the air gap: tens of thousands of edges, asked
    // by every assignment of materials) made where the regions were made: the
    // window's thread makes none when it takes the regions over.
    void takenOverRegionsComeWithTheirPointIndexes_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("awaited") << false;
        QTest::newRow("in the background") << true;
    }

    // Compares a global count of built indexes just before the scene takes the regions over and
    // just after. Both ways of generating are covered, since with the background one the call
    // returns before the result is there.
    void takenOverRegionsComeWithTheirPointIndexes()
    {
        QFETCH(bool, background);
        Document document;
        setUpLargeMachine(document);
        document.setGenerateInBackground(background);
        // Read before the scene takes the regions over (it listens later).
        quint64 madeBefore = 0;
        // Qt calls slots in the order they were connected. If this connection came after the scene
        // was made, the scene's own work would already be in madeBefore and the difference would
        // be zero whatever the scene did.
        connect(&document, &Document::generateMotorGeometryFinished, this,
                [&madeBefore] { madeBefore = PointInPathIndex::builtCount(); });
        MotorGeometryScene scene(&document);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        QVERIFY(document.generateMotorGeometry());
        // An awaited generation has already signalled by now; the background one is given up to
        // two minutes.
        QVERIFY(finished.count() == 1 || finished.wait(120000));
        // Taken before the point queries below, so that indexes built by these checks are not
        // counted against the takeover.
        const quint64 madeByTheWindow = PointInPathIndex::builtCount() - madeBefore;
        // The rings were asked: the air gap and the centre found.
        const Subdomain *gap = scene.subdomainAt(PolarPoint(document.airgapMiddleRadius(), 90).toPoint());
        QVERIFY(gap && gap->scope() == Subdomain::Airgap);
        QCOMPARE(document.windingSlotRegions().size(), 144 * 2);
        QCOMPARE(madeByTheWindow, quint64(0));
    }

    // The generation finds the regions under the material points while it
    // alone holds them: the window's thread asks the scene for none of them
    // when it takes the regions over, and every region gets the scope and
    // material that asking the scene gives it.
    void takenOverRegionsTakeTheirMaterialsFromTheGeneration()
    {
        const Machine machine{QStringLiteral("semi_closed_round_slot.js"), QStringLiteral("interior_v.js"),
                              Type::InnerRotor, 48, 4, 2, false};
        Document placed;
        setUp(placed, machine);
        quint64 madeBefore = 0;
        // Connected before the scene is made, so it reads the count before the scene's handler
        // runs.
        connect(&placed, &Document::generateMotorGeometryFinished, this,
                [&madeBefore] { madeBefore = SceneItemLocator::madeCount(); });
        MotorGeometryScene placedScene(&placed);
        QVERIFY(placed.generateMotorGeometry());
        // Read before the second document generates, because the count is shared and that run is
        // meant to raise it.
        const quint64 madeByTheWindow = SceneItemLocator::madeCount() - madeBefore;

        // An item beside the machine leaves the generation's answers unused:
        // every point is asked of the scene.
        Document asked;
        setUp(asked, machine);
        MotorGeometryScene askedScene(&asked);
        auto *beside = new QGraphicsRectItem(1000, 1000, 1, 1);
        askedScene.addItem(beside);
        const quint64 askedBefore = SceneItemLocator::madeCount();
        QVERIFY(asked.generateMotorGeometry());
        // The item lies on this function's side of the ownership: removeItem hands it back to the
        // caller, which deletes it.
        askedScene.removeItem(beside);
        delete beside;
        // Proves the second document really asked its scene. Without this both could have gone the
        // same way and the comparison below would show nothing.
        QVERIFY(SceneItemLocator::madeCount() > askedBefore);

        const SubdomainList a = placed.subdomains();
        const SubdomainList b = asked.subdomains();
        QCOMPARE(a.size(), b.size());
        int magnets = 0;
        int windings = 0;
        // Regions are paired by index, so the two runs must also list them in the same order.
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i)->scope(), b.at(i)->scope());
            QCOMPARE(a.at(i)->isVisible(), b.at(i)->isVisible());
            QVERIFY2(a.at(i)->material()->equals(*b.at(i)->material()), qPrintable(a.at(i)->toolTip()));
            magnets += typeOf(a.at(i).data()) == AbstractMaterial::MagnetType;
            windings += typeOf(a.at(i).data()) == AbstractMaterial::WindingType;
        }
        // Four pole pairs make eight poles, each with at least one magnet region.
        QVERIFY(magnets >= 8);
        QCOMPARE(windings, 48 * 2);
        QCOMPARE(placed.statorMaterialErrors(), asked.statorMaterialErrors());
        QCOMPARE(placed.rotorMaterialErrors(), asked.rotorMaterialErrors());
        QCOMPARE(madeByTheWindow, quint64(0));
    }

    // The inner block destroys the scene while the document still owns the regions. A
    // QGraphicsScene deletes the items left in it, so the regions must have been taken out first;
    // afterwards they exist and belong to no scene.
    void regionsOutliveTheScene()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        {
            MotorGeometryScene scene(&document);
            QVERIFY(document.generateMotorGeometry());
            QVERIFY(document.subdomains().first()->scene() == &scene);
        }
        QVERIFY(!document.subdomains().isEmpty());
        for (const QSharedPointer<Subdomain> &s : document.subdomains())
            QVERIFY(!s->scene());
    }

    // Looks at the scene in the middle of a second generation. The document's list is already
    // empty then, while the scene must still show the items of the first.
    void regionsStayOnShowDuringAGeneration()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        MotorGeometryScene scene(&document);
        QVERIFY(document.generateMotorGeometry());
        const int shown = scene.geometryItems().size();
        // No item count can be -1, so the test also fails if the callback did not run during the
        // generation.
        int during = -1;
        bool regenerating = false;
        {
            PoolBlocker blocker;
            // Queued before the generation starts and run by the event loop that turns while it is
            // awaited. The callback samples the state first and releases the blocker last; it
            // holds the blocker by reference, so both must stay within this block.
            QTimer::singleShot(0, &scene, [&] {
                during = scene.geometryItems().size();
                regenerating = scene.isRegenerating() && document.subdomains().isEmpty();
                blocker.release();
            });
            QVERIFY(document.generateMotorGeometry());
        }
        QCOMPARE(during, shown);
        QVERIFY(regenerating);
        QCOMPARE(scene.geometryItems().size(), document.subdomains().size());
    }

    // The margin is 10 divided by the scale: 2.5 at 4 and 10 at 1. Setting the same scale again
    // must not emit the signal a second time.
    void currentScaleSetsThePickMargin()
    {
        Document document;
        MotorGeometryScene scene(&document);
        QSignalSpy changed(&scene, &MotorGeometryScene::currentScaleChanged);
        scene.setCurrentScale(4);
        QCOMPARE(Subdomain::pickMargin.load(), 2.5);
        QCOMPARE(changed.count(), 1);
        scene.setCurrentScale(4);
        QCOMPARE(changed.count(), 1);
        scene.setCurrentScale(1);
        QCOMPARE(Subdomain::pickMargin.load(), 10.0);
        // The margin is static and outlasts the scene, so it is put back for the tests that
        // follow.
        Subdomain::pickMargin = 1.0;
    }

    // Three pixels per unit, cut off and not rounded: 302.7 becomes 302 and 151.5 becomes 151.
    void pictureSizeTruncatesThreeTimesTheSceneRectangle()
    {
        QGraphicsScene scene;
        scene.setSceneRect(0, 0, 100.9, 50.5);
        const QImage image = renderSceneImage(&scene);
        QCOMPARE(image.size(), QSize(302, 151));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    }

    // The longer side is limited to 2048 pixels and the other shrinks in proportion: 4096 by 1024
    // becomes 2048 by 512. A side of 682 gives 2046 and keeps the full scale of three. An empty or
    // infinite rectangle gives no picture.
    void pictureSizeIsBounded_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("size");
        QTest::newRow("a 10 m motor") << QRectF(-5000, -5000, 10000, 10000) << QSize(2048, 2048);
        QTest::newRow("long and flat") << QRectF(0, 0, 4096, 1024) << QSize(2048, 512);
        QTest::newRow("just within") << QRectF(0, 0, 682, 100) << QSize(2046, 300);
        QTest::newRow("empty") << QRectF(0, 0, 0, 50) << QSize(0, 0);
        QTest::newRow("not finite") << QRectF(0, 0, qInf(), 50) << QSize(0, 0);
    }

    void pictureSizeIsBounded()
    {
        QFETCH(QRectF, rect);
        QFETCH(QSize, size);
        QGraphicsScene scene;
        scene.setSceneRect(rect);
        const QImage image = renderSceneImage(&scene);
        QCOMPARE(image.size(), size);
        // QSize(0, 0) counts as empty, so those rows require a null image and the others a real
        // one.
        QCOMPARE(image.isNull(), size.isEmpty());
    }

    // The preview is asked for without generating a geometry first, with an outer diameter that
    // would need 30000 pixels at the normal scale.
    void hugeMotorPreviewIsCapped()
    {
        Document document;
        document.setStatorOuterDiameter(10000);
        document.setStatorInnerDiameter(6000);
        document.setRotorOuterDiameter(5990);
        document.setRotorInnerDiameter(1000);
        const QImage image = renderMotorImage(&document);
        QVERIFY(!image.isNull());
        QCOMPARE(std::max(image.width(), image.height()), 2048);
        // The background and the outline of the machine are on the picture.
        QCOMPARE(image.pixelColor(2, 2), QColor(245, 245, 245));
        int drawn = 0;
        // Samples every fourth pixel of the middle row, which crosses the machine; one that
        // differs from the background is enough.
        for (int x = 0; x < image.width(); x += 4)
            drawn += image.pixelColor(x, image.height() / 2) != QColor(245, 245, 245);
        QVERIFY(drawn > 0);
    }

    void examplePreview()
    {
        // The picture's size depends on the shared margin, so this test does not rely on what
        // earlier ones left behind.
        Subdomain::pickMargin = 1.0;
        Document document;
        QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
        const QImage image = renderMotorImage(&document);
        QVERIFY(!image.isNull());
        QVERIFY(!document.subdomains().isEmpty());
        // Items widen the outer circle's square by 10 on every side, plus the
        // regions' pick margin.
        const double side = 200 + 2 * 10 + 2 * Subdomain::pickMargin.load();
        QCOMPARE(image.width(), int(3 * side));
        QCOMPARE(image.height(), int(3 * side));
        // Leaves the picture beside the test program for looking at; whether it could be written
        // does not affect the result.
        image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/motor_preview_example.png"));
        // y up: the stator yoke above the centre is iron, the air outside the
        // machine is the background.
        auto pixel = [&](const QPointF &p) {
            return image.pixelColor(int((p.x() + side / 2) * 3), int((side / 2 - p.y()) * 3));
        };
        const QColor background(245, 245, 245);
        QCOMPARE(pixel(QPointF(-105, 105)), background);
        QVERIFY(pixel(QPointF(0, 97)) != background);
        // Both points are on the vertical axis, one 3 units inside the outer circle and one much
        // deeper in the machine; different colours show that the regions are painted by material
        // and not as one filled disc.
        QVERIFY(pixel(QPointF(0, 97)) != pixel(QPointF(0, 63)));
    }
};

// Supplies main with an application object, which the scenes, timers and event loops above need,
// and runs each private slot once per row of its _data function.
QTEST_MAIN(TestMotorGeometryScene)
#include "tst_motorgeometryscene.moc"
