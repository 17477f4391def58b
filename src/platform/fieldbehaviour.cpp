/*
 * Gives an edit box its focus colour, its Enter key target and its leave rules through a single
 * event filter. Each Attach function fetches the box's filter, creating it on first use, and
 * stores its settings there; the filter reads them when focus and key events arrive. A second
 * highlight or Enter target replaces the first, while leave rules add up.
 */
#include "platform/fieldbehaviour.h"
#include "platform/colors.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// One filter per box holds all of its behaviours, so that their order is fixed: the colour
// changes first, then the leave rule runs.
class BoxBehaviour : public QObject
{
public:
    explicit BoxBehaviour(QWidget* box) : QObject(box), m_box(box)
    {
        setObjectName(QStringLiteral("velmoraBoxBehaviour"));
        box->installEventFilter(this);
    }

    static BoxBehaviour* of(QWidget* box)
    {
        // The class has no meta-object of its own, so the object name is what tells this filter
        // from the box's other children.
        auto* existing =
            box->findChild<BoxBehaviour*>(QStringLiteral("velmoraBoxBehaviour"), Qt::FindDirectChildrenOnly);
        return existing ? existing : new BoxBehaviour(box);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (m_highlight)
                SetBoxColour(m_box, velmora::colors::Focused);
            break;
        case QEvent::FocusOut:
            if (m_highlight)
                SetBoxColour(m_box, m_resting);
            // Rules run in the order they were attached. A rule must not attach another one to the
            // same box, since that would change the list during the loop.
            for (const auto& rule : m_leaveRules)
                rule();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (m_hasEnterTarget && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                // The pointer turns null when the target is destroyed. The focus then stays where
                // it is, but Enter is still consumed or passed on as configured.
                if (m_enterTarget)
                    m_enterTarget->setFocus(Qt::TabFocusReason);
                return m_consumeEnter;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

    QWidget* m_box;
    bool m_highlight = false;
    QColor m_resting;
    bool m_hasEnterTarget = false;
    QPointer<QWidget> m_enterTarget;
    bool m_consumeEnter = true;
    std::vector<std::function<void()>> m_leaveRules;
};

} // namespace

void SetBoxColour(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

void AttachHighlight(QWidget* box, const QColor& resting)
{
    auto* behaviour = BoxBehaviour::of(box);
    behaviour->m_highlight = true;
    behaviour->m_resting = resting;
    // A box that already has the focus gets no FocusIn event now, so its colour is chosen here.
    SetBoxColour(box, box->hasFocus() ? velmora::colors::Focused : resting);
}

void AttachEnterTarget(QWidget* box, QWidget* target, bool consume)
{
    auto* behaviour = BoxBehaviour::of(box);
    behaviour->m_hasEnterTarget = true;
    behaviour->m_enterTarget = target;
    behaviour->m_consumeEnter = consume;
}

void AttachLeaveRule(QWidget* box, std::function<void()> rule)
{
    BoxBehaviour::of(box)->m_leaveRules.push_back(std::move(rule));
}
