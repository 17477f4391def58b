/*
 * Decides when an automatic backup is due, runs it and records its outcome. The backup of the
 * start works on m_thread and leaves its result in m_outcome, which is read after the thread has
 * ended; the one at closing runs under the progress window. beforeClosing settles the first before
 * it considers the second.
 */
#include "app/automaticbackup.h"

#include "platform/appcontext.h"
#include "platform/backgroundwork.h"
#include "platform/messages.h"

#include <QDateTime>
#include <QThread>

#include <utility>

AutomaticBackup::AutomaticBackup(AppContext& ctx) : m_ctx(ctx) {}

AutomaticBackup::~AutomaticBackup()
{
    // The worker writes m_outcome through this object, so it must end before the members go away.
    if (m_thread)
        m_thread->wait();
}

void AutomaticBackup::startIfDue()
{
    if (running() || !AutoBackupDue(m_ctx.programFolder, AutoBackupMoment::Start, QDateTime::currentDateTime()))
        return;
    const QString folder = m_ctx.programFolder;
    m_thread.reset(QThread::create([this, folder] { m_outcome = RunAutoBackup(folder); }));
    // The outcome is kept from this thread, which is the one that saves the settings file.
    m_recorded = false;
    // With this as context the slot runs in this object's thread, not in the worker.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        record();
        emit finished();
    });
    m_thread->start(QThread::LowPriority);
}

void AutomaticBackup::record()
{
    // Both the finished slot and beforeClosing get here; the flag lets the first one write and
    // makes the second do nothing.
    if (!std::exchange(m_recorded, true))
        RecordAutoBackup(m_ctx.programFolder, m_outcome);
}

bool AutomaticBackup::running() const
{
    return m_thread && !m_thread->isFinished();
}

void AutomaticBackup::beforeClosing()
{
    if (m_thread) {
        m_thread->wait();
        // The queued finished slot may not have run yet, so the outcome is recorded here before
        // the next due check.
        record();
    }
    if (!AutoBackupDue(m_ctx.programFolder, AutoBackupMoment::LastWindowClosed, QDateTime::currentDateTime()))
        return;
    AutoBackupOutcome outcome;
    RunWithProgress(nullptr, QStringLiteral(" Backup"), QStringLiteral("Backup dei dati in corso…"),
                    [&](const WorkProgress&) { outcome = RunAutoBackup(m_ctx.programFolder); });
    RecordAutoBackup(m_ctx.programFolder, outcome);
    if (!outcome.failure.isEmpty()) {
        m_ctx.messages->warning(
            nullptr, QStringLiteral("Backup"),
            QStringLiteral("Il backup automatico dei dati non è riuscito:\n\n%1").arg(outcome.failure));
    }
}
