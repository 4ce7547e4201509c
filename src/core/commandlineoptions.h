#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// The studio's command line: slave mode, edit switch, page, the batch copy
// options and the project file.  Parse errors are silent.
struct CommandLineOptions
{
    // Parses QCoreApplication::arguments(); the application object must exist.
    CommandLineOptions();
    // Parses the given arguments (the first one is the program).
    explicit CommandLineOptions(const QStringList &arguments);

    // True when -r or -w asks for a windowless batch run.
    bool isBatch() const;

    QCommandLineParser parser;
    QCommandLineOption slave;
    QCommandLineOption edit;
    QCommandLineOption page;
    QCommandLineOption destinationFile;
    QCommandLineOption sourceFile;
    QCommandLineOption exchangeFile;

private:
    void setUp(const QStringList &arguments);
};
