#pragma once
#include <QString>
#include <QStringList>

class QListView;
class Messages;
class QWidget;

// The "Trova" of a list window: selects the next line that holds the typed text, ASCII letters
// compared without case. rememberedKey is the last key of this window class; a repeated key
// goes on after the selected line, a new one starts from the top. An empty list is refused
// with a warning.
void FindNextInList(QListView* list, const QString& typed, QString& rememberedKey, Messages& messages);

// The warning of a list with no lines, given before finding or printing.
void WarnEmptyList(Messages& messages, QWidget* parent);
