#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// The studio's command line: slave mode, edit switch, page, the batch copy
// options and the project file.  Parse errors do not stop the parsing: the
// program reports them (errorText) and goes on with what it understood.
struct CommandLineOptions
{
    // Parses QCoreApplication::arguments(); the application object must exist.
    CommandLineOptions();
    // Parses the given arguments (the first one is the program).
    explicit CommandLineOptions(const QStringList &arguments);

    // True when -r or -w asks for a windowless batch run.
    bool isBatch() const;
    // True when -h, -? or --help asks for the list of options.
    bool isHelpRequested() const;
    // The usage line and the options; needs the application object.
    QString helpText() const;
    // What the parser did not understand (unknown options, missing values),
    // or "" when it understood everything but a help request.
    QString errorText() const;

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
