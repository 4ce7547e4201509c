#pragma once

#include "core/commandlineoptions.h"

#include <QApplication>

// The studio's application object: parses the command line at once and records
// which program started the studio.
class Application : public QApplication
{
    Q_OBJECT
    // Read by the folder look-ups below this library (platform/documentfolders.h).
    Q_PROPERTY(int parentProcess MEMBER parentProcess)
public:
    Application(int &argc, char **argv);
    ~Application() override;

    // The run mode of this process, taken from its parent at start-up.
    static int detectParentProcess();

    CommandLineOptions options;
    int parentProcess = 0; // 0 no recognised parent, 1 MATLAB, 2 the suite's analysis program
};
