#pragma once

class QApplication;

// Everything the program sets once for the whole application: Italian texts in Qt's own
// dialogs and buttons, the free fonts standing in for the ones the windows name, one style, the
// program's icon, and file-size limits reported as failed writes rather than by the signal that
// ends a process.
void SetUpApplication(QApplication& app);
