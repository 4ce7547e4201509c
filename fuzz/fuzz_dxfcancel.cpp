// Fuzzes Cancel of the DXF import dialog's analysis job.  The input is that
// of fuzz_dxfimport (its first byte's low bits choose the part and the
// division factor, the rest is the file); the first byte's high four bits n
// choose when Cancel comes: the job's cancel check answers "go on" 2^n - 1
// times and then "cancelled".  The job's work (DxfAnalysisJob::run, as the
// thread pool runs it) must then end soon: no new step starts, and the
// check is not asked on and on by work that goes on regardless.
#include "dxffuzzinput.h"

#include "exchange/dxfanalysisjob.h"

#include <cstddef>
#include <cstdint>

namespace {
// A layer that sees the cancellation returns, and each layer it returns
// through may ask once more; more than this is work that goes on.
constexpr qint64 kAsksAfterCancel = 64;
} // namespace

KX_DXF_FUZZ_ENTRY_POINTS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzSupport::PoolDrained drained;
    DxfFuzzInput in;
    if (!DxfFuzzInput::take(data, size, &in))
        return 0;
    const qint64 goOn = (qint64(1) << in.own) - 1;

    DxfAnalysisJob::Request request;
    request.kind = in.kind();
    request.fileName = in.fileName;
    request.divisionFactor = in.divisionFactor();

    qint64 asked = 0;
    qint64 stepsAfterCancel = 0;
    const auto cancelled = [&asked, goOn] { return ++asked > goOn; };
    const auto progress = [&asked, &stepsAfterCancel, goOn](const QString &) {
        if (asked > goOn)
            ++stepsAfterCancel;
    };
    DxfAnalysisJob::run(request, cancelled, progress);
    if (asked <= goOn)
        return 0; // the work ended before Cancel came
    if (stepsAfterCancel > 0)
        FuzzSupport::fail("the job started a step after it was cancelled");
    if (asked - goOn > kAsksAfterCancel)
        FuzzSupport::fail("the job went on working after it was cancelled");
    return 0;
}
