#include "transfer/csvreader.h"

#include "platform/utf8check.h"
#include "platform/windows1252.h"
#include "transfer/workbookfile.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t word)
{
    h ^= word;
    h *= 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Eight words at a time in eight independent lanes, so the multiplications overlap instead of
// waiting for each other; the lanes are folded into one value at the end of each piece.
std::uint64_t hashChunk(std::uint64_t hash, const char* data, qint64 n)
{
    std::array<std::uint64_t, 8> lanes{};
    for (std::size_t lane = 0; lane < lanes.size(); ++lane)
        lanes[lane] = hash ^ (0x9E3779B97F4A7C15ULL * (lane + 1));
    constexpr qint64 kStep = 8 * static_cast<qint64>(lanes.size());
    qint64 i = 0;
    for (; i + kStep <= n; i += kStep) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
            std::uint64_t word;
            std::memcpy(&word, data + i + 8 * static_cast<qint64>(lane), 8);
            lanes[lane] = mix(lanes[lane], word);
        }
    }
    if (i > 0) {
        for (const std::uint64_t lane : lanes)
            hash = mix(hash, lane);
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = mix(hash, word);
    }
    for (; i < n; ++i)
        hash = mix(hash, static_cast<unsigned char>(data[i]));
    return hash;
}

constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ULL;

bool isControl(unsigned char b)
{
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

#if defined(__SSE2__)
__m128i Load16(const char* data)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
}

// One bit per byte of `v` equal to `c`.
int Matches(__m128i v, char c)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
}
#endif

// The length of the run at `data` that needs no closer look: printable ASCII, tabs and line
// ends. Sixteen bytes at a time where the processor allows.
std::size_t PlainTextRun(const char* data, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i v = Load16(data + i);
        // Compared as signed bytes, those below a blank are the controls and every byte with
        // the high bit set.
        const int below = _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
        if (below == 0)
            continue;
        const int special = below & ~(Matches(v, '\t') | Matches(v, '\n') | Matches(v, '\r'));
        if (special != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(special)));
    }
#endif
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 || isControl(b))
            break;
    }
    return i;
}

bool HasText(const char* data, std::size_t n)
{
    return std::any_of(data, data + n, [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

bool IsAscii(const char* data, std::size_t n)
{
    unsigned char bits = 0;
    for (std::size_t i = 0; i < n; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return bits < 0x80;
}

// The first separator or line end from `from` on, or `end`.
const char* FindCellEnd(const char* from, const char* end, char separator)
{
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        const __m128i v = Load16(from);
        const int found = Matches(v, separator) | Matches(v, '\n') | Matches(v, '\r');
        if (found != 0)
            return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    while (from < end && *from != separator && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

} // namespace

CsvField& CsvField::operator=(const CsvField& other)
{
    if (this == &other)
        return *this;
    bytes = other.bytes;
    characters = other.characters;
    m_owned = other.m_owned;
    m_own = other.m_own;
    text = m_owned ? std::string_view(m_own) : other.text;
    return *this;
}

bool CsvRecord::blank() const
{
    for (int i = 0; i < count; ++i) {
        for (const char c : cells[static_cast<std::size_t>(i)].text) {
            if (static_cast<unsigned char>(c) > 0x20)
                return false;
        }
        if (!cells[static_cast<std::size_t>(i)].complete())
            return false;
    }
    return true;
}

CsvReader::CsvReader(const QString& path, std::size_t bufferBytes)
    : m_file(path), m_buffer(new char[std::max<std::size_t>(1, bufferBytes)]),
      m_capacity(static_cast<qint64>(std::max<std::size_t>(1, bufferBytes)))
{}

CsvReader::~CsvReader() = default;

void CsvReader::AppendWindows1252(std::string& out, unsigned char byte)
{
    char16_t u = byte;
    if (byte >= 0x80 && byte <= 0x9F)
        u = kWindows1252High[byte - 0x80];
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

bool CsvReader::open()
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("Impossibile aprire il file: %1").arg(m_file.errorString());
        return false;
    }
    return scan() && findSeparator();
}

bool CsvReader::open(const CsvFormat& known)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("Impossibile aprire il file: %1").arg(m_file.errorString());
        return false;
    }
    m_format = known;
    setSeparator(known.separator);
    if (known.utf16)
        m_utf16 = std::make_unique<Utf16Decoder>(known.bigEndian);
    m_hashing = true;
    m_hash = kHashStart;
    // The mark is read with the first piece, so the fingerprint covers the same bytes as open().
    if (fill() && m_format.bom)
        m_offset = std::min<qint64>(3, m_length);
    return m_error.isEmpty();
}

// A workbook given for a CSV file is named with the way to save it as CSV. A UTF-16 file, by its
// mark, is read through the decoder from here on.
bool CsvReader::refuseWorkbook()
{
    const QByteArray head = m_file.read(kWorkbookHeadBytes);
    if (!m_file.seek(0)) {
        m_error = QStringLiteral("Lettura del file non riuscita: %1").arg(m_file.errorString());
        return false;
    }
    m_error = WorkbookMessage(head);
    if (!m_error.isEmpty())
        return false;
    const bool little = head.startsWith("\xFF\xFE");
    if (little || head.startsWith("\xFE\xFF")) {
        m_format.utf16 = true;
        m_format.bigEndian = !little;
        m_format.bom = true;
        m_utf16 = std::make_unique<Utf16Decoder>(!little);
    }
    return true;
}

qint64 CsvReader::readText(char* into, qint64 capacity)
{
    if (!m_utf16) {
        const qint64 n = m_file.read(into, capacity);
        m_textRead += std::max<qint64>(n, 0);
        return n;
    }
    while (m_decodedOffset == m_decoded.size()) {
        m_decoded.clear();
        m_decodedOffset = 0;
        std::array<char, 16384> raw;
        const qint64 n = m_file.read(raw.data(), static_cast<qint64>(raw.size()));
        if (n < 0)
            return n;
        const bool whole = n > 0 || m_utf16->complete();
        if (!whole || !m_utf16->decode(raw.data(), static_cast<std::size_t>(n), m_decoded)) {
            m_error = QStringLiteral("Il file in UTF-16 è danneggiato: contiene caratteri incompleti.");
            return -1;
        }
        if (n == 0)
            return 0;
    }
    const auto n = static_cast<qint64>(
        std::min<std::size_t>(m_decoded.size() - m_decodedOffset, static_cast<std::size_t>(capacity)));
    std::memcpy(into, m_decoded.data() + m_decodedOffset, static_cast<std::size_t>(n));
    m_decodedOffset += static_cast<std::size_t>(n);
    m_textRead += n;
    return n;
}

bool CsvReader::rewind()
{
    m_decoded.clear();
    m_decodedOffset = 0;
    // Past the mark: two bytes of UTF-16, three of the UTF-8 text they stand for.
    m_textRead = m_format.bom ? 3 : 0;
    if (m_utf16) {
        m_utf16->reset();
        return m_file.seek(2);
    }
    return m_file.seek(m_textRead);
}

// Reads the whole file once: refuses binary files and workbooks, tells UTF-8 from Windows-1252
// and takes the fingerprint. Stops at the first sign of a binary file.
bool CsvReader::scan()
{
    if (!refuseWorkbook())
        return false;
    Utf8Check utf8;
    std::uint64_t hash = kHashStart;
    qint64 total = 0;
    qint64 controls = 0;
    bool text = false; // anything but blanks and line ends
    char* buffer = m_buffer.get();
    for (;;) {
        const qint64 n = readText(buffer, m_capacity);
        if (n < 0) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("Lettura del file non riuscita: %1").arg(m_file.errorString());
            return false;
        }
        if (n == 0)
            break;
        qint64 from = 0;
        if (total == 0) {
            // A UTF-16 file's mark reads as this one.
            const auto* b = reinterpret_cast<const unsigned char*>(buffer);
            if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
                m_format.bom = true;
                from = 3;
            }
        }
        for (qint64 i = from; i < n; ++i) {
            if (utf8.idle()) {
                // Between characters, a run of plain text needs no closer look.
                const std::size_t run = PlainTextRun(buffer + i, static_cast<std::size_t>(n - i));
                text = text || HasText(buffer + i, run);
                i += static_cast<qint64>(run);
                if (i == n)
                    break;
            }
            const auto b = static_cast<unsigned char>(buffer[i]);
            if (b == 0) {
                m_error = QStringLiteral("Il file non è un testo CSV: contiene dati binari.");
                return false;
            }
            if (isControl(b))
                ++controls;
            else if (b > 0x20)
                text = true;
            utf8.feed(b);
        }
        hash = hashChunk(hash, buffer, n);
        total += n;
        // Text files hold hardly any control characters; more than one in a hundred bytes is
        // a picture, an archive or another binary file.
        if (controls > 16 && controls * 100 > total) {
            m_error = QStringLiteral("Il file non è un testo CSV: contiene dati binari.");
            return false;
        }
    }
    if (!text) {
        m_error = QStringLiteral("Il file è vuoto.");
        return false;
    }
    m_size = total;
    m_fingerprint = mix(hash, static_cast<std::uint64_t>(total));
    // With the mark the file says it is UTF-8: stray bytes are kept as they are.
    m_format.windows1252 = !m_format.bom && !utf8.valid();
    return rewind();
}

// Counts the candidate separators outside quotes in the title row and takes the most frequent;
// a tie goes to ";", then tab, then ",". A row without any is a single column.
bool CsvReader::findSeparator()
{
    std::size_t semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    qint64 read = 0;
    for (;;) {
        if (m_offset == m_length && !fill())
            break;
        const char c = m_buffer[m_offset++];
        if (++read > static_cast<qint64>(MaxTitleRowBytes)) {
            m_error = QStringLiteral("La prima riga del file non è una riga di titoli: è più lunga di 64 KB.");
            return false;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == '\t')
            ++tabs;
        else if (!quoted && c == ',')
            ++commas;
    }
    if (!m_error.isEmpty())
        return false;
    if (tabs > semicolons && tabs >= commas)
        setSeparator('\t');
    else if (commas > semicolons && commas > tabs)
        setSeparator(',');
    else
        setSeparator(';');
    // Back to the first record.
    m_offset = 0;
    m_length = 0;
    m_atEnd = false;
    return rewind();
}

void CsvReader::setSeparator(char separator)
{
    m_format.separator = separator;
}

bool CsvReader::fill()
{
    if (m_atEnd)
        return false;
    const qint64 n = readText(m_buffer.get(), m_capacity);
    if (n < 0 && m_error.isEmpty())
        m_error = QStringLiteral("Lettura del file non riuscita: %1").arg(m_file.errorString());
    if (n <= 0) {
        m_atEnd = true;
        if (m_hashing)
            m_fingerprint = mix(m_hash, static_cast<std::uint64_t>(m_read));
        return false;
    }
    if (m_hashing) {
        m_hash = hashChunk(m_hash, m_buffer.get(), n);
        m_read += n;
    }
    m_length = n;
    m_offset = 0;
    return true;
}

namespace {

std::size_t Characters(const char* data, std::size_t n)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += (static_cast<unsigned char>(data[i]) & 0xC0) != 0x80;
    return count;
}

} // namespace

// A run that continues the cell's text in the buffer only widens the cell's view of it; a
// doubled quote, a Windows-1252 byte to decode or a cell longer than MaxCellBytes copies the
// cell out of the buffer.
void CsvReader::append(CsvField& cell, const char* data, std::size_t n)
{
    if (!cell.m_owned) {
        const std::size_t size = cell.text.size();
        if ((size == 0 || cell.text.data() + size == data) && size + n <= MaxCellBytes &&
            (!m_format.windows1252 || IsAscii(data, n))) {
            cell.text = {size == 0 ? data : cell.text.data(), size + n};
            cell.bytes = size + n;
            return;
        }
        copyOut(cell);
    }
    appendCopy(cell, data, n);
}

void CsvReader::copyOut(CsvField& cell)
{
    if (cell.m_owned)
        return;
    cell.m_own.assign(cell.text);
    cell.m_owned = true;
    cell.text = cell.m_own;
}

// Only the first MaxCellBytes of a cell are kept. The character count is taken only once the
// cell grows past that: a whole cell counts the characters of its text.
void CsvReader::appendCopy(CsvField& cell, const char* data, std::size_t n)
{
    std::string& kept = cell.m_own;
    if (m_format.windows1252) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            const std::size_t before = kept.size();
            if (cell.bytes == before && before + 3 <= MaxCellBytes) {
                if (byte < 0x80)
                    kept.push_back(static_cast<char>(byte));
                else
                    AppendWindows1252(kept, byte);
                cell.bytes = kept.size();
                continue;
            }
            std::string encoded;
            AppendWindows1252(encoded, byte);
            if (cell.bytes == before && before + encoded.size() <= MaxCellBytes) {
                kept += encoded;
                cell.bytes = kept.size();
                continue;
            }
            if (cell.bytes == before)
                cell.characters = Characters(kept.data(), kept.size());
            cell.bytes += encoded.size();
            ++cell.characters;
        }
        cell.text = kept;
        return;
    }
    const bool whole = cell.bytes == kept.size();
    const std::size_t room = whole ? MaxCellBytes - kept.size() : 0;
    if (n <= room) {
        kept.append(data, n);
        cell.bytes += n;
    } else {
        if (whole)
            cell.characters = Characters(kept.data(), kept.size());
        kept.append(data, room);
        cell.bytes += n;
        cell.characters += Characters(data, n);
    }
    cell.text = kept;
}

bool CsvReader::next(CsvRecord& record)
{
    enum class State
    {
        FieldStart,
        Unquoted,
        Quoted,
        QuoteInQuoted
    };
    State state = State::FieldStart;
    record.count = 0;
    record.extraCells = 0;
    if (m_skipLineFeed) {
        // The line feed of a CR LF that ended the record before.
        m_skipLineFeed = false;
        if ((m_offset < m_length || fill()) && m_buffer[m_offset] == '\n')
            ++m_offset;
    }
    bool content = false; // any byte of this record read
    const char separator = m_format.separator;
    CsvField* cell = nullptr;
    CsvField overflow; // collects the cells beyond MaxColumns

    auto startCell = [&] {
        if (record.count < MaxColumns) {
            if (static_cast<std::size_t>(record.count) == record.cells.size())
                record.cells.emplace_back();
            cell = &record.cells[static_cast<std::size_t>(record.count)];
            ++record.count;
        } else {
            ++record.extraCells;
            cell = &overflow;
        }
        cell->text = "";
        cell->m_own.clear();
        cell->m_owned = false;
        cell->bytes = 0;
        cell->characters = 0;
    };
    // The buffer is about to be refilled: the cells read in place are copied out of it.
    const auto keepCells = [&] {
        for (int i = 0; i < record.count; ++i)
            copyOut(record.cells[static_cast<std::size_t>(i)]);
        copyOut(overflow);
    };
    const int firstRow = m_row + 1;
    const bool decode = m_format.windows1252;
    for (;;) {
        if (m_offset == m_length) {
            if (content)
                keepCells();
            if (!fill())
                break;
        }
        if (!content) {
            content = true;
            startCell();
        }
        // The bytes of this piece of the file, walked with a local pointer.
        const char* const data = m_buffer.get();
        const char* const end = data + m_length;
        const char* p = data + m_offset;
        while (p < end) {
            if (state == State::Quoted) {
                // Everything up to the next quote, line breaks included.
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                const char* to = quote ? quote : end;
                append(*cell, p, static_cast<std::size_t>(to - p));
                p = to;
                if (quote) {
                    ++p;
                    state = State::QuoteInQuoted;
                }
                continue;
            }
            const char b = *p;
            if (b == '"' && state != State::Unquoted) {
                // A quote opens a cell at its start; inside quotes a doubled quote is one quote.
                ++p;
                if (state == State::QuoteInQuoted)
                    append(*cell, p - 1, 1); // the second quote, where it lies in the buffer
                state = State::Quoted;
                continue;
            }
            if (b == separator) {
                ++p;
                startCell();
                state = State::FieldStart;
                continue;
            }
            if (b == '\n' || b == '\r') {
                m_offset = p + 1 - data;
                m_skipLineFeed = b == '\r';
                record.row = ++m_row;
                return true;
            }
            // The bytes up to the end of the cell, in one go. Text after a closing quote
            // belongs to the cell too, as spreadsheets read it. A plain cell read whole at
            // its start is its own view of the buffer.
            const char* to = FindCellEnd(p + 1, end, separator);
            const auto n = static_cast<std::size_t>(to - p);
            if (state == State::FieldStart && n <= MaxCellBytes && (!decode || IsAscii(p, n))) {
                cell->text = {p, n};
                cell->bytes = n;
                cell->m_owned = false; // it may have been copied out empty at a refill
            } else {
                append(*cell, p, n);
            }
            p = to;
            state = State::Unquoted;
            // The separator after the cell, taken here rather than on the next turn.
            if (p < end && *p == separator) {
                ++p;
                startCell();
                state = State::FieldStart;
            }
        }
        m_offset = m_length;
    }
    if (!m_error.isEmpty())
        return false;
    if (state == State::Quoted) {
        m_error = QStringLiteral("Il file è danneggiato: le virgolette aperte alla riga %1 non vengono mai chiuse.")
                      .arg(firstRow);
        return false;
    }
    if (!content)
        return false;
    record.row = ++m_row;
    return true;
}
