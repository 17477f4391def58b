#include "cli/esportacommand.h"

#include "archive/archivio.h"
#include "platform/programfolder.h"
#include "views/articletable.h"
#include "views/spreadsheetexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr const char* kUsage = "esporta FILE [--cartella DIR]";
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Usage(const char* problem)
{
    std::fprintf(stderr, "%s\nUso: velmora-cli %s\n", problem, kUsage);
    return kExitUsage;
}

void PrintError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

int Esporta(const QStringList& args)
{
    QString file;
    // The archive of the program folder, unless another folder is named.
    QString folder = ProgramFolderOf(QCoreApplication::applicationFilePath());
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--cartella")) {
            if (++i >= args.size())
                return Usage("Manca la cartella dopo --cartella.");
            folder = WithTrailingSeparator(QDir::cleanPath(args[i]));
        } else if (arg.startsWith(QLatin1String("--"))) {
            return Usage("Opzione sconosciuta.");
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return Usage("Indicare un solo file.");
        }
    }
    if (file.isEmpty())
        return Usage("Manca il file da scrivere.");
    if (!QDir(folder).exists()) {
        PrintError(QStringLiteral("La cartella %1 non esiste.").arg(QDir::toNativeSeparators(folder)));
        return kExitFailed;
    }
    // Reading must not leave an empty archive behind in a folder named by mistake.
    const QString archive = PercorsoArchivio(folder);
    if (!QFileInfo::exists(archive)) {
        PrintError(QStringLiteral("Archivio non trovato: %1").arg(QDir::toNativeSeparators(archive)));
        return kExitFailed;
    }

    ArticleTable table;
    QString error;
    if (!table.load(folder, &error)) {
        PrintError(QStringLiteral("Impossibile leggere l'archivio: %1").arg(error));
        return kExitFailed;
    }
    if (!WriteSpreadsheet(file, table, &error)) {
        PrintError(QStringLiteral("Impossibile scrivere il file: %1").arg(error));
        return kExitFailed;
    }
    std::printf("%s\n", QStringLiteral("Schede esportate: %1").arg(table.rowCount()).toLocal8Bit().constData());
    return 0;
}

} // namespace

CliCommand EsportaCommand()
{
    return {"esporta", kUsage, Esporta};
}
