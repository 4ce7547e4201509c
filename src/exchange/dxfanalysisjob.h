#pragma once

#include "exchange/dxfdrawinganalysis.h"
#include "geometry/jsshape.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Reads and analyses a DXF drawing for the import dialog on Qt's global
// thread pool, so that the dialog's window goes on while a large drawing is
// worked through.  The work has its own copies of everything: the shapes it
// is given (or reads from the file) and a new DxfDrawingAnalysis, which the
// caller takes once finished() has come; nothing of the caller's changes
// before that.
//
// start() returns at once.  cancel() ends the job at once: finished()
// follows before it returns, the work stops at its next step and its result
// is dropped.  A job that goes away cancels itself; work still running then
// ends on its own, with nobody waiting for it.
class DxfAnalysisJob : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        int kind = DxfDrawingAnalysis::StatorSlot;
        // The file to read first; when empty, `shapes` are analysed.
        QString fileName;
        JsShapePtrList shapes;
        // Cuts a whole cross-section (DxfDrawingAnalysis::build); a drawing
        // that is a sector is always built with 1.
        int divisionFactor = 1;
        // 0: the region builder chooses.
        double tolerance = 0;
    };

    struct Result
    {
        // A file was to be read; whether it could be, why not, and what of
        // it was left out.
        bool read = false;
        bool readFailed = false;
        QString readError;
        QStringList readWarnings;
        // The division factor the regions were built with.
        int divisionFactor = 1;
        DxfDrawingAnalysis::Check check;
        std::shared_ptr<DxfDrawingAnalysis> analysis;
        // Why the work stopped short (out of memory, say); no analysis then.
        QString failure;
    };

    explicit DxfAnalysisJob(const Request &request, QObject *parent = nullptr);
    ~DxfAnalysisJob() override;

    void start();
    void cancel();

    bool isRunning() const { return m_running; }
    bool wasCancelled() const { return m_cancelled; }
    // What the work is doing, as the progress line shows it.
    QString progressText() const { return m_progressText; }

    // After finished() of a job that was not cancelled.
    Result &result() { return m_result; }

    // The work itself, on the calling thread: `cancelled` is asked between
    // its steps, and `progress` told of each (both may be empty).
    static Result run(const Request &request, const std::function<bool()> &cancelled,
                      const std::function<void(const QString &)> &progress);

Q_SIGNALS:
    void progressChanged(const QString &text);
    void finished();

private:
    void workEnded();

    Request m_request;
    QFutureInterface<Result> m_interface;
    QFutureWatcher<Result> m_watcher;
    Result m_result;
    QString m_progressText;
    bool m_running = false;
    bool m_cancelled = false;
};
