#pragma once

class QLineEdit;

// Filters for the characters typed into an edit box. They act on typed characters only:
// text set by the program or pasted through the context menu is taken as it is, and the
// box's leave rule deals with it.

// Only the digits 0-9 can be typed.
void AttachDigitsOnly(QLineEdit* box);

// The space cannot be typed.
void AttachNoSpace(QLineEdit* box);

// Letters are shown and kept in capitals, whatever the way they got into the box.
void AttachUpperCase(QLineEdit* box);

// Amount boxes: only digits and commas can be typed; Backspace and Delete empty the whole box.
void AttachAmountFilter(QLineEdit* box);

// Typing and pasting stop at `characters` (or at the length of a longer text the program put
// in the box, which may then be shortened but not lengthened). A text the program sets is
// taken whole; the limit is for the user's hands only. After the program fills the box it
// shows the start of its text, whatever its length.
void AttachTypingLimit(QLineEdit* box, int characters);
