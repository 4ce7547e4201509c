#pragma once

#include <QImage>
#include <QMainWindow>

class QLabel;

namespace Ui {
class ManualViewer;
}

// The user-guide window of the geometry scripts: one picture, scaled to fit the
// window with its aspect ratio kept; a guide page written as HTML fits the
// window's width and scrolls down.  It remembers its size and place between
// runs and deletes itself when closed.
class ManualViewer : public QMainWindow
{
    Q_OBJECT
public:
    explicit ManualViewer(QWidget *parent = nullptr);
    ~ManualViewer() override;

    // Loads and shows the picture at the path; an empty path, or a file that
    // gives no picture, is reported in the window.  A guide page written as
    // HTML is laid out and shown as a picture.
    void openImage(const QString &path);
    // Shows the loaded picture scaled to the label's current size.
    void showScaledImage();

    // The loaded picture, null while none is loaded.
    const QImage &image() const { return m_image; }
    QLabel *imageLabel() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Sizes and places a window that has no stored place for the picture.
    void fitToPicture();

    Ui::ManualViewer *ui;
    QImage m_image;
    // The picture is a guide page laid out from HTML: shown at its text's own
    // size at most, scrolled rather than shrunk to the window's height.
    bool m_page = false;
    // The window has a place: stored from an earlier run, or fitted to the
    // first picture.
    bool m_placed = false;
};
