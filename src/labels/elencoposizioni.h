#pragma once
#include <QString>
#include <optional>
#include <vector>

// A list of card positions as a user writes it: numbers and ranges separated by commas,
// "1,4,7-12", in the order written (blanks around the items ignored). Every position must lie
// between 1 and `count`. Nothing, with the reason in Italian, for anything else.
std::optional<std::vector<int>> LeggiElencoPosizioni(const QString& text, int count, QString* problem);
