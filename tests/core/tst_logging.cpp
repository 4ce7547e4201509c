#include "../common/logcapture.h"

#include "core/matiolog.h"
#include "platform/messagehandler.h"
#include "base/qdebugstream.h"

#include <QtTest>

#include <matio.h>

#include <sstream>
#include <thread>

namespace {
QStringList g_messages;
QMutex g_mutex;

void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        return;
    QMutexLocker lock(&g_mutex);
    g_messages << message;
}
} // namespace

class TestLogging : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        g_messages.clear();
        qSetMessagePattern(QStringLiteral("%{message}"));
        m_previous = qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(m_previous); }

    void blockWriteOfTwoLines();
    void endlEndsALine();
    void characterWrites();
    void writesFromThreadsStayWhole();
    void lineFormat_data();
    void lineFormat();
    void everyLineOfAMessageIsALogLine();
    void matioMessagesGoToTheLog();

private:
    QtMessageHandler m_previous = nullptr;
};

void TestLogging::blockWriteOfTwoLines()
{
    std::ostringstream target;
    {
        QDebugStream stream(target, QStringLiteral("Output:"));
        target << "first line\nsecond";
        QCOMPARE(g_messages, QStringList{"\"Output:\" first line"});
        target << " part\n";
        QCOMPARE(g_messages.size(), 2);
        QCOMPARE(g_messages.at(1), QStringLiteral("\"Output:\" second part"));
        target << "pending";
    }
    // Pending text is logged when the stream is restored, and nothing reached
    // the original buffer.
    QCOMPARE(g_messages.size(), 3);
    QCOMPARE(g_messages.at(2), QStringLiteral("\"Output:\" pending"));
    QVERIFY(target.str().empty());
    target << "after";
    QCOMPARE(target.str(), std::string("after"));
}

void TestLogging::endlEndsALine()
{
    std::ostringstream target;
    QDebugStream stream(target, QStringLiteral("Error:"));
    target << "disk full" << std::endl;
    QCOMPARE(g_messages, QStringList{"\"Error:\" disk full"});
}

void TestLogging::characterWrites()
{
    std::ostringstream target;
    QDebugStream stream(target, QStringLiteral("Output:"));
    for (char c : std::string("ab\ncd\n"))
        target.put(c);
    QCOMPARE(g_messages, (QStringList{"\"Output:\" ab", "\"Output:\" cd"}));
}

void TestLogging::writesFromThreadsStayWhole()
{
    std::ostringstream target;
    {
        QDebugStream stream(target, QStringLiteral("Output:"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&target, t] {
                for (int i = 0; i < 200; ++i) {
                    const std::string line = "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
                    target.write(line.data(), std::streamsize(line.size()));
                }
            });
        }
        for (auto &thread : threads)
            thread.join();
    }
    QCOMPARE(g_messages.size(), 800);
    const QRegularExpression whole(QStringLiteral("^\"Output:\" thread \\d line \\d+$"));
    for (const QString &message : g_messages)
        QVERIFY2(whole.match(message).hasMatch(), qPrintable(message));
}

void TestLogging::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("word");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: ";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: ";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: ";
    QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal: ";
    QTest::newRow("info") << int(QtInfoMsg) << "Information: ";
}

void TestLogging::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, word);
    const QString line = formatLogLine(QtMsgType(type), QStringLiteral("Start application"));
    const QRegularExpression format(QStringLiteral("^\\d\\d:\\d\\d\\.\\d{3} ") + QRegularExpression::escape(word)
                                    + QStringLiteral("Start application\\n$"));
    QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
}

void TestLogging::everyLineOfAMessageIsALogLine()
{
    const QString lines = formatLogLine(QtCriticalMsg, QStringLiteral("first\nsecond\r\n\nfourth\n"));
    const QRegularExpression format(QStringLiteral("^(\\d\\d:\\d\\d\\.\\d{3}) Critical: first\\n"
                                                   "\\1 Critical: second\\n"
                                                   "\\1 Critical: \\n"
                                                   "\\1 Critical: fourth\\n$"));
    QVERIFY2(format.match(lines).hasMatch(), qPrintable(lines));
}

void TestLogging::matioMessagesGoToTheLog()
{
    LogCapture log;
    routeMatioMessagesToLog();
    Mat_Critical("cannot read variable %s", "geometry");
    Mat_Warning("odd header");
    QVERIFY(log.contains(QtCriticalMsg, QStringLiteral("MAT file: cannot read variable geometry")));
    QVERIFY(log.contains(QtWarningMsg, QStringLiteral("MAT file: odd header")));
}

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
