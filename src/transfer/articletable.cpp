/*
 * Loads the cards of an archive into memory and serves their cells as text. load() hands each card
 * to append(), which trims the fields, packs them end to end in a large block and records their
 * offsets in a Row; cell() turns those offsets back into a view, and cellText() and findCode() go
 * through it. The blocks stay where they are, so a view from cell() holds for the table's life,
 * even after rows are added or removed.
 */
#include "transfer/articletable.h"

#include "archive/archivio.h"
#include "ledger/committedarchive.h"
#include "platform/textrules.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {
constexpr std::size_t kBlockSize = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The place gives the column number: entry 0 is column 1. kTitles must keep the same order, since
// both are indexed with column - 1.
constexpr std::array<Campo, ArticleTable::Columns> kFields{
    Campo::Codice, Campo::Tipologia, Campo::Marca,  Campo::Collocazione, Campo::Fornitore, Campo::CodFisc,
    Campo::Iva,    Campo::Tel,       Campo::Cel,    Campo::Email,        Campo::Pec,       Campo::Giacenza,
    Campo::UM,     Campo::Costo,     Campo::Valore, Campo::Descrizione,  Campo::Rigo01,    Campo::Rigo02,
    Campo::Rigo03, Campo::Rigo04,    Campo::Rigo05, Campo::Rigo06,       Campo::Note,
};

// TitleOf() reads these as Latin-1, so they must stay plain ASCII: an accented letter saved as
// UTF-8 would show as two characters.
constexpr std::array<const char*, ArticleTable::Columns> kTitles{
    "Codice articolo",
    "Tipologia",
    "Marca e modello",
    "Collocazione in magazzino",
    "Fornitore",
    "Codice fiscale",
    "Partita IVA",
    "Tel.",
    "Cel.",
    "E-mail",
    "PEC",
    "Giacenza",
    "U.M.",
    "Costo unitario",
    "Valore",
    "Descrizione in codice QR",
    "Rigo 1",
    "Rigo 2",
    "Rigo 3",
    "Rigo 4",
    "Rigo 5",
    "Rigo 6",
    "Note",
};
} // namespace

Campo ArticleTable::FieldOf(int column)
{
    return kFields[static_cast<std::size_t>(column - 1)];
}

QString ArticleTable::TitleOf(int column)
{
    return QString::fromLatin1(kTitles[static_cast<std::size_t>(column - 1)]);
}

bool ArticleTable::load(const QString& folder, QString* error)
{
    try {
        CommittedArchive archive(folder);
        // load() adds to the rows already present, so the room reserved counts them too.
        m_rows.reserve(m_rows.size() + static_cast<std::size_t>(archive.count()));
        archive.readFrom(1, [this](int position, const TSchedaArticolo& card) {
            append(position, card);
            return true;
        });
        return true;
    } catch (const ArchivioError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

void ArticleTable::append(int position, const TSchedaArticolo& card)
{
    // The total length is needed before a block is chosen, because cell() expects all the cells of
    // a row in one block. When the row does not fit, the rest of the current block is left unused.
    std::array<std::string_view, Columns> cells;
    std::size_t total = 0;
    for (int c = 1; c <= Columns; ++c) {
        cells[static_cast<std::size_t>(c - 1)] = TrimBlanks(card.bytes(FieldOf(c)));
        total += cells[static_cast<std::size_t>(c - 1)].size();
    }
    // A card is 1591 bytes, so a row always fits in a block and its bounds in 16 bits.
    if (m_blocks.empty() || m_blocks.back().size + total > kBlockSize) {
        // aligned_alloc needs a size that is a multiple of the alignment: 4 MiB is two pages of 2
        // MiB.
        void* memory = std::aligned_alloc(kHugePage, kBlockSize);
        if (!memory)
            throw std::bad_alloc();
        // Large pages: the table is written once, page after page, and a fault per small page
        // costs more than the copying itself.
        madvise(memory, kBlockSize, MADV_HUGEPAGE);
        m_blocks.push_back({{static_cast<char*>(memory), std::free}, 0});
    }
    Block& block = m_blocks.back();
    Row row;
    row.position = position;
    row.block = static_cast<std::uint32_t>(m_blocks.size() - 1);
    row.start = static_cast<std::uint32_t>(block.size);
    // length is the running end of the cells, and bounds[0] stays 0. Cells of 5, 0 and 3 bytes
    // give bounds 0, 5, 5, 8, so column 2 is empty and column 3 spans bytes 5 to 8.
    std::uint16_t length = 0;
    for (int c = 1; c <= Columns; ++c) {
        const std::string_view text = cells[static_cast<std::size_t>(c - 1)];
        std::memcpy(block.bytes.get() + block.size, text.data(), text.size());
        block.size += text.size();
        length = static_cast<std::uint16_t>(length + text.size());
        row.bounds[static_cast<std::size_t>(c)] = length;
    }
    m_rows.push_back(row);
}

std::string_view ArticleTable::cell(int row, int column) const
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const std::size_t from = r.bounds[static_cast<std::size_t>(column - 1)];
    const std::size_t to = r.bounds[static_cast<std::size_t>(column)];
    return {m_blocks[r.block].bytes.get() + r.start + from, to - from};
}

QString ArticleTable::cellText(int row, int column) const
{
    const std::string_view text = cell(row, column);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Compares UTF-8 bytes row by row, so case matters. The cells are trimmed but key is not: a key
// with a blank at either end finds nothing.
int ArticleTable::findCode(const QString& key) const
{
    const QByteArray wanted = key.toUtf8();
    const std::string_view k(wanted.constData(), static_cast<std::size_t>(wanted.size()));
    for (int r = 0; r < rowCount(); ++r) {
        if (cell(r, 1) == k)
            return r;
    }
    return -1;
}

void ArticleTable::removeRow(int row)
{
    // A row out of range is ignored, including the -1 findCode() gives for no match.
    if (row < 0 || row >= rowCount())
        return;
    // The row's bytes stay in their block; the table lives only as long as its window.
    m_rows.erase(m_rows.begin() + row);
}
