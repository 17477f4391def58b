#include "platform/dates.h"
#include "support/guitest.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QPushButton>

// What the program sets once for the whole application.
class TestAppSetup : public QObject
{
    Q_OBJECT
private slots:
    void standardButtonsSpeakItalian();
    void namedFontsResolveToInstalledOnes();
    void datesAreDayMonthYear();
};

void TestAppSetup::standardButtonsSpeakItalian()
{
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    auto text = [&](QDialogButtonBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    QCOMPARE(text(QDialogButtonBox::Yes), QStringLiteral("Sì"));
    QCOMPARE(text(QDialogButtonBox::No), QStringLiteral("No"));
    QCOMPARE(text(QDialogButtonBox::Cancel), QStringLiteral("Annulla"));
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
        const QString family = QFontInfo(QFont(QString::fromLatin1(f.named), 10)).family();
        QVERIFY2(f.acceptable.contains(family), qPrintable(QString::fromLatin1(f.named) + " -> " + family));
    }
    // the monospaced ones really are monospaced
    QVERIFY(QFontInfo(QFont(QStringLiteral("Courier New"), 10)).fixedPitch());
}

void TestAppSetup::datesAreDayMonthYear()
{
    QCOMPARE(FormatDate(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
    QCOMPARE(FormatTime(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
}

VELMORA_GUI_TEST_MAIN(TestAppSetup)
#include "test_appsetup.moc"
