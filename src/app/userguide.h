#pragma once
#include <QString>
#include <memory>

class QTextDocument;

// The user guide "Guida.pdf": the help texts in chapters, with pictures of the program's
// main windows rendered offscreen. Windows not part of this build are left out.
std::unique_ptr<QTextDocument> BuildUserGuide();

// A4 pages with page numbers. False, with the reason, when the file cannot be written.
bool WriteUserGuidePdf(QTextDocument& guide, const QString& path, QString* error);
