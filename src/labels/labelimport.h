#pragma once
#include "views/cardlines.h"

// A card offers something to a label only when its description, trimmed of blanks, is not empty.
bool HasDescription(const TSchedaArticolo& card);

// The lines of the cards that have a description. Throws ArchivioError.
CardLines BuildImportList(const QString& programFolder);
