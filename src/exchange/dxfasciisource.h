#pragma once

#include "exchange/dxfgroupsource.h"

#include <QByteArray>

// The groups of an ASCII DXF file: a group code line and a value line each,
// comments (group 999) left out.
class DxfAsciiSource : public DxfGroupSource
{
public:
    explicit DxfAsciiSource(const QByteArray &data);

    bool next(DxfGroup &group) override;
    QString position() const override;

private:
    // The next line without its line end; false at the end of the data.
    bool readLine(const char *&begin, const char *&end);

    const QByteArray m_data;
    int m_pos = 0;
    int m_line = 0;
    int m_groupLine = 0;
};
