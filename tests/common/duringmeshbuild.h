#pragma once

#include "poolblocker.h"

#include "core/document.h"

#include <QTimer>

#include <functional>
#include <memory>

// Holds the pool's threads when the document's next mesh build starts, so
// that the build waits for its item tasks; then runs the action from the event
// loop and lets the tasks go.  A build that processes no events while it
// waits runs its tasks on the GUI thread and the action only after it.
class DuringMeshBuild
{
public:
    DuringMeshBuild(Document *document, std::function<void()> action)
    {
        m_connection = QObject::connect(document, &Document::buildingMeshChanged, [this, action](bool building) {
            if (!building)
                return;
            QObject::disconnect(m_connection);
            m_blocker = std::make_unique<PoolBlocker>();
            QTimer::singleShot(0, [this, action] {
                action();
                m_ran = true;
                m_blocker->release();
            });
        });
    }
    ~DuringMeshBuild() { QObject::disconnect(m_connection); }
    DuringMeshBuild(const DuringMeshBuild &) = delete;
    DuringMeshBuild &operator=(const DuringMeshBuild &) = delete;

    bool ran() const { return m_ran; }

private:
    QMetaObject::Connection m_connection;
    std::unique_ptr<PoolBlocker> m_blocker;
    bool m_ran = false;
};
