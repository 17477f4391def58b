/*
 * Replaces all window flags and then pins the current size, so the form must have its final size
 * before the call.
 */
#include "platform/dialogframe.h"

#include <QDialog>

void UseFixedDialogFrame(QWidget* dialog)
{
    const Qt::WindowType type = qobject_cast<QDialog*>(dialog) ? Qt::Dialog : Qt::Window;
    dialog->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(dialog->size());
}
