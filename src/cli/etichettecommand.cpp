#include "cli/etichettecommand.h"

#include "archive/archivio.h"
#include "cli/drawingcommands.h"
#include "cli/movimenticommands.h"
#include "cli/pagepdf.h"
#include "cli/symbolfile.h"
#include "labels/calibrazione.h"
#include "labels/elencoposizioni.h"
#include "labels/etichetteschede.h"
#include "labels/stampaetichette.h"
#include "ledger/datastore.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kMaxCopies = 99;

// What the call asks for beyond the labels' texts: start position and calibration. Nothing,
// after the usage error, when a value is out of its range.
struct Layout
{
    int inizio = 1;
    Calibrazione calibrazione;
};

std::optional<int> wholeNumber(const CliCall& call, const QString& option, int lowest, int highest, int fallback)
{
    if (!call.isSet(option))
        return fallback;
    bool ok = false;
    const int value = call.value(option).trimmed().toInt(&ok);
    if (ok && value >= lowest && value <= highest)
        return value;
    call.usageError(QStringLiteral("--%1 \"%2\" non valido: serve un numero da %3 a %4")
                        .arg(option, call.value(option))
                        .arg(lowest)
                        .arg(highest));
    return std::nullopt;
}

std::optional<double> offset(const CliCall& call, const QString& option, double saved)
{
    if (!call.isSet(option))
        return saved;
    if (const std::optional<double> value = LeggiScostamento(call.value(option)))
        return value;
    call.usageError(QStringLiteral("--%1 \"%2\" non valido: servono millimetri da -10,0 a +10,0, con la virgola")
                        .arg(option, call.value(option)));
    return std::nullopt;
}

// The layout of the call; nothing after saying why, with the exit code in *failure.
std::optional<Layout> layoutOf(const CliCall& call, int* failure)
{
    *failure = kCliUsage;
    const std::optional<int> inizio = wholeNumber(call, QStringLiteral("inizio"), 1, EtichettePerFoglio, 1);
    if (!inizio)
        return std::nullopt;
    // Offsets given override the saved calibration; without them it applies as in the windows.
    Calibrazione saved;
    if (!call.isSet(QStringLiteral("scostamento-x")) || !call.isSet(QStringLiteral("scostamento-y"))) {
        const std::optional<QString> folder = call.programFolder();
        if (!folder) {
            *failure = kCliFailed;
            return std::nullopt;
        }
        saved = LeggiCalibrazione(*folder);
    }
    const std::optional<double> x = offset(call, QStringLiteral("scostamento-x"), saved.x);
    if (!x)
        return std::nullopt;
    const std::optional<double> y = offset(call, QStringLiteral("scostamento-y"), saved.y);
    if (!y)
        return std::nullopt;
    return Layout{*inizio, {*x, *y}};
}

// The sheet of one label repeated, as the label window prints it.
int oneLabel(const CliCall& call, const Layout& layout)
{
    EtichettaTesti testi;
    for (int n = 1; n <= 6; ++n)
        testi.righe[static_cast<std::size_t>(n - 1)] = call.value(LabelLineOption(n));
    testi.descrizione = call.value(QStringLiteral("descrizione"));
    if (!SymbolFits(testi.descrizione))
        return CliCall::fail(SymbolTooLongMessage(), kCliTooLong);
    ReportTemplate foglio = ModelloFoglioEtichette();
    CompilaFoglioEtichette(foglio, testi, PrintedSymbolFor(testi.descrizione));
    return WritePdfFile(call.value(QStringLiteral("pdf")), ReportPageLayout(foglio),
                        FoglioRipetutoJob(foglio, layout.inizio, layout.calibrazione));
}

// A label for each card of the archive, or for the listed positions, in that order.
int cardLabels(const CliCall& call, const Layout& layout)
{
    const std::optional<int> copie = wholeNumber(call, QStringLiteral("copie"), 1, kMaxCopies, 1);
    if (!copie)
        return kCliUsage;
    int exitCode = kCliOk;
    const std::unique_ptr<DataStore> store = call.dataStore(exitCode);
    if (!store)
        return exitCode;

    LottoEtichette lotto;
    lotto.copie = *copie;
    lotto.inizio = layout.inizio;
    exitCode = ChangeSayingFailures([&] {
        const int count = store->cardCount();
        std::vector<int> positions;
        if (call.isSet(QStringLiteral("posizioni"))) {
            QString problem;
            const std::optional<std::vector<int>> listed =
                LeggiElencoPosizioni(call.value(QStringLiteral("posizioni")), count, &problem);
            if (!listed)
                return call.usageError(problem);
            positions = *listed;
        } else {
            for (int p = 1; p <= count; ++p)
                positions.push_back(p);
        }
        if (positions.empty())
            return CliCall::fail(QStringLiteral("l'archivio non contiene nessuna scheda"));
        // The labels of the listed cards in one pass over the cards, in the order of the archive,
        // as they are read from a server too; then in the order of the list.
        const std::unordered_set<int> listed(positions.begin(), positions.end());
        std::unordered_map<int, Etichetta> labels;
        LabelMaker maker;
        store->readCards(1, [&](int position, const TSchedaArticolo& card) {
            if (listed.contains(position))
                labels.emplace(position, maker.labelOf(card));
            return labels.size() < listed.size();
        });
        lotto.articoli.reserve(positions.size());
        for (int position : positions) {
            const auto label = labels.find(position);
            if (label == labels.end())
                return CliCall::fail(QStringLiteral("la scheda %1 non si legge").arg(position));
            lotto.articoli.push_back(label->second);
        }
        return int(kCliOk);
    });
    if (exitCode != kCliOk)
        return exitCode;

    const int rc = WritePdfFile(call.value(QStringLiteral("pdf")), ReportPageLayout(lotto.foglio(0)),
                                FogliEtichetteJob(
                                    lotto.fogli(), [&lotto](int p) { return lotto.foglio(p); }, layout.calibrazione));
    if (rc != kCliOk)
        return rc;
    const int labels = lotto.etichette();
    const int sheets = lotto.fogli();
    CliCall::print(QStringLiteral("%1 %2 su %3 %4")
                       .arg(labels)
                       .arg(labels == 1 ? QStringLiteral("etichetta") : QStringLiteral("etichette"))
                       .arg(sheets)
                       .arg(sheets == 1 ? QStringLiteral("foglio") : QStringLiteral("fogli")));
    if (const int senza = SenzaSimbolo(lotto.articoli))
        CliCall::print(QStringLiteral("schede senza descrizione, stampate senza codice QR: %1").arg(senza));
    return kCliOk;
}

// Whether the call types the label itself (description or lines) rather than naming cards.
bool typedLabel(const CliCall& call)
{
    if (call.isSet(QStringLiteral("descrizione")))
        return true;
    for (int n = 1; n <= 6; ++n) {
        if (call.isSet(LabelLineOption(n)))
            return true;
    }
    return false;
}

int runEtichette(const CliCall& call)
{
    int failure = kCliUsage;
    const std::optional<Layout> layout = layoutOf(call, &failure);
    if (!layout)
        return failure;
    // With a typed label, --cartella only names the program folder (and its calibration).
    const bool typed = typedLabel(call);
    if (typed && call.isSet(QStringLiteral("posizioni")))
        return call.usageError(
            QStringLiteral("--posizioni va con le schede dell'archivio, non con --descrizione e --rigo1 ... --rigo6"));
    const bool fromArchive =
        !typed && (call.isSet(QStringLiteral("cartella")) || call.isSet(QStringLiteral("server")) ||
                   call.isSet(QStringLiteral("posizioni")));
    if (!fromArchive && call.isSet(QStringLiteral("copie")))
        return call.usageError(QStringLiteral("--copie va con le schede dell'archivio (--cartella, --posizioni)"));
    return fromArchive ? cardLabels(call, *layout) : oneLabel(call, *layout);
}

} // namespace

CliCommand EtichetteCommand()
{
    CliCommand command = DrawingCommandUsages().etichette;
    command.run = runEtichette;
    return command;
}
