#pragma once

#include <QWidget>

class ManualViewer;
class QLayout;

// The base of the rotor and stator script editors: it swallows wheel events on
// the widgets it watches, paints its style-sheet background, empties a settings
// form before it is rebuilt, and opens the user-guide window.
class BaseGeometryEditor : public QWidget
{
    Q_OBJECT
public:
    explicit BaseGeometryEditor(QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Takes every item out of the layout (nested layouts recursively) and deletes
    // the layout.  Widgets are hidden at once and deleted once control is back in
    // the event loop, so a form may be rebuilt from a signal of one of its own
    // widgets.
    static void clearLayout(QLayout *layout);

    // The one user-guide window, created when there is none, shown and raised.
    static ManualViewer *showManualViewer();

protected:
    void paintEvent(QPaintEvent *event) override;
};
