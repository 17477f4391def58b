#pragma once
#include "cli/clicommand.h"

#include <QByteArray>

// The commands that draw (pictures and PDF pages need Qt's painting and widgets). velmora-cli
// itself links only QtCore, so that every other command starts without loading them: it knows
// these commands by their usage alone and hands their calls to velmora-cli-draw, the program
// beside it that runs them (cli/drawingprogram.h).
struct DrawingCommands
{
    CliCommand qr;
    CliCommand etichette;
    CliCommand scheda;
    CliCommand guida;
    CliCommand conteggioStampa;
};

// Their names, summaries, options and arguments, without the function that runs them.
DrawingCommands DrawingCommandUsages();

// Whether the first arguments of a call (the second one for a command of two words, empty when
// there is none) name one of them.
bool IsDrawingCommand(const QByteArray& name, const QByteArray& next);

// The option of a label line, "rigo1" to "rigo6", and the most characters it takes (as many as
// the label window lets the user type in one line).
QString LabelLineOption(int n);
inline constexpr int kLabelLineLength = 50;
