/*
 * Shows every kind of message through one helper as a modal QMessageBox; the callers differ only
 * in icon and buttons, and wait until the user answers.
 */
#include "platform/qtmessages.h"

#include <QMessageBox>

namespace {
int show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
         QMessageBox::StandardButtons buttons)
{
    // A box without a caption of its own carries the program's name, not the executable's.
    QMessageBox box(icon, caption.isEmpty() ? QStringLiteral("Velmora") : caption, text, buttons, parent);
    // exec runs an event loop of its own, so timers and other events can run before this returns.
    return box.exec();
}
} // namespace

void QtMessages::warning(QWidget* parent, const QString& caption, const QString& text)
{
    show(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok);
}

void QtMessages::information(QWidget* parent, const QString& caption, const QString& text)
{
    show(parent, QMessageBox::Information, caption, text, QMessageBox::Ok);
}

void QtMessages::plain(QWidget* parent, const QString& caption, const QString& text)
{
    show(parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
}

bool QtMessages::confirm(QWidget* parent, const QString& caption, const QString& text)
{
    // Closing the box or pressing Escape counts as No, so only Yes gives true.
    return show(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
