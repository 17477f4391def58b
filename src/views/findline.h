#pragma once
#include "views/cardlines.h"

#include <QString>
#include <QStringList>

// The "Trova" of the list windows, on the lines alone.

// The key as "Trova" compares it: ASCII letters in lower case, every other character as typed.
QString FoldFindKey(const QString& typed);

// Index of the next line holding key, ASCII letters compared without case, wrapping round; -1 when
// none holds it or the key is empty. A repeated key continues after the selected line; a new key
// starts with line 0.
int FindNextLine(const QStringList& lines, int selected, const QString& key, bool repeated);
int FindNextLine(const CardLines& lines, int selected, const QString& key, bool repeated);
