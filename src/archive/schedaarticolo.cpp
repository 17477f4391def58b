/*
 * Holds a card as one block of 1591 bytes, each field being a length byte followed by its UTF-8
 * text. Offsets and capacities come from a single table; text() and setText() convert to and from
 * QString and leave the block itself to bytes() and setBytes().
 */
#include "archive/schedaarticolo.h"
#include "platform/textrules.h"

#include <algorithm>
#include <cstring>

namespace {
// Capacities count bytes, not characters, and an offset points at the length byte: Codice at 0
// with 30 bytes puts Tipologia at 0 + 1 + 30 = 31.
constexpr std::array<CampoInfo, NumeroCampi> kCampi{{
    {"Codice", 30, 0, "txtCodice"},
    {"Tipologia", 50, 31, "txtTipologia"},
    {"Marca", 50, 82, "txtMarca"},
    {"Collocazione", 250, 133, "txtCollocazione"},
    {"Fornitore", 120, 384, "txtFornitore"},
    {"CodFisc", 16, 505, "txtCodFisc"},
    {"Iva", 11, 522, "txtIva"},
    {"Tel", 20, 534, "txtTel"},
    {"Cel", 20, 555, "txtCel"},
    {"Email", 50, 576, "txtEmail"},
    {"Pec", 50, 627, "txtPec"},
    {"Giacenza", 10, 678, "txtGiacenza"},
    {"Avviso", 10, 689, "txtAvviso"},
    {"UM", 50, 700, "txtUM"},
    {"Costo", 15, 751, "txtCosto"},
    {"Valore", 15, 767, "txtValore"},
    {"Descrizione", 250, 783, "txtDescrizione"},
    {"Rigo01", 50, 1034, "txtRigo01"},
    {"Rigo02", 50, 1085, "txtRigo02"},
    {"Rigo03", 50, 1136, "txtRigo03"},
    {"Rigo04", 50, 1187, "txtRigo04"},
    {"Rigo05", 50, 1238, "txtRigo05"},
    {"Rigo06", 50, 1289, "txtRigo06"},
    {"Note", 250, 1340, "txtNote"},
}};

// Each field must start where the one before ends; the last, Note, ends at 1340 + 1 + 250 = 1591.
constexpr bool fieldsArePacked()
{
    int next = 0;
    for (const auto& f : kCampi) {
        if (f.offset != next)
            return false;
        next = f.offset + 1 + f.capacita;
    }
    return next == TSchedaArticolo::Size;
}
static_assert(fieldsArePacked(), "the card's fields must fill 1591 bytes with no gap");
} // namespace

const std::array<CampoInfo, NumeroCampi>& CampiScheda()
{
    return kCampi;
}

// The view points into this card: it must not outlive it, and a later setBytes() on the field
// changes what it shows.
std::string_view TSchedaArticolo::bytes(Campo c) const
{
    const CampoInfo& f = InfoCampo(c);
    // A stored length above the capacity is capped, or the view would run into the next field.
    const std::size_t length = std::min<std::size_t>(m_data[f.offset], f.capacita);
    return {reinterpret_cast<const char*>(m_data.data()) + f.offset + 1, length};
}

QString TSchedaArticolo::text(Campo c) const
{
    const std::string_view b = bytes(c);
    return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

void TSchedaArticolo::setText(Campo c, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    setBytes(c, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void TSchedaArticolo::setBytes(Campo c, std::string_view text)
{
    const CampoInfo& f = InfoCampo(c);
    const std::string_view cut = CutUtf8(text, static_cast<std::size_t>(f.capacita));
    // The largest capacity is 250, so the cut length fits the single byte.
    m_data[f.offset] = static_cast<unsigned char>(cut.size());
    std::memcpy(m_data.data() + f.offset + 1, cut.data(), cut.size());
    // The bytes after the text have no meaning; zeros keep the file tidy.
    std::memset(m_data.data() + f.offset + 1 + cut.size(), 0, f.capacita - cut.size());
}
