// The MAT-file library, loaded when a MAT file is first read or written.
//
// Linked at start, the library brings HDF5 and, through it, curl, GnuTLS,
// Kerberos and LDAP: some forty libraries whose loading and start-up code
// cost every process about a quarter of its time to the first drawn page,
// though most sessions never touch a MAT file.  The functions the studio
// calls are defined here under their own names and forward to the library,
// which is opened on the first call.  matio.h declares them, so a signature
// that differs from the library's does not compile.

#include "core/matiolibrary.h"

#include <QByteArray>
#include <QDebug>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

#include <matio.h>

namespace {

#define KX_MATIO_FUNCTIONS(X)                                                                                           \
    X(Mat_Open)                                                                                                        \
    X(Mat_CreateVer)                                                                                                   \
    X(Mat_Close)                                                                                                       \
    X(Mat_VarCreate)                                                                                                   \
    X(Mat_VarCreateStruct2)                                                                                            \
    X(Mat_VarFree)                                                                                                     \
    X(Mat_VarWrite)                                                                                                    \
    X(Mat_VarRead)                                                                                                     \
    X(Mat_VarReadNext)                                                                                                 \
    X(Mat_VarGetCell)                                                                                                  \
    X(Mat_VarSetCell)                                                                                                  \
    X(Mat_VarGetNumberOfFields)                                                                                        \
    X(Mat_VarGetStructFieldnames)                                                                                      \
    X(Mat_VarGetStructFieldByName)                                                                                     \
    X(Mat_VarSetStructFieldByName)                                                                                     \
    X(Mat_VarAddStructField)                                                                                           \
    X(Mat_Critical)                                                                                                    \
    X(Mat_Warning)                                                                                                     \
    X(Mat_LogInitFunc)

struct Matio
{
#define KX_MATIO_POINTER(name) decltype(&::name) name = nullptr;
    KX_MATIO_FUNCTIONS(KX_MATIO_POINTER)
#undef KX_MATIO_POINTER
};

using LogFunction = void (*)(int, char *);

// Where the library's messages go, asked for before the library was opened.
struct PendingLog
{
    QByteArray program;
    LogFunction function = nullptr;
};

std::mutex &loadMutex()
{
    static std::mutex mutex;
    return mutex;
}

PendingLog &pendingLog()
{
    static PendingLog log;
    return log;
}

bool &opened()
{
    static bool value = false;
    return value;
}

bool openLibrary(Matio &matio)
{
    void *handle = dlopen(KX_MATIO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCritical().noquote() << QStringLiteral("MAT file: the library %1 cannot be loaded: %2")
                                     .arg(QLatin1String(KX_MATIO_SONAME), QString::fromLocal8Bit(dlerror()));
        return false;
    }
    bool complete = true;
#define KX_MATIO_RESOLVE(name)                                                                                         \
    matio.name = reinterpret_cast<decltype(matio.name)>(dlsym(handle, #name));                                         \
    complete = complete && matio.name;
    KX_MATIO_FUNCTIONS(KX_MATIO_RESOLVE)
#undef KX_MATIO_RESOLVE
    if (!complete) {
        qCritical().noquote() << QStringLiteral("MAT file: the library %1 lacks functions the studio calls")
                                     .arg(QLatin1String(KX_MATIO_SONAME));
        return false;
    }
    // The library stays loaded for the life of the process.
    std::lock_guard<std::mutex> lock(loadMutex());
    const PendingLog &log = pendingLog();
    if (log.function)
        matio.Mat_LogInitFunc(log.program.constData(), log.function);
    opened() = true;
    return true;
}

// The library's functions, or null when it cannot be loaded (said once in
// the log); every caller then fails as when a file cannot be opened.
const Matio *matio()
{
    static Matio library;
    static const bool loaded = openLibrary(library);
    return loaded ? &library : nullptr;
}

void formatted(void (*to)(const char *, ...), const char *format, va_list arguments)
{
    char text[2048];
    std::vsnprintf(text, sizeof text, format, arguments);
    to("%s", text);
}

} // namespace

bool isMatioLibraryOpen()
{
    std::lock_guard<std::mutex> lock(loadMutex());
    return opened();
}

extern "C" {

int Mat_LogInitFunc(const char *prog_name, void (*log_func)(int log_level, char *message))
{
    {
        std::lock_guard<std::mutex> lock(loadMutex());
        if (!opened()) {
            // Kept until the library is opened: routing its messages is no
            // reason to load it.
            pendingLog().program = prog_name ? QByteArray(prog_name) : QByteArray();
            pendingLog().function = log_func;
            return 0;
        }
    }
    const Matio *library = matio();
    return library ? library->Mat_LogInitFunc(prog_name, log_func) : 1;
}

mat_t *Mat_Open(const char *matname, int mode)
{
    const Matio *library = matio();
    return library ? library->Mat_Open(matname, mode) : nullptr;
}

mat_t *Mat_CreateVer(const char *matname, const char *hdr_str, enum mat_ft mat_file_ver)
{
    const Matio *library = matio();
    return library ? library->Mat_CreateVer(matname, hdr_str, mat_file_ver) : nullptr;
}

int Mat_Close(mat_t *mat)
{
    const Matio *library = matio();
    return library ? library->Mat_Close(mat) : MATIO_E_BAD_ARGUMENT;
}

matvar_t *Mat_VarCreate(const char *name, enum matio_classes class_type, enum matio_types data_type, int rank,
                        size_t *dims, void *data, int opt)
{
    const Matio *library = matio();
    return library ? library->Mat_VarCreate(name, class_type, data_type, rank, dims, data, opt) : nullptr;
}

matvar_t *Mat_VarCreateStruct2(const char *name, int rank, const size_t *dims, const char *const *fields)
{
    const Matio *library = matio();
    return library ? library->Mat_VarCreateStruct2(name, rank, dims, fields) : nullptr;
}

void Mat_VarFree(matvar_t *matvar)
{
    // Nothing can have been made without the library.
    if (const Matio *library = matio())
        library->Mat_VarFree(matvar);
}

int Mat_VarWrite(mat_t *mat, matvar_t *matvar, enum matio_compression compress)
{
    const Matio *library = matio();
    return library ? library->Mat_VarWrite(mat, matvar, compress) : MATIO_E_BAD_ARGUMENT;
}

matvar_t *Mat_VarRead(mat_t *mat, const char *name)
{
    const Matio *library = matio();
    return library ? library->Mat_VarRead(mat, name) : nullptr;
}

matvar_t *Mat_VarReadNext(mat_t *mat)
{
    const Matio *library = matio();
    return library ? library->Mat_VarReadNext(mat) : nullptr;
}

matvar_t *Mat_VarGetCell(matvar_t *matvar, int index)
{
    const Matio *library = matio();
    return library ? library->Mat_VarGetCell(matvar, index) : nullptr;
}

matvar_t *Mat_VarSetCell(matvar_t *matvar, int index, matvar_t *cell)
{
    const Matio *library = matio();
    return library ? library->Mat_VarSetCell(matvar, index, cell) : nullptr;
}

unsigned Mat_VarGetNumberOfFields(matvar_t *matvar)
{
    const Matio *library = matio();
    return library ? library->Mat_VarGetNumberOfFields(matvar) : 0;
}

char *const *Mat_VarGetStructFieldnames(const matvar_t *matvar)
{
    const Matio *library = matio();
    return library ? library->Mat_VarGetStructFieldnames(matvar) : nullptr;
}

matvar_t *Mat_VarGetStructFieldByName(matvar_t *matvar, const char *field_name, size_t index)
{
    const Matio *library = matio();
    return library ? library->Mat_VarGetStructFieldByName(matvar, field_name, index) : nullptr;
}

matvar_t *Mat_VarSetStructFieldByName(matvar_t *matvar, const char *field_name, size_t index, matvar_t *field)
{
    const Matio *library = matio();
    return library ? library->Mat_VarSetStructFieldByName(matvar, field_name, index, field) : nullptr;
}

int Mat_VarAddStructField(matvar_t *matvar, const char *fieldname)
{
    const Matio *library = matio();
    return library ? library->Mat_VarAddStructField(matvar, fieldname) : MATIO_E_BAD_ARGUMENT;
}

void Mat_Critical(const char *format, ...)
{
    const Matio *library = matio();
    if (!library)
        return;
    va_list arguments;
    va_start(arguments, format);
    formatted(library->Mat_Critical, format, arguments);
    va_end(arguments);
}

void Mat_Warning(const char *format, ...)
{
    const Matio *library = matio();
    if (!library)
        return;
    va_list arguments;
    va_start(arguments, format);
    formatted(library->Mat_Warning, format, arguments);
    va_end(arguments);
}

} // extern "C"
