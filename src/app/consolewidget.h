#pragma once

#include <QTableView>

class ConsoleContentModel;

// A document window's output console: one column of time-stamped messages
// (script output, script errors, what the model reports), coloured by level,
// scrolled to the newest unless auto-scroll is off, copied to the clipboard
// from its context menu.
class ConsoleWidget : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(bool autoscroll READ autoScroll WRITE setAutoScroll)
public:
    explicit ConsoleWidget(QWidget *parent = nullptr);
    ~ConsoleWidget() override;

    bool autoScroll() const { return m_autoscroll; }

    // Appends one message, its whitespace runs collapsed to one blank.
    void addMessage(int level, const QString &message);
    // Makes the last row current and scrolls to it, unless auto-scroll is off.
    void scrollToLast();
    // The menu of the view's custom context menu; acts only when the view asks
    // for a custom context menu.
    void showContextMenu(const QPoint &pos);
    // Puts the display texts of the selected rows on the clipboard, one line
    // each, in the order the view reports them.
    void copySelectionToClipboard();

public Q_SLOTS:
    void setAutoScroll(bool b);
    void clear();
    void log(const QString &str);
    void info(const QString &str);
    void warn(const QString &str);
    void error(const QString &str);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A row as high as its wrapped message, at least the one-line height.
    void fitRowHeight(int row);

    bool m_autoscroll = true;
    ConsoleContentModel *m_model = nullptr;
};
