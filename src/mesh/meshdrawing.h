#pragma once

// The graphics item that draws a mesh, seen without the triangulation
// library: the mesh scene holds it through this interface.

#include "mesh/cdtfwd.h"

#include <memory>

class QGraphicsItem;
class QRectF;

class MeshDrawing
{
public:
    virtual ~MeshDrawing();

    virtual QGraphicsItem *graphicsItem() = 0;
    // The mesh changed: hidden while it has no vertex, shown otherwise, bounds
    // computed afresh, repainted.
    virtual void modelChanged() = 0;
    // Gathers what the first paint of the changed mesh draws, so that
    // modelChanged() finds it ready: may run on another thread while the item
    // is hidden and the mesh is left alone, up to the next modelChanged().
    virtual void prepareModel() = 0;
    // False while a view waits for the picture of the mesh that is made off
    // the window's thread (it shows a stand-in meanwhile).
    virtual bool isPictureDrawn() const = 0;
    virtual bool isExtendedDisplay() const = 0;
    // Marks of the vertex levels and of very small faces.
    virtual void setExtendedDisplay(bool on) = 0;
};

// The item drawing the mesh (which it never changes); the mesh outlives it.
std::unique_ptr<MeshDrawing> createMeshDrawing(CDT *cdt);
