/*
 * Brings the articles of a CSV file into the archive in two steps. PlanImport works out a plan
 * without applying it, the preview is printed from that plan, and ApplyImport then carries out the
 * same plan, so the user sees the rows before the outcome.
 */
#include "cli/importacommand.h"

#include "transfer/csvimport.h"
#include "transfer/importwriter.h"

#include <cstdio>

namespace {

int runImporta(const CliCall& call)
{
    const std::optional<QString> found = call.programFolder();
    if (!found)
        return kCliFailed;
    const QString& folder = *found;
    ImportPlan plan;
    QString error;
    if (!PlanImport(call.argument(0), folder, call.isSet(QStringLiteral("aggiorna")), plan, &error))
        return CliCall::fail(error);
    std::fputs(ImportReportHead(plan).toUtf8().constData(), stdout);
    for (const ImportProblem& problem : plan.problems)
        std::fputs(ImportProblemLine(problem).toUtf8().constData(), stdout);
    std::fputs(ImportUnlistedLine(plan).toUtf8().constData(), stdout);
    // The trial stops after the full preview and before ApplyImport. It ends with kCliOk even when
    // the plan lists problems.
    if (call.isSet(QStringLiteral("prova"))) {
        CliCall::print(QStringLiteral("\nProva: nessuna scheda è stata scritta."));
        return kCliOk;
    }
    ImportResult result;
    // The result is used on failure too: its summary becomes the error message, so ApplyImport has
    // to fill it in both cases.
    const bool imported = ApplyImport(plan, folder, result);
    CliCall::print(QString());
    if (!imported)
        return CliCall::fail(ImportSummary(result));
    CliCall::print(ImportSummary(result));
    return kCliOk;
}

} // namespace

CliCommand ImportaCommand()
{
    return {QStringLiteral("importa"),
            QStringLiteral("aggiunge all'archivio gli articoli di un file CSV, dopo l'anteprima delle righe"),
            {FolderOption(),
             {QStringLiteral("prova"), QString(), QStringLiteral("mostra soltanto l'anteprima, senza scrivere nulla")},
             {QStringLiteral("aggiorna"), QString(),
              QStringLiteral("aggiorna la scheda che ha lo stesso codice, se è una sola")}},
            {{QStringLiteral("FILE"), QStringLiteral("il file CSV da leggere")}},
            runImporta};
}
