/*
 * Wires the widgets of a list form, found by object name, and fills the list when the program
 * shows the window, not when it is constructed. A derived class must call setUpList after building
 * its form and before showing it, because showing, printing and labels use the objects made there.
 * A double-click hands the card over and accepts the dialog; leaving or a failed reading rejects
 * it.
 */
#include "views/cardlistwindow.h"
#include "archive/archivio.h"
#include "platform/appcontext.h"
#include "platform/changedelsewherebar.h"
#include "platform/dialogwindow.h"
#include "platform/messages.h"
#include "platform/windowregistry.h"
#include "views/cardlistpanel.h"
#include "views/labelsforlist.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>

CardListWindow::CardListWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {}

CardListWindow::~CardListWindow() = default;

void CardListWindow::setUpList(const QColor& listColour, const QColor& findBoxColour)
{
    SetUpFixedDialog(this);
    // Light grey window, white panels; colours through the palette so that the boxes' own
    // highlight colours keep working.
    QPalette window = palette();
    window.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    setPalette(window);
    for (QFrame* panel : findChildren<QFrame*>()) {
        // QLabel derives from QFrame, so labels turn up in this search too and have to be
        // excluded.
        if (panel->objectName().startsWith(QLatin1String("pan")) && !qobject_cast<QLabel*>(panel)) {
            QPalette white = panel->palette();
            white.setColor(QPalette::Window, Qt::white);
            panel->setPalette(white);
        }
    }
    // metaObject() is virtual, so the key belongs to the concrete window class. The panel keeps
    // this reference and not a copy, so the string must outlive it.
    QString& findKey = m_ctx.windows ? m_ctx.windows->findKey(*metaObject()) : m_findKey;
    m_panel = new CardListPanel(
        findChild<QListView*>(QStringLiteral("lstRecords")), findChild<QLineEdit*>(QStringLiteral("txtTrova")),
        findChild<QPushButton*>(QStringLiteral("cmdTrova02")), listColour, findBoxColour, findKey, *m_ctx.messages);
    connect(m_panel, &CardListPanel::lineDoubleClicked, this, &CardListWindow::lstRecordsDblClick);
    connect(findChild<QPushButton*>(QStringLiteral("cmdStampa")), &QPushButton::clicked, this,
            &CardListWindow::cmdStampaClick);
    connect(findChild<QPushButton*>(QStringLiteral("cmdEsci")), &QPushButton::clicked, this,
            &CardListWindow::cmdEsciClick);
    // Not each form has this button, so a null result simply leaves it unconnected.
    if (auto* labels = findChild<QPushButton*>(QStringLiteral("cmdEtichette")))
        connect(labels, &QPushButton::clicked, this, &CardListWindow::cmdEtichetteClick);
    m_changes = new ChangedElsewhereBar(this, PercorsoArchivio(m_ctx.programFolder), [this] { refreshList(); });
}

void CardListWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the list is kept then, with its selection.
    if (event->spontaneous())
        return;
    // Watching starts before the reading, so that a change written while the list is being filled
    // is not taken as already seen.
    m_changes->watchFromNow();
    try {
        fillList();
    } catch (const ArchivioError&) {
        // An empty or partial list would pass for the archive's contents: said, not shown.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued, so the message and the closing wait until showEvent has returned instead
                // of interrupting the showing of the window.
                m_ctx.messages->warning(this, QStringLiteral("Archivio inaccessibile"), ArchiveUnreachableText());
                reject();
            },
            Qt::QueuedConnection);
    }
}

void CardListWindow::cmdStampaClick()
{
    PrintCardList(m_ctx, this, printOut());
}

void CardListWindow::cmdEtichetteClick()
{
    // The positions come from the model, so the labels follow the order of the lines on screen.
    PrintLabelsForList(m_ctx, this, m_panel->model().positions());
}

void CardListWindow::lstRecordsDblClick(int position)
{
    // The card is handed over before the dialog closes, so it has reached its target when the
    // caller sees the dialog accepted. Position 0, for no selected line, is passed on as it is.
    takeCard(position);
    accept();
}

void CardListWindow::takeCard(int position)
{
    LoadCardIntoRegister(m_ctx.programFolder, position, m_target);
}

void CardListWindow::warnOnceShown(const QString& caption, const QString& text)
{
    // Caption and text are captured by value because the call runs after this method has returned.
    QMetaObject::invokeMethod(
        this, [this, caption, text] { m_ctx.messages->warning(this, caption, text); }, Qt::QueuedConnection);
}

void CardListWindow::cmdEsciClick()
{
    reject();
}
