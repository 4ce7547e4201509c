#pragma once

// Building blocks of the MAT model file: variables made from Qt values, owned
// until a struct, a cell or the file takes them.

#include <QString>
#include <QVariant>
#include <QVector>

#include <matio.h>

#include <memory>

struct MatVarDeleter
{
    void operator()(matvar_t *var) const
    {
        if (var)
            Mat_VarFree(var);
    }
};
using MatVarPtr = std::unique_ptr<matvar_t, MatVarDeleter>;

// A scalar or text from a value: bool as uint8 1x1; int, unsigned and 64-bit
// integers and double as double 1x1; a text as char 1xL of its Latin-1 bytes
// (1x0 when empty; a text Latin-1 cannot hold is logged); the registered
// enumerations as char of their key text (1x0 without key); a map as a 1x1
// struct of its keys.  Null (logged) for anything else.
matvar_t *matVariableFromVariant(const QVariant &value);
// The Latin-1 bytes of a text; logs the text when a character is lost.
QByteArray latin1Text(const QString &text);
// A char 1xL variable of the text's Latin-1 bytes.
matvar_t *matText(const QString &text, const char *name = nullptr);
// A double rows x columns variable from column-major data.
matvar_t *matDoubleMatrix(const char *name, size_t rows, size_t columns, const QVector<double> &data);
// Gives the value to the named field of element `index` of the struct; false
// when the struct did not take it (the value is freed then).
bool setStructField(matvar_t *structure, const char *name, matvar_t *value, size_t index = 0);
