/*
 * Turns the typed text into positions by splitting it at commas, then each item at its hyphen, and
 * checking both ends against the archive's size. The first error ends the loop with its reason,
 * and then nothing is returned, not even the valid positions before it. Repeats are kept: "3,1-3"
 * gives 3, 1, 2, 3.
 */
#include "labels/elencoposizioni.h"

#include <QStringList>

namespace {

// A position of the list: a number from 1 to count.
std::optional<int> Posizione(const QString& text, int count, QString* problem)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 1) {
        *problem = QStringLiteral("\"%1\" non è una posizione: serve un numero da 1 in su").arg(text.trimmed());
        return std::nullopt;
    }
    if (value > count) {
        *problem = QStringLiteral("la posizione %1 non esiste: l'archivio contiene %2 schede").arg(value).arg(count);
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> LeggiElencoPosizioni(const QString& text, int count, QString* problem)
{
    std::vector<int> positions;
    QString reason;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.split(QLatin1Char('-'));
        if (item.trimmed().isEmpty() || ends.size() > 2) {
            reason = QStringLiteral("elenco di posizioni \"%1\" non valido: scrivere per esempio 1,4,7-12").arg(text);
            break;
        }
        const std::optional<int> first = Posizione(ends.front(), count, &reason);
        // A single number splits into one part, so front and back are the same and "4" becomes the
        // range 4 to 4. The second end is not parsed after a bad first one, which keeps the first
        // reason.
        const std::optional<int> last = first ? Posizione(ends.back(), count, &reason) : std::nullopt;
        if (!last)
            break;
        if (*last < *first) {
            reason = QStringLiteral("l'intervallo %1 va dalla posizione più bassa alla più alta").arg(item.trimmed());
            break;
        }
        for (int p = *first; p <= *last; ++p)
            positions.push_back(p);
    }
    if (!reason.isEmpty()) {
        if (problem)
            *problem = reason;
        return std::nullopt;
    }
    return positions;
}
