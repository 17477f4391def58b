#include "ledger/ledgercsv.h"
#include "platform/atomicfile.h"
#include "platform/dates.h"

namespace {

// A field is quoted when it holds the separator, a quote or a line break; quotes are doubled.
QString field(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray MovementsCsv(const std::vector<Movement>& movements)
{
    QString csv = QStringLiteral("Data;Ora;Posizione;Codice articolo;Descrizione;Causale;Quantità;Giacenza prima;"
                                 "Giacenza dopo;Costo unitario;Nota;Utente;Computer\r\n");
    for (const Movement& m : movements) {
        const QStringList fields{FormatDate(m.when.date()),
                                 FormatTime(m.when.time()),
                                 QString::number(m.position),
                                 m.code,
                                 m.description,
                                 m.reason,
                                 QString::number(m.quantity),
                                 QString::number(m.stockBefore),
                                 QString::number(m.stockAfter),
                                 FormatAmount(m.unitCost),
                                 m.note,
                                 m.user,
                                 m.computer};
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                csv += u';';
            csv += field(fields[i]);
        }
        csv += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

bool WriteMovementsCsv(const QString& path, const std::vector<Movement>& movements, QString* error)
{
    return WriteFileAtomically(path, MovementsCsv(movements), error);
}
