#pragma once

// The mesh type without the triangulation library's headers: code that only
// holds a mesh includes this file; code that works on it includes mesh/cdt.h.
class CDT;

struct CdtDeleter
{
    void operator()(CDT *cdt) const;
};

CDT *createCdt();
// Removes every vertex and face (only the infinite vertex stays).
void clearCdt(CDT &cdt);
