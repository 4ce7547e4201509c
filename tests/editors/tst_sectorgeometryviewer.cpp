// The rotor and stator views: warnings and progress, the selected region's
// material in the layers panel, the material menu of imported sides and the
// text dump of the source shapes.
#include "../common/motorfixture.h"
#include "../common/trybounds.h"

#include "core/document.h"
#include "core/undostack.h"
#include "editors/layerswidget.h"
#include "editors/rotorgeometryscene.h"
#include "editors/rotorgeometryviewer.h"
#include "editors/statorgeometryscene.h"
#include "editors/statorgeometryviewer.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materials.h"
#include "platform/desktop.h"
#include "platform/usertempfolder.h"
#include "views/progressfadelabel.h"
#include "views/warningfadelabel.h"
#include "views/workspace.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// A main window's workspace with one document window of a given name.
class TestWorkspace : public Workspace
{
public:
    // Keeps the window as a plain pointer besides passing it to the base class. The tests declare
    // the window before the workspace, so on leaving the scope the workspace goes first and the
    // pointer never dangles.
    explicit TestWorkspace(QWidget *window) : Workspace(window), m_window(window) {}
    // Returns null while inactive; geometryDump uses this to act as a main window that has no
    // document window open.
    QWidget *activeDocumentWindow() const override { return m_active ? m_window : nullptr; }
    // The blank in the name is carried into the dump's file name, as in "motor
    // 1_rotorPoleGeometry.txt".
    QString activeDocumentBaseName() const override { return QStringLiteral("motor 1"); }
    void setActive(bool active) { m_active = active; }

private:
    QWidget *m_window;
    bool m_active = true;
};

// Lists the texts in menu order without separators and hidden actions, so a comparison covers what
// a user could read, in the order shown.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << action->text();
    return texts;
}

// Searches depth first: an entry is compared before its submenu is entered, and the first exact
// match wins. Null when no level holds the text.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = actionNamed(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// What one right click offered; picks `choice` (or nothing) while the menu is open.
struct MenuVisit
{
    // Stays false when the view reports no open menu; the two lists are then empty as well.
    bool opened = false;
    QStringList top;
    QStringList assign;
};

// The right click blocks while a menu is open, so the menu has to be inspected from inside that
// time. A zero timer is queued first and fires in the menu's event loop, where it records the
// texts, triggers the choice and closes the menu; only then does sendEvent return.
MenuVisit rightClick(SectorGeometryViewer &viewer, const QPointF &scenePos, const QString &choice)
{
    MenuVisit visit;
    // The lambda writes to locals by reference, so it must have run before this function returns.
    // When no menu opens, nothing has fired the timer yet, and the processEvents call at the end
    // does it.
    QTimer::singleShot(0, &viewer, [&]() {
        QMenu *menu = viewer.openMenu();
        if (!menu)
            return;
        visit.opened = true;
        visit.top = actionTexts(menu);
        // Keeps the entries of the last submenu found; the menus tested here have one, "Assign
        // material".
        for (QAction *action : menu->actions())
            if (action->menu())
                visit.assign = actionTexts(action->menu());
        if (QAction *action = actionNamed(menu, choice))
            action->trigger();
        // Triggering an action from code does not close its menu, and with no choice nothing else
        // would, so without this line the click would never return.
        menu->close();
    });
    // mapFromScene gives viewport coordinates, which is why the event goes to the viewport and the
    // global position is computed from it too.
    const QPoint pos = viewer.mapFromScene(scenePos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewer.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(viewer.viewport(), &event);
    // Without a menu the timer is still due.
    QCoreApplication::processEvents();
    return visit;
}

// Shows the view first and then switches the mode, because a scene generates only while its own
// page is current. The checks in here return only from this helper: after a failure the calling
// test goes on with its next line, though it is already marked as failed.
template <class Viewer>
void showAndGenerate(Viewer &viewer, Document &document, Document::Mode mode)
{
    viewer.resize(600, 500);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    document.setMode(mode);
    QTRY_VERIFY(!viewer.sectorScene()->isGeometryInvalid());
}
} // namespace

class TestSectorGeometryViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A QSettings object created without arguments finds its storage through these two names,
        // so they are set before the first test creates a document or a view.
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
    }

    // Runs after each test function, failed ones included. The handler set in geometryDump refers
    // to a local list of that test and must not outlive it.
    void cleanup() { Platform::setOpenHandler(nullptr); }

    // The views show their side's switches in the layers panel.
    void panelSwitches()
    {
        Document document;
        LayersWidget layers;
        StatorGeometryViewer viewer(&document, &layers);
        QCOMPARE(layers.buttonViewBasePoints()->toolTip(), QStringLiteral("View stator slot geometry"));
        QCOMPARE(layers.document(), &document);
        layers.setVisibleBasePoints(true);
        // Checked without running the event loop: the panel's switch has to reach the scene
        // directly.
        QVERIFY(viewer.sectorScene()->visibleBasePoints());

        // A view without a document shows nothing and survives every switch.
        LayersWidget idleLayers;
        RotorGeometryViewer idle(nullptr, &idleLayers);
        idleLayers.setVisibleBasePoints(true);
        idleLayers.setVisibleMaterialAssignedPoints(true);
        idle.resize(300, 200);
        idle.show();
        QVERIFY(QTest::qWaitForWindowExposed(&idle));
        emit idleLayers.viewBasePointsClicked();
        idle.updateWarning();
        // Even without a document the view owns a scene, so callers need no null check on it.
        QVERIFY(idle.sectorScene()->subdomains().isEmpty());
    }

    // Menu of an imported rotor: assign a material, or close without a choice.
    void importedRotorMenu()
    {
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        // The upper-case ending must still count as an imported drawing, since a script side would
        // offer no menu at all.
        document.setRotorScript(QStringLiteral("Rotor.DXF"));
        LayersWidget layers;
        RotorGeometryViewer viewer(&document, &layers);
        showAndGenerate(viewer, document, Document::Mode::GeometryRotor);
        // Clears the flag left by the setup, so that isModified further down can only come from
        // the menu choice.
        document.setModified(false);
        const int steps = document.undoStack()->count();
        QSignalSpy points(&document, &Document::rotorMaterialPointsChanged);

        // A region with a material: the menu offers removing it too.
        const QPointF magnet = pole.magnetPoint();
        MenuVisit visit = rightClick(viewer, magnet, QString());
        QVERIFY(visit.opened);
        QCOMPARE(visit.top, QStringList({"Assign material", "Remove material"}));
        QCOMPARE(visit.assign, QStringList({"General", "Iron", "Magnet"}));
        // Opening and closing the menu alone must not touch the material points.
        QCOMPARE(points.count(), 0);
        // The right click also selects the region under it, and that selection is what fills the
        // panel's current material.
        QCOMPARE(viewer.sectorScene()->selectedSubdomain(), viewer.sectorScene()->regionAt(magnet));
        QCOMPARE(layers.currentMaterial()->type(), int(AbstractMaterial::MagnetType));

        visit = rightClick(viewer, magnet, QStringLiteral("Iron"));
        QCOMPARE(points.count(), 1);
        // The region is looked up again after each change instead of keeping a pointer from before
        // it.
        QCOMPARE(viewer.sectorScene()->regionAt(magnet)->material()->type(), int(AbstractMaterial::IronType));
        QCOMPARE(layers.currentMaterial()->type(), int(AbstractMaterial::IronType));
        QVERIFY(document.isModified());
        // Assigning a material marks the document as modified but adds no undo step.
        QCOMPARE(document.undoStack()->count(), steps);

        visit = rightClick(viewer, magnet, QStringLiteral("Remove material"));
        QCOMPARE(viewer.sectorScene()->regionAt(magnet)->material()->type(), int(AbstractMaterial::EmptyType));
        // The region itself reports the empty type, while the panel gets a null pointer: code
        // reading currentMaterial has to expect null.
        QVERIFY(layers.currentMaterial().isNull());
        // Now without material: nothing to remove.
        visit = rightClick(viewer, magnet, QString());
        QCOMPARE(visit.top, QStringList({"Assign material"}));

        // Outside every region there is no menu.
        visit = rightClick(viewer, QPointF(0, 0), QString());
        QVERIFY(!visit.opened);
    }

    void statorMenuAndScriptSides()
    {
        Document document;
        HalfSlot slot;
        importMachine(document, slot, HalfPole());
        StatorGeometryViewer viewer(&document, nullptr);
        showAndGenerate(viewer, document, Document::Mode::GeometryStator);
        // Aims beside the y axis, a quarter of the slot width to the right, and at half the height
        // of the band that starts at wedgeY.
        const QPointF winding(slot.width / 4, slot.wedgeY() + slot.bandHeight() / 2);
        MenuVisit visit = rightClick(viewer, winding, QString());
        QVERIFY(visit.opened);
        // The first two entries match the rotor's; the third is Winding where the rotor offers
        // Magnet.
        QCOMPARE(visit.assign, QStringList({"General", "Iron", "Winding"}));

        // The material points of a script side come from the script: no menu.
        Document scripted;
        scripted.setStatorScript(QStringLiteral("parallel_slot.js"));
        StatorGeometryViewer scriptViewer(&scripted, nullptr);
        showAndGenerate(scriptViewer, scripted, Document::Mode::GeometryStator);
        const QRectF bounds = scriptViewer.sectorScene()->subdomains().first()->sceneBoundingRect();
        // Asks for "Iron" so that a menu opened by mistake would also be acted upon, not just
        // seen.
        visit = rightClick(scriptViewer, bounds.center(), QStringLiteral("Iron"));
        QVERIFY(!visit.opened);
    }

    // One selected region hands its material to the panel, several none.
    void selectedMaterial()
    {
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        LayersWidget layers;
        RotorGeometryViewer viewer(&document, &layers);
        showAndGenerate(viewer, document, Document::Mode::GeometryRotor);
        SectorGeometryScene *scene = viewer.sectorScene();
        Subdomain *magnet = scene->regionAt(pole.magnetPoint());
        Subdomain *iron = scene->regionAt(pole.points().first().position);
        scene->selectItem(magnet);
        QCOMPARE(layers.currentMaterial()->type(), int(AbstractMaterial::MagnetType));
        // Compares the pointers, not the contents: editing the panel's material must not reach
        // into the region.
        QVERIFY(layers.currentMaterial() != magnet->material()); // a copy
        scene->setSelectedItems({magnet, iron});
        QVERIFY(layers.currentMaterial().isNull());
        // The panel is never shown here, so isVisible would be false for both frames. isVisibleTo
        // tells whether a frame would appear if the panel were shown.
        QVERIFY(layers.findChild<QWidget *>("frameMagnetRotor")->isVisibleTo(&layers));
        QVERIFY(!layers.findChild<QWidget *>("frameWindingStator")->isVisibleTo(&layers));
    }

    // The warning names the side's problem and fades once all is well; the
    // progress label is hidden whenever no generation runs.
    void warningsAndProgress()
    {
        Document document;
        document.setStatorScript(QStringLiteral("parallel_slot.js"));
        // With both materials named, the diameter is the only thing left to warn about, so the
        // label can disappear once that is corrected.
        document.materials()->setStatorIronMaterial(QStringLiteral("m270-35a"));
        document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
        StatorGeometryViewer viewer(&document, nullptr);
        document.setStatorInnerDiameter(400); // larger than the outer diameter
        showAndGenerate(viewer, document, Document::Mode::GeometryStator);
        QCOMPARE(viewer.warningLabel()->text(), QStringLiteral("The stator geometry is empty"));
        QVERIFY(viewer.warningLabel()->isVisible());
        QTRY_VERIFY(viewer.progressLabel()->isHidden());

        document.setStatorInnerDiameter(150);
        // Polled because the label fades out and is hidden only some time after the problem is
        // gone.
        QTRY_VERIFY(viewer.warningLabel()->isHidden());
        QTRY_VERIFY(viewer.progressLabel()->isHidden());

        // Back on the page with nothing to generate: the regeneration timer
        // runs out without a generation, and no progress shows.
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.statorScene()->isRegenerationPending(), 30000);
        // The timer is waited for before the generation, as its end is what starts one. Both must
        // be over before the spy below is created, or the generation caused by the new diameter
        // could be counted.
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.statorScene()->isGenerating(), 30000);
        QSignalSpy started(viewer.statorScene(), &StatorGeometryScene::generateStatorGeometryStarted);
        // Leaving the page and returning starts the timer again although the geometry is up to
        // date.
        document.setMode(Document::Mode::GeometryMotor);
        document.setMode(Document::Mode::GeometryStator);
        QVERIFY(viewer.statorScene()->isRegenerationPending());
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.statorScene()->isRegenerationPending(), 30000);
        QVERIFY(!viewer.statorScene()->isGenerating());
        QCOMPARE(started.count(), 0);
        QVERIFY(viewer.progressLabel()->isHidden());

        document.setStatorNumberSlots(0);
        QTRY_COMPARE(viewer.warningLabel()->text(), QStringLiteral("The number of stator slots must be at least 1"));

        // A material problem of the rotor.
        Document rotorDocument;
        HalfPole pole;
        importMachine(rotorDocument, HalfSlot(), pole);
        RotorGeometryViewer rotorViewer(&rotorDocument, nullptr);
        showAndGenerate(rotorViewer, rotorDocument, Document::Mode::GeometryRotor);
        MaterialPointList points = rotorDocument.rotorMaterialPoints();
        // Half the shaft radius lies inside the shaft, where the imported rotor has no region, so
        // this point cannot be matched.
        points << MaterialPoint{true, PolarPoint(pole.shaft / 2, 80).toPoint(), QSharedPointer<AbstractMaterial>(new IronMaterial)};
        rotorDocument.setRotorMaterialPoints(points);
        QTRY_VERIFY(rotorViewer.warningLabel()->isVisible());
        QVERIFY(rotorViewer.warningLabel()->text().contains("No subdomain found for material assignment point"));
    }

    // The dump goes to the user's own temporary folder and is opened only
    // once it is written.
    void geometryDump()
    {
        Document document;
        document.setRotorScript(QStringLiteral("spoke.js"));
        LayersWidget layers;
        RotorGeometryViewer viewer(&document, &layers);
        QStringList opened;
        // Takes the place of the desktop's opener: paths are recorded, nothing is launched, and
        // true reports success.
        Platform::setOpenHandler([&opened](const QString &path) {
            opened << path;
            return true;
        });

        // Without a main window nothing happens.
        emit layers.viewBasePointsClicked();
        QVERIFY(opened.isEmpty());

        QWidget window;
        // The view is not handed the workspace; its existence is enough for the next click to find
        // it.
        TestWorkspace workspace(&window);
        emit layers.viewBasePointsClicked();
        // The view was never shown and no mode was set: the dump does not depend on a generated
        // scene.
        QCOMPARE(opened.size(), 1);
        const QString expected = Platform::userTempFolder() + "/motor 1_rotorPoleGeometry.txt";
        QCOMPARE(opened.first(), expected);
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the one after a final line break. Four shapes thus give five
        // lines: "count: 4" and one line for each shape.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.close();
        const JsShapePtrList shapes = document.rotorScriptGeometry();
        QCOMPARE(lines.first(), QStringLiteral("count: %1").arg(shapes.size()));
        QCOMPARE(lines.size(), shapes.size() + 1);
        QCOMPARE(lines.at(1), shapes.first()->toString());
        // Masks out the bits for reading and writing by others and writing by the group; none may
        // be set. Reading by the group is not checked.
        QCOMPARE(QFileInfo(Platform::userTempFolder()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
                 QFileDevice::Permissions());

        // A dump that cannot be written is not opened.
        QVERIFY(file.remove());
        // A directory under the dump's name makes opening the file for writing fail. The file had
        // to be removed first, as both cannot share the name.
        QVERIFY(QDir().mkpath(expected));
        emit layers.viewBasePointsClicked();
        QCOMPARE(opened.size(), 1);
        // Frees the name again; rmdir succeeds only on an empty directory, so this also shows that
        // nothing was written into it.
        QVERIFY(QDir().rmdir(expected));

        // Without an active document window nothing happens either.
        workspace.setActive(false);
        emit layers.viewBasePointsClicked();
        QCOMPARE(opened.size(), 1);

        // The stator's dump has its own name.
        workspace.setActive(true);
        // A panel of its own, so that the click reaches the stator view only and the count grows
        // by exactly one.
        LayersWidget statorLayers;
        StatorGeometryViewer stator(&document, &statorLayers);
        emit statorLayers.viewBasePointsClicked();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.last(), Platform::userTempFolder() + "/motor 1_statorSlotGeometry.txt");
        QFile::remove(opened.last());
    }
};

// Creates the QApplication that the widgets need and runs the private slots in order of
// declaration. The moc file is included below because the Q_OBJECT class is defined in this source
// file, not in a header.
QTEST_MAIN(TestSectorGeometryViewer)
#include "tst_sectorgeometryviewer.moc"
