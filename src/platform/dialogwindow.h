#pragma once

class QDialog;

// A dialog of fixed size (the size of its form), with only the close box in its title bar,
// centred on the screen when it is shown.
void SetUpFixedDialog(QDialog* dialog);
