/*
 * Turns a scanned text into one or two byte keys, then reads through the archive and notes the
 * position of each card whose trimmed description equals one of them. The keys are made once, in
 * the constructor, so that a card costs only byte comparisons.
 */
#include "archive/trovadescrizione.h"

#include "archive/archivio.h"
#include "platform/scannedtext.h"
#include "platform/textrules.h"

#include <algorithm>

ScannedDescription::ScannedDescription(const QString& scansione)
{
    const auto addKey = [this](const QString& text) {
        QByteArray key = TrimBlanks(text).toUtf8();
        // The second reading may give the same bytes as the first; such a key is kept once. Blanks
        // leave no key.
        if (!key.isEmpty() && std::find(m_keys.begin(), m_keys.end(), key) == m_keys.end())
            m_keys.push_back(std::move(key));
    };
    addKey(scansione);
    if (const std::optional<QString> meant = Utf8ReadAsSingleBytes(scansione))
        addKey(*meant);
}

bool ScannedDescription::finds(const TSchedaArticolo& card) const
{
    const std::string_view description = TrimBlanks(card.bytes(Campo::Descrizione));
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const QByteArray& key) {
        return description == std::string_view(key.constData(), static_cast<std::size_t>(key.size()));
    });
}

std::vector<int> TrovaPerDescrizione(const QString& programFolder, const QString& scansione)
{
    std::vector<int> found;
    const ScannedDescription scanned(scansione);
    // Without a key no card can match, so the archive is not opened at all.
    if (!scanned.findsAny())
        return found;
    Archivio archivio = OpenArchiveForReading(programFolder);
    ReadCards(archivio, [&](int position, const TSchedaArticolo& card) {
        if (scanned.finds(card))
            found.push_back(position);
        return true;
    });
    ChiudiArchivio(archivio);
    return found;
}
