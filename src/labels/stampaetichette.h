#pragma once
#include "labels/calibrazione.h"
#include "labels/foglioetichette.h"
#include "platform/reportsink.h"

#include <functional>

// Draws a sheet moved by the printer's calibration, so that what is printed lands where the
// template puts it.
void DisegnaFoglioCalibrato(const ReportTemplate& foglio, PageCanvas& canvas, const Calibrazione& calibrazione);

// Sheets drawn one after the other on new pages, each moved by the calibration.
PaintJob FogliEtichetteJob(int fogli, std::function<ReportTemplate(int foglio)> foglio,
                           const Calibrazione& calibrazione);

// The sheet of one label repeated on every position: the first copy starts at position
// `inizio` and leaves the positions before it blank; every later copy is a whole sheet.
PaintJob FoglioRipetutoJob(const ReportTemplate& foglio, int inizio, const Calibrazione& calibrazione);

// The page that lets the user measure the printer's shift: crosses at known distances from the
// sheet's edges and the instructions, drawn with the calibration in force.
ReportTemplate PaginaDiProva(const Calibrazione& calibrazione);
