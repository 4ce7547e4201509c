// kestrix-matimport: the studio's import helper for projects of the earlier
// analysis program.  It reads one MAT file (level 5 or 7.3) with
// LegacyMatImporter under limits of processor time and address space and
// writes the imported document as a project file:
//
//   kestrix-matimport INPUT.mat OUTPUT.kst SECONDS
//
// Exit code 0: OUTPUT was written.  Otherwise the reason is on standard
// output.  A file that makes the MAT reader crash, allocate without end or
// loop ends this process only (a signal), and the studio says so.
//
// KX_IMPORT_ADDRESS_LIMIT_MB sets the address-space limit in MiB (0: none);
// address- and thread-sanitizer builds, which reserve far more address space
// than they use, have none unless it is set.
#include "core/document.h"
#include "base/messagebox.h"
#include "core/metatypes.h"
#include "exchange/legacymatimporter.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerReservesAddresses = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerReservesAddresses = true;
#else
constexpr bool kSanitizerReservesAddresses = false;
#endif
#else
constexpr bool kSanitizerReservesAddresses = false;
#endif

// Address space for the helper: the script engine alone reserves some 2 GiB,
// a project needs a few MiB; damaged files claim 4 GiB and more.
constexpr rlim_t kDefaultAddressLimitMiB = 3072;

void setLimit(int resource, rlim_t value)
{
    struct rlimit limit;
    limit.rlim_cur = value;
    limit.rlim_max = value;
    setrlimit(resource, &limit);
}

void applyLimits(long seconds)
{
    setLimit(RLIMIT_CORE, 0);
    if (seconds > 0)
        setLimit(RLIMIT_CPU, rlim_t(seconds));
    rlim_t addressMiB = kSanitizerReservesAddresses ? 0 : kDefaultAddressLimitMiB;
    bool ok = false;
    const qint64 configured = qEnvironmentVariableIntValue("KX_IMPORT_ADDRESS_LIMIT_MB", &ok);
    if (ok && configured >= 0)
        addressMiB = rlim_t(configured);
    if (addressMiB > 0)
        setLimit(RLIMIT_AS, addressMiB << 20);
}

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

int refuse(const QString &reason)
{
    std::fputs(reason.toUtf8().constData(), stdout);
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.mat OUTPUT.kst SECONDS\n", argv[0]);
        return 2;
    }
    applyLimits(std::strtol(argv[3], nullptr, 10));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QApplication application(argc, argv);
    registerMetaTypes();
    registerStringConverters();
    setMessageBoxHandler([](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return QMessageBox::Ok;
    });

    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    Document document;
    LegacyMatImporter importer(&document, input);
    if (!importer.import())
        return refuse(importer.errorText().isEmpty() ? QStringLiteral("The file holds no project") : importer.errorText());
    document.setModified(true);
    if (!document.save(output, nullptr))
        return refuse(QCoreApplication::translate("LegacyMatImportJob", "The imported project cannot be written to %1")
                          .arg(QDir::toNativeSeparators(output)));
    return 0;
}
