/*
 * Hands a geometry to a DXF_Writer and passes back its result and error text; the document
 * overload only fetches the last geometry and forwards it.
 */
#include "exchange/dxfexport.h"

#include "core/document.h"
#include "exchange/dxfwriter.h"

bool exportToDxf(const Document *document, const QString &fileName, QString *errorText)
{
    return exportToDxf(document->geometryData(), fileName, errorText);
}

bool exportToDxf(const GeometryData &geometry, const QString &fileName, QString *errorText)
{
    DXF_Writer writer(geometry);
    const bool ok = writer.write(fileName);
    if (errorText)
        *errorText = writer.errorText();
    return ok;
}
