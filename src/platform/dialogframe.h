#pragma once

class QWidget;

// The frame of the program's small dialogs: a fixed size (the size of the form), a title bar
// with only the close box, no resizing. A dialog keeps the dialog type; any other window (the
// login windows, which are not dialogs) the plain window type.
void UseFixedDialogFrame(QWidget* dialog);
