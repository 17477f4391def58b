#pragma once

class QDateTimeEdit;

// Digits typed into a date box with numbers only ("dd/MM/yyyy") go where the cursor is, not only
// into a selected part: a digit replaces the part from the cursor to its end, and at the end of
// a full part it starts the next part. Without this the box takes a digit only when its part is
// selected or short, and refuses it silently otherwise.
void AttachTypingAtCursor(QDateTimeEdit* box);
