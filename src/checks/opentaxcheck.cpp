/*
 * Trims the text of a register box and shows it in a modal dialog, picked by the text's form for
 * the fiscal code and fixed for the VAT number. Each call blocks until the dialog is closed, and
 * the outcome is dropped.
 */
#include "checks/opentaxcheck.h"

#include "archive/importi.h"
#include "checks/tfrmcodfisc.h"
#include "checks/tfrmiva.h"
#include "platform/textrules.h"

namespace {

void RunVatDialog(AppContext& ctx, const QString& code, QWidget* owner, const QString& caption, const QString& line1,
                  const QString& line2)
{
    TfrmIva dialog(ctx, owner);
    dialog.setCode(code);
    dialog.setInstructions(caption, line1, line2);
    dialog.exec();
}

} // namespace

void OpenFiscalCodeCheck(AppContext& ctx, const QString& fiscalCodeBox, QWidget* owner)
{
    const QString code = TrimBlanks(fiscalCodeBox);
    // Empty text is tested apart, so a blank box opens the personal code dialog whatever SoloCifre
    // says of no digits; "01234567890" goes on to the VAT dialog.
    if (code.isEmpty() || !SoloCifre(code)) {
        TfrmCodFisc dialog(ctx, owner);
        dialog.setCode(code);
        dialog.exec();
        return;
    }
    RunVatDialog(ctx, code, owner, QStringLiteral(" Controllo codice fiscale numerico / partita IVA"),
                 QStringLiteral("Immettere il codice fiscale numerico o la partita IVA nella casella"),
                 QStringLiteral("sottostante e premere il pulsante di controllo."));
}

void OpenVatNumberCheck(AppContext& ctx, const QString& vatNumberBox, QWidget* owner)
{
    RunVatDialog(ctx, TrimBlanks(vatNumberBox), owner, QStringLiteral(" Controllo partita IVA"),
                 QStringLiteral("Immettere la partita IVA nella casella sottostante e premere"),
                 QStringLiteral("il pulsante di controllo."));
}
