#include "views/manualviewer.h"

ManualViewer::ManualViewer(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("ManualViewer"));
    resize(458, 335);
}
