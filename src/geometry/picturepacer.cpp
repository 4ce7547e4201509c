/*
 * Limits the time one paint spends on item pictures through a single shared slice: beginPaint
 * resets it, postpone checks it for each item and endPaint closes it. An item turned away is
 * marked in its item data, and a zero-delay timer for its scene then updates the marked items so
 * that they are painted again. The state lives in function statics without locks, so calls must
 * stay on one thread.
 */
#include "geometry/picturepacer.h"

#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>

namespace {

// Marks an item whose picture waits for a later turn.
constexpr int kWaitingKey = 0x4b58;

struct Slice
{
    bool open = false;
    qint64 start = 0;
    int drawn = 0;
};

Slice &slice()
{
    static Slice current;
    return current;
}

PicturePacer::Clock &pacerClock()
{
    static PicturePacer::Clock current;
    return current;
}

qint64 now()
{
    if (pacerClock())
        return pacerClock()();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

// Scenes with items that wait, and whether the next turn is asked for.
struct WaitingScene
{
    QPointer<QGraphicsScene> scene;
    bool turnAsked = false;
};

QVector<WaitingScene> &waitingScenes()
{
    static QVector<WaitingScene> scenes;
    return scenes;
}

bool isWaiting(const QGraphicsItem *item)
{
    return item->data(kWaitingKey).toBool();
}

// In the next turn every waiting item of the scene asks for its picture
// again; the views then paint them with a fresh slice.
void askForNextTurn(QGraphicsScene *scene)
{
    QVector<WaitingScene> &scenes = waitingScenes();
    auto known = std::find_if(scenes.begin(), scenes.end(), [scene](const WaitingScene &w) { return w.scene == scene; });
    if (known == scenes.end())
        known = scenes.insert(scenes.end(), WaitingScene{scene, false});
    if (known->turnAsked)
        return;
    known->turnAsked = true;
    // The scene is the timer's context object, so the callback is dropped if the scene is
    // destroyed first. The flag is cleared before the updates, so the paints that follow can ask
    // for another turn.
    QTimer::singleShot(0, scene, [scene] {
        for (WaitingScene &w : waitingScenes())
            if (w.scene == scene)
                w.turnAsked = false;
        for (QGraphicsItem *item : scene->items())
            if (isWaiting(item))
                item->update();
    });
}

} // namespace

void PicturePacer::beginPaint()
{
    slice().open = true;
    slice().start = now();
    slice().drawn = 0;
}

void PicturePacer::endPaint()
{
    slice().open = false;
}

bool PicturePacer::postpone(QGraphicsItem *item)
{
    Slice &current = slice();
    // Requiring drawn > 0 lets the first item of a slice through however late it is. If that item
    // takes 70 ms, the second sees 70 >= 50 and waits.
    const bool wait = item && item->scene() && current.open && current.drawn > 0 && now() - current.start >= kSliceMs;
    if (!wait) {
        ++current.drawn;
        if (item && isWaiting(item))
            item->setData(kWaitingKey, QVariant());
        return false;
    }
    item->setData(kWaitingKey, true);
    askForNextTurn(item->scene());
    return true;
}

// Counting also drops the entries that have no waiting item and no turn asked for; a destroyed
// scene counts as zero.
int PicturePacer::pending()
{
    int count = 0;
    QVector<WaitingScene> &scenes = waitingScenes();
    for (auto it = scenes.begin(); it != scenes.end();) {
        int waiting = 0;
        if (it->scene)
            for (const QGraphicsItem *item : it->scene->items())
                waiting += isWaiting(item) ? 1 : 0;
        count += waiting;
        if (waiting == 0 && !it->turnAsked)
            it = scenes.erase(it);
        else
            ++it;
    }
    return count;
}

void PicturePacer::setClock(Clock clock)
{
    pacerClock() = std::move(clock);
}
