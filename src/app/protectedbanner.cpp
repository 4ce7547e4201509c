#include "app/protectedbanner.h"

#include "app/mainwindow.h"
#include "core/document.h"

#include <QGraphicsBlurEffect>
#include <QPointer>
#include <QResizeEvent>

ProtectedBanner::ProtectedBanner(Document *document, QWidget *parent)
    : QLabel(parent)
{
    m_messageLabel = new QLabel(parent);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setMargin(20);
    m_messageLabel->setStyleSheet(QStringLiteral(
        "color: rgb(96, 96, 96); background-color: rgba(255, 252, 209, 200); border: 1px solid rgb(197, 197, "
        "197); border-radius: 10px;"));
    m_messageLabel->setMaximumWidth(700);
    m_messageLabel->setWordWrap(true);
    connect(m_messageLabel, &QLabel::linkActivated, this, [this] { Q_EMIT linkActivated(); });

    setAlignment(Qt::AlignCenter);
    setGraphicsEffect(new QGraphicsBlurEffect(this));

    if (document)
        m_image = document->previewImage();
    showScaledImage();

    const MainWindow *window = mainWindow();
    if (window && window->isSlave()) {
        m_messageLabel->setText(
            tr("<html><head/><body><p><span style='font-size:11pt; font-weight:600;'>File is protected from "
               "viewing</span></p><p>The owner of this file decided not to disclose the design details of the "
               "project. You can still run any analysis for this project from the <a href='Go back the "
               "Kestrix-PM main window'><span style='text-decoration: underline; color:#0000ff;'>Kestrix-PM main "
               "window</span></a> and view all the results.</p></body></html>"));
    } else {
        m_messageLabel->setText(tr("<html><head/><body><p><span style='font-size:11pt; font-weight:600;'>File is "
                                   "protected from viewing</span></p></body></html>"));
    }
    m_messageLabel->adjustSize();
    m_messageLabel->show();
    centerMessage();
}

ProtectedBanner::~ProtectedBanner()
{
    // The message is the parent's child, laid over the banner: it goes with it.
    delete m_messageLabel;
}

void ProtectedBanner::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (!m_image.isNull())
        showScaledImage();
    centerMessage();
}

void ProtectedBanner::showScaledImage()
{
    if (m_image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ProtectedBanner::centerMessage()
{
    QWidget *area = parentWidget();
    if (!area)
        return;
    QRect rect = m_messageLabel->geometry();
    // The parent's own rectangle: the message is its child, placed in its
    // coordinates.
    rect.moveCenter(area->rect().center());
    m_messageLabel->setGeometry(rect);
    m_messageLabel->raise();
}
