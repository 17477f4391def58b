#pragma once

class QDialog;

// The fixed dialog frame, and the dialog centred on the screen whenever it is shown.
void SetUpFixedDialog(QDialog* dialog);
