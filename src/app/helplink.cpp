/*
 * Makes an icon and a label act as one link. AttachLink styles the label and puts one shared
 * LinkFilter on both widgets; the filter recolours the label on press and release, then calls the
 * stored function.
 */
#include "app/helplink.h"

#include <QEvent>
#include <QLabel>

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);

void SetLabelColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

class LinkFilter : public QObject
{
public:
    LinkFilter(QLabel* label, std::function<void()> open, QObject* parent)
        : QObject(parent), m_label(label), m_open(std::move(open))
    {}

    // The watched object is ignored: whichever widget got the event, it is the label that changes
    // colour.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            SetLabelColour(m_label, kBlue);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            SetLabelColour(m_label, kMaroon);
            m_open();
        }
        // False lets the event go on to the widget, which still handles it as usual.
        return false;
    }

private:
    QLabel* m_label;
    std::function<void()> m_open;
};

} // namespace

void StyleLinkLabel(QLabel* label)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    font.setUnderline(true);
    label->setFont(font);
    label->setCursor(Qt::PointingHandCursor);
    // Must follow setFont, since the size is computed from the new font.
    label->adjustSize();
    SetLabelColour(label, kMaroon);
}

void AttachLink(QWidget* icon, QLabel* label, std::function<void()> open)
{
    StyleLinkLabel(label);
    icon->setCursor(Qt::PointingHandCursor);
    // The label is the filter's parent and deletes it.
    auto* filter = new LinkFilter(label, std::move(open), label);
    icon->installEventFilter(filter);
    label->installEventFilter(filter);
}
