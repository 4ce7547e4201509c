#pragma once

#include "geometry/geometrydata.h"

#include <QObject>
#include <QTimer>

// Lets go of a generation's regions and segments a slice at a time, one slice
// per turn of the event loop.  A large machine has thousands of them: freed
// in one go (with its closed window, or as a new generation replaces them)
// they would hold the studio's window still for a tenth of a second.  What
// is handed over here is only let go, on the window's thread (a region a
// scene has shown goes there); the application lets go of what is left when
// it ends.
class StepwiseRelease : public QObject
{
    Q_OBJECT
public:
    // Regions and segments let go of per turn.
    static constexpr int Slice = 256;

    // Takes a share of the data's lists; the data's own copy may go at once.
    // Called on the window's thread; without an application (or elsewhere)
    // nothing is kept.
    static void release(const GeometryData &data);
    // The same for a list of regions alone.
    static void release(const SubdomainList &regions);

private:
    StepwiseRelease(const GeometryData &data, QObject *parent);
    void step();

    GeometryData m_data;
    QTimer m_timer;
};
