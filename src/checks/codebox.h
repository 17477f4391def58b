#pragma once

class QLineEdit;
class QAbstractButton;
class QString;

// Typing rules of the single code box of the fiscal code and VAT number dialogs.
struct CodeBoxRules
{
    int length = 0;           // the code's length in UTF-8 bytes; also the typing limit
    bool upperCase = false;   // letters are shown in capitals
    bool digitsOnly = false;  // typed characters other than 0-9 are refused
    bool refuseBlank = false; // a typed blank is refused
};

// Wires the box to its check button: white box turning yellow with the focus, the button
// enabled only from `length` bytes on, Enter pressing it only at exactly `length` bytes
// (and never reaching a default button of the dialog), and the typing rules above.
void AttachCodeBox(QLineEdit* box, QAbstractButton* checkButton, const CodeBoxRules& rules);

// Puts a text taken from the card into the box whole, even when it is longer than the typing
// limit, so that the check judges what the card holds rather than a cut copy of it.
void PresetCode(QLineEdit* box, const QString& text);

// Length of the box's text in characters, the measure of the button's enabling and of Enter
// (the check itself then counts bytes: an accented letter makes a code too long).
int CodeLength(const QLineEdit* box);
