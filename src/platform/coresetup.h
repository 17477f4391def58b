#pragma once

class QCoreApplication;

// What every program of Velmora sets once, with or without windows: file-size limits reported
// as failed writes rather than by the signal that ends a process, Italian number and date
// formats, and Qt's own texts in Italian.
void SetUpCoreApplication(QCoreApplication& app);

// Qt's diagnostics are for developers and in English: a command line says only its own
// messages, and Qt's serious failures.
void InstallSeriousMessagesOnly();
