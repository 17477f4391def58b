/*
 * Fixes the order and titles of the CSV columns and finds the field that a title read from a file
 * stands for. Order and titles come from ArticleTable, with the warning level added last, so a
 * change to the table's columns changes the CSV too. MatchColumnTitle() normalises its argument
 * and looks it up in a hash of the normalised titles and the aliases.
 */
#include "transfer/csvcolumns.h"

#include "transfer/articletable.h"

#include <QHash>

namespace {

// Lower case, accents and full stops removed, a final colon dropped, blanks collapsed.
QString Normalised(QStringView title)
{
    // Decomposition splits an accented letter into its base letter and a mark, which the loop then
    // drops: "Quantità" becomes "quantita".
    const QString decomposed = title.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool blank = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'.')
            continue;
        if (c.isSpace() || c.unicode() < 0x20) {
            // A blank is only noted here and written before the next character kept, so runs
            // shrink to one. A full stop leaves no blank: "P. IVA:" ends as "p iva" but "P.IVA" as
            // "piva", and the aliases need both.
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c.toLower();
    }
    if (out.endsWith(u':'))
        out.chop(1);
    // Dropping the colon can bare a blank, as in "Marca :", hence the last trim.
    return out.trimmed();
}

struct Alias
{
    const char* title;
    Campo field;
};

// Short forms in use in Italian spreadsheets, written as Normalised() leaves them.
constexpr Alias kAliases[] = {
    {"codice", Campo::Codice},
    {"cod articolo", Campo::Codice},
    {"tipo", Campo::Tipologia},
    {"marca", Campo::Marca},
    {"marca/modello", Campo::Marca},
    {"collocazione", Campo::Collocazione},
    {"ubicazione", Campo::Collocazione},
    {"cf", Campo::CodFisc},
    {"cod fiscale", Campo::CodFisc},
    {"iva", Campo::Iva},
    {"piva", Campo::Iva},
    {"p iva", Campo::Iva},
    {"pi", Campo::Iva},
    {"tel", Campo::Tel},
    {"telefono", Campo::Tel},
    {"cel", Campo::Cel},
    {"cell", Campo::Cel},
    {"cellulare", Campo::Cel},
    {"email", Campo::Email},
    {"mail", Campo::Email},
    {"quantita", Campo::Giacenza},
    {"qta", Campo::Giacenza},
    {"avviso", Campo::Avviso},
    {"avviso sottoscorta a n", Campo::Avviso},
    {"sottoscorta", Campo::Avviso},
    {"scorta minima", Campo::Avviso},
    {"um", Campo::UM},
    {"unita di misura", Campo::UM},
    {"costo", Campo::Costo},
    {"valore (costo x giacenza)", Campo::Valore},
    {"descrizione", Campo::Descrizione},
    {"riga 1", Campo::Rigo01},
    {"riga 2", Campo::Rigo02},
    {"riga 3", Campo::Rigo03},
    {"riga 4", Campo::Rigo04},
    {"riga 5", Campo::Rigo05},
    {"riga 6", Campo::Rigo06},
    {"nota", Campo::Note},
};

QHash<QString, Campo> BuildTitles()
{
    QHash<QString, Campo> titles;
    for (const Campo field : CsvColumnFields())
        titles.insert(Normalised(CsvColumnTitle(field)), field);
    // Aliases are inserted as written: one with a capital, an accent or a full stop would never be
    // found. insert() replaces an equal key, so an alias wins over a full title.
    for (const Alias& alias : kAliases)
        titles.insert(QString::fromUtf8(alias.title), alias.field);
    return titles;
}

} // namespace

const std::array<Campo, CsvColumnCount>& CsvColumnFields()
{
    static const std::array<Campo, CsvColumnCount> fields = [] {
        std::array<Campo, CsvColumnCount> f{};
        for (int c = 1; c <= ArticleTable::Columns; ++c)
            f[static_cast<std::size_t>(c - 1)] = ArticleTable::FieldOf(c);
        // The table's columns fill indexes 0 to 22 and the warning level takes 23, so
        // CsvColumnCount must stay one more than ArticleTable::Columns.
        f[CsvColumnCount - 1] = Campo::Avviso;
        return f;
    }();
    return fields;
}

QString CsvColumnTitle(Campo field)
{
    if (field == Campo::Avviso)
        return QStringLiteral("Avviso sottoscorta");
    for (int c = 1; c <= ArticleTable::Columns; ++c) {
        if (ArticleTable::FieldOf(c) == field)
            return ArticleTable::TitleOf(c);
    }
    return QString();
}

std::optional<Campo> MatchColumnTitle(QStringView title)
{
    // Built at the first call and kept. No key is empty, so a blank title gives nullopt.
    static const QHash<QString, Campo> titles = BuildTitles();
    const auto found = titles.constFind(Normalised(title));
    if (found == titles.cend())
        return std::nullopt;
    return *found;
}
