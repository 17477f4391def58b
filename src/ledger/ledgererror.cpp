/*
 * Builds the ledger's errors and turns them into the text shown to the user. An error's kind picks
 * the message; for an inaccessible ledger its cause picks a finer one. Making a message also
 * writes the error to the problem log, so the two steps go together. The stock disagreement's
 * template is shared: one function fills it in, another recognises its opening words to add
 * advice.
 */
#include "ledger/ledgererror.h"

#include "platform/problemlog.h"

namespace {

// The words before the first marker, "La giacenza della scheda ", also identify this error in
// LedgerErrorMessage. Keep some text there: with the marker first the prefix would be empty, and
// every Disagrees detail would match it.
const QString kStockDisagreement = QStringLiteral("La giacenza della scheda %1 non corrisponde al registro dei "
                                                  "movimenti: la scheda riporta %2, i movimenti registrati portano "
                                                  "a %3.");

} // namespace

// The base class gets only the detail, so what() doesn't include the diagnostic.
LedgerError::LedgerError(Kind kind, const QString& detail, Cause cause, const QString& diagnostic)
    : std::runtime_error(detail.toStdString()), m_kind(kind), m_cause(cause), m_detail(detail), m_diagnostic(diagnostic)
{}

namespace {

QString InaccessibleMessage(const LedgerError& error)
{
    switch (error.cause()) {
    // The detail is the whole sentence here, so it must come without a final full stop, which is
    // added.
    case LedgerError::Cause::Importing:
        return QStringLiteral("Attenzione: ") + error.detail() + QStringLiteral(".");
    // The detail is left out here and for a full disk; it still reaches the log.
    case LedgerError::Cause::Busy:
        return QStringLiteral("Attenzione: il registro dei movimenti di magazzino è in uso da un'altra copia del "
                              "programma, per esempio per un'importazione.\n\n"
                              "Riprovare quando l'altra copia ha finito.");
    case LedgerError::Cause::DiskFull:
        return QStringLiteral("Attenzione: spazio insufficiente sul disco della cartella del programma: il registro "
                              "dei movimenti di magazzino non può essere aggiornato.\n\n"
                              "Liberare spazio sul disco e riprovare.");
    case LedgerError::Cause::Denied:
        return QStringLiteral("Attenzione: il sistema non permette di accedere al registro dei movimenti di "
                              "magazzino (%1).\n\n"
                              "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                              "programma.")
            .arg(error.detail());
    case LedgerError::Cause::Other:
        break;
    }
    return QStringLiteral("Attenzione: il registro dei movimenti di magazzino non può essere usato (%1).\n\n"
                          "Il problema è descritto nel file Velmora.log nella cartella del programma.")
        .arg(error.detail());
}

} // namespace

QString LedgerErrorMessage(const LedgerError& error)
{
    // Logged before the kind is looked at, so each call adds an entry, whichever message is
    // returned. Both texts are filled in by one arg call, so a "%2" inside the detail isn't taken
    // for a marker.
    ProblemLog::Write(
        QStringLiteral("registro dei movimenti: %1%2")
            .arg(error.detail(), error.diagnostic().isEmpty() ? QString() : QStringLiteral(" ") + error.diagnostic()));
    switch (error.kind()) {
    case LedgerError::Kind::Damaged:
        return QStringLiteral("Attenzione: il registro dei movimenti di magazzino (Movimenti_Magazzino.db) è "
                              "danneggiato e non può essere usato.\n\n"
                              "Il file non è stato modificato. Per cominciare un registro nuovo, spostarlo in "
                              "un'altra cartella o rinominarlo, conservandolo per un eventuale recupero.");
    case LedgerError::Kind::Foreign:
        return QStringLiteral("Attenzione: il file Movimenti_Magazzino.db nella cartella del programma non è un "
                              "registro dei movimenti di Velmora.\n\n"
                              "Il file non è stato modificato. Spostarlo in un'altra cartella o rinominarlo per "
                              "lasciare il posto al registro dei movimenti.");
    case LedgerError::Kind::Newer:
        return QStringLiteral("Attenzione: il registro dei movimenti di magazzino è stato creato da una versione "
                              "più recente del programma.\n\n"
                              "Il file non è stato modificato. Aggiornare il programma per poterlo usare.");
    // Any other disagreement is returned as its bare detail, without the advice.
    case LedgerError::Kind::Disagrees:
        // Only a card's stock can be set right by recording the difference.
        if (!error.detail().startsWith(kStockDisagreement.left(kStockDisagreement.indexOf(u'%'))))
            return error.detail();
        return error.detail() +
               QStringLiteral("\n\nLa giacenza non è stata cambiata. Se la giacenza della scheda è quella giusta, "
                              "registrare la differenza come \"Rettifica inventariale\" indicandone la causa "
                              "(finestra dei movimenti della scheda, \"Registra la differenza\", oppure "
                              "velmora-cli rettifica).");
    case LedgerError::Kind::Inaccessible:
        break;
    }
    return InaccessibleMessage(error);
}

LedgerError StockDisagreement(int position, std::int64_t stored, std::int64_t recorded)
{
    // Each arg fills the lowest marker left: card 12 with stock 5 and recorded 7 reads "scheda
    // 12", "riporta 5", "a 7".
    return LedgerError(LedgerError::Kind::Disagrees, kStockDisagreement.arg(position).arg(stored).arg(recorded));
}

QString LedgerBusyText()
{
    return QStringLiteral("il registro è in uso da un'altra copia del programma");
}
