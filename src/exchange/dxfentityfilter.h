#pragma once

#include "exchange/dxfgroup.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class DxfGroupSource;

// Checks the groups of a DXF file and keeps what a drawing import needs, as a
// clean ASCII DXF text for the DXF library: the block definitions and the
// model-space entities that draw outlines (LINE, ARC, CIRCLE, ELLIPSE,
// LWPOLYLINE, POLYLINE with its vertices, SPLINE, INSERT).
//
// On the way it
// - refuses a file that does not open with a section, holds a group code that
//   is not one, a number that is not one in a kept entity, or ends before its
//   end-of-file marker;
// - skips (and counts) an entity that holds a non-finite or huge number, a
//   paper-space entity, the frame points of spline-fitted polylines, and
//   vertices or sequence ends that belong to no polyline;
// - writes the vertex, knot, control point and fit point counts of LWPOLYLINE
//   and SPLINE entities as found in the entity, whatever the file claims;
// - leaves out text and handle groups the import does not use, so that every
//   line the library reads is short.
class DxfEntityFilter
{
    Q_DECLARE_TR_FUNCTIONS(DXF_Reader)

public:
    // Coordinates beyond this magnitude (drawing units) make an entity unusable.
    static constexpr double kHugeValue = 1e12;

    bool run(DxfGroupSource &source);
    // Asked now and then while run() goes through the groups; when it
    // answers true, run() stops and fails.
    void setCancelCheck(const std::function<bool()> &cancelled) { m_cancelled = cancelled; }

    const std::string &text() const { return m_text; }
    QString errorText() const { return m_errorText; }
    // Drawing entities kept (vertices, sequence ends and block markers not counted).
    int entityCount() const { return m_entityCount; }
    // Entities left out because of invalid numbers.
    int invalidEntityCount() const { return m_invalidCount; }

private:
    struct Entity
    {
        std::string type;
        std::vector<DxfGroup> groups;
        bool invalid = false;
    };

    bool checkNumber(DxfGroup &group, DxfGroupSource &source, bool &invalid);
    void flush(Entity &entity);
    void closeSection();
    void write(int code, const std::string &value);
    void writeEntity(const Entity &entity);

    std::function<bool()> m_cancelled;
    std::string m_text;
    QString m_errorText;
    std::string m_section;
    bool m_sectionWritten = false;
    bool m_inPolyline = false;
    bool m_droppingSequence = false;
    int m_entityCount = 0;
    int m_invalidCount = 0;
};
