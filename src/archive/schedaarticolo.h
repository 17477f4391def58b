#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

// The 24 text fields of an article card, in the order they are stored.
enum class Campo : int
{
    Codice,
    Tipologia,
    Marca,
    Collocazione,
    Fornitore,
    CodFisc,
    Iva,
    Tel,
    Cel,
    Email,
    Pec,
    Giacenza,
    Avviso,
    UM,
    Costo,
    Valore,
    Descrizione,
    Rigo01,
    Rigo02,
    Rigo03,
    Rigo04,
    Rigo05,
    Rigo06,
    Note
};

struct CampoInfo
{
    const char* nome; // field name
    int capacita;     // capacity in bytes
    int offset;       // offset of the length byte in the record
    const char* box;  // name of the register's edit box
};

inline constexpr int NumeroCampi = 24;

// Field table: capacity and place of every field in the 1591-byte record.
const std::array<CampoInfo, NumeroCampi>& CampiScheda();
inline const CampoInfo& InfoCampo(Campo c)
{
    return CampiScheda()[static_cast<int>(c)];
}

// The article card: 24 length-prefixed texts of fixed capacity, packed with no padding.
// The raw bytes are kept as they are read; a length byte larger than its field's capacity (a
// damaged or foreign file) reads as the whole field and never past it.
class TSchedaArticolo
{
public:
    static constexpr int Size = 1591;

    // Stored bytes of the field's text.
    std::string_view bytes(Campo c) const;
    // The field's text as UTF-8 (invalid sequences become replacement characters).
    QString text(Campo c) const;

    // Stores the text's UTF-8 bytes, cut at the last whole character that fits.
    void setText(Campo c, const QString& text);
    void setBytes(Campo c, std::string_view bytes);

    const std::array<unsigned char, Size>& data() const { return m_data; }
    std::array<unsigned char, Size>& data() { return m_data; }

private:
    std::array<unsigned char, Size> m_data{};
};
