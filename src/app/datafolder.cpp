/*
 * Settles which data folder the program works in at start and makes a new one ready.
 * DataFolderAtStart accepts a known folder as it is, or sends the user through chooseAndPrepare,
 * which repeats the question until PrepareDataFolder succeeds or the user gives up. An empty
 * optional means there is no folder to work in. The message texts are built here too, so that
 * paths look the same in each of them.
 */
#include "app/datafolder.h"

#include "access/passwordstore.h"
#include "config/velmora_config.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCaption = QStringLiteral("Cartella dei dati");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// Asks until a folder is ready or the user gives up; the ready one is remembered.
std::optional<QString> chooseAndPrepare(const QString& proposed, const UserPlaces& user, Messages& messages,
                                        const AskDataFolder& ask)
{
    // Starts as the proposed folder; after a failure it becomes the refused one, so the user can
    // correct that path instead of starting over.
    QString offer = proposed;
    for (;;) {
        const std::optional<QString> chosen = ask(offer);
        if (!chosen)
            return std::nullopt;
        const QString folder = WithTrailingSeparator(*chosen);
        QString error;
        if (!PrepareDataFolder(folder, &error)) {
            messages.warning(
                nullptr, kCaption,
                QStringLiteral("Impossibile usare la cartella dei dati %1:\n%2").arg(shown(folder), error));
            offer = folder;
            continue;
        }
        // Failing to remember the choice is not fatal: the folder is ready and is returned all the
        // same, and the question comes back at the next start.
        if (!RememberDataFolder(user, folder, &error)) {
            messages.warning(nullptr, kCaption,
                             QStringLiteral("La cartella dei dati è pronta, ma la scelta non è stata ricordata e "
                                            "verrà chiesta di nuovo al prossimo avvio:\n%1")
                                 .arg(error));
        }
        return folder;
    }
}

} // namespace

// The error pointer must not be null: it is written without a test on failure, and left untouched
// on success.
bool PrepareDataFolder(const QString& folder, QString* error)
{
    // Cleaning drops a trailing slash, which the parent test below depends on: for
    // /mnt/share/data/ the parent must come out as /mnt/share, not as /mnt/share/data.
    const QFileInfo info(QDir::cleanPath(folder));
    if (!info.isAbsolute()) {
        *error = QStringLiteral("serve un percorso completo, che inizi con /");
        return false;
    }
    if (!info.isDir()) {
        // Something exists under this name but is not a folder, so mkdir could not succeed; it
        // gets a message of its own.
        if (info.exists()) {
            *error = QStringLiteral("%1 è un file, non una cartella").arg(shown(folder));
            return false;
        }
        if (!QFileInfo(info.absolutePath()).isDir()) {
            *error = QStringLiteral("la cartella %1 non esiste (un'unità scollegata o una cartella condivisa non "
                                    "montata?)")
                         .arg(shown(info.absolutePath()));
            return false;
        }
        // QDir::mkdir makes a single level, unlike mkpath, so a missing parent could not be
        // created here either.
        if (!QDir().mkdir(info.absoluteFilePath())) {
            *error = QStringLiteral("impossibile creare la cartella %1").arg(shown(folder));
            return false;
        }
    }
    // Runs for a folder that was already there as well, so an existing empty folder also gets its
    // password file.
    if (!PasswordStore::InProgramFolder(WithTrailingSeparator(folder))
             .InstallIfMissing(QString::fromUtf8(velmora::config::kInitialPassword))) {
        *error = QStringLiteral("impossibile scrivere il file delle password in %1").arg(shown(folder));
        return false;
    }
    return true;
}

QString DataFolderMissingText(const QString& folder)
{
    // Ends without a full stop, as does SettingsUnreadableText; the callers below add their own
    // punctuation.
    return QStringLiteral("La cartella dei dati %1 non è raggiungibile o non contiene i dati di Velmora "
                          "(un'unità scollegata o una cartella condivisa non montata?)")
        .arg(shown(folder));
}

QString SettingsUnreadableText(const QString& settingsFile)
{
    return QStringLiteral("Le impostazioni %1 non si possono leggere: la cartella dei dati non è nota")
        .arg(shown(settingsFile));
}

std::optional<QString> DataFolderAtStart(const DataFolder& found, const UserPlaces& user, Messages& messages,
                                         const AskDataFolder& ask)
{
    switch (found.kind) {
    case DataFolder::Kind::Portable:
    // A portable or remembered folder is taken without a question and without preparing it again.
    case DataFolder::Kind::Chosen:
        return found.folder;
    case DataFolder::Kind::NotChosen:
        return chooseAndPrepare(found.folder, user, messages, ask);
    case DataFolder::Kind::Missing:
        if (!messages.confirm(nullptr, kCaption,
                              DataFolderMissingText(found.folder) +
                                  QStringLiteral(".\n\nScegliere un'altra cartella dei dati?\n(Con «No» Velmora si "
                                                 "chiude: ricollegata l'unità, i dati sono di nuovo lì.)")))
            return std::nullopt;
        return chooseAndPrepare(found.folder, user, messages, ask);
    case DataFolder::Kind::SettingsUnreadable:
        // For this kind found.folder carries the path of the settings file, not of a data folder.
        // No other folder is offered.
        messages.warning(nullptr, kCaption, SettingsUnreadableText(found.folder) + u'.');
        return std::nullopt;
    }
    return std::nullopt;
}
