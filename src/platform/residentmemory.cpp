/*
 * Reads the process's resident page count from /proc and turns it into bytes.
 */
#include "platform/residentmemory.h"

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {

qint64 residentMemoryBytes()
{
    // /proc/self/statm: sizes in pages, the resident one second.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    char *end = nullptr;
    // This call only skips the first number; end then marks where the second begins.
    std::strtoll(text, &end, 10);
    if (end == text)
        return -1;
    const char *resident = end;
    const long long pages = std::strtoll(resident, &end, 10);
    if (end == resident || pages < 0)
        return -1;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // For example, 2500 pages of 4096 bytes make 10240000 bytes.
    return pageSize > 0 ? qint64(pages) * pageSize : -1;
}

} // namespace Platform
