#include "cli/etichettecommand.h"

#include "archive/archivio.h"
#include "cli/pagepdf.h"
#include "cli/symbolfile.h"
#include "labels/calibrazione.h"
#include "labels/elencoposizioni.h"
#include "labels/etichetteschede.h"
#include "labels/stampaetichette.h"
#include "qr/codiceqrstampa.h"
#include "report/reportrenderer.h"

namespace {

// As many characters as the label window lets the user type in one line.
constexpr int kLabelLineLength = 50;
constexpr int kMaxCopies = 99;

QString lineOption(int n)
{
    return QStringLiteral("rigo%1").arg(n);
}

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

std::optional<Layout> layoutOf(const CliCall& call)
{
    // Offsets given override the saved calibration; without them it applies as in the windows.
    const Calibrazione saved = LeggiCalibrazione(call.programFolder());
    const std::optional<int> inizio = wholeNumber(call, QStringLiteral("inizio"), 1, EtichettePerFoglio, 1);
    if (!inizio)
        return std::nullopt;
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
        testi.righe[static_cast<std::size_t>(n - 1)] = call.value(lineOption(n));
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
    const std::optional<QString> folder = call.archiveFolder();
    if (!folder)
        return kCliFailed;

    LottoEtichette lotto;
    lotto.copie = *copie;
    lotto.inizio = layout.inizio;
    try {
        Archivio archivio = ApriArchivio(*folder);
        const int count = NumeroSchede(archivio);
        ChiudiArchivio(archivio);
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
        lotto.articoli = EtichetteDelleSchede(*folder, positions);
    } catch (const ArchivioError& e) {
        return CliCall::failArchive(e);
    }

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
        if (call.isSet(lineOption(n)))
            return true;
    }
    return false;
}

int runEtichette(const CliCall& call)
{
    const std::optional<Layout> layout = layoutOf(call);
    if (!layout)
        return kCliUsage;
    // With a typed label, --cartella only names the program folder (and its calibration).
    const bool typed = typedLabel(call);
    if (typed && call.isSet(QStringLiteral("posizioni")))
        return call.usageError(
            QStringLiteral("--posizioni va con le schede dell'archivio, non con --descrizione e --rigo1 ... --rigo6"));
    const bool fromArchive =
        !typed && (call.isSet(QStringLiteral("cartella")) || call.isSet(QStringLiteral("posizioni")));
    if (!fromArchive && call.isSet(QStringLiteral("copie")))
        return call.usageError(QStringLiteral("--copie va con le schede dell'archivio (--cartella, --posizioni)"));
    return fromArchive ? cardLabels(call, *layout) : oneLabel(call, *layout);
}

} // namespace

CliCommand EtichetteCommand()
{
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
        runEtichette};
    for (int n = 1; n <= 6; ++n) {
        command.options.push_back(
            {lineOption(n), QStringLiteral("TESTO"),
             QStringLiteral("il rigo %1 dell'etichetta (al massimo %2 caratteri)").arg(n).arg(kLabelLineLength), false,
             kLabelLineLength});
    }
    command.options.push_back(FolderOption());
    command.options.push_back({QStringLiteral("posizioni"), QStringLiteral("ELENCO"),
                               QStringLiteral("le schede da etichettare, per esempio 1,4,7-12 (di norma tutte)")});
    command.options.push_back({QStringLiteral("copie"), QStringLiteral("K"),
                               QStringLiteral("etichette per ogni scheda, da 1 a 99 (di norma 1)")});
    return command;
}
