/*
 * Gives script form editors their shared event handling and helpers. The event filter acts only on
 * widgets it has been installed on. The layout and manual helpers are static and keep no state, so
 * the viewer is looked up among the top-level windows at each call.
 */
#include "views/basegeometryeditor.h"

#include "views/manualviewer.h"
#include "views/stylebackground.h"
#include "views/workspace.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>

BaseGeometryEditor::BaseGeometryEditor(QWidget *parent)
    : QWidget(parent)
{
}

bool BaseGeometryEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return true;
    // A number field of a script's form reads "." and "," alike as the
    // decimal separator, whatever the locale.
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QDoubleSpinBox *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString point = box ? QString(box->locale().decimalPoint()) : QString();
        // In a locale with a decimal comma, a typed "." is replaced by a "," event. That event may
        // pass this filter again; its text then equals point, so it falls through instead of being
        // replaced endlessly.
        if (box && (key->text() == QLatin1String(".") || key->text() == QLatin1String(",")) && key->text() != point) {
            QKeyEvent typed(QEvent::KeyPress, point == QLatin1String(",") ? Qt::Key_Comma : Qt::Key_Period,
                            key->modifiers(), point);
            QCoreApplication::sendEvent(box, &typed);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void BaseGeometryEditor::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}

void BaseGeometryEditor::clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A nested layout is its own layout item, so the recursive call already deletes it; going
        // on to delete item would free it twice.
        if (QLayout *nested = item->layout()) {
            clearLayout(nested);
            continue;
        }
        if (QWidget *widget = item->widget()) {
            // The widget may be the sender of the signal that is rebuilding the
            // form: deleting it now would pull it from under its own emission.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    delete layout;
}

ManualViewer *BaseGeometryEditor::showManualViewer()
{
    ManualViewer *viewer = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        viewer = qobject_cast<ManualViewer *>(widget);
        if (viewer)
            break;
    }
    if (!viewer)
        viewer = new ManualViewer(Workspace::window());
    if (viewer->isHidden())
        viewer->showNormal();
    // A minimized window does not count as hidden, so it needs its own test.
    if (viewer->isMinimized())
        viewer->showNormal();
    viewer->raise();
    return viewer;
}
