/*
 * Checks how text files of conductors, irons and magnets become records, and which folder the
 * material library is taken from. Most tests read a fixture below libraryRoot, compare fields of
 * the record and then look in g_log for what the reader reported. init() installs the capturing
 * handler before each test or data row and cleanup() puts the former one back, so g_log holds the
 * messages of one run only. The last two tests leave the fixtures and go through the settings and
 * the bundled library, so the user settings must be redirected first.
 */
#include "platform/documentfolders.h"
#include "materials/materiallibrary.h"

#include <QSettings>
#include <QtTest>

#include <cmath>

namespace {
QStringList g_log;
// What qInstallMessageHandler() returned in init(). Should it be null, handing it back restores
// Qt's default handler.
QtMessageHandler g_previous = nullptr;

// Takes the place of the former handler during a test. Messages of other types are dropped, and
// nothing reaches the test output, so checks that need the text on failure print g_log themselves.
void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtWarningMsg)
        g_log << message;
}

// The two literals are joined at compile time, so KX_TEST_DATA_DIR has to expand to a string
// literal.
const QString libraryRoot = QStringLiteral(KX_TEST_DATA_DIR "/library");

// The kind is the folder below the root: "iron" and "commas.txt" give libraryRoot +
// "/iron/commas.txt".
QString fixture(const QString &kind, const QString &name)
{
    return libraryRoot + QLatin1Char('/') + kind + QLatin1Char('/') + name;
}

// The text must lie within a single message, but two calls may find their texts in different
// messages.
bool logMentions(const QString &text)
{
    for (const QString &line : qAsConst(g_log)) {
        if (line.contains(text))
            return true;
    }
    return false;
}
} // namespace

// The slots run in the order they are declared, conductorFiles() once for each row of its data.
// m_settings lasts for the whole run, so a setting stored by one test is seen by the later ones
// until it is removed.
class TestMaterialLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The suite's shared settings of this run only.
        QVERIFY(m_settings.isValid());
        // This comes before any QSettings object of the tests, because setPath() doesn't affect
        // objects that exist already. Native format and user scope are what
        // QSettings(organization, application) uses.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init()
    {
        g_log.clear();
        g_previous = qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(g_previous); }

    void conductorFiles_data();
    void conductorFiles();
    void folderListing();
    void missingFolderIsLoggedAndEmpty();
    void unreadableFileIsSkipped();
    void steinmetzBlockLeavesTheNextTag();
    void malformedSteinmetzLineStopsTheBlock();
    void commasAndUnreadableRows();
    void tableWithoutHeaderKeepsItsFirstRow();
    void emptyLinesInsideATableAreSkipped();
    void ironWithoutLossTableHasDefaultUnits();
    void magnetTags();
    void libraryRootFollowsTheSuiteSettings();
    void bundledLibraryLoadsAndFindsByName();

private:
    QTemporaryDir m_settings;
};

// The last column is a piece of the expected message; an empty one means that nothing may be
// logged. A number the file doesn't give, or gives in a form that can't be read, is expected as
// 0.0.
void TestMaterialLibrary::conductorFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("resistivity");
    QTest::addColumn<QString>("resistivityUnit");
    QTest::addColumn<double>("temperatureCoefficient");
    QTest::addColumn<double>("massDensity");
    QTest::addColumn<QString>("massDensityUnit");
    QTest::addColumn<QString>("logged");

    QTest::newRow("description only") << "description-only.txt" << "Just a description" << 0.0 << "" << 0.0 << 0.0
                                      << "" << "";
    QTest::newRow("tag in capitals, decimal comma, ^3 kept")
        << "capitals.txt" << "" << 1.72e-8 << "Ohm*m" << 0.0 << 8960.0 << "kg/m^3" << "";
    QTest::newRow("blank after the unit") << "trailing-blank.txt" << "" << 1.72e-8 << "" << 0.0 << 0.0 << "" << "";
    // The value is refused as a whole, giving 0.0 and a message, yet its unit and the coefficient
    // 0.00393 are still read.
    QTest::newRow("two separators are no number")
        << "thousands.txt" << "" << 0.0 << "Ohm*m" << 0.00393 << 0.0 << "" << "unreadable value";
    // A density of 8960 shows that the tag after the gap was read as a tag and not used up as the
    // value.
    QTest::newRow("missing value keeps the next tag")
        << "missing-value.txt" << "" << 0.0 << "Ohm*m" << 0.0 << 8960.0 << "kg/m^3" << "missing value";
}

void TestMaterialLibrary::conductorFiles()
{
    QFETCH(QString, file);
    MaterialConductorDescribe record;
    QVERIFY(readConductorMaterialFile(fixture(QStringLiteral("conductor"), file), &record));
    // The name is the file name without its last suffix, so "capitals.txt" becomes "capitals".
    QCOMPARE(record.name, QFileInfo(file).completeBaseName());
    QCOMPARE(record.path, fixture(QStringLiteral("conductor"), file));
    // QTEST() fetches the column named by its second argument, so these columns need no QFETCH().
    QTEST(record.description, "description");
    QTEST(record.resistivity, "resistivity");
    QTEST(record.resistivityUnit, "resistivityUnit");
    QTEST(record.temperatureCoefficient, "temperatureCoefficient");
    QTEST(record.massDensity, "massDensity");
    QTEST(record.massDensityUnit, "massDensityUnit");
    QFETCH(QString, logged);
    if (logged.isEmpty())
        QVERIFY2(g_log.isEmpty(), qPrintable(g_log.join('\n')));
    else
        QVERIFY2(logMentions(logged) && logMentions(file), qPrintable(g_log.join('\n')));
}

void TestMaterialLibrary::folderListing()
{
    // Sorting goes by the file name with its suffix. "a.b.txt" and "a.txt" first differ at the
    // third character, and "b" comes before "t", so "a.b" leads; sorting the bare names would put
    // "a" first.
    const QList<MaterialConductorDescribe> list = readConductorMaterials(libraryRoot);
    QStringList names;
    for (const MaterialConductorDescribe &record : list)
        names << record.name;
    // "*.txt" files only, sorted by file name; "a.b.txt" is the material "a.b".
    QCOMPARE(names, QStringList({"a.b", "a", "capitals", "description-only", "missing-value", "thousands",
                                 "trailing-blank"}));
    QCOMPARE(list.at(0).description, QStringLiteral("second"));
    QCOMPARE(list.at(1).description, QStringLiteral("first"));
}

// The new temporary folder has no "magnet" folder below it. The result is an empty list, and the
// log must give the full path that was looked for.
void TestMaterialLibrary::missingFolderIsLoggedAndEmpty()
{
    QTemporaryDir root;
    QVERIFY(readMagnetMaterials(root.path()).isEmpty());
    QVERIFY(logMentions(QStringLiteral("Error: not exists folder of material of magnet")));
    QVERIFY(logMentions(root.path() + QStringLiteral("/magnet")));
}

void TestMaterialLibrary::unreadableFileIsSkipped()
{
    MaterialConductorDescribe record;
    // Set beforehand to show that a failed read leaves the caller's record alone; clearing the
    // record before the file is open would lose this text.
    record.description = QStringLiteral("untouched");
    QVERIFY(!readConductorMaterialFile(fixture(QStringLiteral("conductor"), QStringLiteral("absent.txt")), &record));
    QCOMPARE(record.description, QStringLiteral("untouched"));
    QVERIFY(logMentions(QStringLiteral("Error: can't open for read file")));
    QVERIFY(logMentions(QStringLiteral("absent.txt")));
}

void TestMaterialLibrary::steinmetzBlockLeavesTheNextTag()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("steinmetz-three.txt")), &record));
    QCOMPARE(record.description, QStringLiteral("Steel with three coefficients"));
    QCOMPARE(record.kh, 0.0123);
    QCOMPARE(record.alfa, 1.1);
    QCOMPARE(record.beta, 1.9);
    // The file gives three coefficients, so the fourth keeps its default.
    QCOMPARE(record.ke, 0.0);
    // The density tag after a three-line block is read, not eaten by the block.
    QCOMPARE(record.massDensity, 7650.0);
    QCOMPARE(record.massDensityUnit, QStringLiteral("kg/m\u00B3"));
    QCOMPARE(record.bhCurve.h, QList<double>({0.0, 100.0}));
    QCOMPARE(record.bhCurve.b, QList<double>({0.0, 1.2}));
    QCOMPARE(record.bhCurve.hUnit, QStringLiteral("A/m"));
    QCOMPARE(record.bhCurve.bUnit, QStringLiteral("T"));
    QVERIFY(record.ironLoss.loss.isEmpty());
}

// A bad line gives up the coefficients but not the file: kh and alfa stay 0.0, the density tag is
// still read, and the reader returns true.
void TestMaterialLibrary::malformedSteinmetzLineStopsTheBlock()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("bad-steinmetz.txt")), &record));
    QCOMPARE(record.kh, 0.0);
    QCOMPARE(record.alfa, 0.0);
    QCOMPARE(record.massDensity, 7600.0);
}

void TestMaterialLibrary::commasAndUnreadableRows()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("commas.txt")), &record));
    // "100" (no flux density) and "abc def" are skipped, not read as zeros; the
    // table ends at the next tag even without an empty line.
    QCOMPARE(record.bhCurve.h, QList<double>({0.0, 50.5, 200.0}));
    // h[i] and b[i] form one point, so a skipped row must be absent from both lists. The points
    // left are (0, 0), (50.5, 0.5) and (200, 1.25).
    QCOMPARE(record.bhCurve.b, QList<double>({0.0, 0.5, 1.25}));
    QCOMPARE(record.ironLoss.frequency, QList<double>({50.0, 60.0}));
    QCOMPARE(record.ironLoss.fluxDensity, QList<double>({1.0, 1.5}));
    QCOMPARE(record.ironLoss.loss, QList<double>({1.5, 3.25}));
    QCOMPARE(record.ironLoss.frequencyUnit, QStringLiteral("Hz"));
    QCOMPARE(record.ironLoss.lossUnit, QStringLiteral("W/kg"));
    // One message for each skipped row, two in the B-H curve and one in the iron loss. The exact
    // count also catches warnings that nobody expected.
    QCOMPARE(g_log.size(), 3);
    QVERIFY(logMentions(QStringLiteral("skipped unreadable row of the B-H curve at line 5")));
    QVERIFY(logMentions(QStringLiteral("skipped unreadable row of the B-H curve at line 6")));
    QVERIFY(logMentions(QStringLiteral("skipped unreadable row of the iron loss at line 11")));
}

// The first line of a table may hold units or already be a row. Here it is the row 10 and 0.1,
// which must be kept, and the B-H units stay empty.
void TestMaterialLibrary::tableWithoutHeaderKeepsItsFirstRow()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("headerless.txt")), &record));
    QCOMPARE(record.bhCurve.h, QList<double>({10.0, 20.0}));
    QCOMPARE(record.bhCurve.b, QList<double>({0.1, 0.2}));
    QVERIFY(record.bhCurve.hUnit.isEmpty());
    QVERIFY(record.bhCurve.bUnit.isEmpty());
}

void TestMaterialLibrary::emptyLinesInsideATableAreSkipped()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("blank-lines.txt")), &record));
    // Rows after an empty line still belong to the table; an empty line
    // before a tag or a line that is no row ends it, as before.
    QCOMPARE(record.bhCurve.h, QList<double>({0.0, 100.0, 300.0, 1000.0}));
    QCOMPARE(record.bhCurve.b, QList<double>({0.0, 0.8, 1.2, 1.5}));
    QCOMPARE(record.ironLoss.frequency, QList<double>({50.0, 50.0}));
    QCOMPARE(record.ironLoss.loss, QList<double>({1.1, 2.4}));
    QCOMPARE(record.massDensity, 7650.0);
    // A run of empty lines gives one message, not one for each line: 1 + 2 + 1 lines are skipped
    // here with three messages.
    QCOMPARE(g_log.size(), 3);
    QVERIFY(logMentions(QStringLiteral("skipped empty line inside the B-H curve at line 7")));
    QVERIFY(logMentions(QStringLiteral("skipped 2 empty lines inside the B-H curve at line 9")));
    QVERIFY(logMentions(QStringLiteral("skipped empty line inside the iron loss at line 16")));
}

// The same file leaves the B-H units empty, but the iron loss has its units even without a table.
void TestMaterialLibrary::ironWithoutLossTableHasDefaultUnits()
{
    MaterialIronDescribe record;
    QVERIFY(readIronMaterialFile(fixture(QStringLiteral("iron"), QStringLiteral("headerless.txt")), &record));
    QCOMPARE(record.ironLoss.frequencyUnit, QStringLiteral("Hz"));
    QCOMPARE(record.ironLoss.fluxDensityUnit, QStringLiteral("T"));
    QCOMPARE(record.ironLoss.lossUnit, QStringLiteral("W/kg"));
}

void TestMaterialLibrary::magnetTags()
{
    const QList<MaterialMagnetDescribe> list = readMagnetMaterials(libraryRoot);
    QCOMPARE(list.size(), 1);
    const MaterialMagnetDescribe &m = list.first();
    QCOMPARE(m.name, QStringLiteral("full"));
    QCOMPARE(m.remanence, 1.3);
    QCOMPARE(m.remanenceUnit, QStringLiteral("T"));
    QCOMPARE(m.coercivity, 950.0);
    // Values stay in the unit of the file: 1000 with "kA/m" isn't turned into 1000000 A/m, so a
    // caller has to look at the unit.
    QCOMPARE(m.intrinsicCoercivity, 1000.0);
    QCOMPARE(m.intrinsicCoercivityUnit, QStringLiteral("kA/m"));
    QCOMPARE(m.relativePermeability, 1.05);
    QVERIFY(m.relativePermeabilityUnit.isEmpty());
    QCOMPARE(m.remanenceTemperatureCoefficient, -0.12);
    QCOMPARE(m.remanenceTemperatureCoefficientUnit, QStringLiteral("%/K"));
    QCOMPARE(m.resistivity, 1.5e-6);
    QCOMPARE(m.massDensity, 7500.0);
    QCOMPARE(m.massDensityUnit, QStringLiteral("kg/m^3"));
}

// The library is read where the suite's settings point ("RootPath" followed
// by "/materials"); a kind that folder lacks comes from the bundled library.
void TestMaterialLibrary::libraryRootFollowsTheSuiteSettings()
{
    // Canonical paths have links and ".." resolved, so two spellings of one folder compare equal.
    // A path that doesn't exist gives an empty string, so the comparison means something only for
    // folders that exist.
    auto same = [](const QString &a, const QString &b) {
        return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
    };
    // No RootPath is stored yet, as initTestCase() pointed the settings at a new folder. Using the
    // bundled library is then the normal case and isn't logged.
    QVERIFY(same(materialLibraryRoot(QStringLiteral("iron")), bundledMaterialsDirectory()));
    QVERIFY(g_log.isEmpty());

    QTemporaryDir suite;
    // Only "iron" is made; the lack of "magnet" is what the fallback further down needs.
    QVERIFY(QDir().mkpath(suite.filePath(QStringLiteral("materials/iron"))));
    QFile steel(suite.filePath(QStringLiteral("materials/iron/suite-steel.txt")));
    QVERIFY(steel.open(QIODevice::WriteOnly));
    steel.write("<Description>\nthe suite's own steel\n");
    steel.close();
    // Both names must be those under which the library looks up RootPath, otherwise the
    // comparisons below would still see the bundled folder.
    QSettings settings(QStringLiteral("HalvernTech"), QStringLiteral("Kestrix-PM"));
    settings.setValue(QStringLiteral("RootPath"), suite.path());
    // Writes the value out now; without it that would wait for an event loop, which this test
    // doesn't run, or for the object's end.
    settings.sync();

    QCOMPARE(materialsDirectory(), suite.filePath(QStringLiteral("materials")));
    QCOMPARE(materialLibraryRoot(QStringLiteral("iron")), suite.filePath(QStringLiteral("materials")));
    const QList<MaterialIronDescribe> iron = readIronMaterials(materialLibraryRoot(QStringLiteral("iron")));
    // A folder of the suite replaces the bundled irons of that kind and isn't merged with them.
    QCOMPARE(iron.size(), 1);
    QCOMPARE(iron.first().description, QStringLiteral("the suite's own steel"));
    QVERIFY(g_log.isEmpty());
    // No magnet folder there: the bundled magnets, and a word in the log.
    QVERIFY(same(materialLibraryRoot(QStringLiteral("magnet")), bundledMaterialsDirectory()));
    QVERIFY(logMentions(QStringLiteral("Material library: no folder")));
    QVERIFY(logMentions(QDir::toNativeSeparators(suite.filePath(QStringLiteral("materials/magnet")))));

    // The settings outlive this test but the suite folder doesn't, so a RootPath left behind would
    // lead the next test to a deleted folder.
    settings.remove(QStringLiteral("RootPath"));
    settings.sync();
}

void TestMaterialLibrary::bundledLibraryLoadsAndFindsByName()
{
    QVERIFY(QFileInfo(bundledMaterialsDirectory() + QStringLiteral("/iron")).isDir());
    // The counts are lower bounds, so adding bundled materials doesn't break the test, while
    // removing some may.
    QVERIFY(conductorMaterials().size() >= 2);
    QVERIFY(ironMaterials().size() >= 7);
    QVERIFY(magnetMaterials().size() >= 6);
    const MaterialIronDescribe *steel = findIronMaterial(QStringLiteral("m400-50a"));
    QVERIFY(steel);
    // The second lookup must give the same address: records stay in place between calls, and steel
    // is still used further down.
    QCOMPARE(steel, findIronMaterial(QStringLiteral("m400-50a")));
    QCOMPARE(steel->massDensityUnit, QStringLiteral("kg/m\u00B3"));
    QVERIFY(!findIronMaterial(QStringLiteral("M400-50A"))); // names are case-sensitive
    QVERIFY(!findConductorMaterial(QString()));
    QVERIFY(findConductorMaterial(QStringLiteral("copper")));
    QVERIFY(findMagnetMaterial(QStringLiteral("n42")));
    QVERIFY2(g_log.isEmpty(), qPrintable(g_log.join('\n')));

    // Records travel as item data under their class names.
    QVERIFY(QMetaType::type("MaterialIronDescribe") != QMetaType::UnknownType);
    const QVariant data = QVariant::fromValue(*steel);
    QCOMPARE(data.value<MaterialIronDescribe>().bhCurve.b, steel->bhCurve.b);
}

QTEST_MAIN(TestMaterialLibrary)
#include "tst_materiallibrary.moc"
