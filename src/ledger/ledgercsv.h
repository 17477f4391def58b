#pragma once
#include "ledger/movement.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The movements as a CSV file that Italian spreadsheets open as they are: UTF-8 with a byte
// order mark, ";" between fields, CR LF between rows, a heading row, comma decimals.
QByteArray MovementsCsv(const std::vector<Movement>& movements);

// Writes the file whole (never half-written); false with the file and the reason on failure.
bool WriteMovementsCsv(const QString& path, const std::vector<Movement>& movements, QString* error);
