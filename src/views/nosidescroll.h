#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QScrollArea;

// Keeps a scroll area at least as wide as the least width of its contents
// (plus its vertical scroll bar), so that it only ever scrolls downwards:
// the layouts around it, and the splitter that holds them, then give it the
// width its controls need.
class NoSideScroll : public QObject
{
    Q_OBJECT
public:
    explicit NoSideScroll(QScrollArea *area);

    // Guards every scroll area under `root` (root included) that has no
    // guard yet.
    static void guardAll(QObject *root);

    // The width `root` asks for, with each scroll area under it as wide as
    // its contents now ask (a scroll area keeps the first width its
    // contents asked for as its own hint).
    static int widthHint(const QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    void fitHeight();

    QScrollArea *m_area;
    // The contents watched: compared by their own pointer, never by asking
    // the area, which may be half destroyed when its children go.
    QPointer<QWidget> m_contents;
};
