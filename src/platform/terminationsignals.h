#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

// Turns the signals that ask a process to end (SIGTERM, SIGHUP) into a Qt
// signal on the thread that made the object, so that the studio ends as a
// close would: its work written first.  While the object lives the process
// is no longer ended by them outright.  One object at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be set up: the signals then end the
    // process as before.
    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // The signal's number; sent once for every signal that arrived.
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform
