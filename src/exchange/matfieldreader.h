#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <matio.h>

// Checked access to the variables of a MAT file that the studio did not
// write: every field, cell, class, rank and size is looked at before its data
// are used, texts are decoded by their stored type (8-bit, UTF-8, UTF-16 as
// MATLAB and Octave store char, UTF-32), and numbers by their class (double,
// single, the integers, logical).  The first problem found is kept as a
// message naming the field by its path, such as "Simulation.Geometry.Ns".
class MatFieldReader
{
    Q_DECLARE_TR_FUNCTIONS(LegacyMatImporter)

public:
    // The field of a struct (element `index`); null when the struct lacks it.
    // A missing field is a problem only when it is required.
    matvar_t *field(matvar_t *structure, const char *name, const QString &path, bool required = true,
                    size_t index = 0);
    // Number of elements of a variable (the product of its dimensions).
    static size_t elementCount(const matvar_t *variable);
    // True for an absent variable or one without elements.
    static bool isEmpty(const matvar_t *variable) { return !variable || elementCount(variable) == 0; }

    // One real, finite number.
    bool number(matvar_t *variable, const QString &path, double *value);
    // One number taken to the nearest integer (halves up) within the int range.
    bool integer(matvar_t *variable, const QString &path, int *value);
    // One line of text; an empty char array gives "".  With cellAllowed a cell
    // array stands for its first cell.
    bool text(matvar_t *variable, const QString &path, QString *value, bool cellAllowed = false);
    // A real numeric matrix of the given row count, column by column.
    bool matrix(matvar_t *variable, const QString &path, int rows, QVector<double> *values, int *columns);
    // The cell at a linear index (column by column); null when it is missing.
    matvar_t *cell(matvar_t *cells, int index, const QString &path);

    bool failed() const { return !m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    // Keeps the first problem only.
    bool fail(const QString &text);

    // The cell at a linear index, null when it is missing or the cell table
    // is shorter than the array's size says.
    static matvar_t *cellAt(matvar_t *cells, size_t index);

private:
    // False (with a message) for a struct whose field-name table or field
    // pointers are missing or shorter than its size says.
    bool structureIntact(const matvar_t *structure, const QString &path);
    bool numbers(matvar_t *variable, const QString &path, QVector<double> *values);
    QString m_errorText;
};
