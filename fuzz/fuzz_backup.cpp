// Any bytes as a backup file: opened, its members read and extracted into a folder of its own,
// its data checked. A damaged, foreign or hostile file is refused with a reason; nothing is read
// past a buffer and nothing is written outside that folder.
#include "backup/backuperror.h"
#include "backup/restorebackup.h"
#include "backup/zipreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QString& workFolder()
{
    static QTemporaryDir dir;
    static const QString folder = dir.path() + QLatin1Char('/');
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = workFolder() + QStringLiteral("Velmora_2026-01-01_000000.zip");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) != qint64(size))
        std::abort();
    file.close();

    const QString target = workFolder() + QStringLiteral("estratto");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    try {
        BackupReader(path).readMembers(target, [](const QString&) { return true; });
    } catch (const BackupError&) {
    }
    try {
        VerifyBackup(path);
    } catch (const BackupError&) {
    }
    // Nothing beside the file and the folder it may extract into.
    if (QDir(workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 2)
        std::abort();
    return 0;
}
