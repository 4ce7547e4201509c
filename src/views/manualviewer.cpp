#include "views/manualviewer.h"

#include "views/screenfit.h"

#include "ui_manualviewer.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSettings>
#include <QTextDocument>
#include <QUrl>

namespace {
const char SettingsGroup[] = "ManualViewer";
const char GeometryKey[] = "geometry";
const char StateKey[] = "state";

// Width in pixels at which a guide page written as HTML is laid out.
constexpr int HtmlPageWidth = 640;

bool isHtmlFile(const QFileInfo &info)
{
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm");
}

// The page laid out at a fixed width on white, its images resolved beside the
// file; null when the file cannot be read.
QImage renderHtmlPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QTextDocument page;
    page.setBaseUrl(QUrl::fromLocalFile(path));
    page.setHtml(QString::fromUtf8(file.readAll()));
    page.setTextWidth(HtmlPageWidth);
    const QSizeF size = page.size();
    if (size.isEmpty())
        return QImage();
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    page.drawContents(&painter);
    return image;
}
} // namespace

ManualViewer::ManualViewer(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::ManualViewer)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    m_placed = restoreGeometry(settings.value(QLatin1String(GeometryKey)).toByteArray());
    restoreState(settings.value(QLatin1String(StateKey)).toByteArray());
    settings.endGroup();
}

ManualViewer::~ManualViewer()
{
    delete ui;
}

QLabel *ManualViewer::imageLabel() const
{
    return ui->image;
}

void ManualViewer::openImage(const QString &path)
{
    // An empty path would otherwise name the working folder.
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_page = false;
    ui->image->setMinimumHeight(0);
    if (absolute.isEmpty()) {
        m_image = QImage();
        ui->image->setText(tr("User guide file not specified"));
        return;
    }
    QImageReader reader(absolute);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    m_image = reader.read();
    if (m_image.isNull() && isHtmlFile(QFileInfo(absolute))) {
        m_image = renderHtmlPage(absolute);
        m_page = !m_image.isNull();
    }
    if (m_image.isNull()) {
        ui->image->setText(tr("Cannot load %1: %2").arg(QDir::toNativeSeparators(absolute), reader.errorString()));
        return;
    }
    if (!m_placed) {
        fitToPicture();
        m_placed = true;
    }
    showScaledImage();
}

void ManualViewer::fitToPicture()
{
    // The first guide opens large enough to be read: the picture at its own
    // size where four fifths of the screen hold it, else as large as they
    // allow; never smaller than the form; centred over the main window, inside
    // the screen.
    const QWidget *anchor = parentWidget() ? parentWidget() : this;
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize room = available.size() * 4 / 5;
    QSize picture = m_image.size();
    if (m_page)
        picture = picture.boundedTo(room); // read downwards, at the text's own size
    else if (picture.width() > room.width() || picture.height() > room.height())
        picture.scale(room, Qt::KeepAspectRatio);
    const int chrome = statusBar() ? statusBar()->sizeHint().height() : 0;
    const QSize size = QSize(picture.width(), picture.height() + chrome).expandedTo(minimumSizeHint()).expandedTo(QSize(458, 335)).boundedTo(available.size());
    resize(size);
    // move() places the frame.
    QRect place(QPoint(), size.grownBy(ScreenFit::frameMargins(this)));
    place.moveCenter(parentWidget() ? parentWidget()->window()->frameGeometry().center() : available.center());
    move(ScreenFit::fitted(place, available).topLeft());
}

void ManualViewer::showScaledImage()
{
    if (m_image.isNull())
        return;
    const QSize room = ui->scrollArea->maximumViewportSize();
    if (room.isEmpty())
        return;
    if (!m_page) {
        ui->image->setMinimumHeight(0);
        ui->image->setPixmap(
            QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return;
    }
    // A guide page keeps its text readable: never wider than the window, never
    // enlarged, and as long as it is; the window scrolls down it.
    int width = qMin(room.width(), m_image.width());
    if (m_image.height() * width / m_image.width() > room.height())
        width = qMin(room.width() - ui->scrollArea->verticalScrollBar()->sizeHint().width(), m_image.width());
    width = qMax(width, 1);
    const QImage shown = m_image.scaledToWidth(width, Qt::SmoothTransformation);
    ui->image->setMinimumHeight(shown.height());
    ui->image->setPixmap(QPixmap::fromImage(shown));
}

void ManualViewer::closeEvent(QCloseEvent *event)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QLatin1String(GeometryKey), saveGeometry());
    settings.setValue(QLatin1String(StateKey), saveState(0));
    settings.endGroup();
    event->accept();
}

void ManualViewer::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_image.isNull())
        showScaledImage();
}
