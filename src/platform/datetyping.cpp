#include "platform/datetyping.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

#include <vector>

namespace {

struct Run
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The runs of digits of a text, or the runs of format letters of a display format.
std::vector<Run> Runs(const QString& text, bool (*member)(QChar))
{
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!member(text.at(i))) {
            ++i;
            continue;
        }
        Run run{i, i};
        while (run.end < text.size() && member(text.at(run.end)))
            ++run.end;
        runs.push_back(run);
        i = run.end;
    }
    return runs;
}

class TypingAtCursor final : public QObject
{
public:
    TypingAtCursor(QDateTimeEdit* box, QLineEdit* edit) : QObject(box), m_box(box), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            if (typed.size() == 1 && typed.at(0).isDigit() && !m_edit->hasSelectedText())
                selectWhatTheDigitReplaces();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void selectWhatTheDigitReplaces()
    {
        const std::vector<Run> parts = Runs(m_edit->text(), [](QChar c) { return c.isDigit(); });
        const std::vector<Run> fields = Runs(m_box->displayFormat(), [](QChar c) { return c.isLetter(); });
        if (parts.size() != fields.size())
            return; // a format with names or other texts: the box's own typing
        const qsizetype cursor = m_edit->cursorPosition();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Run& part = parts[i];
            if (cursor < part.start || cursor > part.end)
                continue;
            if (cursor < part.end) {
                m_edit->setSelection(static_cast<int>(cursor), static_cast<int>(part.end - cursor));
                return;
            }
            // At the end of a part: a short one (being typed) takes the digit; after a full one
            // the digit starts the next part.
            const qsizetype width = std::max<qsizetype>(2, fields[i].end - fields[i].start);
            if (part.end - part.start < width || i + 1 == parts.size())
                return;
            const Run& next = parts[i + 1];
            m_edit->setSelection(static_cast<int>(next.start), static_cast<int>(next.end - next.start));
            return;
        }
    }

    QDateTimeEdit* m_box;
    QLineEdit* m_edit;
};

} // namespace

void AttachTypingAtCursor(QDateTimeEdit* box)
{
    auto* edit = box->findChild<QLineEdit*>();
    if (edit == nullptr)
        return;
    box->installEventFilter(new TypingAtCursor(box, edit));
}
