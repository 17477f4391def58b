/*
 * Changes the stock of a card, lists the movements and values the inventory from the command line.
 * Each run function opens the store, checks its options, then does the work inside
 * ChangeSayingFailures, which turns exceptions into a message and an exit code. Helpers that can
 * fail return nothing or false and leave the code in exitCode, so a caller only has to return it.
 * The two listings build their data first and then either print it or pass it to writeCsv. Other
 * commands share ChangeSayingFailures for the same handling of errors.
 */
#include "cli/movimenticommands.h"

#include "archive/archivio.h"
#include "ledger/datastore.h"
#include "ledger/ledger.h"
#include "ledger/ledgercsv.h"
#include "platform/atomicfile.h"
#include "platform/counttext.h"
#include "platform/csvtext.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/textrules.h"
#include "server/servererror.h"
#include "views/cardlines.h"
#include "views/inventory.h"

#include <QDate>

namespace {

// "GG/MM/AAAA", a day that exists; nothing for anything else.
std::optional<QDate> parseDate(const QString& text)
{
    // The shape alone is not enough: "31/02/2024" fits the format but gives an invalid date, hence
    // the isValid test.
    const QDate date = QDate::fromString(TrimBlanks(text), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Reads an optional date option; false (after saying why) when it is given and not a day.
bool dateOption(const CliCall& call, const QString& option, QDate& out, int& exitCode)
{
    // An absent option leaves out untouched. Callers pass an invalid QDate and later read "still
    // invalid" as "no date given".
    if (!call.isSet(option))
        return true;
    const QString given = call.value(option);
    if (const auto date = parseDate(given)) {
        out = *date;
        return true;
    }
    exitCode =
        call.usageError(QStringLiteral("--%1 \"%2\" non è una data valida: serve GG/MM/AAAA").arg(option, given));
    return false;
}

} // namespace

// Reads --posizione and accepts it only from 1 to the current number of cards. With 12 cards, "0",
// "13" and "abc" are usage errors, while a store that cannot be read gives the exit code of its
// own failure.
std::optional<int> PositionOption(const CliCall& call, DataStore& store, int& exitCode)
{
    const QString given = call.value(QStringLiteral("posizione"));
    bool ok = false;
    const int position = TrimBlanks(given).toInt(&ok);
    int count = 0;
    exitCode = ChangeSayingFailures([&] {
        count = store.cardCount();
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return std::nullopt;
    // The text was converted above but is judged only here, because the message also tells how
    // many cards there are.
    if (!ok || position < 1 || position > count) {
        exitCode = call.usageError(
            QStringLiteral("posizione \"%1\" non valida: l'archivio contiene %2").arg(given, CardCountText(count)));
        return std::nullopt;
    }
    return position;
}

// Opens the store and checks the position against it, then returns both together, so the caller
// changes the card in the very store where the position was found valid. On failure nothing is
// returned and exitCode says why.
std::optional<CardOfHome> CardToChange(const CliCall& call, int& exitCode)
{
    std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return std::nullopt;
    const auto position = PositionOption(call, *store, exitCode);
    if (!position)
        return std::nullopt;
    return CardOfHome{std::move(store), *position};
}

int LedgerFailure(const LedgerError& error)
{
    // The message has paragraph breaks; a space in place of each keeps the error in one paragraph
    // on the terminal.
    return CliCall::fail(LedgerErrorMessage(error).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
}

// Runs the change and returns its exit code, or that of the failure it threw. Refusals of what was
// asked end with kCliUsage, as wrong arguments do, so a script can tell them from a failure of the
// archive, the ledger or the server. Handlers are tried in order, so a type derived from another
// must stay above it. An exception of a type not listed here passes through to the caller.
int ChangeSayingFailures(const std::function<int()>& change)
{
    try {
        return change();
    } catch (const StockStepRefused& refused) {
        return CliCall::fail(refused.reason(), kCliUsage);
    } catch (const CardSaveRefused& refused) {
        // A stock or value the card cannot hold: nothing was written, the call asked too much.
        return CliCall::fail(QString(refused.message()).replace(QStringLiteral("\n\n"), QStringLiteral(" ")),
                             kCliUsage);
    } catch (const LedgerError& error) {
        return LedgerFailure(error);
    } catch (const ArchivioError& e) {
        return CliCall::failArchive(e);
    } catch (const ServerError& error) {
        return CliCall::failServer(error);
    }
}

namespace {

int runMovimento(const CliCall& call)
{
    int exitCode = kCliOk;
    // The card comes first: a wrong position is reported before a wrong quantity.
    const std::optional<CardOfHome> card = CardToChange(call, exitCode);
    if (!card)
        return exitCode;

    const QString givenQuantity = call.value(QStringLiteral("quantita"));
    // The text must pass twice: TextToNumber has to read a number, and only then does WholeStock
    // take it as a whole quantity. Zero is refused as well, since it would move nothing.
    const auto number = TextToNumber(givenQuantity);
    const auto quantity = number ? WholeStock(givenQuantity) : std::nullopt;
    if (!quantity || *quantity == 0)
        return call.usageError(
            QStringLiteral("quantità \"%1\" non valida: serve un numero intero diverso da zero, con il segno "
                           "meno per uno scarico")
                .arg(givenQuantity));
    // Without --causale the sign chooses: 5 is a supplier load, -3 a sale.
    QString reason = *quantity > 0 ? ReasonSupplierLoad : ReasonSale;
    if (call.isSet(QStringLiteral("causale"))) {
        reason = TrimBlanks(call.value(QStringLiteral("causale")));
        // A given reason is judged together with the quantity, so its sign can matter. An empty
        // answer means accepted; otherwise the text is the error shown.
        if (const QString refusal = ReasonRefusal(reason, *quantity); !refusal.isEmpty())
            return call.usageError(refusal);
    }

    return ChangeSayingFailures([&]() -> int {
        const SavedCard saved =
            card->store->moveStock(card->position, *quantity, reason, TrimBlanks(call.value(QStringLiteral("nota"))));
        // The line printed comes from the movement the store returned, not from the arguments, so
        // it shows what was recorded.
        const Movement& m = saved.movements.front();
        // Only the plus has to be added, as a negative number brings its own sign: 5 on a stock of
        // 10 reads "+5, giacenza da 10 a 15", and -3 reads "-3, giacenza da 10 a 7".
        CliCall::print(QStringLiteral("Movimento registrato: scheda %1 (%2), %3 %4%5, giacenza da %6 a %7.")
                           .arg(m.position)
                           .arg(TerminalText(m.code), m.reason, m.quantity > 0 ? QStringLiteral("+") : QString())
                           .arg(m.quantity)
                           .arg(m.stockBefore)
                           .arg(m.stockAfter));
        return kCliOk;
    });
}

// Writes the finished bytes and reports the number of lines the caller passes. That counts
// movements or cards, not the heading, total or note rows.
int writeCsv(const QString& path, const QByteArray& bytes, int lines)
{
    QString error;
    if (!WriteFileAtomically(path, bytes, &error))
        return CliCall::fail(QStringLiteral("il file non è stato scritto: %1").arg(error));
    CliCall::print(QStringLiteral("Scritto %1: %2 righe.").arg(path).arg(lines));
    return kCliOk;
}

int runMovimenti(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;
    MovementFilter filter;
    // Here the position is optional; without it the filter keeps its default and is not tied to a
    // card by this command.
    if (call.isSet(QStringLiteral("posizione"))) {
        const auto position = PositionOption(call, *store, exitCode);
        if (!position)
            return exitCode;
        filter.position = *position;
    }
    // The second date is read only if the first is good, so one call reports one wrong date and
    // exitCode belongs to it.
    if (!dateOption(call, QStringLiteral("dal"), filter.from, exitCode) ||
        !dateOption(call, QStringLiteral("al"), filter.to, exitCode))
        return exitCode;
    // Compared only when both ends are given. The same day for both is a valid period of one day.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        return call.usageError(QStringLiteral("il periodo finisce (--al) prima di cominciare (--dal)"));

    std::vector<Movement> movements;
    // Movements left to settle in a folder need the archive's lock, which a copy that may only
    // read the folder cannot take: that is said as the archive's failure.
    exitCode = ChangeSayingFailures([&] {
        movements = store->movements(filter);
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return exitCode;
    // The file holds the same filtered movements that the terminal would list, and replaces that
    // list.
    if (call.isSet(QStringLiteral("csv")))
        return writeCsv(call.value(QStringLiteral("csv")), MovementsCsv(movements), int(movements.size()));
    CliLines out;
    for (const Movement& m : movements) {
        // The note follows the new stock directly and brings its own leading spaces and label, so
        // a movement without a note leaves no gap before the user.
        out.add(QStringLiteral("%1 %2  scheda %3  %4  %5  %6%7  giacenza %8 -> %9%10  (%11)")
                    .arg(FormatDate(m.when.date()), FormatTime(m.when.time()))
                    .arg(m.position)
                    .arg(TerminalText(m.code), m.reason, m.quantity > 0 ? QStringLiteral("+") : QString())
                    .arg(m.quantity)
                    .arg(m.stockBefore)
                    .arg(m.stockAfter)
                    .arg(m.note.isEmpty() ? QString() : QStringLiteral("  nota: ") + TerminalText(m.note),
                         TerminalText(m.user)));
    }
    out.add(QStringLiteral("Movimenti: %1").arg(movements.size()));
    out.print();
    return kCliOk;
}

// Without --al, the cards as they are, as the inventory window opens; with it, the stock and
// value at the end of that day, with the method on the first line.
int runInventario(const CliCall& call)
{
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;
    QDate date;
    if (!dateOption(call, QStringLiteral("al"), date, exitCode))
        return exitCode;

    InventorySummary summary;
    exitCode = ChangeSayingFailures([&] {
        // An invalid date here can only mean that --al is absent, since a wrong one has already
        // ended the command.
        summary = date.isValid() ? BuildInventoryAtDate(*store, date) : BuildInventory(*store);
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return exitCode;
    const QString total = QStringLiteral("VALORE TOTALE:  Euro ") + FormatInventoryTotal(summary.total);
    // At most one note is kept: the method when a date is given, otherwise a warning if some
    // values could not be read. It stays empty for a complete inventory of today's cards.
    QString note;
    if (date.isValid())
        note = InventoryAtDateMethod(date);
    else if (summary.unreadableValues > 0)
        note = IncompleteInventoryText(summary.unreadableValues);
    if (call.isSet(QStringLiteral("csv"))) {
        // A line holds the card's code and description: a ";" or a quote in them stays in its cell.
        QString csv = CsvRow({QStringLiteral("Posizione"), QStringLiteral("Riga")});
        for (const CardLine& line : summary.lines)
            csv += CsvRow({QString::number(line.position), CsvTextCell(TrimUnicode(line.text))});
        // The total and the note sit in the second column with an empty position, so they are not
        // taken for cards.
        csv += CsvRow({QString(), total});
        if (!note.isEmpty())
            csv += CsvRow({QString(), note});
        return writeCsv(call.value(QStringLiteral("csv")), CsvFileBytes(csv), int(summary.lines.size()));
    }
    CliLines out;
    // On the terminal the method opens the list, while the warning about unreadable values comes
    // after the total it concerns. In the CSV either one is the last row.
    if (date.isValid())
        out.add(note);
    for (const CardLine& line : summary.lines)
        out.add(TerminalText(line.text)); // one card, one line, whatever its texts hold
    out.add(total);
    if (!date.isValid() && !note.isEmpty())
        out.add(note);
    out.print();
    return kCliOk;
}

CliOption dateOptionOf(const QString& name, const QString& description)
{
    // An optional date, with room for the ten characters of GG/MM/AAAA.
    return {name, QStringLiteral("GG/MM/AAAA"), description, false, 10};
}

} // namespace

CliCommand MovimentoCommand()
{
    // Position and quantity are required, so runMovimento reads both without asking whether they
    // are set.
    return {QStringLiteral("movimento"),
            QStringLiteral("cambia la giacenza di una scheda e registra il movimento"),
            {FolderOption(),
             ServerOption(),
             {QStringLiteral("posizione"), QStringLiteral("N"), QStringLiteral("la posizione della scheda, da 1"), true,
              10},
             {QStringLiteral("quantita"), QStringLiteral("Q"),
              QStringLiteral("la quantità, negativa per uno scarico (per esempio 5 o -3)"), true, 20},
             {QStringLiteral("causale"), QStringLiteral("T"),
              QStringLiteral("la causale (predefinita: Carico da fornitore o Scarico per vendita)"), false, 50},
             {QStringLiteral("nota"), QStringLiteral("T"), QStringLiteral("una nota libera"), false, 250}},
            {},
            runMovimento};
}

CliCommand MovimentiCommand()
{
    // The two dates may be given singly, leaving the other end of the period open.
    return {QStringLiteral("movimenti"),
            QStringLiteral("elenca i movimenti di magazzino, o li scrive in un file CSV"),
            {FolderOption(),
             ServerOption(),
             {QStringLiteral("posizione"), QStringLiteral("N"), QStringLiteral("solo la scheda in questa posizione"),
              false, 10},
             dateOptionOf(QStringLiteral("dal"), QStringLiteral("dal giorno indicato")),
             dateOptionOf(QStringLiteral("al"), QStringLiteral("fino al giorno indicato, compreso")),
             {QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("il file CSV da scrivere"), false, 0}},
            {},
            runMovimenti};
}

CliCommand InventarioCommand()
{
    // The option --al changes the calculation as well as the day: without it the cards count as
    // they are now.
    return {QStringLiteral("inventario"),
            QStringLiteral("l'inventario con il valore totale: le schede come sono, o a una data"),
            {FolderOption(),
             ServerOption(),
             dateOptionOf(QStringLiteral("al"),
                          QStringLiteral("la giacenza a fine giornata, al costo medio ponderato dei carichi")),
             {QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("il file CSV da scrivere"), false, 0}},
            {},
            runInventario};
}
