#include "core/commandlineoptions.h"

#include "core/maintranslation.h"

#include <QCoreApplication>
#include <QRegularExpression>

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
    parser.setApplicationDescription(tr("Kestrix Design Studio: the design of radial-flux permanent-magnet motors."));
    parser.addPositionalArgument(QStringLiteral("file"), tr("Source file to edit"), QStringLiteral("[file]"));
    parser.addOption(slave);
    parser.addOption(edit);
    parser.addOption(page);
    parser.addOption(destinationFile);
    parser.addOption(sourceFile);
    parser.addOption(exchangeFile);
    parser.parse(arguments);
}

bool CommandLineOptions::isHelpRequested() const
{
    const QStringList unknown = parser.unknownOptionNames();
    return unknown.contains(QStringLiteral("help")) || unknown.contains(QStringLiteral("h"))
        || unknown.contains(QStringLiteral("?"));
}

QString CommandLineOptions::helpText() const
{
    QString text = parser.helpText();
    // The help switches are not options of the parser (the parent programs
    // never pass them): list them with the others.
    const QString options = QStringLiteral("Options:\n");
    const int at = text.indexOf(options);
    if (at < 0)
        return text;
    const int lineStart = at + options.size();
    // The descriptions start in one column: the one of the first option.
    const QString firstLine = text.mid(lineStart, text.indexOf(QLatin1Char('\n'), lineStart) - lineStart);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^\\s+\\S.*?\\s{2,}(?=\\S)")).match(firstLine);
    const int column = match.hasMatch() ? match.capturedLength() : 40;
    text.insert(lineStart, QStringLiteral("  -h, --help").leftJustified(column) + tr("Displays this help.") + QLatin1Char('\n'));
    return text;
}

QString CommandLineOptions::errorText() const
{
    QStringList unknown = parser.unknownOptionNames();
    unknown.removeAll(QStringLiteral("help"));
    unknown.removeAll(QStringLiteral("h"));
    unknown.removeAll(QStringLiteral("?"));
    if (!unknown.isEmpty())
        return tr("Unknown options: %1.").arg(unknown.join(QStringLiteral(", ")));
    if (!parser.unknownOptionNames().isEmpty())
        return QString();
    return parser.errorText();
}

bool CommandLineOptions::isBatch() const
{
    return parser.isSet(destinationFile) || parser.isSet(sourceFile);
}
