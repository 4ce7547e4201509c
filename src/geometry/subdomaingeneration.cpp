#include "geometry/subdomaingeneration.h"

#include "geometry/geometrygenerator.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

SubdomainList generateSubdomainsTask(GeometryGenerator *generator, const JsShapePtrList &shapes, double tolerance,
                                     bool mergeNodesOnly)
{
    generator->setShapes(shapes, tolerance, mergeNodesOnly);
    return generator->buildSubdomains();
}

GeometryData generateSubdomainsBlocking(GeometryGenerator *generator, const JsShapePtrList &shapes,
                                        double tolerance, bool resolveHoles, bool mergeNodesOnly)
{
    if (!generator)
        return GeometryData();
    QEventLoop loop;
    QFutureWatcher<GeometryData> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // The whole of it on the pool, the region contours and holes included.
    const QFuture<GeometryData> future =
        QtConcurrent::run(QThreadPool::globalInstance(), [generator, shapes, tolerance, resolveHoles, mergeNodesOnly] {
            return generator->generate(shapes, tolerance, resolveHoles, mergeNodesOnly);
        });
    watcher.setFuture(future);
    // A task that has already ended still reports through the watcher once the
    // loop runs; user input waits until the geometry is there.
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return future.result();
}
