#include "cli/etichettecommand.h"

#include "cli/pagepdf.h"
#include "labels/foglioetichette.h"

namespace {

// As many characters as the label window lets the user type in one line.
constexpr int kLabelLineLength = 50;

QString lineOption(int n)
{
    return QStringLiteral("rigo%1").arg(n);
}

int runEtichette(const CliCall& call)
{
    EtichettaTesti testi;
    for (int n = 1; n <= 6; ++n)
        testi.righe[static_cast<std::size_t>(n - 1)] = call.value(lineOption(n));
    testi.descrizione = call.value(QStringLiteral("descrizione"));
    return WritePagePdf(testi.descrizione, call.value(QStringLiteral("pdf")), [&](const QString& bitmap) {
        ReportTemplate foglio = ModelloFoglioEtichette();
        CompilaFoglioEtichette(foglio, testi, bitmap);
        return foglio;
    });
}

} // namespace

CliCommand EtichetteCommand()
{
    CliCommand command{
        QStringLiteral("etichette"),
        QStringLiteral("scrive in un PDF il foglio A4 di dodici etichette uguali"),
        {{QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true},
         {QStringLiteral("descrizione"), QStringLiteral("TESTO"),
          QStringLiteral("la descrizione messa nel simbolo QR")}},
        {},
        runEtichette};
    for (int n = 1; n <= 6; ++n) {
        command.options.push_back(
            {lineOption(n), QStringLiteral("TESTO"),
             QStringLiteral("il rigo %1 dell'etichetta (al massimo %2 caratteri)").arg(n).arg(kLabelLineLength), false,
             kLabelLineLength});
    }
    return command;
}
