#pragma once

#include "exchange/dxfgroupsource.h"

#include <QByteArray>

// The groups of a binary DXF file: the sentinel, then group codes of one byte
// (drawings up to R12; 255 introduces a two-byte code) or of two bytes (later
// versions), each followed by its value in the width its code prescribes.
// Numbers come out as text, the way an ASCII file holds them.
class DxfBinarySource : public DxfGroupSource
{
public:
    explicit DxfBinarySource(const QByteArray &data);

    // True when the data start with the binary DXF sentinel.
    static bool isBinaryDxf(const QByteArray &data);

    bool next(DxfGroup &group) override;
    QString position() const override;

private:
    bool twoByteCodes() const;
    bool take(int count, const char *&bytes);

    const QByteArray m_data;
    int m_pos = 0;
    int m_groupPos = 0;
    bool m_twoByteCodes = false;
};
