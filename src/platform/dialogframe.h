#pragma once

class QDialog;

// The frame of the program's small dialogs: a fixed size (the size of the form), a title bar
// with only the close box, no resizing.
void UseFixedDialogFrame(QDialog* dialog);
