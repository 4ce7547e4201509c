// The text of a failed mesh step: the step's heading, then what the library
// or the program said, read as one sentence.
#include "../common/logcapture.h"

#include "core/document.h"
#include "mesh/motormeshbuilder.h"

#include <CGAL/exceptions.h>

#include <QtTest>


// Checks the sentence logCgalError makes from a heading and a cause, through two overloads: one
// takes the reason as text, the other a CGAL exception. Each data row gives the inputs and the
// expected sentence, which must turn up both as the builder's last error and as a critical log
// message.
class TestMeshReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("failureMessage");
        QTest::addColumn<QString>("failureExpression");
        QTest::addColumn<QString>("expected");
        const QString stator = QStringLiteral("Critical error while refining mesh on stator.");
        QTest::newRow("reason") << stator << QStringLiteral("too small") << QString() << QString()
                                << QStringLiteral("Critical error while refining mesh on stator, error: too small");
        // With nothing to add, the heading stays whole; in the row above, its full stop gives way
        // to ", error: too small".
        QTest::newRow("no reason") << stator << QString() << QString() << QString() << stator;
        QTest::newRow("library message")
            << stator << QString() << QStringLiteral("bad face") << QString()
            << QStringLiteral("Critical error while refining mesh on stator, error: bad face");
        // The expected file and line are the "cdt.h" and 7 that text() puts into every exception,
        // so both places must change together.
        QTest::newRow("library expression")
            << stator << QString() << QString() << QStringLiteral("f != nullptr")
            << QStringLiteral("Critical error while refining mesh on stator, expression: f != nullptr, file: cdt.h L: 7");
        QTest::newRow("library, nothing said") << stator << QString() << QString() << QString() << stator;
        // Only a full stop may be cut off: this heading must keep its last letter.
        QTest::newRow("heading without full stop")
            << QStringLiteral("Critical error while generating mesh") << QStringLiteral("x") << QString() << QString()
            << QStringLiteral("Critical error while generating mesh, error: x");
    }

    void text()
    {
        QFETCH(QString, heading);
        QFETCH(QString, reason);
        QFETCH(QString, failureMessage);
        QFETCH(QString, failureExpression);
        QFETCH(QString, expected);
        Document document;
        MotorMeshBuilder builder(&document);
        LogCapture log;
        // The row's name picks the overload: a row for the exception must start with "library", or
        // its two failure columns go unused. Library rows in turn ignore the reason column.
        const bool fromLibrary = QByteArray(QTest::currentDataTag()).startsWith("library");
        if (fromLibrary) {
            const CGAL::Failure_exception failure("CGAL", failureExpression.toStdString(), "cdt.h", 7,
                                                  failureMessage.toStdString());
            builder.logCgalError(heading, &failure);
        } else {
            builder.logCgalError(heading, reason);
        }
        QCOMPARE(builder.errors().last(), expected);
        QVERIFY(log.contains(QtCriticalMsg, expected));
    }
};

QTEST_MAIN(TestMeshReports)
#include "tst_meshreports.moc"
