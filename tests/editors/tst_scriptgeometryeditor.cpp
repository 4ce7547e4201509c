// The rotor and stator script editors: the forms the bundled scripts build,
// one undo step per edit, the form following undo, redo and the console, the
// enabled states, forms without editors, and the user guide.
#include "../common/logcapture.h"

#include "core/document.h"
#include "core/undostack.h"
#include "editors/rotorgeometryeditor.h"
#include "editors/rotorgeometryscene.h"
#include "editors/statorgeometryeditor.h"
#include "platform/appfolders.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"
#include "views/manualviewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScriptEngine>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

namespace {
// Deletes at once the widgets that deleteLater() has queued. processEvents() called from a test
// function leaves such deletions waiting, so a check that a widget is gone needs this call first.
void deletePostedWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Boxes without an object name are passed over, because the name is what ties a widget to its
// script variable. Returns null when the form has no named box, so callers test the result before
// using it.
QDoubleSpinBox *firstNumberEditor(ScriptGeometryEditor &editor)
{
    const QList<QDoubleSpinBox *> boxes = editor.settingsFrame()->findChildren<QDoubleSpinBox *>();
    for (QDoubleSpinBox *box : boxes)
        if (!box->objectName().isEmpty())
            return box;
    return nullptr;
}

// Collects the labels at any depth below the frame, so a test can compare the whole list and also
// notice a label too many.
QStringList labelTexts(const QWidget *frame)
{
    QStringList texts;
    for (const QLabel *label : frame->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Keeps the order of boundWidgets(). The test with two widgets of one variable relies on it: the
// first one found is the one that follows the variable.
QList<QWidget *> editorsNamed(const ScriptGeometryEditor &editor, const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *widget : editor.boundWidgets())
        if (widget->objectName() == name)
            found << widget;
    return found;
}

// One row of the bundled-form test: the flag decides which editor, page mode and script object the
// helpers below pick, and the script name is handed to the setter of that same side.
struct Side
{
    bool rotor;
    QString script;
};
} // namespace

// QTest keeps the values of a data column as meta types, so addColumn and QFETCH need this
// declaration. The macro specialises a template of the global namespace and therefore stands
// outside the anonymous one.
Q_DECLARE_METATYPE(Side)

class TestScriptGeometryEditor : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_assets;
    // Raised before each use, so the first script is custom_1.js, the next custom_2.js, and no
    // script overwrites an earlier one in the shared folder.
    int m_scriptCount = 0;

    // Loads a rotor script of the given text, from a scripts folder of its own.
    void loadRotorScript(Document &document, const QByteArray &text)
    {
        const QString name = QStringLiteral("custom_%1.js").arg(++m_scriptCount);
        QDir().mkpath(m_assets.filePath(QStringLiteral("scripts/rotor")));
        QFile file(m_assets.filePath(QStringLiteral("scripts/rotor/") + name));
        // A failing QVERIFY leaves only this helper; the calling test carries on, already marked
        // as failed. The assets folder has not been switched at this point.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes the buffered text to disk, which must happen before the document reads
        // the script.
        file.close();
        // The folder is redirected only around setRotorScript(). The script has to be loaded
        // within that call, since the folder is already switched back when the result is checked.
        Platform::setAssetsDirectory(m_assets.path());
        document.setRotorScript(name);
        Platform::setAssetsDirectory(QString());
        QVERIFY(document.isRotorScriptLoaded());
    }

    // The caller owns the editor returned; the tests hold it in a QScopedPointer declared after
    // the document, so the editor goes first.
    static ScriptGeometryEditor *makeEditor(bool rotor)
    {
        if (rotor)
            return new RotorGeometryEditor;
        return new StatorGeometryEditor;
    }

    static void setScript(Document &document, const Side &side)
    {
        if (side.rotor)
            document.setRotorScript(side.script);
        else
            document.setStatorScript(side.script);
    }

    // The page on which the form of this side can be edited; on the motor page the same widgets
    // are locked.
    static Document::Mode pageOf(bool rotor)
    {
        return rotor ? Document::Mode::GeometryRotor : Document::Mode::GeometryStator;
    }

    static ScriptObject *objectOf(Document &document, bool rotor)
    {
        return rotor ? document.rotorScriptObject() : document.statorScriptObject();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
        QVERIFY(m_assets.isValid());
        // The catalogues are read once, from the studio's own folder.
        QVERIFY(!rotorScripts().isEmpty());
        // Both catalogues have to be read before loadRotorScript() redirects the assets folder,
        // because the temporary folder holds nothing but the custom scripts.
        QVERIFY(!statorScripts().isEmpty());
    }

    // Makes one row for each catalogue entry, named after its script so that a failure tells which
    // form is wrong. Separators only divide the list and have no form to build, so they are left
    // out.
    void bundledForms_data()
    {
        QTest::addColumn<Side>("side");
        for (bool rotor : {true, false}) {
            for (const GeometryScriptInfo &entry : rotor ? rotorScripts() : statorScripts())
                if (!isSeparatorName(entry))
                    QTest::newRow(qPrintable(entry.script)) << Side{rotor, entry.script};
        }
    }

    // Every parameter of a bundled script gets its widget, and only those
    // widgets may change the script's variables.
    void bundledForms()
    {
        QFETCH(Side, side);
        Document document;
        setScript(document, side);
        QScopedPointer<ScriptGeometryEditor> editor(makeEditor(side.rotor));
        editor->setDocument(&document);

        const QVariantMap parameters = objectOf(document, side.rotor)->properties();
        QVERIFY(!parameters.isEmpty());
        QSet<QString> bound;
        for (QWidget *widget : editor->boundWidgets()) {
            // Qt names the inner parts of its own widgets with this prefix, such as the line edit
            // inside a spin box. Binding one would tie the form to a variable the script does not
            // have.
            QVERIFY2(!widget->objectName().startsWith("qt_"), qPrintable(widget->objectName()));
            bound.insert(widget->objectName());
        }
        // Comparing the sets catches both directions: a variable without a widget and a widget
        // without a variable. Two widgets of the same name would count once here.
        QCOMPARE(bound, QSet<QString>(parameters.keyBegin(), parameters.keyEnd()));
        QCOMPARE(objectOf(document, side.rotor)->editors(), bound);
        QVERIFY(!labelTexts(editor->settingsFrame()).contains("Nothing to change"));
        QVERIFY(editor->guideButton()->isEnabled());

        // Read-only on the motor page, editable on the side's own page.
        for (QWidget *widget : editor->boundWidgets())
            QVERIFY(!widget->isEnabled());
        document.setMode(pageOf(side.rotor));
        // Only the first widget is checked, since a script may keep dependent widgets disabled, as
        // parallel_tooth.js does with Rcs.
        QVERIFY(editor->boundWidgets().first()->isEnabled());
    }

    void editIsOneUndoStep_data()
    {
        QTest::addColumn<bool>("rotor");
        QTest::newRow("rotor") << true;
        QTest::newRow("stator") << false;
    }

    // An edit on the side's page is one undo step; undo and redo bring the
    // form along without a step of their own.
    void editIsOneUndoStep()
    {
        QFETCH(bool, rotor);
        Document document;
        setScript(document, Side{rotor, rotor ? "spoke.js" : "parallel_tooth.js"});
        QScopedPointer<ScriptGeometryEditor> editor(makeEditor(rotor));
        editor->setDocument(&document);
        document.setMode(pageOf(rotor));
        UndoStack *stack = document.undoStack();
        // Taken after the script and the page are set, so steps made by the setup do not count;
        // the checks below look only at the difference.
        const int before = stack->count();

        QDoubleSpinBox *box = firstNumberEditor(*editor);
        QVERIFY(box && box->isEnabled());
        const QString name = box->objectName();
        const double old = box->value();
        const double changed = old + box->singleStep();
        box->setValue(changed);
        QCOMPARE(stack->count(), before + 1);
        QCOMPARE(objectOf(document, rotor)->property(name.toLatin1()).toDouble(), changed);
        QScriptEngine *engine = document.scriptEngineManager()->engine();
        // Reads the variable through the engine as well, so the script object and the script's own
        // variable must agree.
        QCOMPARE(engine->evaluate(QStringLiteral("%1.%2").arg(rotor ? "rotor" : "stator", name)).toNumber(), changed);
        // For the rotor, a variable Wm and the value 5.5 the text is "Set rotor.Wm to '5.5'". The
        // first arg() fills the side and the name together and leaves %3 for the number.
        QCOMPARE(stack->undoText(), QStringLiteral("Set %1.%2 to '%3'").arg(rotor ? "rotor" : "stator", name).arg(changed));

        document.undo();
        QCOMPARE(box->value(), old);
        QCOMPARE(objectOf(document, rotor)->property(name.toLatin1()).toDouble(), old);
        QCOMPARE(stack->count(), before + 1);
        // The count alone would not show a step pushed by the form while it follows the undo: such
        // a step takes the place of the undone one and leaves the count at before + 1. The index
        // would then not be back at before.
        QCOMPARE(stack->index(), before);

        document.redo();
        QCOMPARE(box->value(), changed);
        QCOMPARE(stack->count(), before + 1);
        QCOMPARE(stack->index(), before + 1);

        // The same value again makes no step.
        box->setValue(changed);
        // A spin box emits no valueChanged for the value it already holds, so nothing reaches the
        // undo stack.
        QCOMPARE(stack->count(), before + 1);
    }

    // A value from the console that the widget can only show rounded stays as
    // it was: showing a value never edits it.
    void consoleChangeIsShownNotEdited()
    {
        Document document;
        document.setRotorScript(QStringLiteral("spoke.js"));
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        document.setMode(Document::Mode::GeometryRotor);
        const int before = document.undoStack()->count();
        auto *box = editor.settingsFrame()->findChild<QDoubleSpinBox *>(QStringLiteral("Wm"));
        QVERIFY(box);
        // Runs in the document's own engine, past the form and the undo stack, the way a console
        // command changes a variable.
        document.scriptEngineManager()->engine()->evaluate(QStringLiteral("rotor.Wm = 3.14159"));
        QCOMPARE(box->value(), 3.14);
        // Had the box's change to 3.14 been taken for an edit, the variable would now hold the
        // rounded 3.14 and the undo stack would have one step more.
        QCOMPARE(document.rotorScriptObject()->property("Wm").toDouble(), 3.14159);
        QCOMPARE(document.undoStack()->count(), before);
    }

    // Five quick edits make five steps and one generation of the page.
    void burstOfEditsGeneratesOnce()
    {
        Document document;
        document.setRotorScript(QStringLiteral("spoke.js"));
        RotorGeometryScene scene(&document);
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QSignalSpy generated(&scene, &RotorGeometryScene::generateRotorGeometryFinished);
        // The spy is attached after the page was entered and still has to see the first
        // generation, so that one runs later from the event loop. Waiting for it here keeps it
        // apart from the one the edits cause.
        QTRY_COMPARE_WITH_TIMEOUT(generated.count(), 1, 30000);

        auto *box = editor.settingsFrame()->findChild<QDoubleSpinBox *>(QStringLiteral("Hm"));
        QVERIFY(box);
        const int before = document.undoStack()->count();
        for (int i = 0; i < 5; ++i)
            box->setValue(box->value() - 0.5);
        // Each pass lowers the value by 0.5, 2.5 in all. Every pass must really change the box to
        // make its step, so the start value has to lie at least that far above the minimum. No
        // events are processed in the loop, so no timer can start a generation between two edits.
        QCOMPARE(document.undoStack()->count(), before + 5);
        QVERIFY(scene.isRegenerationPending());
        QTRY_COMPARE_WITH_TIMEOUT(generated.count(), 2, 30000);
        // Generation runs in one go: with the events of the edits handled, the
        // geometry up to date and no regeneration pending, no other one follows.
        QCoreApplication::processEvents();
        QVERIFY(!scene.isRegenerationPending());
        QVERIFY(!scene.isGeometryInvalid());
        QCOMPARE(generated.count(), 2);
    }

    void scriptsWithoutEditors_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QStringList>("labels");
        // Without a createRotorUI function the editor puts in a label of its own; a function that
        // adds labels only, as in the next row, keeps exactly those.
        QTest::newRow("no form") << QByteArray() << QStringList{"Nothing to change"};
        QTest::newRow("labels only")
            << QByteArray("createRotorUI = function (w) { var l = new QGridLayout(w);"
                          " l.addWidget(new QLabel('Fixed shape'), 0, 0); };")
            << QStringList{"Fixed shape"};
    }

    void scriptsWithoutEditors()
    {
        QFETCH(QByteArray, form);
        QFETCH(QStringList, labels);
        Document document;
        // The script has a variable but no widget for it, the opposite of the bundled scripts,
        // where the two sets match.
        loadRotorScript(document, "function Rotor() { this.a = 1; }\nrotor = new Rotor();\n" + form);
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        QCOMPARE(labelTexts(editor.settingsFrame()), labels);
        QVERIFY(editor.boundWidgets().isEmpty());
        // Nothing to edit holds nothing back: the console may change the variable.
        QVERIFY(document.rotorScriptObject()->editors().isEmpty());
    }

    // Widgets Qt names itself are not bound; two widgets of one variable both
    // edit it, and a change of the variable shows in the first.
    void innerAndDuplicateWidgets()
    {
        Document document;
        loadRotorScript(document,
                        "function Rotor() { this.a = 1; this.b = 2; }\nrotor = new Rotor();\n"
                        "createRotorUI = function (w) { var l = new QGridLayout(w);"
                        " var g = new QGroupBox('Group'); var gl = new QGridLayout(g);"
                        " var s1 = new QSpinBox(); s1.objectName = 'a'; s1.value = rotor.a; gl.addWidget(s1, 0, 0);"
                        " var s2 = new QSpinBox(); s2.objectName = 'a'; s2.value = rotor.a; l.addWidget(s2, 1, 0);"
                        " var s3 = new QSpinBox(); s3.objectName = 'b'; s3.value = rotor.b; l.addWidget(s3, 2, 0);"
                        " l.addWidget(g, 0, 0); };");
        RotorGeometryEditor editor;
        // Capturing starts just before setDocument(), because that call builds the form and
        // reports the duplicate while doing so.
        LogCapture log;
        editor.setDocument(&document);
        QVERIFY(log.contains(QtCriticalMsg, "Has duplicate editor for"));
        // Three widgets but two names: both widgets of "a" are bound, while the set of edited
        // variables below lists it once.
        QCOMPARE(editor.boundWidgets().size(), 3);
        QCOMPARE(document.rotorScriptObject()->editors(), QSet<QString>({"a", "b"}));
        // The inner line edits do exist in the form, so the count of three shows that they were
        // skipped and not merely absent.
        QVERIFY(!editor.settingsFrame()->findChildren<QWidget *>(QStringLiteral("qt_spinbox_lineedit")).isEmpty());

        document.setMode(Document::Mode::GeometryRotor);
        auto *group = editor.settingsFrame()->findChild<QGroupBox *>();
        QVERIFY(group && group->isEnabled());
        const QList<QWidget *> twins = editorsNamed(editor, "a");
        QCOMPARE(twins.size(), 2);
        // The script creates both widgets named "a" as QSpinBox, so the plain cast holds once the
        // count of two is checked.
        auto *first = static_cast<QSpinBox *>(twins.at(0));
        auto *second = static_cast<QSpinBox *>(twins.at(1));
        second->setValue(7);
        QCOMPARE(document.rotorScriptObject()->property("a").toInt(), 7);
        QCOMPARE(first->value(), 7);
        first->setValue(5);
        QCOMPARE(document.rotorScriptObject()->property("a").toInt(), 5);
        // After the edit of the second box, variable and first box were both at 7. Setting the
        // first to 5 moves the variable to 5, yet the second stays at 7: only the first follows
        // the variable.
        QCOMPARE(second->value(), 7);

        // Group boxes keep their state when the editors are locked.
        document.setMode(Document::Mode::GeometryMotor);
        QVERIFY(!first->isEnabled());
        QVERIFY(group->isEnabled());
    }

    void typedValueIsOneStep_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::newRow("whole number") << "en_US" << "20" << 20.0;
        // German writes decimals with a comma and groups thousands with a point, so reading the
        // text by the locale alone could refuse "20.5" or take it for 205. The last row is the
        // same case the other way round.
        QTest::newRow("comma locale, point") << "de_DE" << "20.5" << 20.5;
        QTest::newRow("comma locale, comma") << "de_DE" << "20,5" << 20.5;
        QTest::newRow("point locale, comma") << "en_US" << "20,5" << 20.5;
    }

    // Typing a value is one step when the editing ends: the digits on the way
    // are neither pushed nor handed to the script; "." and "," both separate
    // the decimals.
    void typedValueIsOneStep()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        Document document;
        const QLocale saved;
        // Widgets take the default locale when they are created, so it is switched before the
        // editor and its form are built and put back right after. The copy above must be made
        // first, since a QLocale built without arguments holds the default of that moment.
        QLocale::setDefault(QLocale(locale));
        // The script's updateUI appends the current rotor.a to "seen", which makes each value the
        // form is told about visible to the test.
        loadRotorScript(document,
                        "function Rotor() { this.a = 23.1; this.b = 'x'; }\nrotor = new Rotor();\n"
                        "var seen = [];\n"
                        "rotorUI = { updateUI: function () { seen.push(rotor.a); } };\n"
                        "createRotorUI = function (w) { var l = new QGridLayout(w);"
                        " var s = new QDoubleSpinBox(); s.objectName = 'a'; s.maximum = 100; s.value = rotor.a;"
                        " l.addWidget(s, 0, 0);"
                        " var e = new QLineEdit(); e.objectName = 'b'; e.text = rotor.b; l.addWidget(e, 1, 0); };");
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        QLocale::setDefault(saved);
        document.setMode(Document::Mode::GeometryRotor);
        const int before = document.undoStack()->count();
        QScriptEngine *engine = document.scriptEngineManager()->engine();
        // Building the form and changing the page may already have recorded the start value 23.1;
        // emptying the list leaves only what the typing causes.
        engine->evaluate(QStringLiteral("seen = []"));

        auto *box = editor.settingsFrame()->findChild<QDoubleSpinBox *>(QStringLiteral("a"));
        QVERIFY(box && box->isEnabled());
        // With the old text selected, the first key replaces it, and "20" passes through "2" on
        // the way.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(document.rotorScriptObject()->property("a").toDouble(), expected);
        QCOMPARE(document.undoStack()->count(), before + 1);
        // The script's form saw the finished value only.
        QVERIFY(engine->evaluate(QStringLiteral("seen.length")).toInt32() > 0);
        // Keeps every value the form saw other than the finished one. Had the digits of "20.5"
        // leaked out while typing, the failure would list them, for example as "2;20".
        QCOMPARE(engine->evaluate(QStringLiteral("seen.filter(function (v) { return v != %1; }).join(';')")
                                      .arg(expected))
                     .toString(),
                 QString());

        auto *line = editor.settingsFrame()->findChild<QLineEdit *>(QStringLiteral("b"));
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("abc"));
        // Still the single step of the number: three typed letters add nothing until Return ends
        // the editing.
        QCOMPARE(document.undoStack()->count(), before + 1);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(document.rotorScriptObject()->property("b").toString(), QStringLiteral("abc"));
        QCOMPARE(document.undoStack()->count(), before + 2);
    }

    void lockedDocuments_data()
    {
        // The number selects the case of the switch in the test; 2 is handled by its default
        // branch.
        QTest::addColumn<int>("lock");
        QTest::newRow("read-only") << 0;
        QTest::newRow("simulation data") << 1;
        QTest::newRow("motor page") << 2;
    }

    void lockedDocuments()
    {
        QFETCH(int, lock);
        Document document;
        document.setStatorScript(QStringLiteral("parallel_slot.js"));
        StatorGeometryEditor editor;
        editor.setDocument(&document);
        document.setMode(Document::Mode::GeometryStator);
        // The form has to be editable first, otherwise the locked state at the end would prove
        // nothing about the lock.
        QVERIFY(editor.boundWidgets().first()->isEnabled());
        // Declared outside the switch so that the file stays on disk until the test ends; the
        // object removes it when destroyed.
        QTemporaryFile data;
        switch (lock) {
        case 0:
            document.setReadonly(true);
            break;
        case 1:
            QVERIFY(data.open());
            data.write("MATLAB data");
            // open() has given the file its name, and closing it writes the text out before the
            // document is handed that name.
            data.close();
            QVERIFY(document.exchangeFileToDataMA(data.fileName()));
            break;
        default:
            document.setMode(Document::Mode::GeometryMotor);
        }
        for (QWidget *widget : editor.boundWidgets())
            QVERIFY2(!widget->isEnabled(), qPrintable(widget->objectName()));
    }

    // The script's own dependent states survive the editor enabling its widgets.
    void dependentStatesKept()
    {
        Document document;
        document.setStatorScript(QStringLiteral("parallel_tooth.js"));
        StatorGeometryEditor editor;
        editor.setDocument(&document);
        document.setMode(Document::Mode::GeometryStator);
        auto *bottom = editor.settingsFrame()->findChild<QComboBox *>(QStringLiteral("bottomCornerType"));
        auto *radius = editor.settingsFrame()->findChild<QWidget *>(QStringLiteral("Rcs"));
        QVERIFY(bottom && radius);
        QVERIFY(radius->isEnabled());
        // Selects the item with this text in a fixed list; if there were none, the selection would
        // stay and the next check would fail.
        bottom->setCurrentText(QStringLiteral("Round"));
        QCOMPARE(document.statorScriptObject()->property("bottomCornerType").toString(), QStringLiteral("Round"));
        QVERIFY(!radius->isEnabled());
        document.setModified(false); // another reason to refresh the states
        // An editor that set every widget to the state of the page, without regard to the script's
        // own rule, would enable the radius again here.
        QVERIFY(!radius->isEnabled());
        document.undo();
        QVERIFY(radius->isEnabled());
    }

    // A new script, or a reload, gives a fresh form.
    void scriptChangeRebuildsForm()
    {
        Document document;
        document.setRotorScript(QStringLiteral("spoke.js"));
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        // The QPointer turns null when the widget is deleted, so the test can ask about it without
        // touching freed memory.
        QPointer<QWidget> old = editor.boundWidgets().first();
        document.setRotorScript(QStringLiteral("interior_v.js"));
        // The old widget may be gone at once or only queued for deletion; either way it must
        // already be out of the frame, or the new form would show it beside its own widgets.
        QVERIFY(!old || !editor.settingsFrame()->isAncestorOf(old));
        deletePostedWidgets();
        QVERIFY(old.isNull());
        const QVariantMap parameters = document.rotorScriptObject()->properties();
        // The equal count together with the name check below rules out leftovers of spoke.js as
        // well as missing widgets of the new script.
        QCOMPARE(editor.boundWidgets().size(), parameters.size());
        for (QWidget *widget : editor.boundWidgets())
            QVERIFY(parameters.contains(widget->objectName()));

        // An imported rotor has no form and no guide.
        document.setRotorScript(QStringLiteral("rotor.DXF"));
        // The upper-case extension has to be recognised as a drawing too, not taken for a script.
        QVERIFY(editor.boundWidgets().isEmpty());
        QVERIFY(!editor.guideButton()->isEnabled());
        // Not even the "Nothing to change" label appears, unlike for a script that has no form
        // function.
        QVERIFY(labelTexts(editor.settingsFrame()).isEmpty());
    }

    void userGuide()
    {
        Document document;
        document.setRotorScript(QStringLiteral("spoke.js"));
        RotorGeometryEditor editor;
        editor.setDocument(&document);
        QVERIFY(editor.guideButton()->isEnabled());
        QTest::mouseClick(editor.guideButton(), Qt::LeftButton);
        ManualViewer *viewer = BaseGeometryEditor::showManualViewer();
        // The title uses the catalogue's name of the script and not its file name.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("User guide for 'Spoke magnets'"));
        QVERIFY(!viewer->image().isNull());

        // A script the catalogue does not list has no guide to show.
        loadRotorScript(document, "function Rotor() { this.a = 1; }\nrotor = new Rotor();\n");
        QTest::mouseClick(editor.guideButton(), Qt::LeftButton);
        // The viewer is one window shared through a static function, so the second guide replaces
        // the contents of the first and opens no other window.
        QCOMPARE(BaseGeometryEditor::showManualViewer(), viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("User guide for 'Script not found'"));
        // The picture of the previous guide must be gone, or it would appear under the title of a
        // script it does not belong to.
        QVERIFY(viewer->image().isNull());
        QCOMPARE(viewer->imageLabel()->text(), QStringLiteral("User guide file not specified"));
        // The viewer is not tied to the editor's lifetime, so the test deletes it itself; nothing
        // may use the pointer afterwards.
        delete viewer;
    }

    // Another document takes the editor over completely.
    void documentReplaced()
    {
        Document first;
        first.setRotorScript(QStringLiteral("spoke.js"));
        Document second;
        second.setRotorScript(QStringLiteral("inset_magnet.js"));
        RotorGeometryEditor editor;
        editor.setDocument(&first);
        editor.setDocument(&second);
        QCOMPARE(editor.boundWidgets().size(), second.rotorScriptObject()->properties().size());
        // Changes the document the editor has left, while that document is still alive; the form
        // of the second one must not be disturbed by it.
        first.scriptEngineManager()->engine()->evaluate(QStringLiteral("rotor.Wm = 2"));
        second.setMode(Document::Mode::GeometryRotor);
        QVERIFY(editor.boundWidgets().first()->isEnabled());
        first.setMode(Document::Mode::GeometryMotor);
        QVERIFY(editor.boundWidgets().first()->isEnabled());
        // Null is a valid argument: it detaches the editor and empties the form, though the second
        // document lives on.
        editor.setDocument(nullptr);
        QVERIFY(editor.boundWidgets().isEmpty());
    }
};

// Creates the QApplication that widgets need and runs initTestCase() before the tests. A test with
// a matching _data function runs once for each of its rows. The class sits in a source file, so
// the moc output has to be included after it.
QTEST_MAIN(TestScriptGeometryEditor)
#include "tst_scriptgeometryeditor.moc"
