// Fuzzes the motor's generation from an imported drawing.  The input is that
// of fuzz_dxfimport (its first byte's low bits choose the part and the
// division factor, the rest is the file); the first byte's high four bits
// give the regions of the imported sector their materials, region i iron
// or, when bit i % 4 is set, a winding (stator) or a magnet (rotor), as the
// import dialog's material buttons do.  An import the dialog would apply
// goes into a document as its Apply puts it there, and the document generates
// its machine from it, then saves it; the saved project must open, generate
// and save again to the same bytes.
#include "dxffuzzinput.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undocommand.h"
#include "exchange/dxfdrawinganalysis.h"
#include "exchange/dxfreader.h"
#include "geometry/subdomain.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "winding/winding.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

// The regions of the sector get their materials; false when none is there.
bool assignMaterials(DxfDrawingAnalysis &analysis, bool rotor, int pattern)
{
    int index = 0;
    int layer = 0;
    for (Subdomain *region : analysis.regions()) {
        if (!analysis.inSector(region))
            continue;
        if (!(pattern >> (index++ % 4) & 1))
            region->setMaterial(IronMaterial());
        else if (rotor)
            region->setMaterial(MagnetMaterial(Magnet()));
        else
            region->setMaterial(WindingMaterial(++layer)); // the next free layer, as the dialog gives it
    }
    return index > 0;
}

// The import into the document as one undoable step, as Apply makes it.
bool apply(Document &document, const DxfImportGeometry &import, bool rotor)
{
    auto *command = new UndoCommand(QStringLiteral("Import"));
    auto set = [command](QObject *object, const char *property, const QVariant &value) {
        new CommandSetPropertyObject(object, QByteArray(property), value, command);
    };
    const QString name = QStringLiteral("input.dxf");
    if (!rotor) {
        set(document.winding(), "numberLayers", import.windingLayers);
        set(document.winding(), "layersOrientation", QVariant::fromValue(import.layersOrientation));
        set(&document, "statorNumberSlots", import.count);
        set(&document, "statorInnerDiameter", import.innerDiameter);
        set(&document, "statorOuterDiameter", import.outerDiameter);
        set(&document, "statorScript", name);
        set(&document, "statorSlotGeometry", QVariant::fromValue(import.shapes));
        set(&document, "statorMaterialPoints", QVariant::fromValue(import.points));
    } else {
        set(&document, "rotorNumberPolePairs", import.count);
        set(&document, "rotorInnerDiameter", import.innerDiameter);
        set(&document, "rotorOuterDiameter", import.outerDiameter);
        set(&document, "rotorScript", name);
        set(&document, "rotorPoleGeometry", QVariant::fromValue(import.shapes));
        set(&document, "rotorMaterialPoints", QVariant::fromValue(import.points));
    }
    return document.pushUndoCommand(command);
}

QString saveAgain(Document &document, const QString &name)
{
    const QString path = FuzzSupport::scratchPath(name);
    QFile::remove(path);
    document.setModified(true);
    if (!document.save(path, nullptr))
        FuzzSupport::fail("a document with an imported drawing cannot be saved");
    return path;
}

} // namespace

KX_DXF_FUZZ_ENTRY_POINTS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::PoolDrained drained;
    DxfFuzzInput in;
    if (!DxfFuzzInput::take(data, size, &in))
        return 0;
    const bool rotor = in.rotor;
    const int pattern = in.own;

    DXF_Reader reader;
    if (!reader.read(in.fileName))
        return 0;
    DxfDrawingAnalysis analysis(in.kind());
    analysis.setShapes(reader.shapes());
    const int division = in.divisionFactor(analysis.originInMiddle());
    if (!analysis.build(division, 0) || !analysis.check().passed() || !analysis.hasSector())
        return 0;
    if (!assignMaterials(analysis, rotor, pattern))
        return 0;
    // Apply is on when the dialog's diameters and its rules for the
    // materials hold.
    if (!analysis.updateRadii() || !(analysis.outerRadius() > analysis.innerRadius()))
        return 0;
    QString message;
    bool dividerForced = false;
    if (rotor ? analysis.polePairs() < 1 : !analysis.windingChecks(&message, &dividerForced))
        return 0;
    const DxfImportGeometry import = analysis.collectImportGeometry(1.0, dividerForced, {});

    Document document;
    if (!apply(document, import, rotor))
        return 0;
    document.generateMotorGeometry();
    const QString first = saveAgain(document, QStringLiteral("first.kst"));

    Document reopened;
    if (!reopened.load(first))
        FuzzSupport::fail("the studio refuses the project it wrote with an imported drawing");
    reopened.generateMotorGeometry();
    const QString second = saveAgain(reopened, QStringLiteral("second.kst"));
    if (FuzzSupport::readFile(first) != FuzzSupport::readFile(second))
        FuzzSupport::fail("opening and saving again changes a project with an imported drawing");
    return 0;
}
