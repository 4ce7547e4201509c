#include "core/batchmode.h"

#include "core/commandlineoptions.h"
#include "core/document.h"
#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "core/maintranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int readData(const CommandLineOptions &options, const QString &project)
{
    const QString target = options.parser.value(options.sourceFile);
    if (target.isEmpty()) {
        showWarning(tr("File %1 is not defined").arg(QStringLiteral("-r")));
        return kBatchFailed;
    }
    Document document;
    if (!document.load(project))
        return kBatchFailed;
    return document.dataMAToExchangeFile(target) ? kBatchFinished : kBatchFailed;
}

int writeData(const CommandLineOptions &options, const QString &project, const QString &suffix,
              const PreviewRenderer &renderPreview)
{
    const QString source = options.parser.value(options.destinationFile);
    if (source.isEmpty()) {
        showWarning(tr("File %1 is not defined").arg(QStringLiteral("-w")));
        return kBatchFailed;
    }
    if (!QFileInfo::exists(source)) {
        showWarning(tr("File %1 does not exist").arg(source));
        return kBatchFailed;
    }
    if (!QFileInfo(project).isWritable()) {
        QFile file(project);
        if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner)) {
            showCritical(tr("Can't open file %1 for writing. You may not have write permission.")
                             .arg(QDir::toNativeSeparators(project)));
            return kBatchFailed;
        }
    }
    Document document;
    if (!document.load(project))
        return kBatchFailed;
    if (!document.exchangeFileToDataMA(source))
        return kBatchFailed;

    QImage preview;
    if (document.isProtected())
        preview = document.previewImage();
    else if (suffix == protectedFileSuffix() && renderPreview)
        preview = renderPreview(&document);

    document.setModified(true);
    if (!document.save(project, &preview)) {
        showCritical(tr("Can't save file %1.").arg(QDir::toNativeSeparators(project)));
        return kBatchFailed;
    }
    return kBatchFinished;
}
} // namespace

int runBatchMode(const CommandLineOptions &options, const PreviewRenderer &renderPreview)
{
    const QStringList positional = options.parser.positionalArguments();
    if (positional.isEmpty()) {
        showWarning(tr("No project file given"));
        return kBatchFailed;
    }
    const QString project = positional.first();
    const QString suffix = QFileInfo(project).suffix().toLower();
    if (suffix != projectFileSuffix() && suffix != protectedFileSuffix()) {
        showWarning(tr("Can't open file %1. Unsupported file type!").arg(project));
        return kBatchFailed;
    }
    if (!QFile::exists(project)) {
        showWarning(tr("File %1 does not exist").arg(project));
        return kBatchFailed;
    }
    if (options.parser.isSet(options.sourceFile))
        return readData(options, project);
    return writeData(options, project, suffix, renderPreview);
}
