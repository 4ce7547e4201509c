#pragma once

// The MAT-file library is opened on the first call of one of its functions
// (a MAT file read or written), not when the program starts.  True once it is.
bool isMatioLibraryOpen();
