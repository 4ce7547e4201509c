#pragma once

#include <QMainWindow>

// The user-guide window.  It deletes itself when closed.
class ManualViewer : public QMainWindow
{
    Q_OBJECT
public:
    explicit ManualViewer(QWidget *parent = nullptr);
};
