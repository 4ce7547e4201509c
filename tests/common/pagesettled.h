#pragma once

// Waits until a window's document and pages have done the work they schedule
// after an edit or a page switch (generation, mesh build, winding drawing,
// end-winding inductance), so that a picture shows the settled page.

#include "core/document.h"
#include "editors/meshscene.h"
#include "editors/sectorgeometryscene.h"
#include "editors/windingscene.h"
#include "editors/windingviewer.h"
#include "winding/winding.h"

#include <QTest>
#include <QWidget>

inline bool pageSettled(const QWidget *window, const Document *document)
{
    const auto settled = [window, document] {
        if (document->isGeneratingGeometry() || document->isBuildingMesh()
            || document->winding()->isEndInductanceScheduled())
            return false;
        for (const SectorGeometryScene *scene : window->findChildren<SectorGeometryScene *>())
            if (scene->isGenerating() || scene->isRegenerationPending())
                return false;
        for (const WindingScene *scene : window->findChildren<WindingScene *>())
            if (scene->isRebuildScheduled())
                return false;
        for (const WindingViewer *viewer : window->findChildren<WindingViewer *>())
            if (viewer->isRegenerationScheduled())
                return false;
        for (const MeshScene *scene : window->findChildren<MeshScene *>())
            if (scene->isBuilding())
                return false;
        return true;
    };
    return QTest::qWaitFor(settled, 300000);
}
