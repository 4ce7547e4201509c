#pragma once

#include <QString>

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

// Turns what is written to a standard stream into debug log messages, one per
// line, each after a quoted prefix.  Writes from several threads are serialised.
class QDebugStream : public std::basic_streambuf<char>
{
public:
    QDebugStream(std::ostream &stream, const QString &prefix);
    ~QDebugStream() override;

    QDebugStream(const QDebugStream &) = delete;
    QDebugStream &operator=(const QDebugStream &) = delete;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char *s, std::streamsize n) override;

private:
    void logLine(const std::string &line) const;
    void flushLines();

    std::ostream &m_stream;
    std::streambuf *m_previousBuffer;
    std::string m_pending;
    QString m_prefix;
    std::mutex m_mutex;
};
