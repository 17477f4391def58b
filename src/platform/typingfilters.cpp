#include "platform/typingfilters.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// What a filter decides for one key press.
enum class Verdict
{
    Pass,
    Refuse
};

class TypingFilter : public QObject
{
public:
    using Rule = std::function<Verdict(QLineEdit*, const QKeyEvent&)>;

    TypingFilter(QLineEdit* box, Rule rule) : QObject(box), m_box(box), m_rule(std::move(rule))
    {
        box->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        return m_rule(m_box, *static_cast<QKeyEvent*>(event)) == Verdict::Refuse;
    }

private:
    QLineEdit* m_box;
    Rule m_rule;
};

// The printable character a key press would insert, or a null QChar for editing keys,
// shortcuts (copy, paste, undo...) and control characters, which are never filtered.
QChar typedCharacter(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = key.text();
    if (text.size() != 1 || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return {};
    return text.at(0);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class TypingLimit : public QValidator
{
public:
    TypingLimit(QLineEdit* box, int characters) : QValidator(box), m_box(box), m_limit(characters)
    {
        box->setMaxLength(32767); // QLineEdit's own limit would cut the program's texts too
        box->setValidator(this);
        m_accepted = box->text();
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_accepted = text;
            if (!std::exchange(m_edited, false))
                m_box->setCursorPosition(0);
        });
        // Setting the same text again only moves the caret to the end, without a change.
        connect(box, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
            if (now != 0 && !m_box->hasFocus())
                m_box->setCursorPosition(0);
        });
    }

    State validate(QString& input, int& pos) const override
    {
        // The box validates the program's texts too; they come unmodified by the user.
        if (!m_box->isModified())
            return Acceptable;
        const qsizetype allowed = std::max<qsizetype>(m_limit, m_accepted.size());
        if (input.size() > allowed) {
            // What was just typed or pasted ends at the cursor: keep as much of it as fits.
            qsizetype excess = std::min<qsizetype>(input.size() - allowed, pos);
            // Never keep half of a character written as two UTF-16 units.
            if (excess < pos && input.at(pos - excess - 1).isHighSurrogate())
                ++excess;
            input.remove(pos - excess, excess);
            pos -= static_cast<int>(excess);
            if (input.size() > allowed)
                return Invalid;
        }
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    int m_limit;
    QString m_accepted;
    bool m_edited = false;
};

} // namespace

void AttachDigitsOnly(QLineEdit* box)
{
    new TypingFilter(box, [](QLineEdit*, const QKeyEvent& key) {
        const QChar c = typedCharacter(key);
        return c.isNull() || isDigit(c) ? Verdict::Pass : Verdict::Refuse;
    });
}

void AttachNoSpace(QLineEdit* box)
{
    new TypingFilter(box, [](QLineEdit*, const QKeyEvent& key) {
        return typedCharacter(key) == u' ' ? Verdict::Refuse : Verdict::Pass;
    });
}

void AttachUpperCase(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(cursor);
    });
}

void AttachAmountFilter(QLineEdit* box)
{
    new TypingFilter(box, [](QLineEdit* b, const QKeyEvent& key) {
        // Backspace and Delete do not remove one character: they clear the amount.
        if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
            b->clear();
            return Verdict::Refuse;
        }
        const QChar c = typedCharacter(key);
        return c.isNull() || isDigit(c) || c == u',' ? Verdict::Pass : Verdict::Refuse;
    });
}

void AttachTypingLimit(QLineEdit* box, int characters)
{
    new TypingLimit(box, characters);
}
