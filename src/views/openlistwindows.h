#pragma once

struct AppContext;
class QWidget;

// The register's buttons "Trova", "Inventario" and "Sottoscorta": each creates its window for
// this one use, owned by the register, shows it modally and destroys it when it closes.
void OpenSearchWindow(AppContext& ctx, QWidget* owner);
void OpenInventoryWindow(AppContext& ctx, QWidget* owner);
void OpenBelowMinimumWindow(AppContext& ctx, QWidget* owner);
// The register's "Esporta": the article table window, the same way.
void OpenTableWindow(AppContext& ctx, QWidget* owner);

// The label sheet window's "Importa": the same for the label import, told who opened it.
void OpenLabelImportWindow(AppContext& ctx, QWidget* owner);
