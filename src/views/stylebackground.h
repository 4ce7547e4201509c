#pragma once

class QString;
class QWidget;

// Paints a widget's style-sheet background (QStyle::PE_Widget), which a plain
// QWidget subclass does not do by itself.
void paintStyleBackground(QWidget *widget);

// Sets the widget's style sheet unless it is that sheet already: setting one
// polishes the widget and all its children again, even when it is the same.
void setStyleSheetIfChanged(QWidget *widget, const QString &sheet);
