#pragma once

class QApplication;

// Everything the program sets once for the whole application: Italian texts in Qt's own
// dialogs and buttons, the free fonts standing in for the ones the windows name, one style.
void SetUpApplication(QApplication& app);
