#include "base/deferredicon.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(const QString &path)
        : m_path(path)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (m_read)
            return m_icon.actualSize(size, mode, state);
        // Menus and buttons size their icons as they lay out, often long
        // before they are shown: the picture's header answers as the decoded
        // picture would, fitted into the size asked for.
        if (!m_headerRead) {
            m_headerSize = QImageReader(m_path).size();
            m_headerRead = true;
        }
        QSize actual = m_headerSize;
        if (!actual.isValid())
            return icon().actualSize(size, mode, state);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine *clone() const override
    {
        auto *copy = new DeferredIconEngine(m_path);
        copy->m_icon = m_icon;
        copy->m_read = m_read;
        copy->m_headerSize = m_headerSize;
        copy->m_headerRead = m_headerRead;
        return copy;
    }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    void virtual_hook(int id, void *data) override
    {
        if (id == QIconEngine::IsNullHook) {
            // Asked by widgets as they lay out: answered without reading
            // the picture unless it has been read.
            *static_cast<bool *>(data) = m_read ? m_icon.isNull() : !QFile::exists(m_path);
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

private:
    const QIcon &icon() const
    {
        if (!m_read) {
            m_icon = QIcon(m_path);
            m_read = true;
        }
        return m_icon;
    }

    QString m_path;
    mutable QIcon m_icon;
    mutable bool m_read = false;
    // The header is read once: an SVG's is the whole file.
    QSize m_headerSize;
    bool m_headerRead = false;
};

} // namespace

QIcon deferredIcon(const QString &path)
{
    return QIcon(new DeferredIconEngine(path));
}
