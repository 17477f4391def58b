#pragma once
#include <vector>

struct AppContext;
class QWidget;

// "Stampa etichette" of a list window: a label for each card of the list, in the order shown,
// through the label print that app links. An empty list gets the same warning as "Trova".
void PrintLabelsForList(AppContext& ctx, QWidget* parent, const std::vector<int>& positions);
