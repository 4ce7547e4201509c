#include "core/commandlineoptions.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("main", text);
}
} // namespace

CommandLineOptions::CommandLineOptions()
    : CommandLineOptions(QCoreApplication::arguments())
{
}

CommandLineOptions::CommandLineOptions(const QStringList &arguments)
    : slave(QStringList{QStringLiteral("s"), QStringLiteral("slave")}, tr("Set slave mode"), tr("slave"))
    , edit(QStringList{QStringLiteral("e")}, tr("Enable edit"))
    , page(QStringList{QStringLiteral("p"), QStringLiteral("page")}, tr("Show page of editor"), tr("page"))
    , destinationFile(QStringList{QStringLiteral("w"), QStringLiteral("destination-file")}, tr("Write data"),
                      tr("destination-file"))
    , sourceFile(QStringList{QStringLiteral("r"), QStringLiteral("source-file")}, tr("Read data"),
                 tr("source-file"))
    , exchangeFile(QStringList{QStringLiteral("x"), QStringLiteral("exchange-file")}, tr("Exchange data"),
                   tr("exchange-file"))
{
    setUp(arguments);
}

void CommandLineOptions::setUp(const QStringList &arguments)
{
    parser.addPositionalArgument(QStringLiteral("file"), tr("Source file to edit"), QString());
    parser.addOption(slave);
    parser.addOption(edit);
    parser.addOption(page);
    parser.addOption(destinationFile);
    parser.addOption(sourceFile);
    parser.addOption(exchangeFile);
    parser.parse(arguments);
}

bool CommandLineOptions::isBatch() const
{
    return parser.isSet(destinationFile) || parser.isSet(sourceFile);
}
