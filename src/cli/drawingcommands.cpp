/*
 * Describes the five commands that draw, without a function to run, so that two programs can share
 * one description. main passes the set to RunCliProgram for the other commands and asks
 * IsDrawingCommand whether a call must go to the drawing program; there, factories such as
 * EtichetteCommand take their entry and fill in run. The names given here are therefore both what
 * the user types and what decides which program runs. Nothing here checks a value: the ranges in
 * the descriptions are only text, and the running code enforces its own.
 */
#include "cli/drawingcommands.h"

namespace {

CliCommand qrUsage()
{
    return {QStringLiteral("qr"),
            QStringLiteral("scrive il simbolo QR di un testo come bitmap BMP o ne stampa i moduli"),
            {
                {QStringLiteral("bmp"), QStringLiteral("FILE"), QStringLiteral("scrive il simbolo nel file BMP")},
                {QStringLiteral("matrix"), QString(),
                 QStringLiteral("stampa versione, livello, maschera e le righe di moduli (0 e 1)")},
                {QStringLiteral("ecc"), QStringLiteral("LIVELLO"),
                 QStringLiteral("correzione degli errori: auto (di norma), L, M, Q o H")},
                {QStringLiteral("width"), QStringLiteral("W"), QStringLiteral("larghezza della bitmap in pixel (124)")},
                {QStringLiteral("height"), QStringLiteral("H"), QStringLiteral("altezza della bitmap in pixel (120)")},
                {QStringLiteral("strict"), QString(), QStringLiteral("moduli di un numero intero di pixel")},
                {QStringLiteral("background"), QStringLiteral("RRGGBB"),
                 QStringLiteral("colore dello sfondo (FFFFE1, giallo dei suggerimenti)")},
                {QStringLiteral("foreground"), QStringLiteral("RRGGBB"),
                 QStringLiteral("colore dei moduli scuri (000000)")},
            },
            {{QStringLiteral("TESTO"), QStringLiteral("il testo da codificare; \"-\" lo legge dallo standard input")}},
            {}};
}

CliCommand etichetteUsage()
{
    // Built in a variable, not returned at once like the others, because the six label lines are
    // added in a loop and the archive options have to follow them.
    CliCommand command{
        QStringLiteral("etichette"),
        QStringLiteral("scrive in un PDF i fogli A4 di dodici etichette: uguali, o una per ogni scheda"),
        {{QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true},
         {QStringLiteral("inizio"), QStringLiteral("N"),
          QStringLiteral("la prima posizione libera del primo foglio, da 1 a 12 (di norma 1)")},
         {QStringLiteral("scostamento-x"), QStringLiteral("MM"),
          QStringLiteral("spostamento orizzontale in millimetri, da -10,0 a +10,0 (di norma quello salvato)")},
         {QStringLiteral("scostamento-y"), QStringLiteral("MM"),
          QStringLiteral("spostamento verticale in millimetri, da -10,0 a +10,0 (di norma quello salvato)")},
         {QStringLiteral("descrizione"), QStringLiteral("TESTO"),
          QStringLiteral("la descrizione messa nel simbolo QR")}},
        {},
        {}};
    // Adds "rigo1" to "rigo6" through LabelLineOption, which the running code also uses to read
    // them, so the two sides cannot disagree on a name. For n = 1 the description reads "il rigo 1
    // dell'etichetta (al massimo 50 caratteri)".
    for (int n = 1; n <= 6; ++n) {
        command.options.push_back(
            {LabelLineOption(n), QStringLiteral("TESTO"),
             QStringLiteral("il rigo %1 dell'etichetta (al massimo %2 caratteri)").arg(n).arg(kLabelLineLength), false,
             kLabelLineLength});
    }
    command.options.push_back(FolderOption());
    command.options.push_back(ServerOption());
    command.options.push_back({QStringLiteral("posizioni"), QStringLiteral("ELENCO"),
                               QStringLiteral("le schede da etichettare, per esempio 1,4,7-12 (di norma tutte)")});
    // The 99 is repeated as kMaxCopies in etichettecommand.cpp, which does the check: change both
    // together.
    command.options.push_back({QStringLiteral("copie"), QStringLiteral("K"),
                               QStringLiteral("etichette per ogni scheda, da 1 a 99 (di norma 1)")});
    return command;
}

CliCommand schedaUsage()
{
    return {QStringLiteral("scheda"),
            QStringLiteral("scrive in un PDF la stampa di una scheda dell'archivio"),
            {{QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true},
             {QStringLiteral("posizione"), QStringLiteral("N"),
              QStringLiteral("la posizione della scheda nell'archivio, da 1"), true},
             FolderOption(),
             ServerOption()},
            {},
            {}};
}

CliCommand guidaUsage()
{
    return {QStringLiteral("guida"),
            QStringLiteral("scrive la guida dell'utente in un file PDF"),
            {{QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true}},
            {},
            {}};
}

CliCommand conteggioStampaUsage()
{
    // The name is two words with exactly one space, the form IsDrawingCommand rebuilds from two
    // separate arguments.
    return {QStringLiteral("conteggio stampa"),
            QStringLiteral("scrive in un PDF il verbale di un conteggio chiuso, o i fogli per contare"),
            {FolderOption(),
             {QStringLiteral("conteggio"), QStringLiteral("N"), QStringLiteral("il numero del conteggio"), true, 10},
             {QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("il file PDF da scrivere"), true},
             {QStringLiteral("fogli"), QString(), QStringLiteral("i fogli di conteggio invece del verbale")},
             {QStringLiteral("giacenza"), QString(),
              QStringLiteral("sui fogli, anche la giacenza attesa (di norma non stampata)")}},
            {},
            {}};
}

} // namespace

DrawingCommands DrawingCommandUsages()
{
    // The values fill DrawingCommands by position. All its fields have the same type, so a swapped
    // pair would still compile and give commands each other's usage.
    return {qrUsage(), etichetteUsage(), schedaUsage(), guidaUsage(), conteggioStampaUsage()};
}

bool IsDrawingCommand(const QByteArray& name, const QByteArray& next)
{
    const DrawingCommands drawing = DrawingCommandUsages();
    // A command added to DrawingCommands must be listed here too, or main would keep its calls in
    // the program without painting.
    for (const CliCommand* command :
         {&drawing.qr, &drawing.etichette, &drawing.scheda, &drawing.guida, &drawing.conteggioStampa}) {
        const QByteArray wanted = command->name.toUtf8();
        // A one-word command matches on the first argument alone, whatever follows: "qr" with
        // "ciao" is found by the first comparison. "conteggio" with "stampa" is found by the
        // second, while "conteggio" alone gives "conteggio " and matches nothing.
        if (wanted == name || wanted == name + ' ' + next)
            return true;
    }
    return false;
}

QString LabelLineOption(int n)
{
    // The number is not checked: callers stay within 1 to 6.
    return QStringLiteral("rigo%1").arg(n);
}
