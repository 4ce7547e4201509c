#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// Line-by-line reading of one material library file.
//
// The files are tagged text: a line such as "<Electric resistivity> (Ohm*m)"
// names a value, whose text is on the next line, or starts a table that runs to
// the next empty line.  The reader never takes a tag line as a value or a table
// row: a line that starts with '<' is handed back to the caller, so a missing
// value never swallows the next tag.  Numbers take ',' and '.' alike as the
// decimal separator.
class MaterialFileReader
{
public:
    MaterialFileReader(QTextStream &stream, const QString &filePath);

    // The next line, or false at the end of the file.
    bool nextLine(QString *line);
    // Hands a line back; the next nextLine() returns it again.
    void pushBack(const QString &line);

    // The value line of the tag just read.  An empty line is consumed and gives
    // false; a tag line or the end of the file is left in place and gives false.
    // Each miss is logged with the tag's name.
    bool valueLine(const QString &tag, QString *value);
    // The value line read as one number; false (logged) when it is not one.
    bool numberValue(const QString &tag, double *value);

    // Rows of a table up to a tag line, the end of the file, or empty lines
    // that no further row follows (empty lines between rows are skipped and
    // logged as a warning).  A row whose first `columns` entries are not all
    // numbers is skipped and logged.  Returns the rows read, each with
    // `columns` numbers.
    QList<QList<double>> tableRows(int columns, const QString &table);

    // Logs a problem of the line last read.
    void logLine(const QString &what, const QString &line) const;

    const QString &filePath() const { return m_filePath; }

    // A number with '.' or ',' as decimal separator, blanks around it ignored;
    // false for anything else (also for "1.234,5" and non-finite values).
    static bool parseNumber(const QString &text, double *value);
    // The numbers of a table row (blank separated); false unless the first
    // `columns` entries are numbers.  Entries after those are ignored.
    static bool parseRow(const QString &line, int columns, QList<double> *numbers);
    // True for a line that starts a tagged entry ("<...").
    static bool isTagLine(const QString &line);
    // The unit of a tag line or table header item: the text in the parentheses
    // that end the line ("(kg/m^3)" gives "kg/m^3"); false without one.
    static bool unitOf(const QString &text, QString *unit);
    // The items of a table header: the leading '%' removed and the rest split at
    // runs of two blanks, each item simplified.
    static QStringList headerItems(const QString &line);

private:
    QTextStream &m_stream;
    QString m_filePath;
    QStringList m_pushed;
    int m_lineNumber = 0;
};
