#pragma once

#include <QtGlobal>

namespace Platform {

// Physical memory this process may still take, in bytes: what the system
// counts as available without swapping (MemAvailable), lowered to what the
// process's control group still allows; 0 when the system does not say.
qint64 availablePhysicalMemory();

// Tests: the answer in place of the system's (a negative value restores the
// system's).
void setAvailablePhysicalMemoryForTesting(qint64 bytes);

} // namespace Platform
