#pragma once

#include <QObject>

class QWidget;

// Keeps a widget whose layout holds word-wrapped text at least as high as
// that text needs at the widget's current width, also where its parent (a
// tool bar) lays it out by its size hint alone.
class WrappedHeight : public QObject
{
    Q_OBJECT
public:
    explicit WrappedHeight(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QWidget *m_widget;
};
