#pragma once

namespace Platform {

// Component-object initialisation of the Windows builds; there is nothing to
// initialise here, so it always succeeds.
inline bool comInitialize() { return true; }

} // namespace Platform
