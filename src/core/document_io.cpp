// Reading and writing project files, and moving simulation data in and out.
#include "core/document.h"

#include "base/filesuffix.h"
#include "base/messagebox.h"
#include "base/modellimits.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QTemporaryDir>

#include <matio.h>

namespace {

constexpr int kStreamVersion = 17; // QDataStream::Qt_5_6
constexpr qint32 kRecordVersion = 2;
// A MAT file level 5 starts with a 128-byte header.
constexpr int kMatHeaderSize = 128;

constexpr quint32 magic(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | (quint32(quint8(b)) << 8) | (quint32(quint8(c)) << 16)
        | (quint32(quint8(d)) << 24);
}

constexpr quint32 kProjectMagic = magic('k', 's', 't', 'f');
constexpr quint32 kOldProjectMagic = magic('m', 't', 'l', 'f');
constexpr quint32 kProtectedMagic = magic('k', 's', 't', 's');

void reportReadFailure(const QString &text)
{
    showCritical(text);
}

} // namespace

bool Document::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportReadFailure(tr("Can't open this file %1 for reading.").arg(fileName));
        return false;
    }
    // Projects are small: read the whole file, then parse it from memory so
    // that a damaged file can be checked before anything is applied.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reportReadFailure(tr("Can't open this file %1 for reading.").arg(fileName));
        return false;
    }
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kStreamVersion);
    quint32 fileMagic = 0;
    stream >> fileMagic;

    m_loadingFileName = fileName;
    bool ok = false;
    if (stream.status() != QDataStream::Ok) {
        reportReadFailure(tr("This file %1 is not a file of %2.")
                              .arg(fileName, QCoreApplication::applicationName()));
    } else if (fileMagic == kProtectedMagic) {
        ok = readProtectedBody(stream);
    } else if (fileMagic == kProjectMagic || fileMagic == kOldProjectMagic) {
        ok = readProjectBody(stream);
    } else {
        reportReadFailure(tr("This file %1 is not a file of %2.")
                              .arg(fileName, QCoreApplication::applicationName()));
    }
    m_loadingFileName.clear();
    if (!ok)
        return false;

    m_fileName = fileName;
    m_fileDigest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // A read document is set up as a new one is: nothing modified, the motor
    // to be generated.
    return markLoaded();
}

bool Document::readProtectedBody(QDataStream &stream)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return reportDamagedFile();
    if (version > kRecordVersion)
        return reportNewerVersion();
    QByteArray data;
    qint32 pictureMarker = 0;
    stream >> data >> pictureMarker;
    if (stream.status() != QDataStream::Ok)
        return reportDamagedFile();
    // The picture is the rest of the file.  It is only a preview: a damaged or
    // oversized one is left out, and the simulation data are still given.
    QImage preview;
    QByteArray pictureBytes;
    if (pictureMarker != 0) {
        QIODevice *device = stream.device();
        pictureBytes = device ? device->readAll() : QByteArray();
        preview = decodePreviewPicture(pictureBytes);
        if (preview.isNull())
            pictureBytes.clear();
    }
    m_dataMA = data;
    m_previewImage = preview;
    m_previewPicture = pictureBytes;
    m_protected = true;
    return true;
}

QImage Document::decodePreviewPicture(const QByteArray &bytes) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    const int limit = ModelLimits::kMaximumStoredPreviewSide;
    if (size.isValid() && (size.width() > limit || size.height() > limit)) {
        qWarning().noquote() << tr("The preview picture of %1 (%2 x %3 pixels) is not read: a preview has at most "
                                   "%4 pixels a side")
                                    .arg(m_loadingFileName)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(limit);
        return QImage();
    }
    // A picture whose size cannot be read is damaged: it is not decoded.
    QImage image;
    if (!size.isValid() || !reader.read(&image) || image.isNull()) {
        qWarning().noquote() << tr("The preview picture of %1 is damaged; the file is opened without it: %2")
                                    .arg(m_loadingFileName, reader.errorString());
        return QImage();
    }
    return image;
}

bool Document::isSavedTo(const QString &fileName) const
{
    // Nothing to write over the document's own file when nothing changed; any
    // other file ("Save as") is always written.
    const bool ownFile = !m_fileName.isEmpty()
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    return ownFile && QFileInfo::exists(fileName) && !m_modified && !m_modeChanged;
}

bool Document::isForeignFile(const QString &fileName) const
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    const bool ownFile = !m_fileName.isEmpty()
        && QFileInfo(fileName).absoluteFilePath() == QFileInfo(m_fileName).absoluteFilePath();
    if (!ownFile)
        return true;
    // A file that cannot be read now is not known to be the one read before.
    QCryptographicHash digest(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
        return true;
    return digest.result() != m_fileDigest;
}

bool Document::save(const QString &fileName, const QImage *preview)
{
    m_saveError.clear();
    if (isSavedTo(fileName))
        return true;

    const bool protectedForm = m_protected
        || QFileInfo(fileName).suffix().toLower() == protectedFileSuffix();

    // The file's form is made in memory first: what is written is also
    // what the file is known by afterwards.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream.setVersion(kStreamVersion);
        if (protectedForm) {
            stream << kProtectedMagic << kRecordVersion << m_dataMA;
            if (m_protected && !m_previewPicture.isEmpty()) {
                // The picture read from the file, written back as it was.
                stream << qint32(1);
                stream.writeRawData(m_previewPicture.constData(), m_previewPicture.size());
            } else if (m_protected) {
                stream << m_previewImage;
            } else if (preview) {
                stream << *preview;
            } else {
                stream << QImage();
            }
        } else {
            stream << kProjectMagic;
            if (!writeProjectBody(stream)) {
                m_saveError = tr("the project cannot be written");
                qCritical().noquote() << tr("Can't write the file %1").arg(fileName);
                return false;
            }
        }
        if (stream.status() != QDataStream::Ok) {
            m_saveError = tr("the project cannot be written");
            qCritical().noquote() << tr("Can't write the file %1").arg(fileName);
            return false;
        }
    }

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_saveError = file.errorString();
        qCritical().noquote() << tr("Can't open file %1 for writing: %2").arg(fileName, m_saveError);
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_saveError = file.errorString();
        qCritical().noquote() << tr("Can't write the file %1: %2").arg(fileName, m_saveError);
        return false;
    }

    if (protectedForm && !m_protected) {
        // A protected file keeps only the simulation data and the picture: the
        // model itself is still only in this document.
        showWarning(tr("The file %1 is protected: it keeps only the simulation data and a preview picture. "
                       "Save the project as a .%2 file to keep the motor model.")
                        .arg(QDir::toNativeSeparators(fileName), projectFileSuffix()));
        return true;
    }
    m_fileName = fileName;
    m_fileDigest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    setModified(false);
    setMeshModified(false);
    m_modeChanged = false;
    return true;
}

bool Document::reportNewerVersion()
{
    const QString name = QCoreApplication::applicationName();
    const QString text = tr("This file was created with a newer version of %1.").arg(name);
    showCritical(text + tr("\nPlease update %1 to open it.").arg(name));
    setModified(false);
    return false;
}

bool Document::exchangeFileToDataMA(const QString &fileName)
{
    // Only a regular file has an end and a size: a named pipe would wait for
    // a writer for ever and a device would be read up to the size limit.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) {
        qCritical().noquote() << tr("The file %1 is not a regular file: simulation data are read only from one")
                                     .arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Can't open file" << fileName << "for read";
        return false;
    }
    // Data that a project cannot hold are refused before anything is read:
    // the stored data stay as they are.
    const qint64 size = file.size();
    if (size > ModelLimits::kMaximumSimulationDataSize) {
        qCritical().noquote() << tr("The file %1 holds %2 bytes; a project holds at most %3 bytes of simulation data")
                                     .arg(QDir::toNativeSeparators(fileName))
                                     .arg(size)
                                     .arg(ModelLimits::kMaximumSimulationDataSize);
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || data.size() != size) {
        qCritical() << "Can't read file" << fileName << file.errorString();
        return false;
    }
    if (data == m_dataMA)
        return true;
    m_dataMA = data;
    Q_EMIT dataMAChanged();
    setModified(true);
    return true;
}

bool Document::dataMAToExchangeFile(const QString &fileName) const
{
    if (!m_dataMA.isEmpty()) {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) {
            qCritical() << "Can't open file" << fileName << "for write";
            return false;
        }
        if (file.write(m_dataMA) != m_dataMA.size()) {
            qCritical() << "Written bytes != m_dataMA.count()";
            file.cancelWriting();
            return false;
        }
        if (!file.commit()) {
            qCritical() << "Can't write file" << fileName << file.errorString();
            return false;
        }
        return true;
    }

    // No stored data: an empty MAT file holding one empty struct "Dummy".  It
    // is made in a temporary file and then written as the data are, so that a
    // failure leaves the target as it was.
    const QByteArray dummy = emptyExchangeFile();
    if (dummy.isEmpty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qCritical() << "Can't open file" << fileName << "for write";
        return false;
    }
    if (file.write(dummy) != dummy.size() || !file.commit()) {
        qCritical() << "Can't write file" << fileName << file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

QByteArray Document::emptyExchangeFile()
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        qCritical() << "Can't create a temporary folder for the exchange file:" << folder.errorString();
        return QByteArray();
    }
    const QString path = folder.filePath(QStringLiteral("dummy.mat"));
    const QByteArray name = QFile::encodeName(path);
    mat_t *mat = Mat_CreateVer(name.constData(), nullptr, MAT_FT_MAT5);
    if (!mat) {
        qCritical() << "Can't open file" << path << "for write";
        return QByteArray();
    }
    size_t dims[2] = {1, 1};
    matvar_t *dummy = Mat_VarCreateStruct2("Dummy", 2, dims, nullptr);
    if (!dummy) {
        qCritical() << "Error creating structure for 'Dummy'";
        Mat_Close(mat);
        return QByteArray();
    }
    const int written = Mat_VarWrite(mat, dummy, MAT_COMPRESSION_NONE);
    Mat_VarFree(dummy);
    const int closed = Mat_Close(mat);
    // The library does not always notice a write that failed: a file without
    // its header and variable is a failure too.
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (written != 0 || closed != 0 || bytes.size() <= kMatHeaderSize) {
        qCritical() << "Can't write file" << path;
        return QByteArray();
    }
    return bytes;
}
