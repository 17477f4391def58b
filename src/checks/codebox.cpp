#include "checks/codebox.h"

#include "platform/fieldbehaviour.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

// Filters what is typed into a code box and turns Enter into a press of the check button.
class CodeBoxKeys : public QObject {
public:
    CodeBoxKeys(QLineEdit* box, QAbstractButton* button, const CodeBoxRules& rules)
        : QObject(box), m_box(box), m_button(button), m_rules(rules)
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_button && m_button->isEnabled() && CodeLength(m_box) == m_rules.length)
                m_button->click();
            return true; // never falls through to a default button of the dialog
        }
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.front().isPrint())
            return false;
        if (m_rules.refuseBlank && typed.contains(QLatin1Char(' ')))
            return true;
        if (m_rules.digitsOnly && !std::all_of(typed.begin(), typed.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            }))
            return true;
        if (m_rules.upperCase) {
            m_box->insert(typed.toUpper()); // insert() keeps to the box's length limit
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_box;
    QPointer<QAbstractButton> m_button;
    CodeBoxRules m_rules;
};

} // namespace

int CodeLength(const QLineEdit* box)
{
    return static_cast<int>(box->text().toUtf8().size());
}

void AttachCodeBox(QLineEdit* box, QAbstractButton* checkButton, const CodeBoxRules& rules)
{
    AttachHighlight(box, Qt::white);
    box->setMaxLength(rules.length);
    new CodeBoxKeys(box, checkButton, rules);

    QObject::connect(box, &QLineEdit::textChanged, checkButton, [box, checkButton, rules] {
        checkButton->setEnabled(CodeLength(box) >= rules.length);
        // A longer preset text may be shortened but never lengthened.
        box->setMaxLength(std::max<int>(rules.length, box->text().size()));
    });
    checkButton->setEnabled(CodeLength(box) >= rules.length);
}

void PresetCode(QLineEdit* box, const QString& text)
{
    // The limit only grows here; the box's change rule brings it back to the code's length.
    box->setMaxLength(std::max<int>(box->maxLength(), text.size()));
    box->setText(text);
}
