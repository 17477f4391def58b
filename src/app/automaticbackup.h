#pragma once
#include "backup/autobackup.h"

#include <QObject>

#include <memory>

struct AppContext;
class QThread;

// The windowed program's automatic backup: at the first start of the day it runs on a thread of
// its own while the user logs in; when the program ends it runs under the progress window (at
// most once an hour), and a failure is said at once. The launcher shows the outcome.
class AutomaticBackup : public QObject
{
    Q_OBJECT
public:
    explicit AutomaticBackup(AppContext& ctx);
    // Waits for a backup still running.
    ~AutomaticBackup() override;

    void startIfDue();
    bool running() const;
    // Before the program ends: waits for the backup of the start, then takes the one of the end
    // when it is due.
    void beforeClosing();

signals:
    void finished();

private:
    AppContext& m_ctx;
    std::unique_ptr<QThread> m_thread;
    AutoBackupOutcome m_outcome; // of the backup running on m_thread, read once it has finished
    bool m_recorded = false;
    void record();
};
