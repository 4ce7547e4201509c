#pragma once

#include <QByteArray>

#include <dl_writer_ascii.h>

// The DXF library's ASCII writer turned to a buffer: the library writes the
// sections, tables and entities, and the caller saves the finished text in
// one step (so that a failed save leaves the old file as it was).
class DxfBufferWriter : public DL_WriterA
{
public:
    explicit DxfBufferWriter(DL_Codes::version version = DL_Codes::AC1015);

    const QByteArray &text() const { return m_text; }

    void dxfReal(int gc, double value) const override;
    void dxfInt(int gc, int value) const override;
    void dxfHex(int gc, int value) const override;
    void dxfString(int gc, const char *value) const override;
    void dxfString(int gc, const std::string &value) const override;

private:
    void groupCode(int gc) const;

    mutable QByteArray m_text;
};
