#pragma once
#include <QString>
#include <vector>

// The cards a scanned symbol stands for: the 1-based positions of the cards whose description,
// trimmed of blanks at both ends, equals the scanned text trimmed the same way; exact otherwise
// (case and accents count). A text of blanks only finds nothing. Reads the archive once, in
// large blocks; an archive failure throws ArchivioError.
std::vector<int> TrovaPerDescrizione(const QString& programFolder, const QString& scansione);
