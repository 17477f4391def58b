#pragma once
#include <QString>
#include <optional>

// How far the printer shifts what it prints, corrected on every label print and preview: the
// page is drawn this many millimetres to the right (x) and down (y); negative values move it
// left and up.
struct Calibrazione
{
    double x = 0;
    double y = 0;
    bool operator==(const Calibrazione&) const = default;
};

// The largest correction in either direction, in millimetres.
inline constexpr double ScostamentoMassimo = 10.0;

// Program folder + "Velmora.ini": the installation's settings file.
QString PercorsoImpostazioni(const QString& programFolder);

// An offset as typed or stored: a number with a comma, at most one decimal, from −10,0 to
// +10,0 (blanks at both ends ignored). Nothing for any other text.
std::optional<double> LeggiScostamento(const QString& text);
// "1,5", "-10,0", "0,0".
QString TestoScostamento(double millimetres);

// The saved calibration. A missing or unreadable file, or a value that is not a valid offset,
// reads as 0,0 for that value.
Calibrazione LeggiCalibrazione(const QString& programFolder);

// Saves the calibration into the settings file, keeping every other line of it, and replaces
// the file only once the new one is complete. False, with the file and the reason, on failure.
bool ScriviCalibrazione(const QString& programFolder, const Calibrazione& calibrazione, QString* error);
