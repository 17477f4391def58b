/*
 * Centres a fixed-frame window through an event filter that moves it on each Show event, and
 * colours window backgrounds through the palette.
 */
#include "platform/dialogwindow.h"
#include "platform/dialogframe.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

class CentreOnScreen final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
            if (screen) {
                // The frame geometry counts the title bar too, so the window is centred as the
                // user sees it.
                QRect frame = dialog->frameGeometry();
                frame.moveCenter(screen->availableGeometry().center());
                dialog->move(frame.topLeft());
            }
        }
        return false;
    }
};

} // namespace

void SetUpFixedDialog(QWidget* dialog)
{
    UseFixedDialogFrame(dialog);
    // The window is the filter's parent, so the filter is deleted with it.
    dialog->installEventFilter(new CentreOnScreen(dialog));
}

void SetWindowBackground(QWidget* window, const QColor& colour)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}
