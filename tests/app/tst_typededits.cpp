// A value typed into a field and not confirmed (no Return, the focus still in
// the field) is the value every action of the document window works with:
// saving, closing, undo, a change of page, the exports.  A number typed into
// a spin box is one undo step.  Undo and redo back to the saved step leave
// the project unmodified, unless something outside the history changed it.
#include "app/mdiwindow.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "core/document.h"
#include "core/undostack.h"
#include "views/numberedit.h"
#include "winding/winding.h"

#include "../common/matmodelsummary.h"
#include "../common/examplewindow.h"
#include "../common/trybounds.h"
#include "../common/typetext.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QToolBox>
#include <QtTest>

namespace {

// Every question is answered with the given button; the texts are kept.
struct Answers
{
    explicit Answers(QMessageBox::StandardButton answer)
    {
        setMessageBoxHandler([this, answer](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            asked << text;
            return answer;
        });
    }
    ~Answers()
    {
        setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::Cancel;
        });
    }
    QStringList asked;
};

double storedOuterDiameter(const QString &path)
{
    Document document;
    return document.load(path) ? document.statorOuterDiameter() : -1;
}

} // namespace

class TestTypedEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void typedValueReachesTheAction_data();
    void typedValueReachesTheAction();
    void typedSlotCountReachesTheExport();
    void typedNumberIsOneUndoStep();
    void undoBackToTheSavedStepClearsTheMark();

private:
    // The example, copied under `name`, in an active window on its motor page.
    MdiWindow *openActiveWindow(const QString &name);
    // Types the text into the field, which keeps the focus.
    void typeUnconfirmed(QWidget *field, const QString &text);
    QTemporaryDir m_dir;
};

void TestTypedEdits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

void TestTypedEdits::init()
{
    QSettings().clear();
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    });
    FileDialogs::setHandler(nullptr);
}

MdiWindow *TestTypedEdits::openActiveWindow(const QString &name)
{
    MdiWindow *window = openExampleCopy(m_dir.filePath(name));
    if (!window)
        return nullptr;
    window->document()->setMode(Document::Mode::GeometryMotor);
    window->resize(1280, 800);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) {
        delete window;
        return nullptr;
    }
    return window;
}

void TestTypedEdits::typeUnconfirmed(QWidget *field, const QString &text)
{
    QVERIFY(field);
    // A tool box page shows its editor once the window has laid it out.
    QTRY_VERIFY(field->isVisible() && field->isEnabled());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    typeOver(field, text);
    QVERIFY(field->hasFocus());
}

void TestTypedEdits::typedValueReachesTheAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("save") << "save";
    QTest::newRow("save as") << "save as";
    QTest::newRow("close, answered with Save") << "close";
    QTest::newRow("undo") << "undo";
    QTest::newRow("page switch") << "page";
}

void TestTypedEdits::typedValueReachesTheAction()
{
    QFETCH(QString, action);
    const QString file = QStringLiteral("typed-%1.kst").arg(QString(action).replace(QLatin1Char(' '), QLatin1Char('-')));
    QPointer<MdiWindow> window = openActiveWindow(file);
    QVERIFY(window);
    Document *document = window->document();
    const QString path = window->currentFile();
    const double before = document->statorOuterDiameter();
    QVERIFY(before != 250);
    const int steps = document->undoStack()->index();
    auto *field = window->editor(0)->findChild<NumberEdit *>(QStringLiteral("editStatorOuterDiameter"));
    typeUnconfirmed(field, QStringLiteral("250"));
    QCOMPARE(document->statorOuterDiameter(), before);

    if (action == QLatin1String("save")) {
        QVERIFY(window->save());
        QCOMPARE(storedOuterDiameter(path), 250.0);
        QVERIFY(!document->isModified());
    } else if (action == QLatin1String("save as")) {
        const QString target = m_dir.filePath(QStringLiteral("typed-saved-as.kst"));
        FileDialogs::setHandler(
            [&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return target; });
        QVERIFY(window->saveAs());
        QCOMPARE(storedOuterDiameter(target), 250.0);
    } else if (action == QLatin1String("close")) {
        Answers answers(QMessageBox::Save);
        QVERIFY(window->close());
        QCOMPARE(answers.asked.size(), 1);
        QCOMPARE(storedOuterDiameter(path), 250.0);
    } else if (action == QLatin1String("undo")) {
        // The typed value is the step undone: the field shows the model again.
        window->undo();
        QCOMPARE(document->statorOuterDiameter(), before);
        QCOMPARE(document->undoStack()->index(), steps);
        QCOMPARE(document->undoStack()->count(), steps + 1);
        QCOMPARE(field->value(), before);
        window->redo();
        QCOMPARE(document->statorOuterDiameter(), 250.0);
    } else if (action == QLatin1String("page")) {
        window->toolBox()->setCurrentIndex(1);
        QCOMPARE(document->mode(), Document::Mode::Winding);
        QCOMPARE(document->statorOuterDiameter(), 250.0);
    }
    if (window) {
        window->document()->setModified(false);
        delete window;
    }
}

// The slot count is typed into a spin box that takes a count only when it is
// left: the page changes (the spin box is hidden) and the MAT model file is
// written with the count typed.
void TestTypedEdits::typedSlotCountReachesTheExport()
{
    QPointer<MdiWindow> window = openActiveWindow(QStringLiteral("typed-slots.kst"));
    QVERIFY(window);
    Document *document = window->document();
    QCOMPARE(document->statorNumberSlots(), 36);
    auto *slotCount = window->editor(0)->findChild<QSpinBox *>(QStringLiteral("spinBoxStatorSlots"));
    typeUnconfirmed(slotCount, QStringLiteral("24"));
    QCOMPARE(document->statorNumberSlots(), 36);
    const QString target = m_dir.filePath(QStringLiteral("typed-slots.mat"));
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return target; });
    // The export is offered on the winding page: the page changes first.
    document->setMode(Document::Mode::Winding);
    QVERIFY(window->exportToMAT(QString()));
    QCOMPARE(document->statorNumberSlots(), 24);
    const QJsonObject summary = matModelSummary(target);
    QCOMPARE(summary.value(QStringLiteral("Ns")).toDouble(), 24.0);
    document->setModified(false);
    delete window;
}

void TestTypedEdits::typedNumberIsOneUndoStep()
{
    QPointer<MdiWindow> window = openActiveWindow(QStringLiteral("typed-turns.kst"));
    QVERIFY(window);
    Document *document = window->document();
    window->toolBox()->setCurrentIndex(1);
    auto *turns = window->editor(1)->findChild<QSpinBox *>(QStringLiteral("spinBoxNumberTurns"));
    const int before = document->winding()->numberTurns();
    QVERIFY(before != 15);
    const int steps = document->undoStack()->count();
    typeUnconfirmed(turns, QStringLiteral("15"));
    QTest::keyClick(turns, Qt::Key_Return);
    QCOMPARE(document->winding()->numberTurns(), 15);
    QCOMPARE(document->undoStack()->count(), steps + 1);
    window->undo();
    QCOMPARE(document->winding()->numberTurns(), before);
    QCOMPARE(turns->value(), before);
    document->setModified(false);
    delete window;
}

void TestTypedEdits::undoBackToTheSavedStepClearsTheMark()
{
    QPointer<MdiWindow> window = openActiveWindow(QStringLiteral("typed-clean.kst"));
    QVERIFY(window);
    Document *document = window->document();
    const QString path = window->currentFile();
    auto *field = window->editor(0)->findChild<NumberEdit *>(QStringLiteral("editLaminationLength"));
    const double length = document->laminationLength();
    typeUnconfirmed(field, QString::number(length + 10));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(document->isModified());
    QVERIFY(window->isWindowModified());

    window->undo();
    QCOMPARE(document->laminationLength(), length);
    QVERIFY(!document->isModified());
    QVERIFY(!window->isWindowModified());
    window->redo();
    QVERIFY(window->isWindowModified());
    // Saved with the step done: its undo is now the change.
    QVERIFY(window->save());
    QVERIFY(!window->isWindowModified());
    window->undo();
    QVERIFY(window->isWindowModified());
    window->redo();
    QVERIFY(!window->isWindowModified());

    // A change the history does not hold keeps the mark through undo and redo.
    document->evaluateCommand(QStringLiteral("motor.axialStatorSkew = motor.axialStatorSkew + 1"));
    QVERIFY(window->isWindowModified());
    window->undo();
    window->redo();
    QVERIFY(window->isWindowModified());

    // Closing after undoing back asks nothing and writes nothing.
    document->evaluateCommand(QStringLiteral("motor.axialStatorSkew = motor.axialStatorSkew - 1"));
    QVERIFY(window->save());
    const QByteArray saved = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    window->undo();
    window->redo();
    Answers answers(QMessageBox::Cancel);
    QVERIFY(window->close());
    QVERIFY(answers.asked.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

QTEST_MAIN(TestTypedEdits)
#include "tst_typededits.moc"
