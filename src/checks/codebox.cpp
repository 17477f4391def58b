#include "checks/codebox.h"

#include "platform/fieldbehaviour.h"
#include "platform/typingfilters.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

// Enter presses the check button when the box holds exactly the code's length, and is always
// consumed so that it never falls through to a default button of the dialog.
class EnterPressesButton : public QObject
{
public:
    EnterPressesButton(QLineEdit* box, QAbstractButton* button, int length)
        : QObject(box), m_box(box), m_button(button), m_length(length)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_button && m_button->isEnabled() && CodeLength(m_box) == m_length)
            m_button->click();
        return true;
    }

private:
    QLineEdit* m_box;
    QPointer<QAbstractButton> m_button;
    int m_length;
};

} // namespace

int CodeLength(const QLineEdit* box)
{
    return static_cast<int>(box->text().toUcs4().size());
}

void AttachCodeBox(QLineEdit* box, QAbstractButton* checkButton, const CodeBoxRules& rules)
{
    AttachHighlight(box, Qt::white);
    box->setMaxLength(rules.length);
    new EnterPressesButton(box, checkButton, rules.length);
    if (rules.upperCase)
        AttachUpperCase(box);
    if (rules.digitsOnly)
        AttachDigitsOnly(box);
    if (rules.refuseBlank)
        AttachNoSpace(box);

    QObject::connect(box, &QLineEdit::textChanged, checkButton, [box, checkButton, rules] {
        checkButton->setEnabled(CodeLength(box) >= rules.length);
        // A longer preset text may be shortened but never lengthened.
        box->setMaxLength(std::max(rules.length, static_cast<int>(box->text().size())));
    });
    checkButton->setEnabled(CodeLength(box) >= rules.length);
}

void PresetCode(QLineEdit* box, const QString& text)
{
    // The limit only grows here; the box's change rule brings it back to the code's length.
    box->setMaxLength(std::max(box->maxLength(), static_cast<int>(text.size())));
    box->setText(text);
}
