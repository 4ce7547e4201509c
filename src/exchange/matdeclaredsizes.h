#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

// The sizes a level-5 MAT file declares, checked before matio reads it.
//
// matio believes what a variable's header says: it allocates one variable
// for every cell of a cell array and for every field of every element of a
// struct, and the data of every array, before it finds that the file holds
// far less.  A damaged file of a few hundred bytes that declares a struct of
// millions of elements keeps it allocating for minutes.  check() walks the
// file's data elements as they are stored (compressed variables inflated with
// zlib, up to a bound) and refuses the first variable whose dimensions, field
// count, cell count or text length the bytes holding it cannot hold, or which
// goes beyond what a project of the earlier analysis program has, with a
// message naming the variable (such as "Simulation.Windings.layout").
//
// Only the variables matio reads to find "Simulation" are walked: those
// before it and "Simulation" itself.  Version 7.3 files (HDF5) are left to
// HDF5's own checks; any other header is refused (matio would take it for a
// level-4 file and allocate what its first bytes claim as it opens it).
class MatDeclaredSizes
{
    Q_DECLARE_TR_FUNCTIONS(LegacyMatImporter)

public:
    // What a project of the earlier program stays far below.
    static constexpr int kMaximumRank = 32;
    static constexpr int kMaximumDepth = 64;
    static constexpr quint64 kMaximumFields = 4096;
    static constexpr quint64 kMaximumNameBytes = 4096;
    static constexpr quint64 kMaximumElements = quint64(1) << 26;
    static constexpr quint64 kMaximumVariables = quint64(1) << 20;
    static constexpr quint64 kMaximumInflatedBytes = quint64(1) << 28;

    explicit MatDeclaredSizes(const QString &fileName);

    // True when every walked variable's declared sizes fit; otherwise
    // errorText() says which does not and why.
    bool check();
    QString errorText() const { return m_errorText; }
    // Variables (arrays, fields, cells) the last check walked.
    quint64 variableCount() const { return m_variables; }

private:
    class Source;
    class MemorySource;
    class InflateSource;
    struct Tag;
    struct Path;

    bool walkLevel5(const uchar *data, quint64 size);
    // One miMATRIX element of `bytes` bytes (its tag already read); the name
    // of a variable at the top (depth 0) names it in messages once read.
    bool matrix(Source &source, quint64 bytes, const Path &path, int depth, QString *name = nullptr);
    // An array within a cell or a struct's field: its tag, walk and padding.
    bool element(Source &source, quint64 *left, const Path &path, int depth);
    // The next tag, its byte count within what is left of the element.
    bool tag(Source &source, quint64 *left, const Path &path, Tag *result);
    // The data of a tag and their padding (kept when `out` is given).
    bool data(Source &source, quint64 *left, const Tag &tag, const Path &path, QByteArray *out);
    bool padding(Source &source, quint64 *left, quint64 bytes, const Path &path);
    // The data element of a numeric or char array of `count` values.
    bool values(Source &source, quint64 *left, quint64 count, const QVector<quint64> &dims, const Path &path);
    quint32 number(const uchar *bytes) const;
    bool ended(const Path &path);
    bool fail(const QString &text);

    QString m_fileName;
    bool m_bigEndian = false;
    quint64 m_variables = 0;
    quint64 m_inflated = 0;
    QString m_errorText;
};
