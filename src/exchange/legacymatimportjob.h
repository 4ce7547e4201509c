#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTemporaryDir;
class QTimer;

// Imports a project of the earlier analysis program in a child process: the
// import helper (kestrix-matimport, installed beside the studio) runs
// LegacyMatImporter on the file within a bound of time and address space and
// writes the imported document as a project file, which the studio then opens
// with its own project reader.  A file that makes matio or HDF5 crash, hang or
// allocate without end therefore ends the helper, never the studio.
//
// start() returns at once; finished() follows when the helper has ended, was
// stopped at the time limit, or could not be started.
class LegacyMatImportJob : public QObject
{
    Q_OBJECT

public:
    explicit LegacyMatImportJob(const QString &fileName, QObject *parent = nullptr);
    ~LegacyMatImportJob() override;

    // Wall-clock limit of the helper (also its processor-time limit).
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    int timeLimit() const { return m_timeLimitMs; }

    void start();

    // After finished(): the imported project file (kept until the job goes),
    // or why there is none.
    bool succeeded() const { return m_succeeded; }
    QString projectFile() const { return m_projectFile; }
    QString errorText() const { return m_errorText; }

    // The helper beside the running program, else in the build tree; empty
    // when there is none.
    static QString helperPath();

    // The helper's own name.
    static QString helperName();

Q_SIGNALS:
    void finished();

private:
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void timedOut();
    void finish(bool succeeded, const QString &errorText);

    QString m_fileName;
    int m_timeLimitMs = 30000;
    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_projectFile;
    QString m_errorText;
    bool m_succeeded = false;
    bool m_timedOut = false;
    bool m_done = false;
};
