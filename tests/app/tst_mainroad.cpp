// The main road through the studio, end to end as an engineer walks it: open
// the example, change the slot count in the motor editor and apply it, read
// the winding factor, build the mesh, export the model to MAT and the motor to
// DXF (read back by scipy and ezdxf), save, and open the project again to find
// everything as it was.  Pictures of the pages on the way go to pictures/.
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/document.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "editors/motorgeometryeditor.h"
#include "mesh/meshtables.h"
#include "views/basegeometryviewer.h"
#include "views/modifiedfadelabel.h"
#include "views/workspace.h"
#include "winding/winding.h"

#include "../common/matmodelsummary.h"
#include "../common/pagesettled.h"
#include "../common/projectfiles.h"
#include "../common/pythonscript.h"
#include "../common/trybounds.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBox>
#include <QtTest>

#include <cmath>

namespace {

// What ezdxf reads of a drawing: its audit errors, the entity types and the
// largest distance of an entity's points from the origin.
const char *const kDxfScript = R"PY(
import ezdxf, json, math, sys
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
types = {}
reach = 0.0
for e in doc.modelspace():
    t = e.dxftype()
    types[t] = types.get(t, 0) + 1
    if t == 'LINE':
        for p in (e.dxf.start, e.dxf.end):
            reach = max(reach, math.hypot(p.x, p.y))
    elif t == 'ARC':
        reach = max(reach, math.hypot(e.dxf.center.x, e.dxf.center.y) + e.dxf.radius)
print(json.dumps({'errors': [str(x.message) for x in auditor.errors], 'types': types, 'reach': reach}))
)PY";

QString shownText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    return QString();
}

void savePicture(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral("pictures"));
    QVERIFY(widget->grab().save(QStringLiteral("pictures/mainroad_%1.png").arg(name)));
}

// What the engineer checks of the machine before and after the round trip.
struct Machine
{
    int slotCount = 0;
    double outerDiameter = 0;
    int regions = 0;
    double fundamentalFactor = 0;
    QString factorShown;
    int triangles = 0;
};

} // namespace

class TestMainRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exampleToFilesAndBack();

private:
    Machine machineOf(MdiWindow *mdi);
    QTemporaryDir m_dir;
};

void TestMainRoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    QSettings().clear();
    // Every box is passed; none may wait for a click.
    setMessageBoxHandler([](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        qWarning().noquote() << "box:" << text;
        return QMessageBox::Cancel;
    });
}

// The machine as the studio shows it: the winding factor in the winding
// editor, the regions of the motor and the mesh of the mesh page, which is
// built on the way.
Machine TestMainRoad::machineOf(MdiWindow *mdi)
{
    Machine m;
    Document *document = mdi->document();
    m.slotCount = document->statorNumberSlots();
    m.outerDiameter = document->statorOuterDiameter();
    m.regions = document->subdomains().size();
    mdi->toolBox()->setCurrentIndex(1);
    [&] { QCOMPARE(document->mode(), Document::Mode::Winding); }();
    m.fundamentalFactor = document->winding()->windingFactor(1);
    if (QWidget *editor = mdi->editor(1))
        m.factorShown = shownText(editor->findChild<QWidget *>(QStringLiteral("labelWindingFactor")));
    mdi->toolBox()->setCurrentIndex(2);
    [&] { QCOMPARE(document->mode(), Document::Mode::Mesh); }();
    m.triangles = meshTables(document->cdt()).triangles.size();
    return m;
}

void TestMainRoad::exampleToFilesAndBack()
{
    const QString project = m_dir.filePath(QStringLiteral("road.kst"));
    QVERIFY(copyExampleProject(project));
    const QString exports = m_dir.filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(exports));
    QStringList dialogs;
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &caption, const QString &dir, const QString &) {
        dialogs << caption;
        if (caption == QLatin1String("Export to MAT"))
            return exports + QStringLiteral("/road.mat");
        if (caption == QLatin1String("Export to DXF"))
            return exports + QStringLiteral("/road.dxf");
        return dir;
    });

    MainWindow window;
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Workspace::instance()->setRightAwayApplyChangesGeometry(false);
    QVERIFY(window.loadFile(project));
    MdiWindow *mdi = window.activeMdiWindow();
    Document *document = mdi->document();
    const Machine before = machineOf(mdi);
    QCOMPARE(before.slotCount, 36);
    QVERIFY(before.triangles > 100);

    // The slot count, edited in the motor editor and applied on the motor page.
    mdi->toolBox()->setCurrentIndex(0);
    auto *editor = qobject_cast<MotorGeometryEditor *>(mdi->editor(0));
    QVERIFY(editor);
    auto *slotCount = editor->findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"));
    QVERIFY(slotCount && slotCount->isEnabled());
    slotCount->setValue(54);
    QCOMPARE(document->statorNumberSlots(), 54);
    QVERIFY(document->isGeometryModified());
    ModifiedFadeLabel *banner = mdi->motorViewer()->modifiedLabel();
    QTRY_VERIFY(banner->isVisible());
    auto *apply = banner->findChild<QPushButton *>(QStringLiteral("buttonApply"));
    QVERIFY(apply && apply->isEnabled());
    apply->click();
    QVERIFY(!document->isGeometryModified());
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("motor_54_slots"));

    // The winding factor of 54 slots and the mesh of the new machine.
    const Machine edited = machineOf(mdi);
    QCOMPARE(edited.slotCount, 54);
    QVERIFY(edited.fundamentalFactor > 0.8 && edited.fundamentalFactor <= 1.0);
    QCOMPARE(edited.factorShown, QString::number(edited.fundamentalFactor, 'g', 6));
    QVERIFY(edited.regions > before.regions);
    QVERIFY(edited.triangles > 100);
    QVERIFY(edited.triangles != before.triangles);
    QVERIFY(pageSettled(mdi, document));
    savePicture(mdi, QStringLiteral("mesh_54_slots"));

    // Export to MAT from the mesh page.
    auto *exportToMat = window.findChild<QAction *>(QStringLiteral("actionExportToMAT"));
    QVERIFY(exportToMat->isEnabled());
    exportToMat->trigger();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File exported"));
    const QJsonObject model = matModelSummary(exports + QStringLiteral("/road.mat"));
    QCOMPARE(model.value("order").toVariant().toStringList(),
             (QStringList{"Geometry", "Winding", "MaterialTypes", "SubdomainProperties", "Mesh", "Materials", "Error"}));
    QCOMPARE(model.value("Ns").toDouble(), 54.0);
    QCOMPARE(model.value("triangles").toInt(), edited.triangles);
    QVERIFY(model.value("smallestRegion").toInt() >= 1);
    QCOMPARE(model.value("slidingRotor").toInt(), model.value("slidingStator").toInt());
    QCOMPARE(document->mode(), Document::Mode::Mesh);

    // Export to DXF from the motor page.
    mdi->toolBox()->setCurrentIndex(0);
    auto *exportToDxf = window.findChild<QAction *>(QStringLiteral("actionExportToDXF"));
    QVERIFY(exportToDxf->isEnabled());
    exportToDxf->trigger();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File exported"));
    const PythonResult drawing = runPython(QString::fromUtf8(kDxfScript), {exports + QStringLiteral("/road.dxf")});
    QVERIFY2(drawing.ok, drawing.errors.constData());
    const QJsonObject dxf = QJsonDocument::fromJson(drawing.output).object();
    QCOMPARE(dxf.value("errors").toArray().size(), 0);
    QVERIFY(dxf.value("types").toObject().value("LINE").toInt() > 54);
    QVERIFY(dxf.value("types").toObject().value("ARC").toInt() > 0);
    QVERIFY(std::abs(dxf.value("reach").toDouble() - document->statorOuterDiameter() / 2) < 1e-3);

    // Save, close, open again: the same machine.
    auto *save = window.findChild<QAction *>(QStringLiteral("actionSave"));
    QVERIFY(save->isEnabled());
    save->trigger();
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File saved"));
    QVERIFY(!document->isModified());
    QCOMPARE(dialogs, (QStringList{"Export to MAT", "Export to DXF"}));
    QVERIFY(window.findMdiWindow(project)->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());

    QVERIFY(window.loadFile(project));
    MdiWindow *again = window.activeMdiWindow();
    QCOMPARE(again->document()->mode(), Document::Mode::GeometryMotor);
    const Machine reopened = machineOf(again);
    QCOMPARE(reopened.slotCount, edited.slotCount);
    QCOMPARE(reopened.outerDiameter, edited.outerDiameter);
    QCOMPARE(reopened.regions, edited.regions);
    QCOMPARE(reopened.fundamentalFactor, edited.fundamentalFactor);
    QCOMPARE(reopened.factorShown, edited.factorShown);
    QCOMPARE(reopened.triangles, edited.triangles);
    QVERIFY(pageSettled(again, again->document()));
    savePicture(again, QStringLiteral("mesh_reopened"));
    again->document()->setModified(false);
    FileDialogs::setHandler(nullptr);
}

int main(int argc, char *argv[])
{
    // The studio reads its command line when a main window starts: the test
    // runner's arguments (a function name, -o) are not the studio's.
    int studioArgc = 1;
    Application app(studioArgc, argv);
    TestMainRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainroad.moc"
