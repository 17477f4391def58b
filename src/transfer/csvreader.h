#pragma once
#include "transfer/utf16decoder.h"

#include <QFile>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How a CSV file is written, as CsvReader::open finds it.
struct CsvFormat
{
    bool windows1252 = false; // otherwise UTF-8, or UTF-16 when utf16 is set
    bool bom = false;
    char separator = ';';
    // UTF-16 with its byte-order mark, as Excel saves "Testo Unicode"; read as UTF-8 text whose
    // mark counts three bytes, so sizes and positions are those of that text.
    bool utf16 = false;
    bool bigEndian = false;
};

// One cell of a record, as UTF-8. Only the first MaxCellBytes are kept; the length is that of
// the whole cell, and so is the character count of a cell longer than that (a complete cell
// counts the characters of its text). The text is valid until the reader reads the next record:
// most cells are read in place from the reader's buffer, the others are copied into the cell.
struct CsvField
{
    std::string_view text = ""; // never a null pointer, even when empty
    std::size_t bytes = 0;
    std::size_t characters = 0;
    bool complete() const { return text.size() == bytes; }

    CsvField() = default;
    CsvField(const CsvField& other) { *this = other; }
    CsvField& operator=(const CsvField& other);

private:
    friend class CsvReader;
    std::string m_own; // the text when it is not read in place
    bool m_owned = false;
};

// One record. The cells are reused from record to record: only the first `count` belong to it.
struct CsvRecord
{
    std::vector<CsvField> cells;
    int count = 0;
    int extraCells = 0; // cells beyond CsvReader::MaxColumns, counted but not kept
    int row = 0;        // 1-based, as a spreadsheet numbers it (the title row is 1)
    bool blank() const;
};

// Reads a CSV file as spreadsheet programs save it: ";", "," or tab as separator (found in the
// first row), fields in double quotes with doubled quotes and line breaks inside, UTF-8 with or
// without byte-order mark, Windows-1252 when the bytes are not UTF-8, UTF-16 (little or big
// endian) with its mark, CR LF, LF or CR line ends. The file is read in fixed-size pieces, so
// memory stays bounded whatever its size; binary files, workbooks among them, are refused
// before any record is read.
class CsvReader
{
public:
    static constexpr std::size_t MaxCellBytes = 4096;
    static constexpr int MaxColumns = 256;
    static constexpr std::size_t MaxTitleRowBytes = std::size_t{64} * 1024;

    static constexpr std::size_t DefaultBufferBytes = 1 << 18;

    // The file is read `bufferBytes` at a time (small sizes are for tests).
    explicit CsvReader(const QString& path, std::size_t bufferBytes = DefaultBufferBytes);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Checks the whole file (text, encoding) and finds the separator. False with an Italian
    // reason in error() when the file cannot be read as CSV.
    bool open();
    // Opens a file already checked by open() in an earlier pass, in the format found then. The
    // file is not scanned again: fingerprint() is taken while the records are read and is
    // known once next() has reached the end.
    bool open(const CsvFormat& known);

    // The next record, blank rows included. False at the end of the file, or on a damaged
    // file with the reason in error().
    bool next(CsvRecord& record);

    const CsvFormat& format() const { return m_format; }
    const QString& error() const { return m_error; }
    // A fingerprint of the file's bytes: the same file gives the same value.
    std::uint64_t fingerprint() const { return m_fingerprint; }
    qint64 size() const { return m_size; }
    // Bytes of the file's text read so far.
    qint64 position() const { return m_textRead - (m_length - m_offset); }

    // Decodes the bytes in Windows-1252 into UTF-8 (for texts given as bytes elsewhere).
    static void AppendWindows1252(std::string& out, unsigned char byte);

private:
    bool scan();
    bool refuseWorkbook();
    // Reads the next bytes of the text as UTF-8, decoding a UTF-16 file; -1 on failure.
    qint64 readText(char* into, qint64 capacity);
    // Back to the start of the text past the byte-order mark.
    bool rewind();
    bool findSeparator();
    bool fill();
    void append(CsvField& cell, const char* data, std::size_t n);
    void appendCopy(CsvField& cell, const char* data, std::size_t n);
    static void copyOut(CsvField& cell);
    void setSeparator(char separator);

    QFile m_file;
    CsvFormat m_format;
    std::unique_ptr<Utf16Decoder> m_utf16; // set for a UTF-16 file
    std::string m_decoded;                 // decoded text not yet read
    std::size_t m_decodedOffset = 0;
    qint64 m_textRead = 0; // bytes of text read from the file so far
    QString m_error;
    std::uint64_t m_fingerprint = 0;
    qint64 m_size = 0;

    std::unique_ptr<char[]> m_buffer;
    qint64 m_capacity = 0;
    qint64 m_length = 0; // bytes in the buffer
    qint64 m_offset = 0; // next byte to read in the buffer
    bool m_atEnd = false;
    bool m_hashing = false; // the fingerprint is taken while reading
    std::uint64_t m_hash = 0;
    qint64 m_read = 0;
    bool m_skipLineFeed = false;
    int m_row = 0;
};
