/*
 * Prints article cards into images and looks for ink where the card template places its boxes.
 * Some tests build the print dialog themselves, with texts and a symbol of their choice; the last
 * two start from the register's own print button. Finished pages collect in t.reports.jobs, and
 * the positions checked come from the same template, so moving a box there moves the check with
 * it. The symbol's place is the exception, as its test holds fixed numbers.
 */
#include "register/tfrmstampamagazzino.h"
#include "support/guitest.h"
#include "support/pageink.h"
#include "support/testcontext.h"

#include "ledger/ledger.h"
#include "qr/codiceqrstampa.h"
#include "register/tfrmarticoli.h"
#include "report/templateloader.h"
#include "support/greyimage.h"

#include <QDir>
#include <QTimer>

#include <QLineEdit>
#include <QPushButton>

// The card print dialog: what the user sees on the printed card.
class TestTfrmStampaMagazzino : public QObject
{
    Q_OBJECT
private slots:
    void looksLikeItsForm();
    void annullaPrintsNothing();
    void eachValuePrintsBesideItsCaption();
    void emptyBoxesPrintNothingNotEvenThePlaceholders();
    void symbolSitsWhereTheBitmapWas();
    void registerPrintsWhatItShowsWithItsSymbol();
    void registerPrintStopsWhenTheSymbolCannotBeWritten();

private:
    static QRectF rectOf(const char* name)
    {
        // Loaded once, on the first call, and shared by the tests. The name must exist in the
        // template, since the result of find() is used unchecked.
        static const ReportTemplate card = ModelloSchedaArticolo();
        return card.find(QString::fromLatin1(name))->rect;
    }
    // Presses Stampa and returns the one page shown in the preview.
    static QImage printed(TestContext& t, const TestiScheda& testi, PrintedSymbolPtr symbol = nullptr)
    {
        TfrmStampaMagazzino dialog(t.ctx, testi, std::move(symbol));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
        // Counts all jobs in the context, so a second call on the same context would find two and
        // return a null image. Callers test isNull() before they measure ink.
        if (t.reports.jobs.size() != 1 || t.reports.jobs[0].pages.size() != 1)
            return {};
        return t.reports.jobs[0].pages[0];
    }
};

void TestTfrmStampaMagazzino::looksLikeItsForm()
{
    TestContext t;
    TfrmStampaMagazzino dialog(t.ctx, {}, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Stampa documento"));
    QCOMPARE(dialog.size(), QSize(366, 300));
    const struct
    {
        const char* name;
        QRect geometry;
        const char* text;
    } buttons[] = {{"btnAnnulla", {24, 246, 126, 30}, "Annulla"}, {"btnStampa", {214, 246, 126, 30}, "Stampa"}};
    for (const auto& b : buttons) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(b.name));
        // Ends the test here when a button is missing, before the pointer is used.
        QVERIFY(button);
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(button->text(), QString::fromLatin1(b.text));
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("imgInfo"))->geometry(), QRect(22, 24, 320, 196));
}

void TestTfrmStampaMagazzino::annullaPrintsNothing()
{
    TestContext t;
    TfrmStampaMagazzino dialog(t.ctx, {}, nullptr);
    // Shown first, so that being hidden afterwards proves that the click closed it. The result
    // alone would not, because a QDialog starts out with 0, which is Rejected.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnAnnulla")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(t.reports.jobs.isEmpty());
}

void TestTfrmStampaMagazzino::eachValuePrintsBesideItsCaption()
{
    // The texts as the register's boxes hold them, blanks around them included. Each printed
    // field gets a text of its own length, so a value in the wrong row shows; the minimum stock
    // has no place among them.
    TestiScheda testi;
    // Field i gets i + 2 letters between blanks: the first "HH", the second "HHH", and so on. The
    // two leading blanks would push the ink to the right if they were printed.
    for (std::size_t i = 0; i < CampiStampati.size(); ++i)
        testi[i] = QStringLiteral("  ") + QString(int(i) + 2, QLatin1Char('H')) + QStringLiteral(" ");

    TestContext t;
    const QImage page = printed(t, testi);
    QVERIFY(!page.isNull());
    QCOMPARE(t.reports.jobs[0].title, QStringLiteral("Scheda articolo in magazzino"));
    QVERIFY(t.reports.jobs[0].preview);
    const PageInk ink(page, t.reports.dpi);

    double previousWidth = 0;
    for (Campo campo : CampiStampati) {
        const char* name = InfoCampo(campo).box;
        const QRectF box = rectOf(name);
        // Searches 4 units beyond the box on both sides, so that text running slightly over the
        // edge is measured and not cut off.
        const QRectF written = ink.inkIn(box.adjusted(-4, 0, 4, 0));
        QVERIFY2(!written.isEmpty(), name);
        // Trimmed: starts at the box's left edge, stays in its row, one character wider each time.
        QVERIFY2(written.left() - box.left() < 2, name);
        QVERIFY2(written.top() >= box.top() - 1 && written.bottom() <= box.bottom() + 1, name);
        // Relies on the loop following the order in which the texts were filled. If the texts of
        // two fields changed places, the width would drop at one of them instead of growing.
        QVERIFY2(written.width() > previousWidth + 3, name);
        previousWidth = written.width();
    }
    // The captions print too, and the minimum stock does not appear anywhere beside them.
    QVERIFY(!ink.blank(rectOf("txtCampo13")));
    QVERIFY(!ink.blank(rectOf("txtTitolo")));
}

void TestTfrmStampaMagazzino::emptyBoxesPrintNothingNotEvenThePlaceholders()
{
    TestContext t;
    // The braces leave all texts empty, and the symbol defaults to null.
    const QImage page = printed(t, TestiScheda{});
    QVERIFY(!page.isNull());
    const PageInk ink(page, t.reports.dpi);
    for (Campo campo : CampiStampati)
        QVERIFY2(ink.blank(rectOf(InfoCampo(campo).box)), InfoCampo(campo).box);
    QVERIFY(ink.blank(rectOf("bmpCodiceQR")));
    // A caption with ink proves that the card was printed at all; on a blank page the checks above
    // would pass too.
    QVERIFY(!ink.blank(rectOf("txtCampo01")));
}

void TestTfrmStampaMagazzino::symbolSitsWhereTheBitmapWas()
{
    TestContext t;
    const QImage page = printed(t, TestiScheda{}, PrintedSymbolFor(QStringLiteral("Vite")));
    // The picture's pale background counts too: the 124 × 120 picture fitted into its frame.
    const QRectF drawn = PageInk(page, t.reports.dpi).inkIn(rectOf("bmpCodiceQR"), 254);
    // Fitting 124 × 120 to a width of 120 scales the height to 120 × 120 / 124, about 116.1. The
    // limits of 1 unit absorb this rounding and that of the pixels.
    QVERIFY(std::abs(drawn.left() - 37) < 1 && std::abs(drawn.top() - 648) < 1);
    QVERIFY(std::abs(drawn.width() - 120) < 1 && std::abs(drawn.height() - 116) < 1);
}

void TestTfrmStampaMagazzino::registerPrintsWhatItShowsWithItsSymbol()
{
    TestContext t;
    TfrmArticoli registro(t.ctx, LedgerCardSaver(t.ctx.programFolder));
    registro.show();
    // Typed, never saved.
    registro.findChild<QLineEdit*>(QStringLiteral("txtCodice"))->setText(QStringLiteral("ART-9"));
    const QString description = QStringLiteral("Tassello nylon 8 mm, però grigio");
    // The leading blanks are not part of what is expected back: the symbol read from the page must
    // hold the trimmed text. The accented letter checks that the text survives encoding and
    // reading.
    registro.findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("  ") + description);
    bool dialogShown = false;
    // Has to be scheduled before the click, which does not return until the modal dialog closes.
    // The timer fires inside the dialog's own event loop and presses Stampa there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmStampaMagazzino*>(QApplication::activeModalWidget());
        dialogShown = dialog != nullptr;
        if (dialog)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
    });
    QTest::mouseClick(registro.findChild<QWidget*>(QStringLiteral("btnStampa")), Qt::LeftButton, {}, QPoint(40, 16));
    QVERIFY(dialogShown);
    QCOMPARE(t.reports.jobs.size(), 1);
    // The register must not keep the dialog as a child once it is closed, or one more would pile
    // up with each print.
    QVERIFY(registro.findChildren<TfrmStampaMagazzino*>().isEmpty());

    const PageInk ink(t.reports.jobs[0].pages[0], t.reports.dpi);
    QVERIFY(!ink.blank(rectOf("txtCodice")));
    // Reads the symbol back from the printed page itself, so its size, contrast and place on the
    // card are tested along with its content.
    const std::optional<std::string> read = ReadQrSymbol(GreyOf(ink.crop(rectOf("bmpCodiceQR"))));
    QVERIFY(read);
    QCOMPARE(QString::fromStdString(*read), description);
}

void TestTfrmStampaMagazzino::registerPrintStopsWhenTheSymbolCannotBeWritten()
{
    TestContext t;
    // A folder that already has this name keeps a file of the same name from being written, which
    // makes saving the symbol fail.
    QVERIFY(QDir(t.folder()).mkdir(QStringLiteral("CodiceQR.bmp")));
    TfrmArticoli registro(t.ctx, LedgerCardSaver(t.ctx.programFolder));
    registro.show();
    registro.findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Vite"));
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TfrmStampaMagazzino*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            // Closes a dialog that should not have opened, so the test fails at the check below
            // instead of waiting in the modal loop.
            dialog->reject();
        }
    });
    QTest::mouseClick(registro.findChild<QWidget*>(QStringLiteral("btnStampa")), Qt::LeftButton, {}, QPoint(40, 16));
    QVERIFY(!dialogShown);
    QVERIFY(t.reports.jobs.isEmpty());
    QCOMPARE(t.messages.shown.size(), 1);
    QCOMPARE(t.messages.last().kind, FakeMessages::Kind::Warning);
    // The one warning has to name the file that could not be written.
    QVERIFY(t.messages.last().text.contains(QStringLiteral("CodiceQR.bmp")));
}

VELMORA_GUI_TEST_MAIN(TestTfrmStampaMagazzino)
#include "test_tfrmstampamagazzino.moc"
