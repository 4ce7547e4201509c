#include "exchange/dxfbinarysource.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstring>

namespace {
const char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr int kSentinelSize = 22; // the text above and its terminating zero

std::string numberText(qint64 value)
{
    return std::to_string(value);
}
} // namespace

DxfBinarySource::DxfBinarySource(const QByteArray &data)
    : m_data(data)
    , m_pos(kSentinelSize)
{
    m_twoByteCodes = twoByteCodes();
}

bool DxfBinarySource::isBinaryDxf(const QByteArray &data)
{
    return data.size() >= kSentinelSize && std::memcmp(data.constData(), kSentinel, kSentinelSize) == 0;
}

// Every drawing opens with group 0 "SECTION": one code byte 0 then 'S', or two
// code bytes 0 0 then 'S'.  Without that opening the version in the header
// tells: AC1009 (R12) and older use one-byte codes.
bool DxfBinarySource::twoByteCodes() const
{
    const QByteArray head = m_data.mid(kSentinelSize, 3);
    if (head.size() >= 2 && head[0] == '\0' && head[1] == 'S')
        return false;
    if (head.size() >= 3 && head[0] == '\0' && head[1] == '\0' && head[2] == 'S')
        return true;
    const int at = m_data.indexOf("$ACADVER", kSentinelSize);
    if (at < 0 || at > 1024)
        return false;
    int start = at + 10;
    if (start < m_data.size() && m_data[start] != 'A')
        ++start;
    return m_data.mid(start, 6) > QByteArray("AC1009");
}

bool DxfBinarySource::take(int count, const char *&bytes)
{
    if (count > m_data.size() - m_pos) {
        fail(tr("the file ends in the middle of a group (truncated)"));
        return false;
    }
    bytes = m_data.constData() + m_pos;
    m_pos += count;
    return true;
}

bool DxfBinarySource::next(DxfGroup &group)
{
    for (;;) {
        if (m_pos >= m_data.size())
            return false;
        m_groupPos = m_pos;
        const char *b = nullptr;
        int code = 0;
        if (m_twoByteCodes) {
            if (!take(2, b))
                return false;
            code = qFromLittleEndian<quint16>(b);
        } else {
            if (!take(1, b))
                return false;
            code = quint8(*b);
            if (code == 255) {
                if (!take(2, b))
                    return false;
                code = qFromLittleEndian<quint16>(b);
            }
        }
        if (code > kDxfMaxGroupCode) {
            fail(tr("byte %1 holds no group code").arg(m_groupPos));
            return false;
        }
        group.code = code;
        switch (dxfValueKind(code)) {
        case DxfValueKind::Binary: {
            if (!take(1, b))
                return false;
            const int length = quint8(*b);
            if (!take(length, b))
                return false;
            group.value.clear();
            break;
        }
        case DxfValueKind::Boolean:
            if (!take(1, b))
                return false;
            group.value = numberText(qint64(quint8(*b)));
            break;
        case DxfValueKind::Int16:
            if (!take(2, b))
                return false;
            group.value = numberText(qint64(qFromLittleEndian<qint16>(b)));
            break;
        case DxfValueKind::Int32:
            if (!take(4, b))
                return false;
            group.value = numberText(qint64(qFromLittleEndian<qint32>(b)));
            break;
        case DxfValueKind::Int64:
            if (!take(8, b))
                return false;
            group.value = numberText(qint64(qFromLittleEndian<qint64>(b)));
            break;
        case DxfValueKind::Double: {
            if (!take(8, b))
                return false;
            const quint64 bits = qFromLittleEndian<quint64>(b);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            group.value = dxfNumberText(value);
            break;
        }
        case DxfValueKind::Text: {
            const char *begin = m_data.constData() + m_pos;
            const void *nul = std::memchr(begin, '\0', size_t(m_data.size() - m_pos));
            if (!nul) {
                fail(tr("the file ends in the middle of a group (truncated)"));
                return false;
            }
            const char *end = static_cast<const char *>(nul);
            group.value.assign(begin, end);
            m_pos = int(end - m_data.constData()) + 1;
            break;
        }
        }
        if (code == 999)
            continue;
        return true;
    }
}

QString DxfBinarySource::position() const
{
    return tr("byte %1").arg(m_groupPos);
}
