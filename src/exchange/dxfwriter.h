#pragma once

#include <QByteArray>
#include <QString>

class DL_Dxf;
class DxfBufferWriter;
struct GeometryData;

// Writes the generated motor geometry as an ASCII DXF drawing (AutoCAD 2000,
// AC1015) in millimetres: one LINE or ARC for every distinct boundary segment
// of the regions, a segment shared by two regions written once, arcs
// counter-clockwise with their angles in [0, 360).  Free segments (on no
// region's boundary) are not written.
class DXF_Writer
{
public:
    explicit DXF_Writer(const GeometryData &geometry);

    // The whole file.
    QByteArray text();
    // Writes the file in one step: a failed write leaves an existing file as
    // it was.  False with errorText() on failure.
    bool write(const QString &fileName);

    QString errorText() const { return m_errorText; }
    int lineCount() const { return m_lines; }
    int arcCount() const { return m_arcs; }

    // The ENTITIES section's content.
    void writeEntities(DL_Dxf &dxf, DxfBufferWriter &writer);

private:
    const GeometryData &m_geometry;
    QString m_errorText;
    int m_lines = 0;
    int m_arcs = 0;
};
