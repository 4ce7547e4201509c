/*
 * Writes small JSON catalogues into temporary folders, reads them with readScriptCatalog and
 * checks the GeometryScriptList that results, then walks the real rotor and stator lists. The
 * reader gets a list whose directory is already set and a bare file name, and it appends to that
 * list. Its input may hold mixed case, separators, unknown words and elements that are not
 * objects, and the tests pin down what becomes of each. A catalogue that cannot be used must leave
 * earlier entries untouched.
 */
#include "core/document.h"
#include "platform/documentfolders.h"
#include "scripting/geometryscriptlist.h"

#include <QTemporaryDir>
#include <QtTest>

// The geometry-script catalogues: the reader's edge cases and the bundled ones.
class TestScriptCatalog : public QObject
{
    Q_OBJECT

private:
    static GeometryScriptList read(const QTemporaryDir &dir, const QByteArray &json)
    {
        QFile file(dir.filePath(QStringLiteral(".rotors.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
        // Closing flushes the buffered text, so the reader sees the complete file.
        file.close();
        GeometryScriptList list;
        // The reader is given only a file name, so the directory must be set first; picture paths
        // are built from it too.
        list.directory = dir.path();
        readScriptCatalog(list, QStringLiteral(".rotors.json"));
        return list;
    }

private Q_SLOTS:
    void readsEntries()
    {
        QTemporaryDir dir;
        // An empty file is enough, since only its existence is checked. Its name is lower case
        // while the catalogue says "Spoke.JS", so the entry exists only if the reader lowers the
        // name, also where file names are case-sensitive.
        QFile script(dir.filePath(QStringLiteral("spoke.js")));
        script.open(QIODevice::WriteOnly);
        script.close();
        const GeometryScriptList list = read(dir, R"([
            {"name": "Spoke", "script": "Spoke.JS", "applicability": "AnyRotor", "picture": "Img/P1.PNG"},
            {"name": "separator", "script": "ignored.js"},
            {"name": "Both", "script": "both.js", "applicability": "both"},
            {"name": "Inner picture", "picture_inner": "inner.png", "applicability": "innerrotor"},
            5
        ])");
        // Five array elements give four entries: the bare number 5 is skipped without losing the
        // others.
        QCOMPARE(list.size(), 4);
        const GeometryScriptInfo &spoke = list.at(0);
        QCOMPARE(spoke.script, QStringLiteral("spoke.js"));
        QCOMPARE(spoke.applicability, int(GeometryScriptInfo::AnyRotor));
        QVERIFY(spoke.exists);
        QCOMPARE(spoke.pictures.value(QStringLiteral("picture")).toString(),
                 dir.path() + QDir::separator() + QStringLiteral("img/p1.png"));
        // A separator keeps its place in the list but loses its script, even though the catalogue
        // names one.
        QVERIFY(isSeparatorName(list.at(1)));
        QVERIFY(list.at(1).script.isEmpty());
        // The word "both" is not a known applicability, and an unknown one fits neither machine
        // type rather than both.
        QCOMPARE(list.at(2).applicability, int(GeometryScriptInfo::UnknownApplicability));
        QVERIFY(!list.at(2).isApplicable(Document::MachineType::InnerRotor));
        QVERIFY(!list.at(2).isApplicable(Document::MachineType::OuterRotor));
        QVERIFY(!list.at(2).exists);
        // No script: nothing to run, never "existing" (the folder itself exists).
        QVERIFY(!list.at(3).exists);
        // A picture given for the inner rotor is not used for the outer one, which gets an empty
        // path.
        QCOMPARE(list.at(3).picture(Document::MachineType::InnerRotor),
                 dir.path() + QDir::separator() + QStringLiteral("inner.png"));
        QVERIFY(list.at(3).picture(Document::MachineType::OuterRotor).isEmpty());
        QVERIFY(!spoke.isApplicable(Document::MachineType::UnknownType));
        // The search ignores case, and a failed search returns an entry with a telling name
        // instead of nothing.
        QCOMPARE(list.find(QStringLiteral("SPOKE.js")).name, QStringLiteral("Spoke"));
        QCOMPARE(list.find(QStringLiteral("other.js")).name, QStringLiteral("Script not found"));
    }

    void badFilesLeaveTheListAlone_data()
    {
        QTest::addColumn<QByteArray>("json");
        // This is valid JSON, but its root is an object where the reader expects an array.
        QTest::newRow("object") << QByteArray(R"({"name": "x"})");
        QTest::newRow("not json") << QByteArray("[{");
    }

    void badFilesLeaveTheListAlone()
    {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        GeometryScriptList list;
        list.directory = dir.path();
        // The entry added beforehand shows whether a failed read clears or extends the list.
        list.append(GeometryScriptInfo(QStringLiteral("kept")));
        QFile file(dir.filePath(QStringLiteral(".rotors.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
        file.close();
        readScriptCatalog(list, QStringLiteral(".rotors.json"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).name, QStringLiteral("kept"));
        readScriptCatalog(list, QStringLiteral("missing.json"));
        QCOMPARE(list.size(), 1);
    }

    void bundledCatalogues_data()
    {
        QTest::addColumn<bool>("rotor");
        QTest::newRow("rotor") << true;
        QTest::newRow("stator") << false;
    }

    void bundledCatalogues()
    {
        QFETCH(bool, rotor);
        const GeometryScriptList &list = rotor ? rotorScripts() : statorScripts();
        int scripts = 0;
        for (const GeometryScriptInfo &entry : list) {
            // Separators have no script, picture or manual, so the checks below would fail on
            // them.
            if (isSeparatorName(entry))
                continue;
            ++scripts;
            QVERIFY2(entry.exists, qPrintable(entry.name));
            QCOMPARE(entry.script, entry.script.toLower());
            // Each bundled script must fit the inner rotor. The outer rotor is optional, so the
            // loop below asks for its picture and manual only where the entry claims to fit.
            QVERIFY2(entry.isApplicable(Document::MachineType::InnerRotor), qPrintable(entry.name));
            for (auto type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor}) {
                if (!entry.isApplicable(type))
                    continue;
                QVERIFY2(QFileInfo::exists(entry.picture(type)), qPrintable(entry.picture(type)));
                QVERIFY2(QFileInfo::exists(entry.manual(type)), qPrintable(entry.manual(type)));
            }
        }
        // An empty list would pass the loop without a single check, so a lowest count is required:
        // 6 rotor or 4 stator scripts, separators not counted.
        QVERIFY(scripts >= (rotor ? 6 : 4));
        if (!rotor) {
            QVERIFY(list.find(QStringLiteral("parallel_tooth.js")).exists);
            QVERIFY(list.find(QStringLiteral("parallel_slot.js")).exists);
        }
    }
};

QTEST_MAIN(TestScriptCatalog)
#include "tst_scriptcatalog.moc"
