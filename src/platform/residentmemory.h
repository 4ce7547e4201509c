#pragma once

#include <QtGlobal>

namespace Platform {

// The memory of this process held in RAM, in bytes; -1 when the system does
// not tell.  A look at the system costs microseconds: not for a tight loop.
qint64 residentMemoryBytes();

} // namespace Platform
