#include "materials/materialfilereader.h"

#include "base/localefreenumber.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

MaterialFileReader::MaterialFileReader(QTextStream &stream, const QString &filePath)
    : m_stream(stream), m_filePath(filePath)
{
}

bool MaterialFileReader::nextLine(QString *line)
{
    if (!m_pushed.isEmpty()) {
        *line = m_pushed.takeLast();
        ++m_lineNumber;
        return true;
    }
    if (m_stream.atEnd())
        return false;
    *line = m_stream.readLine();
    ++m_lineNumber;
    return true;
}

void MaterialFileReader::pushBack(const QString &line)
{
    m_pushed.append(line);
    --m_lineNumber;
}

bool MaterialFileReader::valueLine(const QString &tag, QString *value)
{
    QString line;
    if (!nextLine(&line)) {
        qCritical().noquote() << QStringLiteral("Error: missing value of %1 at the end of file %2").arg(tag, m_filePath);
        return false;
    }
    if (isTagLine(line)) {
        pushBack(line);
        qCritical().noquote() << QStringLiteral("Error: missing value of %1 before line %2 of file %3")
                                     .arg(tag)
                                     .arg(m_lineNumber + 1)
                                     .arg(m_filePath);
        return false;
    }
    if (line.trimmed().isEmpty()) {
        logLine(QStringLiteral("missing value of %1").arg(tag), line);
        return false;
    }
    *value = line;
    return true;
}

bool MaterialFileReader::numberValue(const QString &tag, double *value)
{
    QString line;
    if (!valueLine(tag, &line))
        return false;
    double number = 0.0;
    if (!parseNumber(line, &number)) {
        logLine(QStringLiteral("unreadable value of %1").arg(tag), line);
        return false;
    }
    *value = number;
    return true;
}

QList<QList<double>> MaterialFileReader::tableRows(int columns, const QString &table)
{
    QList<QList<double>> rows;
    QString line;
    while (nextLine(&line)) {
        if (line.trimmed().isEmpty()) {
            // Empty lines end the table, unless more rows follow them: those
            // still belong to it, and the empty lines are skipped with a word.
            const int first = m_lineNumber;
            int empty = 1;
            QString next;
            bool more = false;
            while (nextLine(&next)) {
                if (!next.trimmed().isEmpty()) {
                    more = true;
                    break;
                }
                ++empty;
            }
            QList<double> numbers;
            if (more && !isTagLine(next) && parseRow(next, columns, &numbers)) {
                qWarning().noquote() << QStringLiteral("Warning: skipped %1 inside %2 at line %3 of file %4")
                                            .arg(empty == 1 ? QStringLiteral("empty line")
                                                            : QStringLiteral("%1 empty lines").arg(empty),
                                                 table)
                                            .arg(first)
                                            .arg(m_filePath);
                rows.append(numbers);
                continue;
            }
            if (more)
                pushBack(next);
            break;
        }
        if (isTagLine(line)) {
            pushBack(line);
            break;
        }
        QList<double> numbers;
        if (parseRow(line, columns, &numbers))
            rows.append(numbers);
        else
            logLine(QStringLiteral("skipped unreadable row of %1").arg(table), line);
    }
    return rows;
}

void MaterialFileReader::logLine(const QString &what, const QString &line) const
{
    qCritical().noquote() << QStringLiteral("Error: %1 at line %2 of file %3: \"%4\"")
                                 .arg(what)
                                 .arg(m_lineNumber)
                                 .arg(m_filePath, line);
}

bool MaterialFileReader::parseNumber(const QString &text, double *value)
{
    const QString s = text.trimmed();
    double number = 0.0;
    if (s.isEmpty() || !localeFreeToDouble(s, &number) || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}

bool MaterialFileReader::parseRow(const QString &line, int columns, QList<double> *numbers)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList items = line.split(blanks, Qt::SkipEmptyParts);
    if (items.size() < columns)
        return false;
    numbers->clear();
    for (int i = 0; i < columns; ++i) {
        double number = 0.0;
        if (!parseNumber(items.at(i), &number))
            return false;
        numbers->append(number);
    }
    return true;
}

bool MaterialFileReader::isTagLine(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char('<'));
}

bool MaterialFileReader::unitOf(const QString &text, QString *unit)
{
    static const QRegularExpression unitExpression(QStringLiteral("^.*\\((.+)\\)$"));
    const QRegularExpressionMatch match = unitExpression.match(text);
    if (!match.hasMatch())
        return false;
    *unit = match.captured(1);
    return true;
}

QStringList MaterialFileReader::headerItems(const QString &line)
{
    QString rest = line.trimmed();
    if (rest.startsWith(QLatin1Char('%')))
        rest.remove(0, 1);
    // Items are separated by two or more blanks, or by a tab; a single blank
    // belongs to the item ("H (A/m)").
    static const QRegularExpression separator(QStringLiteral("\\t|\\s{2,}"));
    QStringList items;
    const QStringList parts = rest.split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString item = part.simplified();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}
