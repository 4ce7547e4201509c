#include "exchange/matfieldreader.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

template<typename T>
void append(const matvar_t *variable, size_t count, QVector<double> *values)
{
    const T *data = static_cast<const T *>(variable->data);
    for (size_t i = 0; i < count; ++i)
        values->append(double(data[i]));
}

size_t classSize(matio_classes type)
{
    switch (type) {
    case MAT_C_DOUBLE:
    case MAT_C_INT64:
    case MAT_C_UINT64:
        return 8;
    case MAT_C_SINGLE:
    case MAT_C_INT32:
    case MAT_C_UINT32:
        return 4;
    case MAT_C_INT16:
    case MAT_C_UINT16:
        return 2;
    case MAT_C_INT8:
    case MAT_C_UINT8:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool MatFieldReader::fail(const QString &text)
{
    if (m_errorText.isEmpty())
        m_errorText = text;
    return false;
}

size_t MatFieldReader::elementCount(const matvar_t *variable)
{
    if (!variable || variable->rank <= 0 || !variable->dims)
        return 0;
    size_t count = 1;
    for (int i = 0; i < variable->rank; ++i) {
        const size_t d = variable->dims[i];
        if (d != 0 && count > std::numeric_limits<size_t>::max() / d)
            return 0;
        count *= d;
    }
    return count;
}

bool MatFieldReader::structureIntact(const matvar_t *structure, const QString &path)
{
    // What matio's lookup reads without a check: the field-name table and one
    // field pointer per element and field.  A damaged or cut file can leave
    // either short or missing.
    const unsigned fieldCount = Mat_VarGetNumberOfFields(const_cast<matvar_t *>(structure));
    if (fieldCount == 0)
        return true;
    char *const *names = Mat_VarGetStructFieldnames(structure);
    if (!names)
        return fail(tr("\"%1\" has a damaged field table").arg(path));
    for (unsigned i = 0; i < fieldCount; ++i)
        if (!names[i])
            return fail(tr("\"%1\" has a damaged field table").arg(path));
    const size_t elements = elementCount(structure);
    if (elements == 0)
        return true;
    if (elements > std::numeric_limits<size_t>::max() / fieldCount / sizeof(matvar_t *))
        return fail(tr("\"%1\" holds fewer data than its size says").arg(path));
    if (!structure->data || structure->nbytes / sizeof(matvar_t *) < elements * fieldCount)
        return fail(tr("\"%1\" holds fewer data than its size says").arg(path));
    return true;
}

matvar_t *MatFieldReader::field(matvar_t *structure, const char *name, const QString &path, bool required,
                                size_t index)
{
    const QString fieldPath = path + QLatin1Char('.') + QLatin1String(name);
    if (!structure || structure->class_type != MAT_C_STRUCT) {
        fail(tr("\"%1\" is not a struct").arg(path));
        return nullptr;
    }
    if (!structureIntact(structure, path))
        return nullptr;
    if (index >= elementCount(structure)) {
        if (required)
            fail(tr("\"%1\" is missing").arg(fieldPath));
        return nullptr;
    }
    matvar_t *value = Mat_VarGetStructFieldByName(structure, name, index);
    if (!value && required)
        fail(tr("\"%1\" is missing").arg(fieldPath));
    return value;
}

matvar_t *MatFieldReader::cellAt(matvar_t *cells, size_t index)
{
    // matio reads the cell pointer without looking at the table's size.
    if (!cells || cells->class_type != MAT_C_CELL || index >= elementCount(cells) || !cells->data
        || cells->nbytes / sizeof(matvar_t *) <= index)
        return nullptr;
    return Mat_VarGetCell(cells, int(std::min<size_t>(index, size_t(std::numeric_limits<int>::max()))));
}

bool MatFieldReader::numbers(matvar_t *variable, const QString &path, QVector<double> *values)
{
    values->clear();
    if (!variable)
        return fail(tr("\"%1\" is missing").arg(path));
    const size_t size = classSize(variable->class_type);
    if (size == 0)
        return fail(tr("\"%1\" is not a number").arg(path));
    if (variable->isComplex)
        return fail(tr("\"%1\" is a complex number").arg(path));
    const size_t count = elementCount(variable);
    if (count > 0 && (!variable->data || size_t(variable->data_size) != size || variable->nbytes / size < count))
        return fail(tr("\"%1\" holds fewer data than its size says").arg(path));
    values->reserve(int(std::min<size_t>(count, 1u << 24)));
    switch (variable->class_type) {
    case MAT_C_DOUBLE:
        append<double>(variable, count, values);
        break;
    case MAT_C_SINGLE:
        append<float>(variable, count, values);
        break;
    case MAT_C_INT8:
        append<qint8>(variable, count, values);
        break;
    case MAT_C_UINT8:
        append<quint8>(variable, count, values);
        break;
    case MAT_C_INT16:
        append<qint16>(variable, count, values);
        break;
    case MAT_C_UINT16:
        append<quint16>(variable, count, values);
        break;
    case MAT_C_INT32:
        append<qint32>(variable, count, values);
        break;
    case MAT_C_UINT32:
        append<quint32>(variable, count, values);
        break;
    case MAT_C_INT64:
        append<qint64>(variable, count, values);
        break;
    case MAT_C_UINT64:
        append<quint64>(variable, count, values);
        break;
    default:
        return fail(tr("\"%1\" is not a number").arg(path));
    }
    for (double v : qAsConst(*values))
        if (!std::isfinite(v))
            return fail(tr("\"%1\" holds a value that is not finite").arg(path));
    return true;
}

bool MatFieldReader::number(matvar_t *variable, const QString &path, double *value)
{
    QVector<double> values;
    if (!numbers(variable, path, &values))
        return false;
    if (values.size() != 1)
        return fail(tr("\"%1\" holds %2 values where one number is expected").arg(path).arg(values.size()));
    *value = values.first();
    return true;
}

bool MatFieldReader::integer(matvar_t *variable, const QString &path, int *value)
{
    double v = 0;
    if (!number(variable, path, &v))
        return false;
    const double rounded = std::floor(v + 0.5);
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return fail(tr("\"%1\" is out of range").arg(path));
    *value = int(rounded);
    return true;
}

bool MatFieldReader::text(matvar_t *variable, const QString &path, QString *value, bool cellAllowed)
{
    value->clear();
    if (!variable)
        return fail(tr("\"%1\" is missing").arg(path));
    if (cellAllowed && variable->class_type == MAT_C_CELL) {
        matvar_t *first = cellAt(variable, 0);
        if (!first)
            return fail(tr("\"%1\" is an empty cell").arg(path));
        variable = first;
    }
    if (variable->class_type != MAT_C_CHAR)
        return fail(tr("\"%1\" is not a text").arg(path));
    const size_t count = elementCount(variable);
    if (count == 0)
        return true;
    if (variable->rank != 2 || (variable->dims[0] != 1 && variable->dims[1] != 1))
        return fail(tr("\"%1\" is not a single line of text").arg(path));
    if (!variable->data || variable->data_size <= 0)
        return fail(tr("\"%1\" holds no text data").arg(path));
    const char *data = static_cast<const char *>(variable->data);
    switch (variable->data_type) {
    case MAT_T_UTF8: {
        // Characters of several bytes: the byte count is what was stored.
        *value = QString::fromUtf8(data, int(std::min<size_t>(variable->nbytes, 1u << 20)));
        return true;
    }
    case MAT_T_UINT8:
    case MAT_T_INT8:
        if (variable->nbytes < count)
            return fail(tr("\"%1\" holds fewer characters than its size says").arg(path));
        *value = QString::fromLatin1(data, int(std::min<size_t>(count, 1u << 20)));
        return true;
    case MAT_T_UTF16:
    case MAT_T_UINT16:
    case MAT_T_INT16: {
        if (variable->nbytes / 2 < count)
            return fail(tr("\"%1\" holds fewer characters than its size says").arg(path));
        QVector<char16_t> units(int(std::min<size_t>(count, 1u << 20)));
        std::memcpy(units.data(), data, size_t(units.size()) * 2);
        *value = QString::fromUtf16(units.constData(), units.size());
        return true;
    }
    case MAT_T_UTF32:
    case MAT_T_UINT32:
    case MAT_T_INT32: {
        if (variable->nbytes / 4 < count)
            return fail(tr("\"%1\" holds fewer characters than its size says").arg(path));
        QVector<char32_t> units(int(std::min<size_t>(count, 1u << 20)));
        std::memcpy(units.data(), data, size_t(units.size()) * 4);
        *value = QString::fromUcs4(units.constData(), units.size());
        return true;
    }
    default:
        return fail(tr("\"%1\" is a text of an unknown encoding").arg(path));
    }
}

bool MatFieldReader::matrix(matvar_t *variable, const QString &path, int rows, QVector<double> *values,
                            int *columns)
{
    if (!variable)
        return fail(tr("\"%1\" is missing").arg(path));
    if (variable->rank != 2 || !variable->dims)
        return fail(tr("\"%1\" is not a matrix").arg(path));
    if (variable->dims[0] != size_t(rows))
        return fail(tr("\"%1\" has %2 rows where %3 are expected").arg(path).arg(variable->dims[0]).arg(rows));
    if (!numbers(variable, path, values))
        return false;
    *columns = int(variable->dims[1]);
    return true;
}

matvar_t *MatFieldReader::cell(matvar_t *cells, int index, const QString &path)
{
    if (!cells || cells->class_type != MAT_C_CELL) {
        fail(tr("\"%1\" is not a cell array").arg(path));
        return nullptr;
    }
    if (index < 0 || size_t(index) >= elementCount(cells)) {
        fail(tr("\"%1\" has no cell %2").arg(path).arg(index + 1));
        return nullptr;
    }
    matvar_t *c = cellAt(cells, size_t(index));
    if (!c)
        fail(tr("\"%1\" cell %2 is empty").arg(path).arg(index + 1));
    return c;
}
