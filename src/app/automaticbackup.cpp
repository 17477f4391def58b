#include "app/automaticbackup.h"

#include "backup/autobackup.h"
#include "platform/appcontext.h"
#include "platform/backgroundwork.h"
#include "platform/messages.h"

#include <QDateTime>
#include <QThread>

AutomaticBackup::AutomaticBackup(AppContext& ctx) : m_ctx(ctx) {}

AutomaticBackup::~AutomaticBackup()
{
    if (m_thread)
        m_thread->wait();
}

void AutomaticBackup::startIfDue()
{
    if (running() || !AutoBackupDue(m_ctx.programFolder, AutoBackupMoment::Start, QDateTime::currentDateTime()))
        return;
    const QString folder = m_ctx.programFolder;
    m_thread.reset(QThread::create([folder] { RunAutoBackup(folder); }));
    connect(m_thread.get(), &QThread::finished, this, &AutomaticBackup::finished);
    m_thread->start(QThread::LowPriority);
}

bool AutomaticBackup::running() const
{
    return m_thread && !m_thread->isFinished();
}

void AutomaticBackup::beforeClosing()
{
    if (m_thread)
        m_thread->wait();
    if (!AutoBackupDue(m_ctx.programFolder, AutoBackupMoment::LastWindowClosed, QDateTime::currentDateTime()))
        return;
    AutoBackupOutcome outcome;
    RunWithProgress(nullptr, QStringLiteral(" Backup"), QStringLiteral("Backup dei dati in corso…"),
                    [&](const WorkProgress&) { outcome = RunAutoBackup(m_ctx.programFolder); });
    if (!outcome.failure.isEmpty()) {
        m_ctx.messages->warning(
            nullptr, QStringLiteral("Backup"),
            QStringLiteral("Il backup automatico dei dati non è riuscito:\n\n%1").arg(outcome.failure));
    }
}
