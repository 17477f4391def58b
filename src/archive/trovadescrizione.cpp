#include "archive/trovadescrizione.h"

#include "archive/archivio.h"
#include "platform/scannedtext.h"
#include "platform/textrules.h"

#include <algorithm>

std::vector<int> TrovaPerDescrizione(const QString& programFolder, const QString& scansione)
{
    std::vector<int> found;
    std::vector<QByteArray> keys;
    const auto addKey = [&keys](const QString& text) {
        QByteArray key = TrimBlanks(text).toUtf8();
        if (!key.isEmpty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    };
    addKey(scansione);
    if (const std::optional<QString> meant = Utf8ReadAsSingleBytes(scansione))
        addKey(*meant);
    if (keys.empty())
        return found;
    Archivio archivio = OpenArchiveForReading(programFolder);
    ReadCards(archivio, [&](int position, const TSchedaArticolo& card) {
        const std::string_view description = TrimBlanks(card.bytes(Campo::Descrizione));
        if (std::any_of(keys.begin(), keys.end(), [&](const QByteArray& key) {
                return description == std::string_view(key.constData(), static_cast<std::size_t>(key.size()));
            })) {
            found.push_back(position);
        }
        return true;
    });
    ChiudiArchivio(archivio);
    return found;
}
