#pragma once

class QLabel;
class QString;
class QWidget;

// The register's one-line help at the bottom of the window. Moving the mouse over a command
// shows the command's hint; over the window's background, its panel and its decorations it
// empties the line; over boxes, captions, the position and the QR symbol it leaves it alone.
void AttachLineaInfo(QWidget* window, QLabel* line);

// What the line says when no hint is shown, in place of nothing: the warning about the shown
// card. An empty text gives the empty line back.
void SetLineaInfoRiposo(QLabel* line, const QString& text);
