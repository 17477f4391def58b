#pragma once
#include <QString>

// A number with the words that agree with it: CountText(1, "riga non importata", "righe non
// importate") is "1 riga non importata", with 0 or 2 "0 righe non importate".
QString CountText(int count, const char* one, const char* many);

// "1 scheda", "2 schede": a number of cards in words.
QString CardCountText(int count);
