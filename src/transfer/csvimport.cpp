#include "transfer/csvimport.h"

#include "archive/archivio.h"
#include "archive/stockchange.h"
#include "platform/counttext.h"
#include "platform/textrules.h"
#include "transfer/csvcolumns.h"

#include <QFileInfo>
#include <algorithm>
#include <iterator>

QString FieldName(Campo field)
{
    return CsvColumnTitle(field);
}

QString DescribeFormat(const CsvFormat& format)
{
    QString encoding = format.utf16 ? (format.bigEndian ? QStringLiteral("UTF-16 BE") : QStringLiteral("UTF-16 LE"))
                       : format.windows1252 ? QStringLiteral("Windows-1252")
                       : format.bom         ? QStringLiteral("UTF-8 con BOM")
                                            : QStringLiteral("UTF-8");
    QString separator = format.separator == '\t' ? QStringLiteral("tabulazione")
                                                 : QStringLiteral("\"%1\"").arg(QLatin1Char(format.separator));
    return QStringLiteral("%1, separatore %2").arg(encoding, separator);
}
namespace {

// The rows whose code an earlier row of the file has too. Each row's code is kept by hash, not
// by text, in file order: a large file costs little memory and the table is written straight
// through. Once the file is read, a sort by hash brings equal codes together; a table looked up
// at random on every row cost far more on a large file, one cache miss a row.
class RepeatedCodes
{
public:
    // The code of a row, and the place in the problem list where the row's problem would go.
    void add(std::size_t hash, int row, std::size_t at) { m_seen.push_back({hash, row, at}); }

    // Puts "stesso codice della riga N" where it belongs for every row whose code an earlier
    // row has. The list keeps its first `listed` problems; those pushed past them, and the
    // repeats that would come after them, go to unlisted(problem) instead.
    template <class Unlisted>
    void report(std::vector<ImportProblem>& problems, std::size_t listed, Unlisted&& unlisted)
    {
        if (m_seen.size() < 2)
            return;
        SortByHash();
        struct Repeat
        {
            std::size_t at;
            int row;
            int first;
        };
        const auto sameCode = [](int row, int first) {
            return ProblemAt(row, Campo::Codice, false, ProblemSays(ImportProblemKind::SameCodeAs, first));
        };
        std::vector<Repeat> repeated;
        for (std::size_t i = 1, first = 0; i < m_seen.size(); ++i) {
            if (m_seen[i].hash != m_seen[first].hash)
                first = i;
            else if (m_seen[i].at < listed)
                repeated.push_back({m_seen[i].at, m_seen[i].row, m_seen[first].row});
            else
                unlisted(sameCode(m_seen[i].row, m_seen[first].row));
        }
        m_seen = {};
        if (repeated.empty())
            return;
        std::sort(repeated.begin(), repeated.end(),
                  [](const Repeat& a, const Repeat& b) { return a.at != b.at ? a.at < b.at : a.row < b.row; });
        std::vector<ImportProblem> merged;
        merged.reserve(std::min(problems.size() + repeated.size(), listed));
        const auto put = [&](ImportProblem&& problem) {
            if (merged.size() < listed)
                merged.push_back(std::move(problem));
            else
                unlisted(problem);
        };
        std::size_t next = 0;
        for (const Repeat& r : repeated) {
            for (; next < r.at; ++next)
                put(std::move(problems[next]));
            put(sameCode(r.row, r.first));
        }
        for (; next < problems.size(); ++next)
            put(std::move(problems[next]));
        problems.swap(merged);
    }

private:
    struct Seen
    {
        std::size_t hash = 0;
        int row = 0;
        std::size_t at = 0;
    };

    // Sorts by hash, keeping file order among equal hashes. One pass spreads the codes by the
    // top bits of their hash over about as many buckets as there are codes; each bucket then
    // holds a few codes, put in order where they are.
    void SortByHash()
    {
        int bits = 8;
        while (bits < 22 && (std::size_t{1} << bits) < m_seen.size())
            ++bits;
        const int shift = 64 - bits;
        std::vector<std::uint32_t> start((std::size_t{1} << bits) + 1, 0);
        for (const Seen& s : m_seen)
            ++start[(s.hash >> shift) + 1];
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<Seen> sorted(m_seen.size());
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (const Seen& s : m_seen)
            sorted[next[s.hash >> shift]++] = s;
        const auto byHash = [](const Seen& a, const Seen& b) { return a.hash < b.hash; };
        for (std::size_t b = 0; b + 1 < start.size(); ++b) {
            const auto from = sorted.begin() + start[b];
            const auto to = sorted.begin() + start[b + 1];
            if (to - from < 2)
                continue;
            if (to - from > 16) {
                std::stable_sort(from, to, byHash);
                continue;
            }
            for (auto i = from + 1; i < to; ++i) {
                const Seen s = *i;
                auto j = i;
                for (; j > from && byHash(s, *(j - 1)); --j)
                    *j = *(j - 1);
                *j = s;
            }
        }
        m_seen.swap(sorted);
    }

    std::vector<Seen> m_seen;
};

} // namespace

std::vector<ImportColumn> MatchColumns(const CsvRecord& titles)
{
    std::vector<ImportColumn> columns;
    std::vector<bool> taken(NumeroCampi, false);
    for (int c = 0; c < titles.count; ++c) {
        const CsvField& cell = titles.cells[static_cast<std::size_t>(c)];
        ImportColumn column;
        column.title = TrimUnicode(Utf8Text(cell.text));
        if (cell.complete())
            column.field = MatchColumnTitle(column.title);
        if (column.field) {
            auto seen = taken[static_cast<std::size_t>(*column.field)];
            column.duplicate = seen;
            taken[static_cast<std::size_t>(*column.field)] = true;
        }
        columns.push_back(column);
    }
    return columns;
}

ImportPass::ImportPass(const std::vector<ImportColumn>& columns, bool update, CodeIndex index, int cards)
    : m_rows(columns), m_update(update), m_index(std::move(index)), m_cards(cards)
{
    for (const Campo field : m_rows.unmappedRequired())
        missingColumns.push_back({field, 0});
}

bool ImportPass::run(CsvReader& reader, const BaseCard& base, const Accept& accept,
                     std::vector<ImportProblem>* problems, const Step& step)
{
    CsvRecord record;
    // Only the preview names repeated codes.
    RepeatedCodes fileCodes;
    // A row's problems go straight to the list, in the order they are found.
    const auto note = [&](ImportProblem problem) {
        if (problems)
            problems->push_back(std::move(problem));
    };
    // Those past the listed ones are counted and let go, a row at a time.
    constexpr std::size_t listed = ImportPlan::ListedProblems;
    const auto unlist = [&](const ImportProblem& problem) {
        ++unlistedProblems;
        unlistedWarnings += problem.dropsRow ? 0 : 1;
    };
    const auto keepListed = [&] {
        if (!problems || problems->size() <= listed)
            return;
        std::for_each(problems->begin() + static_cast<std::ptrdiff_t>(listed), problems->end(), unlist);
        problems->erase(problems->begin() + static_cast<std::ptrdiff_t>(listed), problems->end());
    };
    int records = 0;
    while (reader.next(record)) {
        if (step && ++records % 512 == 0)
            step(reader.position());
        if (record.blank())
            continue;
        ++rows;
        if (rows == 1024 && problems && reader.position() > 0) {
            // Room for the whole file's problems at once, reckoned from the rows read so far: a
            // large list grown step by step is copied again and again.
            const double share = static_cast<double>(reader.size()) / static_cast<double>(reader.position());
            // At most the file's own size, and the problems listed: a file whose first rows are
            // full of problems does not make the preview ask for more memory than it may need.
            const auto expected = static_cast<std::size_t>(static_cast<double>(problems->size()) * share);
            problems->reserve(std::min(
                {expected + expected / 8, static_cast<std::size_t>(reader.size()) / sizeof(ImportProblem), listed}));
        }
        keepListed();
        const std::string code = m_rows.code(record);
        int target = 0;
        const auto known = code.empty() ? m_index.end() : m_index.find(code);
        if (m_update && known != m_index.end()) {
            if (known->second == 0) {
                note(ProblemAt(record.row, Campo::Codice, true,
                               ProblemQuotes(ImportProblemKind::CodeOnSeveralCards, code)));
                ++dropped;
                continue;
            }
            target = known->second;
        }
        TSchedaArticolo card = target ? base(target) : ImportRows::EmptyCard();
        if (!m_rows.convert(record, card, problems)) {
            ++dropped;
            continue;
        }
        // A stock changes only with its movement, which needs a whole number: a card whose
        // stored stock is not one (a damaged or foreign card) is left as it is.
        if (target && !WholeStock(card.text(Campo::Giacenza))) {
            note(ProblemAt(record.row, Campo::Giacenza, true, ProblemSays(ImportProblemKind::StockNotWhole, target)));
            ++dropped;
            continue;
        }
        if (problems && (record.extraCells > 0 || record.count > static_cast<int>(m_rows.columnCount()))) {
            const int extra = record.extraCells + record.count - static_cast<int>(m_rows.columnCount());
            bool blank = true;
            for (int c = static_cast<int>(m_rows.columnCount()); c < record.count; ++c)
                blank = blank && TrimBlanks(std::string_view(record.cells[static_cast<std::size_t>(c)].text)).empty();
            if (!blank || record.extraCells > 0)
                note(ProblemAt(record.row, std::nullopt, false, ProblemSays(ImportProblemKind::ExtraCells, extra)));
        }
        if (problems) // a row past the list names its repeat past the list too, where it is counted
            fileCodes.add(std::hash<std::string>()(code), record.row, std::min(problems->size(), listed));
        if (!m_update && known != m_index.end() && problems) {
            note(ProblemAt(record.row, Campo::Codice, false,
                           ProblemSays(ImportProblemKind::CodeInArchive, known->second)));
        }
        if (target) {
            ++updated;
        } else {
            ++appended;
            // A later row with the same code updates this new card.
            if (m_update)
                m_index.emplace(code, m_cards + appended);
        }
        for (MissingColumn& missing : missingColumns)
            missing.cards += card.bytes(missing.field).empty() ? 1 : 0;
        accept(record, target, card);
    }
    if (problems)
        fileCodes.report(*problems, listed, unlist);
    keepListed();
    return reader.error().isEmpty();
}

CodeIndex ReadCodeIndex(Archivio& archivio)
{
    CodeIndex index;
    ReadCards(archivio, [&](int position, const TSchedaArticolo& card) {
        const auto [found, isNew] = index.emplace(std::string(TrimBlanks(card.bytes(Campo::Codice))), position);
        if (!isNew)
            found->second = 0;
        return true;
    });
    return index;
}

bool PlanImport(const QString& csvPath, const QString& folder, bool update, ImportPlan& plan, QString* error,
                const ImportProgress& progress)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    plan = ImportPlan();
    plan.path = csvPath;
    plan.update = update;
    CsvReader reader(csvPath);
    if (!reader.open())
        return fail(reader.error());
    plan.format = reader.format();
    plan.fingerprint = reader.fingerprint();
    plan.bytes = reader.size();
    CsvRecord titles;
    if (!reader.next(titles))
        return fail(reader.error().isEmpty() ? QStringLiteral("Il file è vuoto.") : reader.error());
    plan.columns = MatchColumns(titles);
    bool known = false;
    bool code = false;
    for (const ImportColumn& column : plan.columns) {
        known = known || column.field;
        code = code || column.field == Campo::Codice;
    }
    if (!known)
        return fail(
            QStringLiteral("Nessuna colonna del file corrisponde a un campo della scheda: la prima riga deve "
                           "contenere i titoli delle colonne (\"Codice articolo\", \"Tipologia\", \"Partita IVA\"…)."));
    if (!code)
        return fail(QStringLiteral("Manca la colonna del codice articolo (\"Codice articolo\" o \"Codice\")."));

    try {
        // A preview writes nothing: a missing archive is not created, it is empty.
        CodeIndex index;
        std::optional<Archivio> archivio;
        int cards = 0;
        if (QFileInfo::exists(PercorsoArchivio(folder))) {
            archivio = OpenArchiveForReading(folder);
            cards = NumeroSchede(*archivio);
            index = ReadCodeIndex(*archivio);
        }
        ImportPass pass(plan.columns, update, std::move(index), cards);
        const auto base = [&](int position) {
            // A card this import adds is not in the archive yet.
            if (position > cards)
                return ImportRows::EmptyCard();
            TSchedaArticolo card = LeggiScheda(*archivio, position);
            plan.updatedCards.try_emplace(position, PrintOf(card));
            return card;
        };
        struct Stopped
        {};
        const auto step = [&](qint64 done) {
            if (progress && !progress(done, plan.bytes))
                throw Stopped();
        };
        try {
            if (!pass.run(
                    reader, base, [](const CsvRecord&, int, const TSchedaArticolo&) {}, &plan.problems, step))
                return fail(reader.error());
        } catch (const Stopped&) {
            plan.problems.clear();
            plan.cancelled = true;
            return fail(QStringLiteral("Anteprima annullata."));
        }
        plan.rows = pass.rows;
        plan.toAppend = pass.appended;
        plan.toUpdate = pass.updated;
        plan.dropped = pass.dropped;
        plan.unlistedProblems = pass.unlistedProblems;
        plan.unlistedWarnings = pass.unlistedWarnings;
        std::copy_if(pass.missingColumns.begin(), pass.missingColumns.end(), std::back_inserter(plan.missingColumns),
                     [](const MissingColumn& missing) { return missing.cards > 0; });
    } catch (const ArchivioError& e) {
        return fail(QStringLiteral("Impossibile leggere l'archivio: %1").arg(QString::fromStdString(e.what())));
    }
    if (plan.rows == 0)
        return fail(QStringLiteral("Il file contiene solo la riga dei titoli: nessuna scheda da importare."));
    return true;
}

QString ImportReportHead(const ImportPlan& plan)
{
    QString out;
    out += QStringLiteral("File: %1\n").arg(plan.path);
    out += QStringLiteral("Formato: %1\n").arg(DescribeFormat(plan.format));
    out += QStringLiteral("Righe di dati: %1\n").arg(plan.rows);
    out += QStringLiteral("Schede da aggiungere: %1\n").arg(plan.toAppend);
    if (plan.update)
        out += QStringLiteral("Schede da aggiornare: %1\n").arg(plan.toUpdate);
    out += QStringLiteral("Righe non importate: %1\n").arg(plan.dropped);
    out += QStringLiteral("\nColonne:\n");
    for (std::size_t c = 0; c < plan.columns.size(); ++c) {
        const ImportColumn& column = plan.columns[c];
        QString target;
        if (!column.field)
            target = column.title.isEmpty() ? QStringLiteral("senza titolo, ignorata")
                                            : QStringLiteral("sconosciuta, ignorata");
        else if (column.duplicate)
            target = QStringLiteral("%1 (già in un'altra colonna), ignorata").arg(FieldName(*column.field));
        else
            target = FieldName(*column.field);
        out += QStringLiteral("  %1. \"%2\" -> %3\n").arg(c + 1).arg(column.title, target);
    }
    if (!plan.missingColumns.empty()) {
        out += QStringLiteral("\nColonne mancanti:\n");
        for (const MissingColumn& missing : plan.missingColumns)
            out += QStringLiteral("  manca la colonna \"%1\": %2\n")
                       .arg(FieldName(missing.field), MissingColumnEffect(missing));
    }
    out += QStringLiteral("\nProblemi: %1\n").arg(plan.problems.size() + plan.unlistedProblems);
    return out;
}

QString ImportProblemLine(const ImportProblem& problem)
{
    QString line = QStringLiteral("  riga %1").arg(problem.row);
    if (problem.field)
        line += QStringLiteral(", %1").arg(FieldName(*problem.field));
    return line + QStringLiteral(": %1\n").arg(problem.text());
}

QString MissingColumnEffect(const MissingColumn& missing)
{
    return QStringLiteral("%1 senza questo campo, che il registro chiede per salvare la scheda")
        .arg(CardCountText(missing.cards));
}

QString ImportUnlistedLine(const ImportPlan& plan)
{
    if (plan.unlistedProblems == 0)
        return {};
    return (plan.unlistedProblems == 1
                ? QStringLiteral("  … e un altro problema, non elencato")
                : QStringLiteral("  … e altri %1 problemi, non elencati").arg(plan.unlistedProblems)) +
           QStringLiteral(": l'elenco mostra soltanto i primi %1.\n").arg(ImportPlan::ListedProblems);
}

QString ImportReport(const ImportPlan& plan)
{
    QString out = ImportReportHead(plan);
    for (const ImportProblem& problem : plan.problems)
        out += ImportProblemLine(problem);
    return out + ImportUnlistedLine(plan);
}
