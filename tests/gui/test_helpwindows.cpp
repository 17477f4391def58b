/*
 * Opens the help, information and about windows, directly or through the buttons of other windows,
 * and checks their look, links, texts and lifetime. The data rows carry factories, so one test
 * body serves several window types, each built on a fresh TestContext. That context records the
 * addresses opened and the messages shown, which lets the tests click links without starting a
 * browser or mail program. Windows opened modally are handled by WithModal, which acts from inside
 * their event loop.
 */
#include "app/helptexts.h"
#include "app/tfrmavvio.h"
#include "app/tfrmguida.h"
#include "app/tfrminfo.h"
#include "app/tfrmsplash.h"
#include "ledger/ledger.h"
#include "register/tfrmarticoli.h"
#include "support/guitest.h"
#include "support/testcontext.h"
#include "views/tfrmexpmagazzino.h"

#include "config/velmora_config.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace {

using WindowFactory = std::function<std::unique_ptr<QDialog>(AppContext&)>;

// Data rows are made before the test body has its context, so they can't hold a finished window.
// They hold this function instead, which builds a T once the context exists and returns it as a
// QDialog.
template <class T>
WindowFactory Factory()
{
    return [](AppContext& ctx) { return std::make_unique<T>(ctx); };
}

QColor TextColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

// Runs steps on the modal window that the trigger is about to open, then closes it.
void WithModal(const std::function<void(QWidget*)>& steps, const std::function<void()>& trigger)
{
    bool ran = false;
    // The timer is set before the trigger because the trigger doesn't return until the modal
    // window closes. With a delay of 0 it fires as soon as the window's own event loop runs. A
    // failed check inside steps leaves steps alone, so the window is still closed and the trigger
    // can return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        steps(modal);
        ran = true;
        modal->close();
    });
    trigger();
    // Catches a trigger that opened no modal window, whose steps would otherwise be skipped
    // unnoticed.
    QVERIFY(ran);
}

} // namespace

// Lets QTest store the factory in a data column and fetch it again. It must stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(WindowFactory)

class TestHelpWindows : public QObject
{
    Q_OBJECT
private slots:
    void windowsLookAsDesigned_data();
    void windowsLookAsDesigned();
    void linksTurnBlueThenOpen_data();
    void linksTurnBlueThenOpen();
    void mailLinkIsPercentEncoded();
    void helpWindowShowsTheCallersTopic();
    void launcherOpensAFreshWindowEachTime();
    void tableWindowReusesTheStartupHelpWindow();
    void registerOpensItsOwnHelp();
};

void TestHelpWindows::windowsLookAsDesigned_data()
{
    QTest::addColumn<WindowFactory>("factory");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("help") << Factory<TfrmGuida>() << " Guida all'utilizzo del software" << QSize(669, 595)
                          << "Visualizza guida in formato PDF";
    QTest::newRow("information") << Factory<TfrmInfo>() << " Informazioni su Velmora" << QSize(477, 599)
                                 << QString::fromUtf8(velmora::config::kSupportEmail);
    // The label is expected to show the host of the site, without the scheme.
    QTest::newRow("about") << Factory<TfrmSplash>() << " Studio Velmora" << QSize(664, 477)
                           << QUrl(QString::fromUtf8(velmora::config::kWebSite)).host();
}

void TestHelpWindows::windowsLookAsDesigned()
{
    QFETCH(WindowFactory, factory);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QString, linkText);
    TestContext t;
    const auto window = factory(t.ctx);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->size(), size);
    // With minimum and maximum both equal to the size, the window can't be resized.
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* close = window->findChild<QWidget*>(QStringLiteral("btnChiudi"));
    QVERIFY(close);
    // The button is found as a plain QWidget and its text read as a property, so the test doesn't
    // depend on the button's class.
    QCOMPARE(close->property("text").toString(), QStringLiteral("Chiudi"));
    QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
    // The pattern covers the three possible link labels, and each window must have exactly one of
    // them.
    const auto labels = window->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lbl(PDF|Email|Web)$")));
    QCOMPARE(labels.size(), 1);
    QVERIFY2(labels.first()->text().contains(linkText), qPrintable(labels.first()->text()));
    QVERIFY(labels.first()->font().underline());
    QCOMPARE(TextColour(labels.first()), QColor(0x80, 0, 0));
    // The version label is optional, except in the information window. Where another window has
    // one, its text is checked as well.
    if (auto* version = window->findChild<QLabel*>(QStringLiteral("lblVersione")))
        QCOMPARE(version->text(), QStringLiteral("Versione " VELMORA_VERSION));
    else
        QVERIFY2(!qobject_cast<TfrmInfo*>(window.get()), "the information window shows the version");

    window->show();
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

void TestHelpWindows::linksTurnBlueThenOpen_data()
{
    QTest::addColumn<WindowFactory>("factory");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("guide"); // the link opens Guida.pdf of the program folder
    QTest::addColumn<QUrl>("target");
    const QUrl site(QString::fromUtf8(velmora::config::kWebSite));
    // The expected link comes from the window's own function. Its encoding is checked separately
    // in mailLinkIsPercentEncoded.
    const QUrl mail = TfrmInfo::SupportMailLink(QString::fromUtf8(velmora::config::kSupportEmail));
    // The guide rows carry an empty address because the path of Guida.pdf depends on the context's
    // folder, which exists only in the test body.
    QTest::newRow("help icon") << Factory<TfrmGuida>() << "cmdPDF"
                               << "lblPDF" << true << QUrl();
    QTest::newRow("help label") << Factory<TfrmGuida>() << "lblPDF"
                                << "lblPDF" << true << QUrl();
    QTest::newRow("mail icon") << Factory<TfrmInfo>() << "cmdEmail"
                               << "lblEmail" << false << mail;
    QTest::newRow("mail label") << Factory<TfrmInfo>() << "lblEmail"
                                << "lblEmail" << false << mail;
    QTest::newRow("web icon") << Factory<TfrmSplash>() << "cmdWeb"
                              << "lblWeb" << false << site;
    QTest::newRow("web label") << Factory<TfrmSplash>() << "lblWeb"
                               << "lblWeb" << false << site;
}

void TestHelpWindows::linksTurnBlueThenOpen()
{
    QFETCH(WindowFactory, factory);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    QFETCH(bool, guide);
    QFETCH(QUrl, target);
    TestContext t;
    const auto window = factory(t.ctx);
    window->show();
    // In the label rows, icon and label name the same widget, so clicked and text are one object.
    // In the icon rows, pressing the icon must recolour the label beside it.
    auto* clicked = window->findChild<QWidget*>(icon);
    auto* text = window->findChild<QLabel*>(label);
    QVERIFY(clicked && text);
    QCOMPARE(clicked->cursor().shape(), Qt::PointingHandCursor);

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Emptied for each button, so that the count of 1 below belongs to this click alone.
        t.shell.opened.clear();
        QTest::mousePress(clicked, button);
        QCOMPARE(TextColour(text), QColor(0, 0, 0xFF));
        // Pressing changes the colour and opens nothing. The link opens on release, when the label
        // also returns to its resting colour.
        QVERIFY(t.shell.opened.isEmpty());
        QTest::mouseRelease(clicked, button);
        QCOMPARE(TextColour(text), QColor(0x80, 0, 0));
        QCOMPARE(t.shell.opened.size(), 1);
        QCOMPARE(t.shell.opened.first(), guide ? QUrl::fromLocalFile(t.file(QStringLiteral("Guida.pdf"))) : target);
    }
    QVERIFY(t.messages.shown.isEmpty()); // a missing guide or mail program is the shell's business
}

void TestHelpWindows::mailLinkIsPercentEncoded()
{
    const QString subject = QStringLiteral("Software Velmora");
    const QString body = QStringLiteral("Salve, desidererei avere le seguenti informazioni sul software in oggetto:");
    // In a mailto link, ? starts the query, while & and = divide it. The second address contains
    // all three, so without encoding its tail would be read as part of the query, and the path
    // would no longer equal the address.
    const struct
    {
        QString address;
    } cases[] = {{QStringLiteral("assistenza@example.com")}, {QStringLiteral("uno&subject=x?@example.com")}};
    for (const auto& c : cases) {
        const QUrl url = TfrmInfo::SupportMailLink(c.address);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), c.address);
        const QUrlQuery query(url);
        QCOMPARE(
            query.queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>>{{QStringLiteral("subject"), subject}, {QStringLiteral("body"), body}}));
        // The encoded form is checked too, since the decoded query would look the same if spaces
        // had been left in. They must appear as %20.
        const QByteArray encoded = url.toEncoded();
        QVERIFY2(!encoded.contains(' '), encoded.constData());
        QVERIFY2(encoded.contains("subject=Software%20Velmora&body=Salve"), encoded.constData());
    }
}

void TestHelpWindows::helpWindowShowsTheCallersTopic()
{
    TestContext t;
    // The table window keeps one help window and gives it a new topic at each opening.
    TfrmGuida window(t.ctx);
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("memTesto"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The last topic comes twice in a row: setting it again must replace the text, not add to it.
    for (const HelpTopic& topic : {RegisterHelp(), TableExportHelp(), TableExportHelp()}) {
        window.SetTopic(topic);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text(), topic.title);
        QCOMPARE(window.Title(), topic.title);
        // Paragraph after paragraph with one empty line between, from the first line on.
        QCOMPARE(text->document()->blockCount(), 2 * topic.paragraphs.size() - 1);
        QCOMPARE(window.Text(), topic.paragraphs.join(QStringLiteral("\n\n")));
    }
}

void TestHelpWindows::launcherOpensAFreshWindowEachTime()
{
    TestContext t;
    TfrmAvvio launcher(t.ctx);
    launcher.show();
    const HelpTopic overview = OverviewHelp();

    // A QPointer turns null when its object is destroyed, so the windows can be checked after they
    // have closed.
    QList<QPointer<QWidget>> opened;
    for (int i = 0; i < 2; ++i) {
        WithModal(
            [&](QWidget* modal) {
                auto* help = qobject_cast<TfrmGuida*>(modal);
                QVERIFY(help);
                QCOMPARE(help->parentWidget(), &launcher);
                QCOMPARE(help->Title(), QStringLiteral("Uno sguardo a Velmora."));
                QCOMPARE(help->Text(), overview.paragraphs.join(QStringLiteral("\n\n")));
                opened << modal;
            },
            [&] { QTest::mouseClick(launcher.findChild<QWidget*>(QStringLiteral("btnGuida")), Qt::LeftButton); });
    }
    WithModal(
        [&](QWidget* modal) {
            QVERIFY(qobject_cast<TfrmInfo*>(modal));
            opened << modal;
        },
        [&] { QTest::mouseClick(launcher.findChild<QWidget*>(QStringLiteral("btnInfo")), Qt::LeftButton); });
    WithModal(
        [&](QWidget* modal) {
            QVERIFY(qobject_cast<TfrmSplash*>(modal));
            opened << modal;
        },
        [&] { QTest::mouseClick(launcher.findChild<QWidget*>(QStringLiteral("btnCopyright")), Qt::LeftButton); });

    // Two help windows, one information window and one about window. Without this count, the loop
    // below would pass on an empty list.
    QCOMPARE(opened.size(), 4);
    for (const auto& window : opened)
        QVERIFY(window.isNull()); // destroyed when it closed
}

void TestHelpWindows::tableWindowReusesTheStartupHelpWindow()
{
    TestContext t;
    // This help window is registered before the table window opens, and the table must find and
    // use it instead of making its own.
    auto* startupHelp = t.windows.create<TfrmGuida>(WindowRegistry::Role::Other, t.ctx);
    startupHelp->SetTopic(RegisterHelp()); // whatever it showed last is replaced
    TfrmExpMagazzino table(t.ctx);
    table.show();
    const HelpTopic topic = TableExportHelp();
    for (int i = 0; i < 2; ++i) {
        WithModal(
            [&](QWidget* modal) {
                QCOMPARE(modal, startupHelp);
                QCOMPARE(startupHelp->Title(), QStringLiteral("Esportazione archivio in Microsoft Excel"));
                QCOMPARE(startupHelp->Text(), topic.paragraphs.join(QStringLiteral("\n\n")));
                // Leaves another topic in the window, so the second pass fails unless the table
                // sets its own topic at each opening.
                startupHelp->SetTopic(LabelSheetHelp());
            },
            [&] { QTest::mouseClick(table.findChild<QWidget*>(QStringLiteral("cmdGuida")), Qt::LeftButton); });
    }
    QVERIFY(!startupHelp->isVisible()); // closed, still alive
}

void TestHelpWindows::registerOpensItsOwnHelp()
{
    TestContext t;
    TfrmArticoli articles(t.ctx, LedgerCardSaver(t.ctx.programFolder));
    articles.show();
    const HelpTopic topic = RegisterHelp();
    QPointer<QWidget> opened;
    WithModal(
        [&](QWidget* modal) {
            auto* help = qobject_cast<TfrmGuida*>(modal);
            QVERIFY(help);
            QCOMPARE(help->parentWidget(), &articles);
            QCOMPARE(help->Title(), QStringLiteral("Applicazione Schedario Articoli."));
            QCOMPARE(help->Text(), topic.paragraphs.join(QStringLiteral("\n\n")));
            opened = modal;
        },
        [&] { QTest::mouseClick(articles.findChild<QWidget*>(QStringLiteral("btnGuida")), Qt::LeftButton); });
    // Unlike the table window, the register makes a help window of its own, which is gone once
    // closed.
    QVERIFY(opened.isNull());
}

VELMORA_GUI_TEST_MAIN(TestHelpWindows)
#include "test_helpwindows.moc"
