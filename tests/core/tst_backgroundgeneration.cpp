// Generation in the background, as a document window on the screen has it:
// the call returns at once and the regions follow; what was asked for or
// edited meanwhile is neither lost nor shown as current; whoever needs the
// regions waits for them; a document may go while its regions are searched.
#include "../common/motorfixture.h"
#include "../common/poolblocker.h"

#include "core/document.h"
#include "geometry/subdomain.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>

namespace {
// The areas of the regions, largest first.
QVector<double> areas(const Document &document)
{
    QVector<double> result;
    for (const QSharedPointer<Subdomain> &region : document.subdomains())
        result << region->area();
    std::sort(result.begin(), result.end(), std::greater<double>());
    return result;
}

// The regions of the same machine generated while the caller waits.
QVector<double> areasGeneratedAtOnce(const HalfSlot &slot, const HalfPole &pole, bool rotor = true)
{
    Document document;
    importMachine(document, slot, pole);
    if (!rotor)
        document.setRotorScript(QString());
    document.generateMotorGeometry();
    return areas(document);
}

bool sameAreas(const QVector<double> &a, const QVector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::abs(a[i])))
            return false;
    return true;
}
} // namespace

class TestBackgroundGeneration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnsAtOnceAndTheRegionsFollow()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setGenerateInBackground(true);
        QSignalSpy started(&document, &Document::generateMotorGeometryStarted);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        {
            // Not a thread of the pool is free: the call cannot wait for the
            // work and still returns.
            PoolBlocker blocker;
            QVERIFY(document.generateMotorGeometry());
            QCOMPARE(started.count(), 1);
            QVERIFY(document.isGeneratingMotorGeometry());
            QVERIFY(document.isBusy());
            QCOMPARE(finished.count(), 0);
        }
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!document.isGeneratingMotorGeometry());
        QVERIFY(!document.isGeometryModified());
        QVERIFY(sameAreas(areas(document), areasGeneratedAtOnce(HalfSlot(), HalfPole())));
    }

    // An edit while the regions are searched is not in them: the geometry
    // stays modified.  A generation asked for meanwhile follows the running
    // one and brings the edit in.
    void editAndRequestDuringTheSearch_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("edited") << false;
        QTest::newRow("edited and asked for") << true;
    }

    void editAndRequestDuringTheSearch()
    {
        QFETCH(bool, asked);
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setGenerateInBackground(true);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        {
            PoolBlocker blocker;
            QVERIFY(document.generateMotorGeometry());
            document.setRotorScript(QString());
            if (asked)
                QVERIFY(document.generateMotorGeometry());
        }
        const int runs = asked ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), runs, 60000);
        QVERIFY(!document.isGeneratingMotorGeometry());
        QCOMPARE(document.isGeometryModified(), !asked);
        QCOMPARE(document.needsRegeneration(), !asked);
        QVERIFY(sameAreas(areas(document), areasGeneratedAtOnce(HalfSlot(), HalfPole(), !asked)));
    }

    // Saving, exporting and closing a slave wait for the regions: the wait
    // takes the running generation over, at once.
    void waitingTakesTheRegionsOver()
    {
        Document document;
        importMachine(document, HalfSlot(), HalfPole());
        document.setGenerateInBackground(true);
        QSignalSpy finished(&document, &Document::generateMotorGeometryFinished);
        QVERIFY(document.generateMotorGeometry());
        document.waitForMotorGeometry();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!document.isGeneratingMotorGeometry());
        QVERIFY(!document.subdomains().isEmpty());
        // The watcher's late report changes nothing.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);

        // Turned off, the document waits for what runs and then generates
        // while its caller waits.
        document.setRotorScript(QString());
        QVERIFY(document.generateMotorGeometry());
        document.setGenerateInBackground(false);
        QCOMPARE(finished.count(), 2);
        QVERIFY(!document.isGeneratingMotorGeometry());
        document.setRotorScript(QStringLiteral("#dxf"));
        document.setRotorPoleGeometry(HalfPole().shapes());
        QVERIFY(document.generateMotorGeometry());
        QCOMPARE(finished.count(), 3);
        QVERIFY(sameAreas(areas(document), areasGeneratedAtOnce(HalfSlot(), HalfPole())));
    }

    void documentGoneDuringTheSearch_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("deleted") << false;
        QTest::newRow("deleted later") << true;
    }

    void documentGoneDuringTheSearch()
    {
        QFETCH(bool, later);
        QPointer<Document> document(new Document);
        importMachine(*document, HalfSlot(), HalfPole());
        document->setGenerateInBackground(true);
        int regionsAtTheEnd = -1;
        connect(document.data(), &Document::generateMotorGeometryFinished, this,
                [&] { regionsAtTheEnd = document->subdomains().size(); });
        {
            PoolBlocker blocker;
            QVERIFY(document->generateMotorGeometry());
            if (later) {
                document->deleteLater();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // It waits for its regions.
                QVERIFY(!document.isNull());
            } else {
                delete document.data();
            }
        }
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY_WITH_TIMEOUT(document.isNull(), 60000);
        // Nobody wanted the regions any more: the search stopped without them.
        if (later)
            QCOMPARE(regionsAtTheEnd, 0);
    }
};

QTEST_MAIN(TestBackgroundGeneration)
#include "tst_backgroundgeneration.moc"
