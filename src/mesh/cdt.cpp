#include "mesh/cdt.h"

void CdtDeleter::operator()(CDT *cdt) const
{
    delete cdt;
}

CDT *createCdt()
{
    return new CDT();
}
