#include "labels/calibrazione.h"
#include "labels/foglioetichette.h"
#include "labels/tfrmstampaetichette.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/labelsheetink.h"
#include "support/listwindowdriver.h"
#include "support/pageink.h"
#include "support/qrreader.h"
#include "support/testcontext.h"
#include "views/tfrmexpmagazzino.h"
#include "views/tfrmriepsottoscorta.h"
#include "views/tfrmtrovamagazzino.h"

#include "platform/clickablepicture.h"

#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

// "Stampa etichette" for the cards of a list: one label per card in the list's order, copies
// and start position, as many sheets as needed, and the three list windows that offer it.
class TestTfrmStampaEtichette : public QObject
{
    Q_OBJECT
private slots:
    void labelsFollowTheListFromTheStartPosition();
    void cardsWithoutDescriptionAreCounted();
    void unreadableArchiveIsReported();
    void listWindowsHandOverTheCardsShown();

private:
    // Cards "ART-n" with description "Descrizione n" (none for the numbers in `bare`).
    static void writeArchive(const QString& folder, int count, std::initializer_list<int> bare = {})
    {
        ArchiveBuilder builder;
        for (int n = 1; n <= count; ++n) {
            const bool hasDescription = std::find(bare.begin(), bare.end(), n) == bare.end();
            builder.add({{Campo::Codice, QStringLiteral("ART-%1").arg(n)},
                         {Campo::Tipologia, QStringLiteral("Vite")},
                         {Campo::Giacenza, QStringLiteral("0")},
                         {Campo::Avviso, QStringLiteral("5")},
                         {Campo::Descrizione, hasDescription ? QStringLiteral("Descrizione %1").arg(n) : QString()},
                         {Campo::Rigo01, QStringLiteral("ART-%1").arg(n)}});
        }
        builder.write(folder);
    }

    // Opens the dialog for the positions, sets copies and start, and presses the print button.
    static QString printFor(TestContext& t, const std::vector<int>& positions, int copies, int start)
    {
        QString notice;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmStampaEtichette*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QSpinBox*>(QStringLiteral("txtCopie"))->setValue(copies);
            dialog->findChild<QSpinBox*>(QStringLiteral("txtInizio"))->setValue(start);
            auto* avviso = dialog->findChild<QLabel*>(QStringLiteral("lblAvviso"));
            notice = avviso->isVisibleTo(dialog) ? avviso->text() : QString();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
        });
        TfrmStampaEtichette::StampaPerSchede(t.ctx, nullptr, positions);
        return notice;
    }

    static QRectF rectOf(const QString& name)
    {
        static const ReportTemplate sheet = ModelloFoglioEtichette();
        return sheet.find(name)->rect;
    }
};

void TestTfrmStampaEtichette::labelsFollowTheListFromTheStartPosition()
{
    TestContext t;
    writeArchive(t.folder(), 9);
    QVERIFY(ScriviCalibrazione(t.folder(), {0, 0}, nullptr));
    // Five cards in the list's order (not the archive's), two copies each, from position 5:
    // ten labels, the first eight on the first sheet, two on the second.
    printFor(t, {9, 2, 7, 4, 1}, 2, 5);
    QCOMPARE(t.reports.jobs.size(), 1);
    const QList<QImage>& pages = t.reports.jobs[0].pages;
    QCOMPARE(pages.size(), 2);
    const QString d[] = {{}, "Descrizione 1", "Descrizione 2", {}, "Descrizione 4", {}, {}, "Descrizione 7",
                         {}, "Descrizione 9"};
    const QString expected[2][12] = {
        {{}, {}, {}, {}, d[9], d[9], d[2], d[2], d[7], d[7], d[4], d[4]},
        {d[1], d[1], {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
    };
    for (int p = 0; p < 2; ++p)
        for (int k = 1; k <= EtichettePerFoglio; ++k)
            QCOMPARE(LabelOnSheet(pages[p], t.reports.dpi, k), expected[p][k - 1]);
    // No description box on a sheet of different articles.
    QVERIFY(PageInk(pages[0], t.reports.dpi).blank(rectOf(QStringLiteral("titDescrizione"))));
}

void TestTfrmStampaEtichette::cardsWithoutDescriptionAreCounted()
{
    TestContext t;
    writeArchive(t.folder(), 4, {2, 3});
    const QString notice = printFor(t, {1, 2, 3, 4}, 1, 1);
    QCOMPARE(notice, QStringLiteral("Attenzione: 2 articoli senza descrizione: le loro etichette avranno soltanto "
                                    "le righe di testo, senza codice QR."));
    const QImage page = t.reports.jobs.value(0).pages.value(0);
    QVERIFY(!page.isNull());
    QCOMPARE(LabelOnSheet(page, t.reports.dpi, 1), QStringLiteral("Descrizione 1"));
    // The lines are printed, the frame stays empty: no symbol, no placeholder.
    QCOMPARE(LabelOnSheet(page, t.reports.dpi, 2), QStringLiteral("-"));
    const PageInk ink(page, t.reports.dpi);
    QVERIFY(!ink.blank(rectOf(QStringLiteral("txtRigo01_E2"))));
    QVERIFY(ink.blank(rectOf(QStringLiteral("bmpCodiceQR_E2")).adjusted(2, 2, -2, -2)));
    QCOMPARE(LabelOnSheet(page, t.reports.dpi, 5), QString());

    t.reports.jobs.clear();
    QCOMPARE(printFor(t, {1}, 1, 1), QString());
    QCOMPARE(printFor(t, {1, 3}, 1, 1), QStringLiteral("Attenzione: 1 articolo senza descrizione: la sua etichetta "
                                                       "avrà soltanto le righe di testo, senza codice QR."));
}

void TestTfrmStampaEtichette::unreadableArchiveIsReported()
{
    TestContext t;
    writeArchive(t.folder(), 2);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    // A position past the end of the archive cannot be read.
    TfrmStampaEtichette::StampaPerSchede(t.ctx, nullptr, {1, 5});
    QVERIFY(!opened);
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Archivio inaccessibile"));
    QVERIFY(t.reports.jobs.isEmpty());
}

void TestTfrmStampaEtichette::listWindowsHandOverTheCardsShown()
{
    TestContext t;
    writeArchive(t.folder(), 3);
    std::vector<std::vector<int>> handed;
    t.ctx.links.printLabels = [&](QWidget*, const std::vector<int>& positions) { handed.push_back(positions); };

    // The table, after a row is removed: the rows shown, in their order.
    {
        TfrmExpMagazzino table(t.ctx);
        table.show();
        auto* grid = table.findChild<QTableView*>(QStringLiteral("grdRecords"));
        grid->setCurrentIndex(grid->model()->index(1, 1));
        t.messages.answerNext(true);
        QTest::mouseClick(table.findChild<ClickablePicture*>(QStringLiteral("cmdElimina")), Qt::LeftButton);
        QTest::mouseClick(table.findChild<QPushButton*>(QStringLiteral("btnEtichette")), Qt::LeftButton);
    }
    // The below-minimum list, sorted by code.
    {
        TfrmRiepSottoscorta list(t.ctx);
        list.show();
        listdriver::click(&list, "cmdEtichette");
    }
    // The search results; before a search the button is not available.
    {
        TfrmTrovaMagazzino search(t.ctx);
        search.show();
        QVERIFY(!search.findChild<QPushButton*>(QStringLiteral("cmdEtichette"))->isEnabled());
        search.findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("ART-"));
        listdriver::click(&search, "cmdTrova");
        listdriver::click(&search, "cmdEtichette");
    }
    QCOMPARE(handed.size(), 3u);
    QCOMPARE(handed[0], (std::vector<int>{1, 3}));
    QCOMPARE(handed[1], (std::vector<int>{1, 2, 3}));
    QCOMPARE(handed[2], (std::vector<int>{1, 2, 3}));

    // An empty list says so and prints nothing.
    QFile::remove(t.file(QStringLiteral("Schedario_Articoli.edb")));
    TfrmRiepSottoscorta empty(t.ctx);
    empty.show();
    listdriver::click(&empty, "cmdEtichette");
    QCOMPARE(handed.size(), 3u);
    QCOMPARE(t.messages.last().text, QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
}

VELMORA_GUI_TEST_MAIN(TestTfrmStampaEtichette)
#include "test_tfrmstampaetichette.moc"
