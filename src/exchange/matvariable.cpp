#include "exchange/matvariable.h"

#include <QDebug>
#include <QMetaEnum>
#include <QMetaType>

#include <array>

namespace {
matvar_t *matDouble(double value)
{
    size_t dims[2] = {1, 1};
    return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &value, 0);
}

// The key text of a registered enumeration held by the value; a null string
// when the value holds no such enumeration, an empty one for a value without key.
QString enumerationKey(const QVariant &value, bool *isEnumeration)
{
    *isEnumeration = false;
    const int type = value.userType();
    if (!(QMetaType::typeFlags(type) & QMetaType::IsEnumeration))
        return QString();
    const QMetaObject *owner = QMetaType::metaObjectForType(type);
    if (!owner)
        return QString();
    QByteArray name = QMetaType::typeName(type);
    const int colons = name.lastIndexOf("::");
    if (colons >= 0)
        name = name.mid(colons + 2);
    const int index = owner->indexOfEnumerator(name.constData());
    if (index < 0)
        return QString();
    *isEnumeration = true;
    bool ok = false;
    const int number = value.toInt(&ok);
    const char *key = ok ? owner->enumerator(index).valueToKey(number) : nullptr;
    return key ? QString::fromLatin1(key) : QStringLiteral("");
}
} // namespace

QByteArray latin1Text(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (QString::fromLatin1(bytes) != text)
        qCritical().noquote() << QStringLiteral("MAT file: \"%1\" cannot be written in Latin-1; it is written as \"%2\"")
                                     .arg(text, QString::fromLatin1(bytes));
    return bytes;
}

matvar_t *matText(const QString &text, const char *name)
{
    QByteArray bytes = latin1Text(text);
    size_t dims[2] = {1, size_t(bytes.size())};
    return Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT8, 2, dims, bytes.isEmpty() ? nullptr : bytes.data(), 0);
}

matvar_t *matDoubleMatrix(const char *name, size_t rows, size_t columns, const QVector<double> &data)
{
    size_t dims[2] = {rows, columns};
    QVector<double> copy = data;
    return Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, copy.isEmpty() ? nullptr : copy.data(), 0);
}

bool setStructField(matvar_t *structure, const char *name, matvar_t *value, size_t index)
{
    Mat_VarSetStructFieldByName(structure, name, index, value);
    if (Mat_VarGetStructFieldByName(structure, name, index) == value)
        return true;
    Mat_VarFree(value);
    return false;
}

matvar_t *matVariableFromVariant(const QVariant &value)
{
    bool isEnumeration = false;
    const QString key = enumerationKey(value, &isEnumeration);
    if (isEnumeration)
        return matText(key);

    switch (value.userType()) {
    case QMetaType::Bool: {
        quint8 flag = value.toBool() ? 1 : 0;
        size_t dims[2] = {1, 1};
        return Mat_VarCreate(nullptr, MAT_C_UINT8, MAT_T_UINT8, 2, dims, &flag, 0);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return matDouble(value.toDouble());
    case QMetaType::QString:
        return matText(value.toString());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        size_t dims[2] = {1, 1};
        matvar_t *st = Mat_VarCreateStruct2(nullptr, 2, dims, nullptr);
        if (!st)
            return nullptr;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!it.value().isValid()) {
                qCritical() << "Value of property" << it.key() << "is not valid";
                continue;
            }
            const QByteArray field = latin1Text(it.key());
            if (Mat_VarAddStructField(st, field.constData()) != 0) {
                qCritical() << "Can't add subfield" << it.key();
                continue;
            }
            matvar_t *member = matVariableFromVariant(it.value());
            if (!member)
                continue;
            if (!setStructField(st, field.constData(), member)) {
                Mat_VarFree(st);
                return nullptr;
            }
        }
        return st;
    }
    default:
        qCritical() << "Can't create MAT variable from QVatiant type" << value.typeName();
        return nullptr;
    }
}
