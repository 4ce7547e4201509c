#include "exchange/dxfbufferwriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

// The base class opens no file for an empty name.
DxfBufferWriter::DxfBufferWriter(DL_Codes::version version)
    : DL_WriterA("", version)
{
}

void DxfBufferWriter::groupCode(int gc) const
{
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%3d\n", gc);
    m_text.append(text, n);
}

// Fixed notation with up to 16 decimals, trailing zeros dropped but one kept,
// as the library's own file writer does.
void DxfBufferWriter::dxfReal(int gc, double value) const
{
    groupCode(gc);
    if (!std::isfinite(value) || std::abs(value) < 1e-16)
        value = 0;
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 16);
    int n = int(result.ptr - text);
    while (n > 2 && text[n - 1] == '0' && text[n - 2] != '.')
        --n;
    m_text.append(text, n);
    m_text.append('\n');
}

void DxfBufferWriter::dxfInt(int gc, int value) const
{
    groupCode(gc);
    m_text.append(QByteArray::number(value));
    m_text.append('\n');
}

void DxfBufferWriter::dxfHex(int gc, int value) const
{
    groupCode(gc);
    m_text.append(QByteArray::number(value, 16).toUpper());
    m_text.append('\n');
}

void DxfBufferWriter::dxfString(int gc, const char *value) const
{
    groupCode(gc);
    m_text.append(value ? value : "");
    m_text.append('\n');
}

void DxfBufferWriter::dxfString(int gc, const std::string &value) const
{
    groupCode(gc);
    m_text.append(value.data(), int(value.size()));
    m_text.append('\n');
}
