#pragma once

class QWidget;

// Paints a widget's style-sheet background (QStyle::PE_Widget), which a plain
// QWidget subclass does not do by itself.
void paintStyleBackground(QWidget *widget);
