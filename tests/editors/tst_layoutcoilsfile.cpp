// Layout-coils files loaded through the winding panel: a table of good and
// broken files, each accepted as one undo step or refused with its message and
// nothing changed; the open dialog's folders.
#include "../winding/statorregionsfixture.h"

#include "core/document.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "editors/windingeditor.h"
#include "winding/layoutcoilsfile.h"
#include "winding/winding.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same coils in the same slots and paths (the winding gives the sides of
// one- and two-layer windings their layers itself).
bool sameCoils(const Winding::LayoutCoils &a, const Winding::LayoutCoils &b)
{
    // The sizes are compared first because the loops below index b with a's phase and coil
    // numbers; a shorter b would be read past its end.
    if (a.size() != b.size())
        return false;
    for (int p = 0; p < a.size(); ++p) {
        if (a.at(p).size() != b.at(p).size())
            return false;
        for (int i = 0; i < a.at(p).size(); ++i) {
            const Winding::Coil &x = a.at(p).at(i);
            const Winding::Coil &y = b.at(p).at(i);
            // Only slots and path are compared, so a coil whose sides sit in other layers still
            // counts as equal; files() checks the layers of the first coil separately.
            if (x.fromSlot != y.fromSlot || x.toSlot != y.toSlot || x.group != y.group)
                return false;
        }
    }
    return true;
}

// The 1-based text of a layout: one line per coil, a blank line after each phase.
QString fileText(const Winding::LayoutCoils &layout)
{
    QString text;
    for (const Winding::CoilList &coils : layout) {
        for (int i = 0; i < coils.size(); ++i) {
            const Winding::Coil &c = coils.at(i);
            // Slots and layers are stored from 0 and written from 1, while group already counts
            // from 1 and goes out unchanged. A coil from slot 0, layer 0 to slot 1, layer 1 in
            // path 1, first in its phase, becomes "1 1 1 2 2 1".
            text += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                        .arg(i + 1)
                        .arg(c.fromSlot + 1)
                        .arg(c.fromLayer + 1)
                        .arg(c.toSlot + 1)
                        .arg(c.toLayer + 1)
                        .arg(c.group);
        }
        // This blank line is what separates the phases when the text is read back. The coil number
        // starts again at 1 after it.
        text += QLatin1Char('\n');
    }
    return text;
}

// A tooth-coil layout of 12 slots in two layers (4 coils a phase), written by hand.
const char TwelveSlots[] = "1 1 1 2 2 1\n2 2 1 3 2 1\n3 7 1 8 2 1\n4 8 1 9 2 1\n"
                           "\n"
                           "1 5 1 6 2 1\n2 6 1 7 2 1\n3 11 1 12 2 1\n4 12 1 1 2 1\n"
                           "\n"
                           "1 3 1 4 2 1\n2 4 1 5 2 1\n3 9 1 10 2 1\n4 10 1 11 2 1\n";

QString twelveSlots()
{
    return QString::fromLatin1(TwelveSlots);
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around each test
// function and, for files(), around each row that files_data() supplies. A new test only has to be
// added as a private slot.
class TestLayoutCoilsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void files_data();
    void files();
    void roundTripOfTheAutomaticLayout();
    void loadingTwiceIsOneStep();
    void loadIsUndoneAsOneStep();
    void missingFileIsReported();
    void dialogFolders();

private:
    // Shared by the whole run and removed with its contents when the test object is destroyed, so
    // tests that write here need file names of their own.
    QTemporaryDir m_dir;
    // Texts of the critical message boxes shown since the last init(); boxes with another icon
    // leave no trace here.
    QStringList m_messages;
};

void TestLayoutCoilsFile::initTestCase()
{
    // The default-constructed QSettings in dialogFolders() finds its store through these two
    // names. The separate application name keeps the test's values out of another program's
    // settings.
    QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio Layout File Test"));
    QVERIFY(m_dir.isValid());
}

void TestLayoutCoilsFile::init()
{
    // Cleared before each row, so a test can compare the whole list and thereby prove that exactly
    // one message appeared.
    m_messages.clear();
    // Stands in for the real message box, which would wait for a user. It answers Ok at once and
    // keeps the text of critical ones.
    setMessageBoxHandler([this](QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons) {
        if (icon == QMessageBox::Critical)
            m_messages << text;
        return QMessageBox::Ok;
    });
}

void TestLayoutCoilsFile::cleanup()
{
    // Both handlers are dropped after each test, because the message handler holds this and the
    // one set in dialogFolders() refers to that function's local variables, which are gone once it
    // returns.
    setMessageBoxHandler(nullptr);
    FileDialogs::setHandler(nullptr);
}

void TestLayoutCoilsFile::files_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("layers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The path count expected after loading. Refused rows put 0 here, which files() never compares
    // because it returns earlier for them.
    QTest::addColumn<int>("paths");

    // The base of most rows. replace() changes a string in place, hence the QString(good) copies
    // below; changing good itself would carry one row's fault into the next.
    const QString good = twelveSlots();
    QTest::newRow("tooth coils") << 12 << 2 << good << "" << 1;
    QTest::newRow("blank lines before, between and after the blocks")
        << 12 << 2 << QStringLiteral("\n \n") + QString(good).replace("\n\n", "\n\n\n\t\n") + "\n\n" << "" << 1;
    // The added lines could not pass as coils, so this row is accepted only if reading stops after
    // the third block.
    QTest::newRow("a fourth block is not read") << 12 << 2 << good + "\n\nanything at all\n1 2 3\n" << "" << 1;
    QTest::newRow("the last block ends with the file") << 12 << 2 << good.trimmed() << "" << 1;
    QTest::newRow("white space of every kind") << 12 << 2 << QString(good).replace(' ', "  \t ") << "" << 1;
    // Read as octal, "09" would be invalid and "010" would be 8. files() checks that this coil
    // ends in slot 10, stored as 9.
    QTest::newRow("leading zeros are decimal, not octal")
        << 12 << 2 << QString(good).replace("3 9 1 10 2 1", "3 09 01 010 02 1") << "" << 1;
    // The third and fourth coils of phase A move to path 2, so the load must also raise the
    // winding's parallel paths from 1 to 2.
    QTest::newRow("two parallel paths")
        << 12 << 2 << QString(good).replace("3 7 1 8 2 1\n4 8 1 9 2 1", "3 7 1 8 2 2\n4 8 1 9 2 2") << "" << 2;
    QTest::newRow("a seventh field is not read") << 12 << 2 << QString(good).replace("1 1 1 2 2 1\n", "1 1 1 2 2 1 x\n") << "" << 1;

    const QString unequal = QStringLiteral("<b>Number of coils per each phase must be equal.</b>");
    // Taking out the last coil of phase B leaves 4, 3 and 4 coils.
    QTest::newRow("phases of unequal length")
        << 12 << 2 << QString(good).replace("4 12 1 1 2 1\n", "") << unequal << 0;
    // Without separators one block holds 12 coils and the other two phases get none, so this is
    // reported as unequal phases.
    QTest::newRow("no blank lines: all coils in phase A")
        << 12 << 2 << QString(good).replace("\n\n", "\n") << unequal << 0;
    // The pattern removes the fourth coil of each phase. The phases stay equal at 3, but 9 coils
    // have 18 sides where 12 slots of two layers need 24.
    QTest::newRow("three coils a phase for twelve slots")
        << 12 << 2 << QString(good).replace(QRegularExpression("4 \\d+ 1 \\d+ 2 1\n"), "")
        << "<b>Winding layout file is not consistent with stator: expected number of slots is 12.</b>" << 0;
    // 7 coils a phase in 4 layers: 42 sides for 40 cells (whole-number
    // division would take 42 / 4 = 10 slots).
    QString seven;
    for (int p = 0; p < 3; ++p) {
        // Slots and layers stay in range and layer 4 does occur, so only the number of sides can
        // be refused. For i = 6 the line is "7 7 3 10 2 1".
        for (int i = 0; i < 7; ++i)
            seven += QStringLiteral("%1 %2 %3 %4 %5 1\n").arg(i + 1).arg(i % 10 + 1).arg(i % 4 + 1).arg((i + 3) % 10 + 1).arg(4 - i % 4);
        seven += "\n";
    }
    QTest::newRow("seven coils a phase in four layers of ten slots")
        << 10 << 4 << seven << "<b>Winding layout file is not consistent with stator: expected number of slots is 10.</b>" << 0;
    const QString layersTwo = QStringLiteral("<b>Winding layout file is not consistent with stator: expected number of winding layers is 2.</b>");
    // Six coils have 12 sides, which would fill 12 slots in one layer; the layer count is the only
    // thing that does not fit.
    QTest::newRow("one layer in the file, two in the winding")
        << 12 << 2 << QStringLiteral("1 1 1 7 1 1\n2 2 1 8 1 1\n\n1 5 1 11 1 1\n2 6 1 12 1 1\n\n1 3 1 9 1 1\n2 4 1 10 1 1\n")
        << layersTwo << 0;
    // No coils means three equal phases of length 0, so the equal-length rule does not catch this;
    // the refusal is expected from the layer count.
    QTest::newRow("an empty file") << 12 << 2 << QString() << layersTwo << 0;
    QTest::newRow("blank lines only") << 12 << 2 << QStringLiteral("\n\n  \n") << layersTwo << 0;
    // With no layer above 0 in the file, the message about the number of layers is expected, not
    // the one naming a line as in "layer 0 beside layer 2" below.
    QTest::newRow("every layer 0")
        << 12 << 2 << QStringLiteral("1 1 0 2 0 1\n\n1 5 0 6 0 1\n\n1 3 0 4 0 1\n") << layersTwo << 0;
    auto line = [](int n) {
        return QStringLiteral("<b>Line %1 of winding layout file must hold six whole numbers: coil, slot from, "
                              "layer from, slot to, layer to and parallel path.</b>").arg(n);
    };
    QTest::newRow("a word in a field") << 12 << 2 << QString(good).replace("2 2 1 3 2 1", "2 two 1 3 2 1") << line(2) << 0;
    QTest::newRow("a hexadecimal field") << 12 << 2 << QString(good).replace("3 7 1 8 2 1", "3 0x7 1 8 2 1") << line(3) << 0;
    QTest::newRow("a decimal fraction") << 12 << 2 << QString(good).replace("1 5 1 6 2 1", "1 5.5 1 6 2 1") << line(6) << 0;
    QTest::newRow("five fields") << 12 << 2 << QString(good).replace("4 12 1 1 2 1", "4 12 1 1 2") << line(9) << 0;
    // The coil number takes part in no range row, yet it must still fit an int, whose largest
    // value is 2147483647 at 32 bits.
    QTest::newRow("a number beyond int") << 12 << 2 << QString(good).replace("1 1 1 2 2 1", "99999999999 1 1 2 2 1") << line(1) << 0;
    QTest::newRow("slot 13 of 12")
        << 12 << 2 << QString(good).replace("4 10 1 11 2 1", "4 10 1 13 2 1")
        << "<b>Line 14 of winding layout file names slot 13: the stator has slots 1 to 12.</b>" << 0;
    QTest::newRow("slot 0")
        << 12 << 2 << QString(good).replace("1 1 1 2 2 1", "1 0 1 2 2 1")
        << "<b>Line 1 of winding layout file names slot 0: the stator has slots 1 to 12.</b>" << 0;
    // The other coils still reach layer 2, so the layer count fits and the single bad side is
    // named with its line: four coils, one blank, then the third line of phase B, which is 7.
    QTest::newRow("layer 0 beside layer 2")
        << 12 << 2 << QString(good).replace("2 6 1 7 2 1", "2 6 0 7 2 1")
        << "<b>Line 7 of winding layout file names layer 0: the winding has layers 1 to 2.</b>" << 0;
    QTest::newRow("parallel path 0")
        << 12 << 2 << QString(good).replace("3 11 1 12 2 1", "3 11 1 12 2 0")
        << "<b>Line 8 of winding layout file names parallel path 0: paths are numbered from 1.</b>" << 0;
    // A minus sign still makes a whole number, so the refusal is about the path's range and not
    // about the six fields.
    QTest::newRow("negative parallel path")
        << 12 << 2 << QString(good).replace("3 11 1 12 2 1", "3 11 1 12 2 -2")
        << "<b>Line 8 of winding layout file names parallel path -2: paths are numbered from 1.</b>" << 0;
}

void TestLayoutCoilsFile::files()
{
    QFETCH(int, slotCount);
    QFETCH(int, layers);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, paths);

    Document document;
    configureWinding(document, slotCount, 2, layers);
    Winding *winding = document.winding();
    // Set before the undo steps are counted and the layout is copied, so that both describe the
    // state just before the load.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    WindingEditor editor(&document);
    // The row's name becomes the file name, for example "five_fields.txt", giving each row a file
    // of its own.
    const QString fileName = m_dir.filePath(QStringLiteral("%1.txt").arg(QTest::currentDataTag()).replace(' ', '_'));
    {
        // The inner block destroys the QFile, which flushes and closes it, before the editor opens
        // the same file.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    const Winding::LayoutCoils before = winding->coilLayouts();
    const int steps = document.undoStack()->count();

    const bool accepted = editor.loadLayoutCoils(fileName);
    if (!message.isEmpty()) {
        QVERIFY(!accepted);
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(document.undoStack()->count(), steps);
        // Layout, paths and mode are compared one by one, since a refusal must not leave the
        // winding half changed.
        QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), before));
        QCOMPARE(winding->parallelPaths(), 1);
        QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
        return;
    }
    QVERIFY(accepted);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QCOMPARE(document.undoStack()->count(), steps + 1);
    // Commands are indexed from 0, so the old count is the index of the one just added.
    QCOMPARE(document.undoStack()->text(steps), QStringLiteral("Load layout coils from file %1").arg(QFileInfo(fileName).fileName()));
    QCOMPARE(winding->parallelPaths(), paths);
    // The file's coils, 0-based, phase by phase in file order.
    const LayoutCoilsFile::Result read = LayoutCoilsFile::read(fileName, slotCount, layers);
    QVERIFY(read.ok());
    QVERIFY(sameCoils(winding->coilLayouts(), read.layout));
    // Holds for each accepted row, because they are all variations of the twelve-slot layout with
    // four coils a phase.
    QCOMPARE(winding->coilLayouts().at(0).size(), 4);
    const Winding::Coil &first = read.layout.at(0).at(0);
    // The first line, "1 1 1 2 2 1", is coil 1 from slot 1, layer 1 to slot 2, layer 2, and each
    // of these is stored one lower.
    QCOMPARE(first.fromSlot, 0);
    QCOMPARE(first.toSlot, 1);
    QCOMPARE(first.fromLayer, 0);
    QCOMPARE(first.toLayer, 1);
    QCOMPARE(winding->coilLayouts().at(Winding::C).at(2).toSlot, 9); // "010" is slot 10
    // Only this one flag is masked out and tested; other winding errors do not fail the row.
    QCOMPARE(document.windingErrors() & WindingError::EmptyLayout, 0u);
}

// The automatic layout written out and read back is the same layout.
void TestLayoutCoilsFile::roundTripOfTheAutomaticLayout()
{
    Document document;
    configureWinding(document, 36, 3, 2, 2);
    Winding *winding = document.winding();
    const Winding::LayoutCoils automatic = winding->coilLayouts();
    // 36 slots in two layers have 72 sides, which makes 36 coils and 12 for each of three phases.
    QCOMPARE(automatic.at(0).size(), 12);
    const QString fileName = m_dir.filePath(QStringLiteral("automatic.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileText(automatic).toUtf8());
    file.close();

    // Put back to 1 so that the 2 expected after loading can only have come from the sixth field
    // of the file.
    winding->setParallelPaths(1);
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    WindingEditor editor(&document);
    QVERIFY(editor.loadLayoutCoils(fileName));
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));
    QCOMPARE(winding->parallelPaths(), 2);
    QCOMPARE(document.windingErrors(), 0u);
}

void TestLayoutCoilsFile::loadingTwiceIsOneStep()
{
    Document document;
    configureWinding(document, 12, 2, 2);
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    WindingEditor editor(&document);
    const QString fileName = m_dir.filePath(QStringLiteral("twice.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TwelveSlots);
    file.close();
    const int steps = document.undoStack()->count();
    QVERIFY(editor.loadLayoutCoils(fileName));
    // The second load must still report success although it changes nothing, so an unchanged
    // layout is not a refusal and adds no undo step.
    QVERIFY(editor.loadLayoutCoils(fileName));
    QCOMPARE(document.undoStack()->count(), steps + 1);
}

// Undo takes the layout, the paths and (when the winding was laid out
// automatically) the mode back in one step.
void TestLayoutCoilsFile::loadIsUndoneAsOneStep()
{
    Document document;
    configureWinding(document, 12, 5, 2);
    Winding *winding = document.winding();
    const Winding::LayoutCoils automatic = winding->coilLayouts();
    // The mode is left automatic here, unlike in files(), so the load itself has to switch it to
    // FromFile and undo has to switch it back.
    WindingEditor editor(&document);
    const QString fileName = m_dir.filePath(QStringLiteral("paths.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(twelveSlots().replace("3 7 1 8 2 1\n4 8 1 9 2 1", "3 7 1 8 2 2\n4 8 1 9 2 2").toUtf8());
    file.close();
    QVERIFY(editor.loadLayoutCoils(fileName));
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(winding->parallelPaths(), 2);
    // The third coil of phase A comes from the changed line "3 7 1 8 2 2".
    QCOMPARE(winding->coilLayouts().at(0).at(2).group, 2);
    document.undo();
    QCOMPARE(winding->modeLayoutCoils(), Winding::ModeLayoutCoils::Automatic);
    QCOMPARE(winding->parallelPaths(), 1);
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), automatic));
    document.redo();
    QCOMPARE(winding->parallelPaths(), 2);
    QCOMPARE(winding->coilLayouts().at(0).at(2).group, 2);
}

void TestLayoutCoilsFile::missingFileIsReported()
{
    Document document;
    configureWinding(document, 12, 2, 2);
    WindingEditor editor(&document);
    // The folder "nowhere" is never created, so opening the file must fail.
    const QString missing = m_dir.filePath(QStringLiteral("nowhere/missing.txt"));
    QVERIFY(!editor.loadLayoutCoils(missing));
    QCOMPARE(m_messages, QStringList{QStringLiteral("<b>Cannot open winding layout file %1.</b>").arg(QDir::toNativeSeparators(missing))});
    // Compared with 0 and not with an earlier count, so this also relies on configureWinding()
    // adding no undo steps.
    QCOMPARE(document.undoStack()->count(), 0);
}

void TestLayoutCoilsFile::dialogFolders()
{
    QSettings settings;
    QSettings suite(QStringLiteral("HalvernTech"), QStringLiteral("Kestrix-PM"));
    // QSettings outlives the run, so values left by an earlier one are removed first; otherwise
    // the home folder case below could start from a remembered folder.
    settings.remove(QStringLiteral("Settings/PathLayoutFile"));
    // The same name without the Settings group. The first open must neither start in this folder
    // nor leave the key behind.
    settings.setValue(QStringLiteral("PathLayoutFile"), QStringLiteral("/old/key"));
    suite.remove(QStringLiteral("RootPath"));
    settings.sync();
    suite.sync();

    QStringList folders;
    QString answer;
    // Captures by reference, so changing answer later changes what the next dialog returns; an
    // empty answer acts as cancel. A dialog of another kind, caption or filter is not recorded in
    // folders.
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        if (kind != FileDialogs::Kind::Open || caption != QLatin1String("Open layout coils")
            || filter != QLatin1String("Layout coils file (*.txt)"))
            return QStringLiteral("unexpected dialog");
        folders << dir;
        return answer;
    });
    Document document;
    configureWinding(document, 12, 2, 2);
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    WindingEditor editor(&document);

    // Nothing remembered and no suite folder: the home folder.
    editor.openLayoutCoilsFile();
    QCOMPARE(folders.last(), QDir::homePath());
    QVERIFY(!QSettings().contains(QStringLiteral("PathLayoutFile")));
    QVERIFY(!QSettings().contains(QStringLiteral("Settings/PathLayoutFile"))); // cancelled

    // The suite's folder.
    suite.setValue(QStringLiteral("RootPath"), QStringLiteral("/opt/kestrix"));
    suite.sync();
    editor.openLayoutCoilsFile();
    // The folder is the suite's root with "/LayoutFiles" added; it is only compared as text and
    // need not exist.
    QCOMPARE(folders.last(), QStringLiteral("/opt/kestrix/LayoutFiles"));

    // A chosen file's folder is remembered even when the file is refused.
    answer = m_dir.filePath(QStringLiteral("sub/broken.txt"));
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    QFile broken(answer);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Three fields instead of six make the file a certain refusal, while the folder it lies in is
    // real.
    broken.write("1 2 3\n");
    broken.close();
    editor.openLayoutCoilsFile();
    // A total of one also shows that the two cancelled dialogs before it gave no message.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathLayoutFile")).toString(), m_dir.filePath(QStringLiteral("sub")));
    answer.clear();
    editor.openLayoutCoilsFile();
    // RootPath is still set at this point, so this shows that the remembered folder goes before
    // the suite's.
    QCOMPARE(folders.last(), m_dir.filePath(QStringLiteral("sub")));
    // This store is not part of the temporary folder and would keep the value after the run.
    suite.remove(QStringLiteral("RootPath"));
}

// Supplies main(), which creates the application object and runs the class. The moc include after
// it is needed because a Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestLayoutCoilsFile)
#include "tst_layoutcoilsfile.moc"
