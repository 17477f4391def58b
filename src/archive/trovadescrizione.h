#pragma once
#include "archive/schedaarticolo.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What a scanned symbol's text finds, card by card, wherever the cards are read from: the rules
// of TrovaPerDescrizione below.
class ScannedDescription
{
public:
    explicit ScannedDescription(const QString& scansione);
    // False for a text of blanks only, which finds nothing.
    bool findsAny() const { return !m_keys.empty(); }
    bool finds(const TSchedaArticolo& card) const;

private:
    std::vector<QByteArray> m_keys; // the description's bytes it stands for, one or two ways
};

// The cards a scanned symbol stands for: the 1-based positions of the cards whose description,
// trimmed of blanks at both ends, equals the scanned text trimmed the same way; exact otherwise
// (case and accents count). A text typed by a scanner that took the symbol's UTF-8 bytes for
// Latin-1 or Windows-1252 ("Ã¨" for "è") also finds the cards of the text it stands for. A text
// of blanks only finds nothing. Reads the archive once, in large blocks; an archive failure
// throws ArchivioError.
std::vector<int> TrovaPerDescrizione(const QString& programFolder, const QString& scansione);
