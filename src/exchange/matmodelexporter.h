#pragma once

#include <QCoreApplication>
#include <QVector>
#include <QString>
#include <QVariant>

#include <matio.h>

#include <memory>

class Document;

// Writes the MAT model file that the parent programs (the suite's analysis
// program, MATLAB, Octave) read to solve the machine: "Geometry", "Winding",
// "MaterialTypes", "SubdomainProperties", "Mesh", "Materials" and "Error", in
// that order, as uncompressed MAT 5 variables; or, for a protected document,
// the same variables empty.
//
// The exporter takes what the file holds from the document when it is made,
// on the document's thread, and changes nothing there: the values, and a share
// of the mesh, whose tables exportToMat makes.  exportToMat reads only what
// was taken: it may run on another thread while the document changes, as long
// as no build changes the mesh meanwhile (Document::holdMesh).
//
// The file is written beside the target and renamed over it only when every
// library call succeeded: a failed export leaves the file that was there.
// Texts the parent programs read are the untranslated ones.
class MatModelExporter
{
    Q_DECLARE_TR_FUNCTIONS(MatModelExporter)

public:
    explicit MatModelExporter(const Document &document);
    ~MatModelExporter();
    MatModelExporter(const MatModelExporter &) = delete;
    MatModelExporter &operator=(const MatModelExporter &) = delete;

    // The end-winding inductance the file carries, in place of the one the
    // winding had when the exporter was made (that of a calculation which was
    // still running then).
    void setEndInductance(double inductance);

    // False, with the reason in errorString(), when the file could not be
    // written completely.
    bool exportToMat(const QString &fileName);
    QString errorString() const { return m_error; }

    // What the file holds, as the document had it.
    struct Model;
    // A field of a struct variable: a value, or a matrix of doubles column
    // after column.
    struct Value
    {
        Value(const char *name, const QVariant &value, const QString &logName)
            : name(name), value(value), logName(logName)
        {
        }

        const char *name;
        QVariant value;
        QString logName;
        bool isMatrix = false;
        QVector<double> matrix;
        size_t rows = 0;
        size_t columns = 0;
    };

private:
    // The mesh with its numbered regions, as the file lists them.
    struct MatMesh;

    bool writeMatGeometry(mat_t *mat);
    bool writeMatWinding(mat_t *mat);
    // "MaterialTypes", "SubdomainProperties" and "Mesh".
    bool writeMatMesh(mat_t *mat);
    bool writeMatMaterials(mat_t *mat);
    // The document's error text; when the mesh is missing, also why.
    bool writeMatError(mat_t *mat);
    bool writeProtectedForm(mat_t *mat);
    bool writeMaterialTypes(mat_t *mat, const MatMesh &mesh);
    bool writeSubdomainProperties(mat_t *mat, const MatMesh &mesh);
    bool writeMesh(mat_t *mat, const MatMesh &mesh);

    struct Field
    {
        // The value converted from the variant (null when it cannot be).
        Field(const char *name, const QVariant &value, const QString &logName);
        // A value the caller made.
        Field(const char *name, matvar_t *value, const QString &logName = QString());

        const char *name;
        matvar_t *value;
        QString logName;
    };
    // A 1x1 struct of the fields, written and freed; it owns every value it is
    // given.  A null value with a log name leaves its field empty (logged), one
    // without fails the write.
    bool writeStruct(mat_t *mat, const char *name, const QVector<Field> &fields);
    bool writeStruct(mat_t *mat, const char *name, const QVector<Value> &values);
    // Writes and frees the variable; false (with the reason) when it is null
    // or the write fails.
    bool write(mat_t *mat, matvar_t *var, const char *name);
    bool fail(const QString &reason);
    // True when the written file holds every variable, complete and in order.
    bool readsBack(const QString &path) const;

    std::unique_ptr<Model> m_model;
    QString m_error;
    // The mesh had no triangle when "Mesh" was written.
    bool m_meshMissing = false;
};
