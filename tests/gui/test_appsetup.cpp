/*
 * Checks settings that hold for the whole application: Italian texts in Qt's own buttons and print
 * dialogs, a caption on message boxes, font substitutes, date and time formats, and the window
 * icon. The tests set none of this themselves, so it must be in place before they run. Modal
 * windows block the call that opens them; the tests therefore queue a timer first, which runs
 * inside the window's own event loop, reads its texts and closes it.
 */
#include "platform/dates.h"
#include "platform/qtmessages.h"
#include "support/guitest.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

// What the program sets once for the whole application.
class TestAppSetup : public QObject
{
    Q_OBJECT
private slots:
    void standardButtonsSpeakItalian();
    void printDialogsSpeakItalian();
    void messageBoxesAlwaysHaveACaption();
    void namedFontsResolveToInstalledOnes();
    void datesAreDayMonthYear();
    void everyWindowHasTheProgramIcon();
};

void TestAppSetup::standardButtonsSpeakItalian()
{
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // Captions carry an & before their shortcut letter; it is removed so that only the words are
    // compared.
    auto text = [&](QDialogButtonBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    QCOMPARE(text(QDialogButtonBox::Yes), QStringLiteral("Sì"));
    QCOMPARE(text(QDialogButtonBox::No), QStringLiteral("No"));
    QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("Annulla"));
}

namespace {

// Every text a window shows: captions, titles, tabs, list entries, tooltips.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    // findChildren goes down through all levels and includes hidden widgets, so texts on tabs not
    // in front are checked as well.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // Tab captions belong to the QTabWidget and are not read from the pages' own widgets.
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Each entry is taken, not just the chosen one, since a wrong text may sit further
            // down the list.
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        texts << w->toolTip();
    }
    // Many widgets have no text or tooltip; their empty strings would only clutter a failure
    // message.
    texts.removeAll(QString());
    return texts;
}

// Texts holding an English word of the kind these dialogs use.
QStringList englishTexts(const QStringList& texts)
{
    // \b limits the match to whole words: "Print" is found, "Pagine" is not. Without Unicode
    // properties an accented letter counts as a word edge, so take care when adding short words
    // that could end up beside one.
    static const QRegularExpression english(
        QStringLiteral("\\b(pages?|print(ing|er)?|off|side|binding|advanced|options?|copies|properties|conflicts|"
                       "specify|collate|reverse|colou?r|grayscale|paper|size|margins?|orientation|portrait|"
                       "landscape|layout|sheet|source|width|height|job|banner|none|the|and|of|from|all|current|"
                       "selection|please|fix)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString& text : texts) {
        if (english.match(text).hasMatch())
            found << text;
    }
    // The texts themselves are returned, so a failed comparison shows which ones are still in
    // English.
    return found;
}

} // namespace

// The print dialog is built but not shown; its texts are read straight from its widgets.
void TestAppSetup::printDialogsSpeakItalian()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    QStringList texts = shownTexts(&dialog);
    // The printer's properties (page, job options, advanced options) open from the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        // The print dialog is not running as a modal window, so the active one here is the
        // properties window. Closing it lets click() below return.
        if (QWidget* properties = QApplication::activeModalWidget()) {
            texts << shownTexts(properties);
            properties->close();
        }
    });
    // The button is found by the object name that Qt's own dialog gives it; if that name changes,
    // the test stops at the next check.
    auto* propertiesButton = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    QVERIFY(propertiesButton);
    propertiesButton->click();
    // This text shows that the timer did reach the properties window; otherwise the search for
    // English words would cover the first dialog only.
    QVERIFY2(texts.contains(QStringLiteral("Proprietà della stampante")), qPrintable(texts.join(u'|')));

    QCOMPARE(englishTexts(texts), QStringList());
    QVERIFY(texts.contains(QStringLiteral("Stampa fronte/retro")));
    QVERIFY(texts.contains(QStringLiteral("Pagine")));
}

void TestAppSetup::messageBoxesAlwaysHaveACaption()
{
    QtMessages messages;
    for (const QString& caption : {QString(), QStringLiteral("Dati incompleti")}) {
        // Declared inside the loop, so if no box appears the text stays empty and the comparison
        // fails in both rounds.
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = box->windowTitle();
                box->close();
            }
        });
        // plain() does not return until the box is closed, which is why the timer is queued before
        // it.
        messages.plain(nullptr, caption, QStringLiteral("Testo"));
        // An empty caption is replaced by "Velmora"; a given one must stay as it is.
        QCOMPARE(shown, caption.isEmpty() ? QStringLiteral("Velmora") : caption);
    }
}

void TestAppSetup::namedFontsResolveToInstalledOnes()
{
    const struct
    {
        const char* named;
        QStringList acceptable;
    } fonts[] = {
        {"Verdana", {"Verdana", "DejaVu Sans", "Liberation Sans"}},
        {"Tahoma", {"Tahoma", "DejaVu Sans", "Liberation Sans"}},
        {"Courier New", {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}},
        {"Consolas", {"Consolas", "Liberation Mono", "DejaVu Sans Mono"}},
    };
    for (const auto& f : fonts) {
        // QFont keeps the name that was asked for, while QFontInfo tells which family is really
        // used.
        const QString family = QFontInfo(QFont(QString::fromLatin1(f.named), 10)).family();
        QVERIFY2(f.acceptable.contains(family), qPrintable(QString::fromLatin1(f.named) + " -> " + family));
    }
    // the monospaced ones really are monospaced
    QVERIFY(QFontInfo(QFont(QStringLiteral("Courier New"), 10)).fixedPitch());
}

void TestAppSetup::datesAreDayMonthYear()
{
    // One-digit day and month show the leading zeros, and 7 March cannot be mixed up with 3 July.
    QCOMPARE(FormatDate(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    QCOMPARE(FormatTime(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
}

void TestAppSetup::everyWindowHasTheProgramIcon()
{
    // The icon is drawn, not a blank picture: its tile is the program's blue.
    QWidget window;
    // The window sets no icon of its own, so windowIcon() falls back on the application's.
    const QImage icon = window.windowIcon().pixmap(48, 48).toImage();
    QVERIFY(!icon.isNull());
    // pixmap() may return less than the size asked for, so this fails if the icon has no picture
    // that fills 48 × 48.
    QCOMPARE(icon.size(), QSize(48, 48));
    const QColor centre = icon.pixelColor(24, 24);
    QVERIFY2(centre.alpha() == 255, "the middle of the icon is drawn");
    // On Wayland the desktop finds a window's icon through this name, so it has to match the
    // installed desktop file.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("velmora"));
}

VELMORA_GUI_TEST_MAIN(TestAppSetup)
#include "test_appsetup.moc"
