#pragma once
#include <QString>
#include <QStringList>

class QListView;
class Messages;
class QWidget;

// Index of the next line holding key (ASCII letters folded), wrapping round; -1 when none.
// A repeated key continues after the selected line; a new key starts with line 0.
int FindNextLine(const QStringList& lines, int selected, const QString& key, bool repeated);

// The "Trova" of a list window: selects the next line that holds the typed text, ASCII letters
// compared without case. rememberedKey is the last key of this window class; a repeated key
// goes on after the selected line, a new one starts from the top. An empty list is refused
// with a warning.
void FindNextInList(QListView* list, const QString& typed, QString& rememberedKey, Messages& messages);

// The warning of a list with no lines, given before finding or printing.
void WarnEmptyList(Messages& messages, QWidget* parent);
