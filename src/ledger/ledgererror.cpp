#include "ledger/ledgererror.h"

namespace {

const QString kStockDisagreement = QStringLiteral("La giacenza della scheda %1 non corrisponde al registro dei "
                                                  "movimenti: la scheda riporta %2, i movimenti registrati portano "
                                                  "a %3.");

} // namespace

LedgerError::LedgerError(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString()), m_kind(kind), m_detail(detail)
{}

QString LedgerErrorMessage(const LedgerError& error)
{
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
    return QStringLiteral("Attenzione: il sistema non permette di accedere al registro dei movimenti di "
                          "magazzino (%1).\n\n"
                          "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
                          "programma.")
        .arg(error.detail());
}

LedgerError StockDisagreement(int position, std::int64_t stored, std::int64_t recorded)
{
    return LedgerError(LedgerError::Kind::Disagrees, kStockDisagreement.arg(position).arg(stored).arg(recorded));
}

QString LedgerBusyText()
{
    return QStringLiteral("il registro è in uso da un'altra copia del programma");
}
