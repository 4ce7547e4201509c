#pragma once

#include <QString>

// Where the studio's bundled assets (geometry scripts, material library) live.
// The Windows builds keep them in "assets" beside the executable; here that is
// also the case in the build tree, while an installed tree keeps them in
// <prefix>/share/kestrix-studio/assets beside <prefix>/bin.
namespace Platform {

// The first existing of: the folder set by setAssetsDirectory, the
// executable's folder followed by "/assets", the installed share folder, the
// source tree's assets.  When none exists, the executable's folder followed by
// "/assets".  Forward slashes, no trailing slash.
QString assetsDirectory();

// Points the studio at another assets folder (tests, relocated installs); an
// empty path restores the search.
void setAssetsDirectory(const QString &path);

} // namespace Platform
