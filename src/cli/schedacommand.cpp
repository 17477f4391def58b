#include "cli/schedacommand.h"

#include "archive/archivio.h"
#include "archive/schedastampata.h"
#include "cli/drawingcommands.h"
#include "cli/pagepdf.h"
#include "platform/counttext.h"
#include "views/cardlines.h"

namespace {

int runScheda(const CliCall& call)
{
    bool ok = false;
    const QString given = call.value(QStringLiteral("posizione"));
    const int position = given.toInt(&ok);
    if (!ok || position < 1)
        return call.usageError(QStringLiteral("posizione \"%1\" non valida: serve un numero da 1 in su").arg(given));
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;

    TSchedaArticolo scheda;
    try {
        Archivio archivio = OpenArchiveForReading(*folder);
        const int count = NumeroSchede(archivio);
        if (position > count) {
            ChiudiArchivio(archivio);
            return call.usageError(
                QStringLiteral("posizione \"%1\" non valida: l'archivio contiene %2").arg(given, CardCountText(count)));
        }
        scheda = LeggiScheda(archivio, position);
        ChiudiArchivio(archivio);
    } catch (const ArchivioError& e) {
        return CliCall::failArchive(e);
    }

    const TestiScheda testi = TestiDaScheda(scheda);
    return WritePagePdf(scheda.text(Campo::Descrizione), call.value(QStringLiteral("pdf")),
                        [&](const PrintedSymbolPtr& symbol) {
                            ReportTemplate modello = ModelloSchedaArticolo();
                            CompilaSchedaArticolo(modello, testi, symbol);
                            return modello;
                        });
}

} // namespace

CliCommand SchedaCommand()
{
    CliCommand command = DrawingCommandUsages().scheda;
    command.run = runScheda;
    return command;
}
