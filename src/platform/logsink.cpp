/*
 * Keeps a private copy of standard error and writes log lines to it under a mutex, so lines from
 * several threads do not mix.
 */
#include "platform/logsink.h"

#include <QByteArray>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace Platform {

namespace {
std::once_flag g_once;
int g_fd = -1;
std::mutex g_writeMutex;

void openOnce()
{
    std::call_once(g_once, [] {
        // Asking for 3 or higher avoids the standard descriptors; close-on-exec keeps the copy
        // from started programs.
        g_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (g_fd < 0)
            g_fd = STDERR_FILENO;
    });
}
} // namespace

void openLogSink()
{
    openOnce();
}

void writeLogSink(const QString &line)
{
    openOnce();
    const QByteArray bytes = line.toLocal8Bit();
    std::lock_guard<std::mutex> lock(g_writeMutex);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A write may take only part of the bytes.
    while (left > 0) {
        const ssize_t n = ::write(g_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        left -= n;
    }
}

} // namespace Platform
