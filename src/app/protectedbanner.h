#pragma once

#include <QImage>
#include <QLabel>

class Document;

// What a protected document window shows in place of its editors, pages and
// console: the project's preview picture, blurred and scaled to the window,
// under a framed message that the file is protected from viewing (in slave
// mode with a link back to the suite's main window).
class ProtectedBanner : public QLabel
{
    Q_OBJECT
public:
    ProtectedBanner(Document *document, QWidget *parent);
    ~ProtectedBanner() override;

    // The framed message, a sibling laid over the banner so that the blur does
    // not touch it.
    QLabel *messageLabel() const { return m_messageLabel; }

Q_SIGNALS:
    void linkActivated();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaledImage();
    void centerMessage();

    QLabel *m_messageLabel = nullptr;
    QImage m_image;
};
