// Whole-motor generation as the document runs it: one slot and one pole from
// the bundled scripts, mirrored, replicated and turned into regions on the
// thread pool, then given their scopes and materials by the motor scene.
// Prints, for the bundled example machine and for machines of 12, 48 and 96
// slots, the region count and the best of three times.
#include "core/buildpaths.h"
#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "geometry/subdomain.h"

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
        t.generate = std::min(t.generate, timer.nsecsElapsed() / 1e6);
    }
    MotorGeometryScene scene(&document);
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        document.generateMotorGeometry();
        t.withScene = std::min(t.withScene, timer.nsecsElapsed() / 1e6);
    }
    for (const QSharedPointer<Subdomain> &s : document.subdomains())
        t.regions += s->isVisible();
    return t;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{message}"));
    // The log lines of every generation would drown the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << message << '\n';
    });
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
        document.setStatorOuterDiameter(300);
        document.setStatorInnerDiameter(180);
        document.setRotorOuterDiameter(176);
        document.setRotorInnerDiameter(60);
        document.setStatorNumberSlots(m.slotCount);
        document.setRotorNumberPolePairs(m.polePairs);
        document.winding()->setNumberLayers(2);
        document.setStatorScript(QStringLiteral("semi_closed_round_slot.js"));
        document.setRotorScript(QStringLiteral("interior_v.js"));
        print(out, QStringLiteral("semi-closed slot, V, 2 layers"), document, measure(document));
    }
    return 0;
}
