#pragma once
#include <QString>

// The program's log of problems, "Velmora.log" in the program folder: what the user's message
// leaves out (the database statement that failed, the system's error number) for whoever looks
// into the problem later. Lines are only ever appended; when the file passes kLimit bytes it
// becomes "Velmora.log.1" (replacing the older one) and a new file starts, so the two never
// hold much more than twice the limit. A log that cannot be written is left alone: a problem
// is never made worse by its own record.
namespace ProblemLog {

inline constexpr qint64 kLimit = qint64{1024} * 1024;

// The folder whose log the process writes: the program folder, set once at start-up (and by a
// command given another folder). Nothing is logged before it is set.
void SetFolder(const QString& programFolder);
QString Path(const QString& programFolder);

// Appends one line: date and time, process id, the text (line breaks shown as spaces).
void Write(const QString& text);

} // namespace ProblemLog
