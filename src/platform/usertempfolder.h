#pragma once

#include <QString>

namespace Platform {

// A folder for the current user's temporary files that no other user can
// write into: "kestrix-studio-<user id>" in the system's temporary folder,
// created with owner-only permissions.  Empty when it cannot be made or is not
// safe (a link, another owner, open to others).
QString userTempFolder();

} // namespace Platform
