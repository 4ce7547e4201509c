#include "editors/catalogueicon.h"

#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws the picture file through a plain file icon made on first use.
class PictureFileIconEngine : public QIconEngine
{
public:
    explicit PictureFileIconEngine(const QString &path) : m_path(path) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        picture().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return picture().actualSize(size, mode, state);
    }

    QIconEngine *clone() const override { return new PictureFileIconEngine(m_path); }

    QString key() const override { return QStringLiteral("PictureFileIconEngine"); }

private:
    const QIcon &picture()
    {
        if (!m_decoded) {
            m_decoded = true;
            m_picture = QIcon(m_path);
        }
        return m_picture;
    }

    QString m_path;
    QIcon m_picture;
    bool m_decoded = false;
};

} // namespace

QIcon catalogueIcon(const QString &path)
{
    // Icons are made and drawn on the GUI thread only.
    static QHash<QString, QIcon> icons;
    const QString key = QFileInfo(path).absoluteFilePath();
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.insert(key, QIcon(new PictureFileIconEngine(key)));
    return it.value();
}
