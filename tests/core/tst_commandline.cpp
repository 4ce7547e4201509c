#include "core/commandlineoptions.h"

#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void optionTable_data();
    void optionTable();
    void parse_data();
    void parse();
    void parseErrorsAreSilent();
    void helpAndErrors_data();
    void helpAndErrors();
};

void TestCommandLine::optionTable_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<QString>("description");
    QTest::newRow("slave") << QStringList{"s", "slave"} << "slave" << "Set slave mode";
    QTest::newRow("edit") << QStringList{"e"} << "" << "Enable edit";
    QTest::newRow("page") << QStringList{"p", "page"} << "page" << "Show page of editor";
    QTest::newRow("destination") << QStringList{"w", "destination-file"} << "destination-file" << "Write data";
    QTest::newRow("source") << QStringList{"r", "source-file"} << "source-file" << "Read data";
    QTest::newRow("exchange") << QStringList{"x", "exchange-file"} << "exchange-file" << "Exchange data";
}

void TestCommandLine::optionTable()
{
    QFETCH(QStringList, names);
    QFETCH(QString, valueName);
    QFETCH(QString, description);
    CommandLineOptions options(QStringList{"studio"});
    const QList<const QCommandLineOption *> all{&options.slave, &options.edit, &options.page,
                                                &options.destinationFile, &options.sourceFile,
                                                &options.exchangeFile};
    const QCommandLineOption *found = nullptr;
    for (const QCommandLineOption *option : all)
        if (option->names() == names)
            found = option;
    QVERIFY2(found, qPrintable(names.join(',')));
    QCOMPARE(found->valueName(), valueName);
    QCOMPARE(found->description(), description);
    QVERIFY(found->defaultValues().isEmpty());
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("slave");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QStringList>("positional");
    QTest::addColumn<bool>("batch");

    QTest::newRow("plain file") << QStringList{"a.kst"} << "" << false << "" << "" << "" << "" << QStringList{"a.kst"} << false;
    QTest::newRow("slave mode") << QStringList{"-s", "Motor A", "-e", "-p", "winding", "-x", "out.mat", "m.kst"}
                                << "Motor A" << true << "winding" << "" << "" << "out.mat" << QStringList{"m.kst"} << false;
    QTest::newRow("long names") << QStringList{"--slave=T", "--page", "mesh", "--exchange-file=x.mat"}
                                << "T" << false << "mesh" << "" << "" << "x.mat" << QStringList{} << false;
    QTest::newRow("read") << QStringList{"-r", "out.mat", "p.kst"} << "" << false << "" << "out.mat" << "" << "" << QStringList{"p.kst"} << true;
    QTest::newRow("write long") << QStringList{"--destination-file", "in.mat", "p.ksts"} << "" << false << "" << "" << "in.mat" << "" << QStringList{"p.ksts"} << true;
    QTest::newRow("both") << QStringList{"-r", "a.mat", "-w", "b.mat", "p.kst"} << "" << false << "" << "a.mat" << "b.mat" << "" << QStringList{"p.kst"} << true;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, slave);
    QFETCH(bool, edit);
    QFETCH(QString, page);
    QFETCH(QString, read);
    QFETCH(QString, write);
    QFETCH(QString, exchange);
    QFETCH(QStringList, positional);
    QFETCH(bool, batch);

    CommandLineOptions options(QStringList{"studio"} + arguments);
    QCOMPARE(options.parser.value(options.slave), slave);
    QCOMPARE(options.parser.isSet(options.edit), edit);
    QCOMPARE(options.parser.value(options.page), page);
    QCOMPARE(options.parser.value(options.sourceFile), read);
    QCOMPARE(options.parser.value(options.destinationFile), write);
    QCOMPARE(options.parser.value(options.exchangeFile), exchange);
    QCOMPARE(options.parser.positionalArguments(), positional);
    QCOMPARE(options.isBatch(), batch);
}

void TestCommandLine::parseErrorsAreSilent()
{
    // Unknown options and a missing value neither stop nor print.  A batch
    // option without its value still asks for batch mode, which then reports
    // the missing file name.
    CommandLineOptions options(QStringList{"studio", "--help", "--bogus", "-r"});
    QVERIFY(options.parser.value(options.sourceFile).isEmpty());
    QVERIFY(!options.parser.isSet(options.slave));
    QVERIFY(options.isBatch());

    CommandLineOptions unknownOnly(QStringList{"studio", "--bogus", "file.kst"});
    QVERIFY(!unknownOnly.isBatch());
    QCOMPARE(unknownOnly.parser.positionalArguments(), QStringList{"file.kst"});
}

void TestCommandLine::helpAndErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("error");
    QTest::newRow("clean") << QStringList{"studio", "-s", "T", "m.kst"} << false << "";
    QTest::newRow("help") << QStringList{"studio", "--help"} << true << "";
    QTest::newRow("short help") << QStringList{"studio", "-h", "m.kst"} << true << "";
    QTest::newRow("unknown") << QStringList{"studio", "--bogus", "m.kst"} << false << "Unknown options: bogus.";
    QTest::newRow("two unknown") << QStringList{"studio", "-z", "--bogus"} << false << "Unknown options: z, bogus.";
    QTest::newRow("help and unknown") << QStringList{"studio", "--help", "-z"} << true << "Unknown options: z.";
    QTest::newRow("missing value") << QStringList{"studio", "m.kst", "-x"} << false << "Missing value after '-x'.";
}

void TestCommandLine::helpAndErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, help);
    QFETCH(QString, error);
    const CommandLineOptions options(arguments);
    QCOMPARE(options.isHelpRequested(), help);
    QCOMPARE(options.errorText(), error);
    if (help) {
        const QString text = options.helpText();
        QVERIFY2(text.contains(QStringLiteral("-h, --help")), qPrintable(text));
        // The help line's description starts in the column of the others.
        const QStringList lines = text.split(QLatin1Char('\n'));
        int helpColumn = -1;
        int slaveColumn = -1;
        for (const QString &line : lines) {
            if (line.contains(QStringLiteral("Displays this help.")))
                helpColumn = line.indexOf(QStringLiteral("Displays this help."));
            if (line.contains(QStringLiteral("Set slave mode")))
                slaveColumn = line.indexOf(QStringLiteral("Set slave mode"));
        }
        QVERIFY(helpColumn > 0);
        QCOMPARE(helpColumn, slaveColumn);
    }
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
