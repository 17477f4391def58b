/*
 * Records what went wrong with an imported cell or row as plain values, and words it in Italian
 * only when text() is called. ProblemSays or ProblemQuotes makes the problem from its kind and
 * figures, then ProblemAt adds the place. The meaning of number, limit, value and other depends on
 * the kind, so a caller must fill what the matching case in text() reads.
 */
#include "transfer/importproblem.h"

#include "platform/counttext.h"
#include "platform/textrules.h"

#include <QStringBuilder>

namespace {

// A cell as it is shown in a message: at most 40 characters.
QString Quoted(std::string_view bytes)
{
    QString text = Utf8Text(bytes);
    // The ellipsis takes the fortieth place: 40 characters stay whole, 41 become 39 and the
    // ellipsis.
    if (text.size() > 40) {
        text.truncate(39);
        text += QChar(0x2026);
    }
    return QLatin1Char('"') % text % QLatin1Char('"');
}

} // namespace

// Row, field and dropsRow keep their defaults until ProblemAt sets them.
ImportProblem ProblemSays(ImportProblemKind kind, qint64 number, int limit)
{
    ImportProblem problem;
    problem.kind = kind;
    problem.number = number;
    problem.limit = limit;
    return problem;
}

ImportProblem ProblemQuotes(ImportProblemKind kind, std::string_view value, std::string other, int limit)
{
    ImportProblem problem = ProblemSays(kind, 0, limit);
    // A copy, because a cell's text may last only until the next record is read. Even at four
    // bytes a character, 256 bytes hold more than the 40 characters Quoted shows.
    problem.value = std::string(value.substr(0, 256));
    problem.other = std::move(other);
    return problem;
}

// Takes a finished problem and returns it with its place filled in. text() does not look at
// dropsRow: the words "riga non importata" come from the kind alone, so the flag passed here has
// to agree with them.
ImportProblem ProblemAt(int row, std::optional<Campo> field, bool dropsRow, ImportProblem problem)
{
    problem.row = row;
    problem.field = field;
    problem.dropsRow = dropsRow;
    return problem;
}

QString ImportProblem::text() const
{
    const QString quoted = Quoted(value);
    const QString after = Utf8Text(other);
    switch (kind) {
    // Here number is the length of the whole text and limit the part kept.
    case ImportProblemKind::TextCut:
        return QStringLiteral("testo di %1 caratteri, troppo lungo per il campo: tenuti i primi %2")
            .arg(number)
            .arg(limit);
    case ImportProblemKind::NumberTooLong:
        return QStringLiteral("%1 è troppo lungo per il campo (%2 cifre al massimo): riga non importata")
            .arg(quoted)
            .arg(limit);
    case ImportProblemKind::NotWholeNumber:
        return quoted + QStringLiteral(" non è un numero intero: riga non importata");
    case ImportProblemKind::NumberWrittenAs:
        return quoted + QStringLiteral(" scritto come ") + after;
    case ImportProblemKind::NotAnAmount:
        return quoted + QStringLiteral(" non è un importo: riga non importata");
    case ImportProblemKind::AmountReadAs:
        return quoted + QStringLiteral(" letto come ") + after;
    case ImportProblemKind::AmountTooLarge:
        return QStringLiteral("%1 è troppo grande per il campo: riga non importata").arg(quoted);
    case ImportProblemKind::AmountCut:
        return QStringLiteral("%1 scritto come %2 (il campo contiene %3 caratteri)").arg(quoted, after).arg(limit);
    case ImportProblemKind::EmptyCode:
        return QStringLiteral("codice articolo vuoto: riga non importata");
    case ImportProblemKind::EmptyRequired:
        return QStringLiteral("campo vuoto: il registro lo chiede per salvare la scheda");
    case ImportProblemKind::InvalidFiscalCode:
        return QStringLiteral("codice fiscale ") + quoted + QStringLiteral(" non valido: conservato come scritto");
    case ImportProblemKind::InvalidVatNumber:
        return QStringLiteral("partita IVA ") + quoted + QStringLiteral(" non valida: conservata come scritta");
    case ImportProblemKind::ValueNotComputed:
        return QStringLiteral("costo o giacenza della scheda non leggibili: valore non ricalcolato");
    case ImportProblemKind::ValueReplaced:
        return quoted + QStringLiteral(" sostituito da ") + after + QStringLiteral(", costo per giacenza");
    case ImportProblemKind::CodeOnSeveralCards:
        return QStringLiteral("il codice %1 è su più schede: riga saltata").arg(quoted);
    // The number is that of the card, not of the file's row.
    case ImportProblemKind::StockNotWhole:
        return QStringLiteral("la giacenza della scheda %1 non è un numero intero: riga saltata").arg(number);
    case ImportProblemKind::ExtraCells:
        return CountText(static_cast<int>(number), "cella oltre le colonne dei titoli: ignorata",
                         "celle oltre le colonne dei titoli: ignorate");
    // The number is the other row with the same code.
    case ImportProblemKind::SameCodeAs:
        return QStringLiteral("stesso codice della riga ") + QString::number(number);
    // The number is the character's code: 10 and 13 get the line-break wording, while a tab is
    // shown as "n. 9".
    case ImportProblemKind::ControlCharacter:
        return number == '\r' || number == '\n'
                   ? QStringLiteral("un a capo non è ammesso in questo campo: riga non importata")
                   : QStringLiteral("carattere di controllo n. %1 non ammesso: riga non importata").arg(number);
    // Zero stands for a code found on several cards; another number is the one card that has it.
    case ImportProblemKind::CodeInArchive:
        return number
                   ? QStringLiteral("il codice è già in archivio (scheda %1): si aggiunge un'altra scheda").arg(number)
                   : QStringLiteral("il codice è già su più schede dell'archivio: si aggiunge un'altra scheda");
    }
    // Reached only by a kind without a case above, which gives an empty text.
    return {};
}
