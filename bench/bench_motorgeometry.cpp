// Whole-motor generation as the document runs it: one slot and one pole from
// the bundled scripts, mirrored, replicated and turned into regions on the
// thread pool, then given their scopes and materials by the motor scene.
// Prints, for the bundled example machine and for machines of 12, 48 and 96
// slots, the region count and the best of three times; then the step after
// the region generation (scopes and materials given by the motor scene, the
// scene rectangle, the winding's regions) for 12 to 192 slots, with its growth
// per doubling of the slots: about 2 for a step linear or n log n in the
// regions, 4 for a quadratic one; last the time from opening the bundled
// example in a document window to its motor page drawn on the screen.
#include "benchmachine.h"
#include "benchsupport.h"

#include "app/mdiwindow.h"
#include "base/buildpaths.h"
#include "core/document.h"
#include "geometry/subdomain.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {
struct Times
{
    double generate = 1e300;
    double withScene = 1e300;
    int regions = 0;
};

Times measure(Document &document)
{
    Times t;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        document.generateMotorGeometry();
        t.generate = std::min(t.generate, milliseconds(timer));
    }
    MotorGeometryScene scene(&document);
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        document.generateMotorGeometry();
        t.withScene = std::min(t.withScene, milliseconds(timer));
    }
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        t.regions += s->isVisible();
    return t;
}

// The best of fifteen runs of the step from the end of the region generation
// (the finished signal, taken before the scene's) to the return of the
// generation.
double sceneStep(Document &document)
{
    QElapsedTimer timer;
    // The connection ends with the timer: the document outlives this call.
    QObject timing;
    QObject::connect(&document, &Document::generateMotorGeometryFinished, &timing, [&timer] { timer.start(); });
    MotorGeometryScene scene(&document);
    double best = 1e300;
    for (int run = 0; run < 15; ++run) {
        document.generateMotorGeometry();
        best = std::min(best, milliseconds(timer));
    }
    return best;
}

// A document window made, the example loaded into it and its motor page
// painted once, in ms.
double openExample()
{
    QElapsedTimer timer;
    timer.start();
    MdiWindow window;
    window.resize(1280, 800);
    if (!window.loadFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
        return -1;
    window.show();
    QWidget *page = window.page(Document::Mode::GeometryMotor);
    page->grab();
    return milliseconds(timer);
}

void print(QTextStream &out, const QString &name, const Document &document, const Times &t)
{
    out << QStringLiteral("%1  %2  %3  %4  %5  %6\n")
               .arg(name, -30)
               .arg(document.statorNumberSlots(), 5)
               .arg(2 * document.rotorNumberPolePairs(), 5)
               .arg(t.regions, 7)
               .arg(t.generate, 11, 'f', 1)
               .arg(t.withScene, 14, 'f', 1);
    out.flush();
}
} // namespace

int main(int argc, char **argv)
{
    // The log lines of every generation would drown the table.
    BenchApplication<QApplication> app(argc, argv, BenchLog::Warnings);
    QTextStream out(stdout);
    out << "Whole-motor generation, best of three runs; regions shown with a scope.\n";
    out << "machine                         slots  poles  regions  generate ms  with scene ms\n";

    {
        Document example;
        if (example.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            print(out, QStringLiteral("example (parallel slot, V)"), example, measure(example));
        else
            out << "the example project could not be loaded\n";
    }
    struct Machine
    {
        int slotCount;
        int polePairs;
    };
    for (const Machine &m : {Machine{12, 2}, Machine{48, 8}, Machine{96, 16}}) {
        Document document;
        setUpBenchMachine(document, m.slotCount, m.polePairs);
        print(out, QStringLiteral("semi-closed slot, V, 2 layers"), document, measure(document));
    }

    out << "\nScene step after the region generation (scopes, materials, scene rectangle,\n"
           "winding regions), semi-closed slot and V magnets, 2 layers, best of fifteen runs.\n";
    out << "slots  poles  regions  scene step ms  ratio per doubling\n";
    double previous = 0;
    for (int slotCount = 12; slotCount <= 192; slotCount *= 2) {
        Document document;
        setUpBenchMachine(document, slotCount, slotCount / 6);
        const double step = sceneStep(document);
        out << QStringLiteral("%1  %2  %3  %4  %5\n")
                   .arg(slotCount, 5)
                   .arg(slotCount / 3, 5)
                   .arg(document.subdomains().size(), 7)
                   .arg(step, 13, 'f', 2)
                   .arg(previous > 0 ? QString::number(step / previous, 'f', 2) : QStringLiteral("-"), 18);
        out.flush();
        previous = step;
    }

    out << "\nThe example opened in a document window to its motor page drawn (target under 300 ms).\n";
    double first = openExample();
    double best = first;
    for (int run = 0; run < 4; ++run)
        best = std::min(best, openExample());
    out << QStringLiteral("first opening %1 ms, best of five %2 ms\n").arg(first, 0, 'f', 1).arg(best, 0, 'f', 1);
    return 0;
}
