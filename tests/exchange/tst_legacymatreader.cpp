// The reader of the earlier analysis program's projects without any
// application object, as the fuzz target and a batch of files read them: the
// projects of tests/exchange/data/legacy-mat are read whole (level 5, level 5
// compressed, 7.3), a cut one is refused with a reason.  No QApplication is
// made here (QTEST_APPLESS_MAIN).

#include "exchange/legacymatimporter.h"
#include "materials/abstractmaterial.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Reads three stored projects through LegacyMatImporter and compares the resulting
// LegacyMatProject with one set of expected values, so all three files must describe the same
// machine. Then it hands the importer a truncated file and expects a failure with an error text.
// In both paths read() runs first, and project() or errorText() is asked only afterwards.
class TestLegacyMatReader : public QObject
{
    Q_OBJECT

private:
    static QString fixture(const QString &name)
    {
        return QStringLiteral(KX_TEST_DATA_DIR "/legacy-mat/") + name;
    }

private Q_SLOTS:
    void readsWholeProjects_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("level 5") << "drawn-v5.mat";
        QTest::newRow("level 5, compressed") << "drawn-v5-compressed.mat";
        QTest::newRow("version 7.3") << "drawn-v73.mat";
    }

    void readsWholeProjects()
    {
        QFETCH(QString, file);
        // Guards the condition under test: were an application object present, a pass would say
        // nothing about reading without one.
        QVERIFY(!QCoreApplication::instance());
        LegacyMatImporter reader(fixture(file));
        QVERIFY2(reader.read(), qPrintable(reader.errorText()));
        const LegacyMatProject &project = reader.project();
        QCOMPARE(project.machineType, Document::MachineType::InnerRotor);
        QCOMPARE(project.statorNumberSlots, 12);
        QCOMPARE(project.numberLayers, 2);
        QVERIFY(project.statorDrawn);
        QVERIFY(!project.rotor.present);
        QVERIFY(project.stator.present);
        QCOMPARE(project.stator.shapes.size(), 6);
        // The size check comes before at(0) and at(1) because a failed QCOMPARE returns from the
        // test, so the indexing is not reached with a shorter list.
        QCOMPARE(project.stator.points.size(), 2);
        QCOMPARE(project.stator.points.at(0).material->type(), int(AbstractMaterial::IronType));
        QCOMPARE(project.stator.points.at(1).material->type(), int(AbstractMaterial::WindingType));
        // The one expectation that follows the row, e.g. "converted from drawn-v73.mat".
        QCOMPARE(project.drawingSource, QStringLiteral("converted from %1").arg(file));
        QCOMPARE(project.layoutMethod, QStringLiteral("From file"));
        QCOMPARE(project.boundaryCondition, QStringLiteral("periodic"));
    }

    void refusesACutProjectWithAReason()
    {
        QFile whole(fixture(QStringLiteral("drawn-v5.mat")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cut = dir.filePath(QStringLiteral("cut.mat"));
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Keeps the first half, rounded down, so the file starts like a valid project and ends
        // early.
        out.write(bytes.left(bytes.size() / 2));
        // Closing flushes the buffered bytes before the importer opens the file by its path.
        out.close();
        LegacyMatImporter reader(cut);
        QVERIFY(!reader.read());
        QVERIFY(!reader.errorText().isEmpty());
        QVERIFY(!QCoreApplication::instance());
    }
};

QTEST_APPLESS_MAIN(TestLegacyMatReader)
#include "tst_legacymatreader.moc"
