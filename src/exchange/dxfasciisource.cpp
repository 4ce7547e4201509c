#include "exchange/dxfasciisource.h"

#include <QCoreApplication>

#include <cstring>

DxfAsciiSource::DxfAsciiSource(const QByteArray &data)
    : m_data(data)
{
    if (m_data.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

bool DxfAsciiSource::readLine(const char *&begin, const char *&end)
{
    if (m_pos >= m_data.size())
        return false;
    const char *data = m_data.constData();
    begin = data + m_pos;
    const void *lf = std::memchr(begin, '\n', size_t(m_data.size() - m_pos));
    end = lf ? static_cast<const char *>(lf) : data + m_data.size();
    m_pos = int(end - data) + (lf ? 1 : 0);
    ++m_line;
    if (end > begin && end[-1] == '\r')
        --end;
    return true;
}

bool DxfAsciiSource::next(DxfGroup &group)
{
    for (;;) {
        const char *begin = nullptr, *end = nullptr;
        if (!readLine(begin, end))
            return false;
        m_groupLine = m_line;
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
            --end;
        int code = 0;
        bool digits = begin < end && end - begin <= 5;
        for (const char *c = begin; digits && c < end; ++c) {
            if (*c < '0' || *c > '9')
                digits = false;
            else
                code = code * 10 + (*c - '0');
        }
        if (!digits || code > kDxfMaxGroupCode) {
            fail(tr("line %1 holds no group code").arg(m_line));
            return false;
        }
        if (!readLine(begin, end)) {
            fail(tr("the file ends in the middle of a group (truncated)"));
            return false;
        }
        if (code == 999)
            continue;
        group.code = code;
        group.value.assign(begin, end);
        return true;
    }
}

QString DxfAsciiSource::position() const
{
    return tr("line %1").arg(m_groupLine);
}
