// The level-5 MAT format as the walk reads it: a 128-byte header, then data
// elements, each an 8-byte tag (type, byte count) and its data padded to 8
// bytes, or a small element of up to 4 bytes within its tag.  A variable is
// an miMATRIX element: array flags, dimensions, name, then by class the data,
// the cells (one miMATRIX each), or the field-name length, the field names
// and one miMATRIX per element and field.  An miCOMPRESSED element holds one
// miMATRIX element as a zlib stream.

#include "exchange/matdeclaredsizes.h"

#include <QFile>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <matio.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Bytes per value of a stored data type; 0 for a type that holds no values.
// (matio's Mat_SizeOf says the same, but the studio opens that library, not
// links it, and only for the read that follows this check.)
quint64 typeSize(quint32 type)
{
    switch (type) {
    case MAT_T_INT8:
    case MAT_T_UINT8:
    case MAT_T_UTF8:
        return 1;
    case MAT_T_INT16:
    case MAT_T_UINT16:
    case MAT_T_UTF16:
        return 2;
    case MAT_T_INT32:
    case MAT_T_UINT32:
    case MAT_T_SINGLE:
    case MAT_T_UTF32:
        return 4;
    case MAT_T_DOUBLE:
    case MAT_T_INT64:
    case MAT_T_UINT64:
        return 8;
    default:
        return 0;
    }
}

quint64 mat5Padded(quint64 bytes)
{
    return (bytes + 7) & ~quint64(7);
}

QString mat5DimensionsText(const QVector<quint64> &dims)
{
    QStringList parts;
    for (quint64 d : dims)
        parts << QString::number(d);
    return parts.join(QStringLiteral(" x "));
}

} // namespace

struct MatDeclaredSizes::Tag
{
    quint32 type = 0;
    quint64 bytes = 0;
    bool small = false;
    uchar data[4] = {};
};

// Where a variable lies, put into words only for a message.
struct MatDeclaredSizes::Path
{
    const Path *parent = nullptr;
    QString own; // a variable at the top: its name, or where it lies
    const QString *field = nullptr;
    quint64 index = 0; // the element of a field, or the cell, from 0
    quint64 rows = 0; // of a two-dimensional cell array
    bool cell = false;
    bool ofElement = false; // a field of one of several elements

    QString text() const
    {
        if (!parent)
            return own;
        const QString base = parent->text();
        if (cell)
            return rows > 0 ? QStringLiteral("%1{%2,%3}").arg(base).arg(index % rows + 1).arg(index / rows + 1)
                            : QStringLiteral("%1{%2}").arg(base).arg(index + 1);
        return ofElement ? QStringLiteral("%1(%2).%3").arg(base).arg(index + 1).arg(*field)
                         : base + QLatin1Char('.') + *field;
    }
};

class MatDeclaredSizes::Source
{
public:
    virtual ~Source() = default;
    // Exactly `bytes` bytes; false when the data end first or are damaged.
    virtual bool read(void *out, quint64 bytes) = 0;
    virtual bool skip(quint64 bytes) = 0;
};

class MatDeclaredSizes::MemorySource : public Source
{
public:
    MemorySource(const uchar *data, quint64 size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool read(void *out, quint64 bytes) override
    {
        if (bytes > m_size - m_position)
            return false;
        std::memcpy(out, m_data + m_position, size_t(bytes));
        m_position += bytes;
        return true;
    }
    bool skip(quint64 bytes) override
    {
        if (bytes > m_size - m_position)
            return false;
        m_position += bytes;
        return true;
    }

private:
    const uchar *m_data;
    quint64 m_size;
    quint64 m_position = 0;
};

// The inflated bytes of one compressed element, produced as they are asked
// for; nothing is kept.
class MatDeclaredSizes::InflateSource : public Source
{
public:
    InflateSource(const uchar *data, quint32 size)
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = size;
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~InflateSource() override
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    InflateSource(const InflateSource &) = delete;
    InflateSource &operator=(const InflateSource &) = delete;

    bool read(void *out, quint64 bytes) override
    {
        auto *target = static_cast<Bytef *>(out);
        while (bytes > 0) {
            const uInt chunk = uInt(std::min<quint64>(bytes, 1u << 30));
            if (!inflateInto(target, chunk))
                return false;
            target += chunk;
            bytes -= chunk;
        }
        return true;
    }
    bool skip(quint64 bytes) override
    {
        Bytef scratch[1 << 16];
        while (bytes > 0) {
            const uInt chunk = uInt(std::min<quint64>(bytes, sizeof scratch));
            if (!inflateInto(scratch, chunk))
                return false;
            bytes -= chunk;
        }
        return true;
    }
    quint64 produced() const { return m_produced; }

private:
    bool inflateInto(Bytef *out, uInt bytes)
    {
        if (!m_ready || m_ended)
            return false;
        m_stream.next_out = out;
        m_stream.avail_out = bytes;
        while (m_stream.avail_out > 0) {
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // Z_BUF_ERROR: no input left (the whole element is given at once).
            if (result != Z_OK)
                return false;
        }
        m_produced += bytes - m_stream.avail_out;
        return m_stream.avail_out == 0;
    }

    z_stream m_stream;
    bool m_ready = false;
    bool m_ended = false;
    quint64 m_produced = 0;
};

MatDeclaredSizes::MatDeclaredSizes(const QString &fileName)
    : m_fileName(fileName)
{
}

bool MatDeclaredSizes::fail(const QString &text)
{
    if (m_errorText.isEmpty())
        m_errorText = text;
    return false;
}

bool MatDeclaredSizes::check()
{
    m_errorText.clear();
    m_variables = 0;
    m_inflated = 0;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("The file cannot be opened as a MAT file"));
    const qint64 size = file.size();
    const uchar *data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray whole;
    if (!data) {
        // A file system without mapping: a project is small enough to read.
        if (size > qint64(kMaximumInflatedBytes))
            return fail(tr("The file cannot be read"));
        whole = file.readAll();
        data = reinterpret_cast<const uchar *>(whole.constData());
    }
    const quint64 length = whole.isNull() ? quint64(size) : quint64(whole.size());
    if (length < 128)
        return fail(tr("The file is not a MAT file of level 5 or 7.3"));
    if (data[126] == 'I' && data[127] == 'M')
        m_bigEndian = false;
    else if (data[126] == 'M' && data[127] == 'I')
        m_bigEndian = true;
    else
        return fail(tr("The file is not a MAT file of level 5 or 7.3"));
    const quint16 version = m_bigEndian ? qFromBigEndian<quint16>(data + 124) : qFromLittleEndian<quint16>(data + 124);
    if (version == 0x0200)
        return true;
    if (version != 0x0100)
        return fail(tr("The file is not a MAT file of level 5 or 7.3"));
    return walkLevel5(data, length);
}

bool MatDeclaredSizes::walkLevel5(const uchar *data, quint64 size)
{
    quint64 position = 128;
    while (position < size && size - position >= 8) {
        Path where;
        where.own = tr("the variable at byte %1").arg(position);
        MemorySource source(data + position, size - position);
        quint64 left = size - position;
        Tag header;
        if (!tag(source, &left, where, &header))
            return false;
        QString name;
        if (header.type == MAT_T_COMPRESSED && !header.small) {
            InflateSource inflated(data + position + 8, quint32(header.bytes));
            quint64 budget = kMaximumInflatedBytes - m_inflated;
            Tag inner;
            if (!tag(inflated, &budget, where, &inner))
                return false;
            if (inner.type != MAT_T_MATRIX || inner.small)
                return fail(tr("\"%1\" is damaged: its compressed data hold no array").arg(where.own));
            const bool walked = matrix(inflated, inner.bytes, where, 0, &name);
            m_inflated += inflated.produced();
            if (!walked)
                return false;
            position += 8 + header.bytes;
        } else if (header.type == MAT_T_MATRIX && !header.small) {
            if (!matrix(source, header.bytes, where, 0, &name))
                return false;
            position += 8 + mat5Padded(header.bytes);
        } else {
            position += 8 + (header.small ? 0 : mat5Padded(header.bytes));
        }
        // matio reads no further than the variable it looks for.
        if (name == QLatin1String("Simulation"))
            return true;
    }
    return true;
}

quint32 MatDeclaredSizes::number(const uchar *bytes) const
{
    return m_bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}

bool MatDeclaredSizes::ended(const Path &path)
{
    return fail(tr("\"%1\" is damaged: its data end before its declared sizes").arg(path.text()));
}

bool MatDeclaredSizes::tag(Source &source, quint64 *left, const Path &path, Tag *result)
{
    uchar raw[8];
    if (*left < 8 || !source.read(raw, 8))
        return ended(path);
    *left -= 8;
    const quint32 first = number(raw);
    *result = Tag();
    if (first >> 16) {
        result->small = true;
        result->type = first & 0xffff;
        result->bytes = first >> 16;
        if (result->bytes > 4)
            return fail(tr("\"%1\" is damaged: a small data element claims %2 bytes").arg(path.text()).arg(result->bytes));
        std::memcpy(result->data, raw + 4, 4);
        return true;
    }
    result->type = first;
    result->bytes = number(raw + 4);
    if (result->bytes > *left)
        return fail(tr("\"%1\" declares %2 bytes of data where %3 are left").arg(path.text()).arg(result->bytes).arg(*left));
    return true;
}

bool MatDeclaredSizes::data(Source &source, quint64 *left, const Tag &tag, const Path &path, QByteArray *out)
{
    if (tag.small) {
        if (out)
            *out = QByteArray(reinterpret_cast<const char *>(tag.data), int(tag.bytes));
        return true;
    }
    if (out) {
        out->resize(int(tag.bytes));
        if (!source.read(out->data(), tag.bytes))
            return ended(path);
    } else if (!source.skip(tag.bytes)) {
        return ended(path);
    }
    *left -= tag.bytes;
    return padding(source, left, tag.bytes, path);
}

bool MatDeclaredSizes::padding(Source &source, quint64 *left, quint64 bytes, const Path &path)
{
    const quint64 pad = std::min(mat5Padded(bytes) - bytes, *left);
    if (!source.skip(pad))
        return ended(path);
    *left -= pad;
    return true;
}

bool MatDeclaredSizes::values(Source &source, quint64 *left, quint64 count, const QVector<quint64> &dims,
                              const Path &path)
{
    // An empty array may end without its data element.
    if (count == 0 && *left == 0)
        return true;
    Tag stored;
    if (!tag(source, left, path, &stored))
        return false;
    const quint64 size = typeSize(stored.type);
    if (size == 0)
        return fail(tr("\"%1\" holds data of the unknown type %2").arg(path.text()).arg(stored.type));
    if (count > stored.bytes / size)
        return fail(tr("\"%1\" declares %2 values where its %3 bytes of data hold %4")
                        .arg(path.text(), mat5DimensionsText(dims))
                        .arg(stored.bytes)
                        .arg(stored.bytes / size));
    return data(source, left, stored, path, nullptr);
}

bool MatDeclaredSizes::element(Source &source, quint64 *left, const Path &path, int depth)
{
    Tag t;
    if (!tag(source, left, path, &t))
        return false;
    if (t.type != MAT_T_MATRIX || t.small)
        return fail(tr("\"%1\" is damaged: it holds no array").arg(path.text()));
    if (!matrix(source, t.bytes, path, depth))
        return false;
    *left -= t.bytes;
    return padding(source, left, t.bytes, path);
}

bool MatDeclaredSizes::matrix(Source &source, quint64 bytes, const Path &given, int depth, QString *name)
{
    Path path = given;
    // matio makes a variable of an empty cell or field too.
    if (++m_variables > kMaximumVariables)
        return fail(tr("\"%1\": the file declares more than %2 variables; a project has far fewer")
                        .arg(path.text())
                        .arg(kMaximumVariables));
    if (bytes == 0)
        return true;
    if (depth > kMaximumDepth)
        return fail(tr("\"%1\" lies deeper than %2 levels of structs and cells").arg(path.text()).arg(kMaximumDepth));
    quint64 left = bytes;
    Tag t;
    QByteArray raw;

    // Array flags: class, complex flag, and the nonzero count of a sparse array.
    if (!tag(source, &left, path, &t))
        return false;
    if (t.type != MAT_T_UINT32 || t.bytes != 8 || t.small)
        return fail(tr("\"%1\" has a damaged header").arg(path.text()));
    if (!data(source, &left, t, path, &raw))
        return false;
    const auto *flagBytes = reinterpret_cast<const uchar *>(raw.constData());
    const quint32 flags = number(flagBytes);
    const quint32 nonzeros = number(flagBytes + 4);
    const quint32 arrayClass = flags & 0xff;

    // Dimensions.
    if (!tag(source, &left, path, &t))
        return false;
    if (t.type != MAT_T_INT32 || t.bytes % 4 != 0)
        return fail(tr("\"%1\" has a damaged header").arg(path.text()));
    if (t.bytes / 4 > quint64(kMaximumRank))
        return fail(tr("\"%1\" declares %2 dimensions; a project's variables have at most %3")
                        .arg(path.text())
                        .arg(t.bytes / 4)
                        .arg(kMaximumRank));
    if (!data(source, &left, t, path, &raw))
        return false;
    QVector<quint64> dims;
    bool empty = raw.isEmpty();
    for (int i = 0; i + 4 <= raw.size(); i += 4) {
        const qint32 d = qint32(number(reinterpret_cast<const uchar *>(raw.constData()) + i));
        if (d < 0)
            return fail(tr("\"%1\" declares the dimension %2").arg(path.text()).arg(d));
        dims << quint64(d);
        empty = empty || d == 0;
    }
    quint64 count = 0;
    bool tooMany = false;
    if (!empty) {
        count = 1;
        for (quint64 d : qAsConst(dims)) {
            tooMany = tooMany || count > kMaximumElements / d;
            count = tooMany ? 0 : count * d;
        }
    }

    // Name: the variable's own at the top, empty within structs and cells.
    if (!tag(source, &left, path, &t))
        return false;
    if (t.bytes > kMaximumNameBytes)
        return fail(tr("\"%1\" declares a name of %2 bytes").arg(path.text()).arg(t.bytes));
    if (!data(source, &left, t, path, &raw))
        return false;
    if (depth == 0) {
        const int end = raw.indexOf('\0');
        const QString own = QString::fromLatin1(end < 0 ? raw : raw.left(end));
        if (!own.isEmpty())
            path.own = own;
        if (name)
            *name = own;
    }
    if (tooMany)
        return fail(tr("\"%1\" declares %2 elements; a project's variables have at most %3")
                        .arg(path.text(), mat5DimensionsText(dims))
                        .arg(kMaximumElements));

    if (arrayClass == MAT_C_CELL) {
        // Every cell is an element of at least a tag.
        if (count > left / 8)
            return fail(tr("\"%1\" declares %2 cells; the %3 bytes holding them can hold at most %4")
                            .arg(path.text(), mat5DimensionsText(dims))
                            .arg(left)
                            .arg(left / 8));
        for (quint64 i = 0; i < count; ++i) {
            Path cellPath;
            cellPath.parent = &path;
            cellPath.cell = true;
            cellPath.index = i;
            cellPath.rows = dims.size() == 2 ? dims[0] : 0;
            if (!element(source, &left, cellPath, depth + 1))
                return false;
        }
    } else if (arrayClass == MAT_C_STRUCT || arrayClass == MAT_C_OBJECT) {
        if (arrayClass == MAT_C_OBJECT) {
            // The class name.
            if (!tag(source, &left, path, &t))
                return false;
            if (t.bytes > kMaximumNameBytes)
                return fail(tr("\"%1\" declares a class name of %2 bytes").arg(path.text()).arg(t.bytes));
            if (!data(source, &left, t, path, nullptr))
                return false;
        }
        if (!tag(source, &left, path, &t))
            return false;
        if (t.type != MAT_T_INT32 || t.bytes != 4 || !data(source, &left, t, path, &raw))
            return fail(tr("\"%1\" has a damaged field table").arg(path.text()));
        const quint64 nameLength = number(reinterpret_cast<const uchar *>(raw.constData()));
        if (!tag(source, &left, path, &t))
            return false;
        if (nameLength == 0 ? t.bytes != 0 : nameLength > kMaximumNameBytes)
            return fail(tr("\"%1\" has a damaged field table").arg(path.text()));
        const quint64 fieldCount = nameLength == 0 ? 0 : t.bytes / nameLength;
        if (fieldCount > kMaximumFields)
            return fail(tr("\"%1\" declares %2 fields; a project's structs have at most %3")
                            .arg(path.text())
                            .arg(fieldCount)
                            .arg(kMaximumFields));
        if (!data(source, &left, t, path, &raw))
            return false;
        QStringList fields;
        for (quint64 j = 0; j < fieldCount; ++j) {
            const QByteArray field = raw.mid(int(j * nameLength), int(nameLength));
            const int end = field.indexOf('\0');
            fields << QString::fromLatin1(end < 0 ? field : field.left(end));
        }
        // Every field of every element is an element of at least a tag.
        if (fieldCount > 0 && count > left / 8 / fieldCount)
            return fail(tr("\"%1\" declares %2 elements of %3 fields; the %4 bytes holding them can hold at most %5 fields")
                            .arg(path.text(), mat5DimensionsText(dims))
                            .arg(fieldCount)
                            .arg(left)
                            .arg(left / 8));
        for (quint64 i = 0; i < count; ++i) {
            for (quint64 j = 0; j < fieldCount; ++j) {
                Path fieldPath;
                fieldPath.parent = &path;
                fieldPath.field = &fields.at(int(j));
                fieldPath.index = i;
                fieldPath.ofElement = count > 1;
                if (!element(source, &left, fieldPath, depth + 1))
                    return false;
            }
        }
    } else if (arrayClass == MAT_C_CHAR) {
        if (!values(source, &left, count, dims, path))
            return false;
    } else if (arrayClass == MAT_C_SPARSE) {
        // Row indices of four bytes each, one per nonzero value.
        if (quint64(nonzeros) > left / 4)
            return fail(tr("\"%1\" declares %2 nonzero values; the %3 bytes holding them can hold at most %4")
                            .arg(path.text())
                            .arg(nonzeros)
                            .arg(left)
                            .arg(left / 4));
    } else if (arrayClass >= MAT_C_DOUBLE && arrayClass <= MAT_C_UINT64) {
        if (!values(source, &left, count, dims, path))
            return false;
        if ((flags & MAT_F_COMPLEX) && !values(source, &left, count, dims, path))
            return false;
    }
    // What is left (the data of a sparse array, a function handle, an
    // object matio does not read) is passed over.
    if (!source.skip(left))
        return ended(path);
    return true;
}
