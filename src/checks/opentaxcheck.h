#pragma once

struct AppContext;
class QString;
class QWidget;

// The register's fiscal code button: a numeric fiscal code (digits only, not empty) has the
// form of a VAT number and is checked by the VAT dialog; anything else by the fiscal code
// dialog. The dialog is created for this one check, shown modally and destroyed.
void OpenFiscalCodeCheck(AppContext& ctx, const QString& fiscalCodeBox, QWidget* owner);

// The register's VAT number button.
void OpenVatNumberCheck(AppContext& ctx, const QString& vatNumberBox, QWidget* owner);
