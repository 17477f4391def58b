/*
 * Opens, fills, compares and closes physical counts of the stock from the command line. Each run
 * function checks what it can of its options first, so a wrong call ends before the ledger is
 * opened. Commands on an existing count then go through WithCount(), which checks the number,
 * opens the ledger and hands a Stocktakes to the lambda doing the work; opening a new count has no
 * number yet and does these steps itself. Problems come back as exit codes, and results go to
 * standard output. The functions at the end describe the options and tie each command to its run
 * function.
 */
#include "cli/conteggiocommands.h"

#include "archive/archivio.h"
#include "cli/movimenticommands.h"
#include "ledger/ledger.h"
#include "ledger/stocktake.h"
#include "platform/atomicfile.h"
#include "platform/dates.h"
#include "platform/textrules.h"
#include "transfer/handheldcounts.h"
#include "transfer/stocktakecsv.h"

#include <QDate>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

namespace {

// These names serve both to declare an option and to read it back, so the two cannot drift apart.
const QString kCount = QStringLiteral("conteggio");
const QString kUncounted = QStringLiteral("non-contati");

// "GG/MM/AAAA": the end of that day; nothing for anything else.
std::optional<QDateTime> endOfDay(const QString& text)
{
    // A date that is not in the calendar, such as 31/02/2024, comes out invalid and is refused
    // like any other wrong text.
    const QDate date = QDate::fromString(TrimBlanks(text), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    // 05/03/2024 becomes 23:59:59 of that day in local time, so the count refers to the stock
    // after the day's movements.
    return QDateTime(date, QTime(23, 59, 59));
}

QString signedAmount(double value)
{
    // Only the plus has to be added: a negative amount is left to FormatAmount(), and zero gets no
    // sign.
    return (value > 0 ? QStringLiteral("+") : QString()) + FormatAmount(value);
}

QString signedQuantity(std::int64_t value)
{
    // 3 gives "+3", 0 gives "0" and -2 gives "-2".
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value);
}

// --non-contati: false for "invariati" (and when not given), true for "zero".
std::optional<bool> uncountedOption(const CliCall& call, int& exitCode)
{
    // The result has three cases: false, true, or nothing for a wrong value. exitCode is written
    // just in the last one, so callers must test the optional itself before the bool inside it.
    if (!call.isSet(kUncounted))
        return false;
    const QString given = TrimBlanks(call.value(kUncounted));
    // Blanks around the word are dropped but capitals count: "zero" is accepted, "Zero" is a wrong
    // call.
    if (given == QLatin1String("invariati") || given == QLatin1String("zero"))
        return given == QLatin1String("zero");
    exitCode = call.usageError(
        QStringLiteral("--non-contati \"%1\" non valido: serve invariati oppure zero").arg(call.value(kUncounted)));
    return std::nullopt;
}

CliOption uncountedOptionOf(const QString& description)
{
    // An empty value is let through by this declaration, since allowEmpty keeps its default, and
    // is then refused by uncountedOption(). Ten characters are enough for "invariati", which has
    // nine.
    return {kUncounted, QStringLiteral("invariati|zero"), description, false, 10};
}

int runNuovo(const CliCall& call)
{
    // Without --data the count refers to this moment; with it, to the end of the day given.
    QDateTime when = QDateTime::currentDateTime();
    if (call.isSet(QStringLiteral("data"))) {
        const auto day = endOfDay(call.value(QStringLiteral("data")));
        if (!day)
            return call.usageError(QStringLiteral("--data \"%1\" non è una data valida: serve GG/MM/AAAA")
                                       .arg(call.value(QStringLiteral("data"))));
        when = *day;
    }
    // The texts are matched to the fields by position, so this order must follow the one in which
    // StocktakeFilter declares them.
    const StocktakeFilter filter{call.value(QStringLiteral("collocazione")), call.value(QStringLiteral("tipologia")),
                                 call.value(QStringLiteral("marca")), call.value(QStringLiteral("fornitore"))};
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;
    // StocktakeError is turned into a message inside the lambda; any other exception leaves it and
    // is for ChangeSayingFailures() to deal with.
    return ChangeSayingFailures([&]() -> int {
        Ledger ledger = Ledger::openForWriting(*folder);
        try {
            const Stocktakes::Created created =
                Stocktakes(ledger).create(when, call.value(QStringLiteral("descrizione")), filter);
            // Cards left out because another open count has them do not make the command fail. The
            // notice goes to standard error, so that standard output holds nothing but the new
            // number and a script can read it.
            if (created.elsewhere > 0)
                std::fprintf(stderr, "velmora-cli: %s\n",
                             QStringLiteral("%1 schede sono già in un altro conteggio aperto e restano escluse")
                                 .arg(created.elsewhere)
                                 .toUtf8()
                                 .constData());
            CliCall::print(QString::number(created.number));
            return kCliOk;
        } catch (const StocktakeError& e) {
            // The exit code here is 1, the default of fail(), whereas WithCount() answers most
            // errors of this type with 2.
            return CliCall::fail(e.message());
        }
    });
}

// The card of --posizione or --codice among the count's cards; nothing after saying why.
std::optional<int> cardOfCount(const CliCall& call, Stocktakes& counts, int number, int& exitCode)
{
    const bool byPosition = call.isSet(QStringLiteral("posizione"));
    // Equal values mean that both options were given or neither was, and one test refuses both
    // cases.
    if (byPosition == call.isSet(QStringLiteral("codice"))) {
        exitCode = call.usageError(QStringLiteral("serve --posizione oppure --codice, uno solo dei due"));
        return std::nullopt;
    }
    if (byPosition) {
        const QString given = call.value(QStringLiteral("posizione"));
        const auto position = ParseCountedQuantity(given, false);
        // The range is checked on the wide integer before the cast below: 3000000000 would parse
        // as a number but does not fit in an int. Positions start from 1, so 0 is refused as well.
        if (!position || *position < 1 || *position > std::numeric_limits<int>::max()) {
            exitCode = call.usageError(QStringLiteral("posizione \"%1\" non valida").arg(given));
            return std::nullopt;
        }
        // Nothing here checks that the count has a card at this position.
        return static_cast<int>(*position);
    }
    const QString code = TrimBlanks(call.value(QStringLiteral("codice")));
    const QHash<QString, std::vector<int>> codes = counts.codes(number);
    // The typed code is put in capitals before the lookup, so "ab12" finds the card listed under
    // "AB12". The keys given by codes() must therefore be in capitals too, or the lookup would
    // miss them.
    const auto found = codes.constFind(AsciiUpper(code));
    if (found == codes.constEnd()) {
        exitCode = call.usageError(
            QStringLiteral("nessuna scheda del conteggio %1 ha il codice \"%2\"").arg(number).arg(code));
        return std::nullopt;
    }
    // One code may belong to several cards, and choosing one silently could put the quantity on
    // the wrong card. The message lists the positions, for example "3, 7", so that the call can be
    // repeated with --posizione.
    if (found->size() > 1) {
        QStringList positions;
        for (const int p : *found)
            positions << QString::number(p);
        exitCode = call.usageError(QStringLiteral("il codice \"%1\" è di più schede del conteggio (posizioni %2): "
                                                  "indicarne una con --posizione")
                                       .arg(code, positions.join(QStringLiteral(", "))));
        return std::nullopt;
    }
    return found->front();
}

int runRegistra(const CliCall& call)
{
    const bool add = call.isSet(QStringLiteral("somma"));
    const QString given = call.value(QStringLiteral("quantita"));
    // The flag of --somma also decides which numbers are valid: a quantity to add may be negative,
    // to take away from what was counted, while one that replaces the figure starts from 0.
    const auto quantity = ParseCountedQuantity(given, add);
    if (!quantity)
        return call.usageError(
            QStringLiteral("quantità \"%1\" non valida: serve un numero intero%2")
                .arg(given, add ? QStringLiteral(" (con il segno meno per togliere)") : QStringLiteral(" da 0 in su")));
    return WithCount(
        call, CountAccess::Write, true, [&](const QString&, Ledger&, Stocktakes& counts, int number) -> int {
            int exitCode = kCliOk;
            // The card is looked up inside the work because a code can be resolved only against
            // the cards of the open count.
            const std::optional<int> position = cardOfCount(call, counts, number, exitCode);
            if (!position)
                return exitCode;
            // The message shows the figure returned by record() and not the one typed, since with
            // --somma the two can differ.
            const std::int64_t now = counts.record(number, *position, *quantity, add);
            CliCall::print(QStringLiteral("Conteggio %1, scheda %2: contati %3.").arg(number).arg(*position).arg(now));
            return kCliOk;
        });
}

int runImporta(const CliCall& call)
{
    // The file is read before the ledger is opened. An error here concerns the file as a whole and
    // ends the command with 1; faults of single rows arrive in file.problems and are reported
    // later.
    const HandheldFile file = ReadHandheldCounts(call.argument(0));
    if (!file.error.isEmpty())
        return CliCall::fail(QStringLiteral("%1: %2").arg(call.argument(0), file.error));
    // This concerns the figures already in the count. Readings of the same card within the file
    // are added together with or without --somma.
    const bool add = call.isSet(QStringLiteral("somma"));
    return WithCount(
        call, CountAccess::Write, true, [&](const QString&, Ledger&, Stocktakes& counts, int number) -> int {
            // Starting from the rows the reader refused lets one run report them together with the
            // codes not found below, so the user can correct the file in one go.
            std::vector<HandheldProblem> problems = file.problems;
            const QHash<QString, std::vector<int>> codes = counts.codes(number);
            // The readings of one card add up: a terminal writes a row per reading.
            std::map<int, std::int64_t> figures;
            // Rows of 4 and 3 for the same card give a single figure of 7. The map is keyed by
            // position, so the entries built from it come out in card order, whatever the order of
            // the rows.
            for (const HandheldRow& row : file.rows) {
                const auto found = codes.constFind(AsciiUpper(row.code));
                if (found == codes.constEnd())
                    problems.push_back(
                        {row.row, QStringLiteral("codice \"%1\" sconosciuto tra le schede del conteggio %2")
                                      .arg(row.code)
                                      .arg(number)});
                else if (found->size() > 1)
                    problems.push_back(
                        {row.row, QStringLiteral("il codice \"%1\" è di più schede del conteggio").arg(row.code)});
                else
                    figures[found->front()] += row.quantity;
            }
            // One bad row is enough to stop here, before anything is recorded. Corrected files can
            // thus be imported again whole, without counting the good rows twice under --somma.
            if (!problems.empty()) {
                // The reader's problems come first in the list and those of the codes after them,
                // so rows 5 and 9 followed by 2 must be sorted to 2, 5, 9. The stable sort keeps
                // the reader's problem first when a row has both.
                std::stable_sort(problems.begin(), problems.end(),
                                 [](const HandheldProblem& a, const HandheldProblem& b) { return a.row < b.row; });
                // fail() is called here for its message alone; the exit code is that of the
                // closing sentence, 2.
                for (const HandheldProblem& problem : problems)
                    CliCall::fail(problem.line());
                return CliCall::fail(
                    QStringLiteral("nessuna quantità è stata registrata: correggere le righe indicate"), kCliUsage);
            }
            std::vector<StocktakeEntry> entries;
            entries.reserve(figures.size());
            for (const auto& [position, quantity] : figures)
                entries.push_back({position, quantity});
            // All the figures go in with one call, after every row has been checked.
            counts.recordAll(number, entries, add);
            // Rows and cards are counted apart: five readings of three cards show 5 and 3.
            CliCall::print(QStringLiteral("Conteggio %1: %2 righe lette, %3 schede registrate.")
                               .arg(number)
                               .arg(file.rows.size())
                               .arg(entries.size()));
            return kCliOk;
        });
}

void printReview(const StocktakeReview& review)
{
    CliLines out;
    const StocktakeHeader& h = review.header;
    out.add(QStringLiteral("Conteggio %1 del %2 %3%4 (%5)")
                .arg(h.number)
                .arg(FormatDate(h.when.date()), FormatTime(h.when.time()),
                     h.description.isEmpty() ? QString() : QStringLiteral(": ") + TerminalText(h.description),
                     h.closed ? QStringLiteral("chiuso") : QStringLiteral("aperto")));
    // A card without a count shows "-", which keeps it distinct from one counted as 0.
    const auto lineText = [](const StocktakeLine& l) {
        return QStringLiteral("%1  %2  %3  %4  attesi %5  contati %6  differenza %7  valore %8")
            .arg(l.position)
            .arg(TerminalText(l.code), TerminalText(l.description), TerminalText(l.unit))
            .arg(l.expected)
            .arg(l.counted ? QString::number(*l.counted) : QStringLiteral("-"), signedQuantity(l.difference),
                 signedAmount(l.differenceValue));
    };
    out.add(QStringLiteral("Differenze:"));
    // Cards counted with no difference appear in neither list; they are seen just in the totals at
    // the end.
    for (const StocktakeLine& l : review.lines) {
        if (l.counted && l.difference != 0)
            out.add(lineText(l));
    }
    out.add(QStringLiteral("Non contate (%1):")
                .arg(review.uncountedToZero ? QStringLiteral("portate a zero") : QStringLiteral("lasciate invariate")));
    // Here the difference is not looked at: a card still to be counted is listed even when its
    // difference is 0.
    for (const StocktakeLine& l : review.lines) {
        if (!l.counted)
            out.add(lineText(l));
    }
    // The review holds how many cards were not counted, so the counted ones are found by
    // subtraction: 120 cards with 5 uncounted give 115.
    out.add(QStringLiteral("Schede: %1, contate: %2, con differenza: %3.")
                .arg(review.lines.size())
                .arg(int(review.lines.size()) - review.uncounted)
                .arg(review.differing));
    // The negative total carries its own minus sign, so the balance is a sum: 120 and -45 give
    // +75.
    out.add(QStringLiteral("Totale differenze positive: Euro %1; negative: Euro %2; saldo: Euro %3.")
                .arg(FormatAmount(review.positiveValue), FormatAmount(review.negativeValue),
                     signedAmount(review.positiveValue + review.negativeValue)));
    out.print();
}

int runDifferenze(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::optional<bool> zero = uncountedOption(call, exitCode);
    if (!zero)
        return exitCode;
    // Read access is enough, and mustBeOpen is false so that the differences of a closed count can
    // still be seen.
    return WithCount(call, CountAccess::Read, false,
                     [&](const QString&, Ledger&, Stocktakes& counts, int number) -> int {
                         const StocktakeReview review = counts.review(number, *zero);
                         // The report goes either to the screen or to the file: with --csv
                         // standard output gets one line that confirms the writing.
                         if (!call.isSet(QStringLiteral("csv"))) {
                             printReview(review);
                             return kCliOk;
                         }
                         QString error;
                         // A file that cannot be written ends the command with 1 and the reason,
                         // without the confirming line.
                         if (!WriteFileAtomically(call.value(QStringLiteral("csv")), StocktakeCsv(review), &error))
                             return CliCall::fail(QStringLiteral("il file non è stato scritto: %1").arg(error));
                         CliCall::print(QStringLiteral("Scritto %1: %2 righe.")
                                            .arg(call.value(QStringLiteral("csv")))
                                            .arg(review.lines.size()));
                         return kCliOk;
                     });
}

int runChiudi(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::optional<bool> zero = uncountedOption(call, exitCode);
    if (!zero)
        return exitCode;
    const bool trial = call.isSet(QStringLiteral("prova"));
    // A trial opens the ledger for reading only, yet still asks for an open count: trying to close
    // one already closed is refused just like closing it.
    return WithCount(call, trial ? CountAccess::Read : CountAccess::Write, true,
                     [&](const QString&, Ledger&, Stocktakes& counts, int number) -> int {
                         if (trial) {
                             // The trial uses the same choice for uncounted cards that close()
                             // would get, so both work from the same options.
                             printReview(counts.review(number, *zero));
                             CliCall::print(QStringLiteral("Prova: il conteggio resta aperto, nessuna giacenza è "
                                                           "stata cambiata."));
                             return kCliOk;
                         }
                         // The figures printed come from the review that close() returns, not from
                         // one made separately before it, which could differ if movements came in
                         // between.
                         const StocktakeReview done = counts.close(number, *zero);
                         CliCall::print(QStringLiteral("Conteggio %1 chiuso: %2 rettifiche inventariali al %3; "
                                                       "differenze positive Euro %4, negative Euro %5.")
                                            .arg(number)
                                            .arg(done.differing)
                                            .arg(FormatDate(done.header.when.date()), FormatAmount(done.positiveValue),
                                                 FormatAmount(done.negativeValue)));
                         return kCliOk;
                     });
}

} // namespace

// The parser refuses a call without this option, so WithCount() can read its value without asking
// whether it is set. Ten characters hold the largest int, 2147483647, but also 9999999999, which
// is why WithCount() checks the range as well.
CliOption CountOption()
{
    return {kCount, QStringLiteral("N"), QStringLiteral("il numero del conteggio"), true, 10};
}

int WithCount(const CliCall& call, CountAccess access, bool mustBeOpen,
              const std::function<int(const QString& folder, Ledger& ledger, Stocktakes& counts, int number)>& work)
{
    const QString given = call.value(kCount);
    const auto number = ParseCountedQuantity(given, false);
    // After this test the casts to int further down cannot lose digits.
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max())
        return call.usageError(
            QStringLiteral("--conteggio \"%1\" non valido: serve il numero del conteggio").arg(given));
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;
    return ChangeSayingFailures([&]() -> int {
        // This ledger lives until work has returned, so the check that the count is open and the
        // work itself use the same opened ledger. The Stocktakes made from it is declared later
        // and therefore destroyed first.
        Ledger ledger =
            access == CountAccess::Write ? Ledger::openForWriting(*folder) : Ledger::openForReading(*folder);
        Stocktakes counts(ledger);
        // The handler covers the lambda passed as work too, so the commands can let a
        // StocktakeError through and need no handler of their own.
        try {
            // When mustBeOpen is false header() is not called here, and a number that belongs to
            // no count comes to light only once work asks for it.
            if (mustBeOpen && counts.header(static_cast<int>(*number)).closed)
                return CliCall::fail(QStringLiteral("il conteggio %1 è chiuso: non si può più cambiare").arg(*number),
                                     kCliUsage);
            return work(*folder, ledger, counts, static_cast<int>(*number));
        } catch (const StocktakeError& e) {
            // Figures that came in while closing: nothing wrong with the call, repeat it.
            return CliCall::fail(e.message(), e.kind() == StocktakeError::Kind::Changed ? kCliFailed : kCliUsage);
        }
    });
}

CliCommand ConteggioNuovoCommand()
{
    // The filter options differ just in name and in the field they speak of, so one lambda keeps
    // their length limit and wording alike.
    const auto filter = [](const QString& name, const QString& field) {
        return CliOption{name, QStringLiteral("T"),
                         QStringLiteral("solo le schede il cui campo %1 contiene il testo").arg(field), false, 60};
    };
    // The ten characters allowed for the date are exactly those of GG/MM/AAAA.
    return {QStringLiteral("conteggio nuovo"),
            QStringLiteral("apre un inventario fisico e ne stampa il numero"),
            {FolderOption(),
             {QStringLiteral("data"), QStringLiteral("GG/MM/AAAA"),
              QStringLiteral("la giacenza contata è quella a fine giornata (di norma: adesso)"), false, 10},
             {QStringLiteral("descrizione"), QStringLiteral("T"), QStringLiteral("la descrizione del conteggio"), false,
              100},
             filter(QStringLiteral("collocazione"), QStringLiteral("Collocazione")),
             filter(QStringLiteral("tipologia"), QStringLiteral("Tipologia")),
             filter(QStringLiteral("marca"), QStringLiteral("Marca")),
             filter(QStringLiteral("fornitore"), QStringLiteral("Fornitore"))},
            {},
            runNuovo};
}

CliCommand ConteggioRegistraCommand()
{
    // Neither --posizione nor --codice is marked required, because the declaration cannot say "one
    // of the two"; cardOfCount() enforces that. The 20 characters of --quantita leave room for a
    // sign and nineteen digits.
    return {QStringLiteral("conteggio registra"),
            QStringLiteral("registra la quantità contata di una scheda del conteggio"),
            {FolderOption(),
             CountOption(),
             {QStringLiteral("posizione"), QStringLiteral("P"), QStringLiteral("la posizione della scheda"), false, 10},
             {QStringLiteral("codice"), QStringLiteral("C"), QStringLiteral("il codice della scheda"), false, 60},
             {QStringLiteral("quantita"), QStringLiteral("Q"), QStringLiteral("la quantità contata, numero intero"),
              true, 20},
             {QStringLiteral("somma"), QString(),
              QStringLiteral("aggiunge la quantità a quella già contata invece di sostituirla")}},
            {},
            runRegistra};
}

CliCommand ConteggioImportaCommand()
{
    // FILE is not optional, so the call is refused without it and runImporta() can take argument 0
    // without checking.
    return {QStringLiteral("conteggio importa"),
            QStringLiteral("registra le quantità di un file \"codice;quantità\" di un terminale portatile; "
                           "con una riga sbagliata non registra nulla"),
            {FolderOption(),
             CountOption(),
             {QStringLiteral("somma"), QString(),
              QStringLiteral("aggiunge le quantità a quelle già contate invece di sostituirle")}},
            {{QStringLiteral("FILE"), QStringLiteral("il file CSV del terminale")}},
            runImporta};
}

CliCommand ConteggioDifferenzeCommand()
{
    // The 0 for --csv means that the path has no length limit.
    return {QStringLiteral("conteggio differenze"),
            QStringLiteral("le differenze fra contato e giacenza al momento del conteggio, con il loro valore"),
            {FolderOption(),
             CountOption(),
             uncountedOptionOf(QStringLiteral("le schede non contate: lasciate invariate (di norma) o portate a zero")),
             {QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("il file CSV da scrivere"), false, 0}},
            {},
            runDifferenze};
}

CliCommand ConteggioChiudiCommand()
{
    // The empty value name makes --prova a switch, which is read with isSet() alone.
    return {QStringLiteral("conteggio chiudi"),
            QStringLiteral("conferma il conteggio: una rettifica inventariale per ogni differenza, poi lo chiude"),
            {FolderOption(),
             CountOption(),
             uncountedOptionOf(QStringLiteral("le schede non contate: lasciate invariate (di norma) o portate a zero")),
             {QStringLiteral("prova"), QString(), QStringLiteral("mostra le differenze senza cambiare nulla")}},
            {},
            runChiudi};
}
