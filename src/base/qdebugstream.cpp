#include "base/qdebugstream.h"

#include <QDebug>

QDebugStream::QDebugStream(std::ostream &stream, const QString &prefix)
    : m_stream(stream)
    , m_previousBuffer(stream.rdbuf())
    , m_prefix(prefix)
{
    m_stream.rdbuf(this);
}

QDebugStream::~QDebugStream()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending.empty()) {
            logLine(m_pending);
            m_pending.clear();
        }
    }
    m_stream.rdbuf(m_previousBuffer);
}

void QDebugStream::logLine(const std::string &line) const
{
    qDebug() << m_prefix << line.c_str();
}

void QDebugStream::flushLines()
{
    std::string::size_type pos;
    while ((pos = m_pending.find('\n')) != std::string::npos) {
        logLine(m_pending.substr(0, pos));
        m_pending.erase(0, pos + 1);
    }
}

QDebugStream::int_type QDebugStream::overflow(int_type ch)
{
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(traits_type::to_char_type(ch));
    if (traits_type::to_char_type(ch) == '\n')
        flushLines();
    return ch;
}

std::streamsize QDebugStream::xsputn(const char *s, std::streamsize n)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.append(s, size_t(n));
    flushLines();
    return n;
}
