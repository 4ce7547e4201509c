#include "exchange/dxfanalysisjob.h"

#include "exchange/dxfreader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <exception>

namespace {

// The progress counts the steps: reading, building the regions, checking.
constexpr int kSteps = 3;

} // namespace

DxfAnalysisJob::DxfAnalysisJob(const Request &request, QObject *parent)
    : QObject(parent)
    , m_request(request)
{
    connect(&m_watcher, &QFutureWatcher<Result>::progressTextChanged, this, [this](const QString &text) {
        if (!m_running || text.isEmpty())
            return;
        m_progressText = text;
        Q_EMIT progressChanged(text);
    });
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, &DxfAnalysisJob::workEnded);
}

DxfAnalysisJob::~DxfAnalysisJob()
{
    // The work may still run; it sees the cancellation and its result, if
    // any, goes with the last reference to the shared state.
    m_watcher.disconnect(this);
    m_interface.cancel();
}

void DxfAnalysisJob::start()
{
    if (m_running)
        return;
    m_running = true;
    m_cancelled = false;
    m_interface.setProgressRange(0, kSteps);
    m_interface.reportStarted();
    m_watcher.setFuture(m_interface.future());
    QFutureInterface<Result> interface = m_interface;
    const Request request = m_request;
    QThreadPool::globalInstance()->start([interface, request]() mutable {
        const auto cancelled = [&interface] { return interface.isCanceled(); };
        if (!cancelled()) {
            Result result;
            try {
                result = run(request, cancelled, [&interface](const QString &text) {
                    interface.setProgressValueAndText(interface.progressValue() + 1, text);
                });
            } catch (const std::exception &e) {
                result = Result();
                result.failure = QString::fromLocal8Bit(e.what());
            }
            if (!cancelled())
                interface.reportResult(result);
        }
        interface.reportFinished();
    });
}

void DxfAnalysisJob::cancel()
{
    if (!m_running)
        return;
    m_watcher.disconnect(this);
    m_interface.cancel();
    m_running = false;
    m_cancelled = true;
    m_result = Result();
    Q_EMIT finished();
}

void DxfAnalysisJob::workEnded()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_interface.isCanceled() || m_watcher.future().resultCount() == 0) {
        m_cancelled = true;
        m_result = Result();
    } else {
        m_result = m_watcher.future().result();
    }
    Q_EMIT finished();
}

DxfAnalysisJob::Result DxfAnalysisJob::run(const Request &request, const std::function<bool()> &cancelled,
                                           const std::function<void(const QString &)> &progress)
{
    auto tell = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };
    Result result;
    result.analysis = std::make_shared<DxfDrawingAnalysis>(request.kind);
    DxfDrawingAnalysis &analysis = *result.analysis;
    analysis.setCancelCheck(cancelled);
    JsShapePtrList shapes = request.shapes;
    if (!request.fileName.isEmpty()) {
        tell(QCoreApplication::translate("DxfAnalysisJob", "Reading %1").arg(QFileInfo(request.fileName).fileName()));
        result.read = true;
        DXF_Reader reader;
        reader.setCancelCheck(cancelled);
        if (reader.read(request.fileName)) {
            shapes = reader.shapes();
            result.readWarnings = reader.warnings();
        } else {
            result.readFailed = true;
            result.readError = reader.errorText();
        }
    }
    if (cancelled && cancelled())
        return result;
    analysis.setShapes(shapes);
    // A drawing that is a sector has nothing to cut out.
    result.divisionFactor = analysis.originInMiddle() ? std::max(request.divisionFactor, 1) : 1;
    // A whole machine of more slots than can be cut is told at once, not
    // after its regions are found.
    result.check = analysis.checkWholeCount();
    if (!result.check.passed())
        return result;
    tell(QCoreApplication::translate("DxfAnalysisJob", "Finding the regions of %n lines and arcs", nullptr,
                                     shapes.size()));
    if (!analysis.build(result.divisionFactor, request.tolerance))
        return result;
    tell(QCoreApplication::translate("DxfAnalysisJob", "Checking the drawing"));
    result.check = analysis.check();
    return result;
}
