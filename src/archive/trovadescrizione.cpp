#include "archive/trovadescrizione.h"

#include "archive/archivio.h"
#include "platform/textrules.h"

std::vector<int> TrovaPerDescrizione(const QString& programFolder, const QString& scansione)
{
    std::vector<int> found;
    const QByteArray key = TrimBlanks(scansione).toUtf8();
    if (key.isEmpty())
        return found;
    const std::string_view wanted(key.constData(), static_cast<std::size_t>(key.size()));
    Archivio archivio = ApriArchivio(programFolder);
    LeggiTutteLeSchede(archivio, [&](int position, const TSchedaArticolo& card) {
        if (TrimBlanks(card.bytes(Campo::Descrizione)) == wanted)
            found.push_back(position);
        return true;
    });
    ChiudiArchivio(archivio);
    return found;
}
