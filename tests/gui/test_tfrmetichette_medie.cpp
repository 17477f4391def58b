/*
 * Drives the label editor through its real controls and judges the printed sheet by its pixels. A
 * Fixture creates the window from a TestContext, whose report sink, message list and folder the
 * tests read afterwards. Clicks and keys go to controls found by object name, and a printed page
 * comes back as an image. Expected places are the rectangles of the sheet template itself: PageInk
 * measures the ink inside them, and the QR symbols are decoded back to text. Where a click opens a
 * modal dialog, the code that looks at the dialog and closes it has to be queued before the click.
 */
#include "labels/tfrmetichette_medie.h"
#include "support/greyimage.h"
#include "support/guitest.h"
#include "support/pageink.h"
#include "support/testcontext.h"

#include "app/tfrmguida.h"
#include "labels/calibrazione.h"
#include "labels/foglioetichette.h"
#include "labels/tfrmcalibrazione.h"
#include "labels/tfrmimportaetichetta.h"
#include "platform/clickablepicture.h"
#include "qr/barcodeqr.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// The label sheet window and the sheet it prints, looked at as the user sees them.
class TestTfrmEtichette_Medie : public QObject
{
    Q_OBJECT
private slots:
    void editorLooksLikeItsForm();
    void showingTheWindowEmptiesTheEditor();
    void creaQRTakesTheTrimmedDescription_data();
    void creaQRTakesTheTrimmedDescription();
    void eraserEmptiesEverything();
    void closingShowsTheLauncher();
    void importFillsTheEditorAndTheSymbol();
    void importButtonOpensTheDialogForThisWindow();
    void helpShowsTheLabelSheetTopic();
    void boxesTurnYellowWhileTheyHaveTheFocus();
    void sheetCarriesTwelveIdenticalLabels();
    void emptyEditorPrintsNoPlaceholders();
    void longLineIsCutAtTheEdgeOfItsBox();
    void unwritableBitmapStopsThePrint();
    void startPositionLeavesTheEarlierPositionsBlank_data();
    void startPositionLeavesTheEarlierPositionsBlank();
    void calibrationMovesTheWholeSheet();
    void calibrationDialogSavesWhatTheUserTyped();
    void calibrationTestPageMarksKnownPositions();

private:
    // The member order matters: window is created from t, so t has to be constructed first. The
    // window comes from the registry in t and is not deleted here. It is left hidden, because
    // showing it empties the editor and each test has to choose when that happens.
    struct Fixture
    {
        TestContext t;
        TfrmEtichette_Medie* window;
        Fixture() : window(t.windows.create<TfrmEtichette_Medie>(WindowRegistry::Role::MainLevel, t.ctx)) {}
        QLineEdit* box(const QString& name) const { return window->findChild<QLineEdit*>(name); }
        // The zero is part of the pattern, so n must be a single digit from 1 to 6: rigo(3) looks
        // up txtRigo03.
        QLineEdit* rigo(int n) const { return box(QStringLiteral("txtRigo0%1").arg(n)); }
        TBarcodeQR* symbol() const { return window->findChild<TBarcodeQR*>(QStringLiteral("barCodiceQR")); }
        void press(const char* name) const
        {
            // The name must belong to a child of the window, since the pointer is used without a
            // check.
            QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(name));
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        }
        // Prints and returns the page shown in the preview (null when there is none).
        QImage printSheet()
        {
            press("btnStampa");
            // Just one job of one page counts as success. A test that prints twice therefore has
            // to clear reports.jobs before the second call, as calibrationMovesTheWholeSheet does,
            // or it gets a null image.
            if (t.reports.jobs.size() != 1 || t.reports.jobs[0].pages.size() != 1)
                return {};
            return t.reports.jobs[0].pages[0];
        }
    };

    static QRectF rectOf(const QString& name)
    {
        // The template is built on the first call and kept for the whole run. Its rectangles are
        // in units of 1/96 inch, the same scale that PageInk is asked in, so no test has to
        // convert them to pixels. The name must exist in the template.
        static const ReportTemplate sheet = ModelloFoglioEtichette();
        return sheet.find(name)->rect;
    }
    static QString lineName(int n, int k) { return QStringLiteral("txtRigo0%1_E%2").arg(n).arg(k); }
    static QString symbolName(int k) { return QStringLiteral("bmpCodiceQR_E%1").arg(k); }
    // The whole of label k, cut lines included.
    static QRectF labelArea(int k)
    {
        // Only the top cut line is looked up. Its rectangle grows by 2 units at the left, top and
        // right, and its bottom edge moves down 146 units to take in the label below it. If the
        // height of a label changes in the template, this number has to follow.
        return rectOf(QStringLiteral("Taglio_E%1_Sopra").arg(k)).adjusted(-2, -2, 2, 146);
    }

    static std::optional<std::string> decode(const PageInk& ink, const QRectF& frame)
    {
        // Reads the symbol from the pixels of the printed page, so a match shows that the paper
        // copy can be scanned, not merely that the right text was handed to the printer. The
        // callers treat an empty result as a failed comparison.
        return ReadQrSymbol(GreyOf(ink.crop(frame)));
    }
};

void TestTfrmEtichette_Medie::editorLooksLikeItsForm()
{
    Fixture f;
    QCOMPARE(f.window->objectName(), QStringLiteral("TfrmEtichette_Medie"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral(" Velmora - Stampa etichette su fogli A4"));
    // The window state is a set of flags, so the maximized bit is tested alone and other bits may
    // be set beside it.
    QVERIFY(f.window->windowState() & Qt::WindowMaximized);
    QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("panContainer"))->size(), QSize(994, 692));
    QCOMPARE(f.window->findChild<QWidget*>(QStringLiteral("panEtichetta"))->geometry(), QRect(64, 260, 864, 258));
    f.t.windows.showMainLevel(f.window);
    f.window->activateWindow();
    // setFocus() below gives a box the keyboard focus only while its window is the active one, so
    // the test waits for the activation first.
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    const struct
    {
        const char* name;
        QRect geometry;
        int maxLength;
    } boxes[] = {
        // clang-format off
        {"txtRigo01", {242, 47, 240, 22}, 50}, {"txtRigo02", {240, 81, 240, 22}, 50},
        {"txtRigo03", {242, 115, 240, 22}, 50}, {"txtRigo04", {578, 47, 240, 22}, 50},
        {"txtRigo05", {578, 81, 240, 22}, 50}, {"txtRigo06", {578, 115, 240, 22}, 50},
        // clang-format on
        {"txtDescrizione", {48, 188, 584, 22}, 250},
    };
    // The next control that Tab reaches.
    auto nextTabStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        // The focus chain is a ring that also holds labels and panels, so widgets that Tab does
        // not stop at are skipped. Coming back to the starting widget ends the walk; a widget with
        // no other tab stop in its window would be returned itself.
        while (next != from && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    // The table lists the boxes in tab order, and each one is compared with the stop that follows
    // its predecessor. The first has none. After the loop this points at the description box, from
    // which Tab has to reach the QR button.
    QWidget* previous = nullptr;
    for (const auto& b : boxes) {
        QLineEdit* box = f.box(QString::fromLatin1(b.name));
        QVERIFY2(box, b.name);
        QCOMPARE(box->geometry(), b.geometry);
        // Typing stops at the line's (or the description's) length.
        box->setFocus();
        // Three characters more than fit are typed: 53 into a line of 50, 253 into the description
        // of 250. A missing limit would show as the larger size.
        QTest::keyClicks(box, QString(b.maxLength + 3, u'x'));
        QCOMPARE(box->text().size(), b.maxLength);
        // A style sheet's font reaches a widget when it is polished, so this is done before font()
        // is asked.
        box->ensurePolished();
        QVERIFY(box->font().bold());
        if (previous)
            QCOMPARE(nextTabStop(previous), box);
        previous = box;
    }
    QCOMPARE(nextTabStop(previous)->objectName(), QStringLiteral("btnCreaQR"));
    QCOMPARE(f.symbol()->geometry(), QRect(32, 32, 124, 120));
    QCOMPARE(f.symbol()->StrictSize(), false);
    // The printed symbol frame is compared with this same colour in
    // emptyEditorPrintsNoPlaceholders, so the two values have to change together.
    QCOMPARE(f.symbol()->BackgroundColor(), QColor(255, 255, 225));
    QCOMPARE(f.window->findChild<QPushButton*>(QStringLiteral("btnCreaQR"))->text(),
             QStringLiteral("<<  Crea codice QR"));
    QCOMPARE(f.window->findChild<QPushButton*>(QStringLiteral("btnStampa"))->text(),
             QStringLiteral("Stampa su fogli A4"));
    for (const char* name : {"btnImporta", "btnCancella", "btnGuida", "btnEsci"})
        QVERIFY2(f.window->findChild<ClickablePicture*>(QString::fromLatin1(name))->isClickable(), name);
}

void TestTfrmEtichette_Medie::showingTheWindowEmptiesTheEditor()
{
    Fixture f;
    f.window->show();
    for (int n = 1; n <= 6; ++n)
        f.rigo(n)->setText(QStringLiteral("riga %1").arg(n));
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Vite"));
    f.press("btnCreaQR");
    QCOMPARE(f.symbol()->Text(), QStringLiteral("Vite"));

    // The same window object is hidden and shown again, so the emptying has to be tied to showing
    // and not to construction.
    f.window->hide();
    f.window->show();
    for (int n = 1; n <= 6; ++n)
        QVERIFY(f.rigo(n)->text().isEmpty());
    QVERIFY(f.box(QStringLiteral("txtDescrizione"))->text().isEmpty());
    QVERIFY(f.symbol()->Text().isEmpty());
    // An empty text means no symbol object at all, not a symbol that encodes nothing.
    QVERIFY(f.symbol()->symbol() == nullptr);
    // The focus arrives with the activation of the window, some time after show(), so it is
    // polled. The cast gives both sides of the comparison the same type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.rigo(1)));
}

void TestTfrmEtichette_Medie::creaQRTakesTheTrimmedDescription_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << QStringLiteral("Vite M4 inox") << QStringLiteral("Vite M4 inox");
    QTest::newRow("blanks around") << QStringLiteral("  Vite\t ") << QStringLiteral("Vite");
    // An empty expected text also stands for "no symbol": the last check of the test is derived
    // from it.
    QTest::newRow("blanks only") << QStringLiteral("    ") << QString();
    // The accents make characters and bytes differ: the trimmed text has 11 characters but 14
    // bytes in UTF-8, since ò, è and ì take two each. A symbol built from another encoding would
    // fail the byte comparison.
    QTest::newRow("accents") << QStringLiteral(" Però è così ") << QStringLiteral("Però è così");
}

void TestTfrmEtichette_Medie::creaQRTakesTheTrimmedDescription()
{
    QFETCH(QString, typed);
    QFETCH(QString, encoded);
    Fixture f;
    f.window->show();
    f.box(QStringLiteral("txtDescrizione"))->setText(typed);
    f.press("btnCreaQR");
    QCOMPARE(f.symbol()->Text(), encoded);
    QCOMPARE(f.symbol()->textUtf8(), encoded.toUtf8());
    QCOMPARE(f.symbol()->symbol() != nullptr, !encoded.isEmpty());
}

void TestTfrmEtichette_Medie::eraserEmptiesEverything()
{
    Fixture f;
    f.window->show();
    // One call fills the six lines, the description and the symbol, so each of them has something
    // to lose when the eraser is pressed.
    f.window->CompilaEtichetta({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                QStringLiteral("e"), QStringLiteral("f")},
                               QStringLiteral("Vite"));
    f.press("btnCancella");
    for (int n = 1; n <= 6; ++n)
        QVERIFY(f.rigo(n)->text().isEmpty());
    QVERIFY(f.box(QStringLiteral("txtDescrizione"))->text().isEmpty());
    QVERIFY(f.symbol()->Text().isEmpty());
}

void TestTfrmEtichette_Medie::closingShowsTheLauncher()
{
    TestContext t;
    auto* launcher = t.windows.create<QWidget>(WindowRegistry::Role::MainLevel);
    // The link is set before the window is created. Fixture creates its window while it is itself
    // being constructed, so this test builds the context by hand. The windows are both at main
    // level, and showing one is expected to hide the other.
    t.ctx.links.showLauncher = [&t, launcher] { t.windows.showMainLevel(launcher); };
    auto* window = t.windows.create<TfrmEtichette_Medie>(WindowRegistry::Role::MainLevel, t.ctx);
    t.windows.showMainLevel(window);
    QVERIFY(window->isVisible() && !launcher->isVisible());
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("btnEsci")), Qt::LeftButton, {}, QPoint(60, 20));
    QVERIFY(launcher->isVisible());
    QVERIFY(!window->isVisible());
    // Leaving the editor leads back to the launcher and must not ask the program to end.
    QCOMPARE(t.terminateRequests, 0);

    // The second way out: closing the window itself has to end in the same state as the exit
    // picture.
    t.windows.showMainLevel(window);
    window->close();
    QVERIFY(launcher->isVisible() && !window->isVisible());
}

void TestTfrmEtichette_Medie::importFillsTheEditorAndTheSymbol()
{
    Fixture f;
    f.window->show();
    // Blanks at either end are trimmed off on the way in, and the null third line has to leave its
    // box empty without moving the later lines up.
    f.window->CompilaEtichetta({QStringLiteral(" Uno "), QStringLiteral("Due"), QString(), QStringLiteral("Quattro"),
                                QStringLiteral("Cinque"), QStringLiteral("Sei  ")},
                               QStringLiteral("  Bullone M8  "));
    const char* expected[] = {"Uno", "Due", "", "Quattro", "Cinque", "Sei"};
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(f.rigo(n)->text(), QString::fromLatin1(expected[n - 1]));
    QCOMPARE(f.box(QStringLiteral("txtDescrizione"))->text(), QStringLiteral("Bullone M8"));
    QCOMPARE(f.symbol()->Text(), QStringLiteral("Bullone M8"));

    // A description longer than its box shows its start.
    const QString longDescription = QStringLiteral("Inizio ") + QString(240, u'x');
    // The text has 7 + 240 = 247 characters, which is under the limit of 250, so it must arrive
    // uncut although it is too wide for the box of 584 pixels.
    f.window->CompilaEtichetta({}, longDescription);
    QCOMPARE(f.box(QStringLiteral("txtDescrizione"))->text(), longDescription);
    // QLineEdit::setText() leaves the cursor at the end, with the view scrolled to it. Position 0
    // means that the window has moved the cursor back afterwards.
    QCOMPARE(f.box(QStringLiteral("txtDescrizione"))->cursorPosition(), 0);
}

void TestTfrmEtichette_Medie::importButtonOpensTheDialogForThisWindow()
{
    Fixture f;
    f.window->show();
    QString tag;
    bool opened = false;
    // The zero timer fires inside the event loop of the dialog, while press() below is still
    // waiting. reject() ends that loop; without it the click would not return. The flag separates
    // a dialog that did not open from one with the wrong tag.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmImportaEtichetta*>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (!dialog)
            return;
        tag = dialog->findChild<QLabel*>(QStringLiteral("lblMemory"))->text();
        dialog->reject();
    });
    f.press("btnImporta");
    QVERIFY(opened);
    QCOMPARE(tag, QStringLiteral("etichetta_media"));
}

void TestTfrmEtichette_Medie::helpShowsTheLabelSheetTopic()
{
    Fixture f;
    f.window->show();
    QString title;
    QString text;
    // If no help window appears, both strings stay empty and the title comparison after the click
    // fails, so no separate flag is needed.
    QTimer::singleShot(0, [&] {
        auto* help = qobject_cast<TfrmGuida*>(QApplication::activeModalWidget());
        if (!help)
            return;
        title = help->Title();
        text = help->Text();
        help->reject();
    });
    f.press("btnGuida");
    QCOMPARE(title, QStringLiteral("Applicazione Stampa etichette su fogli A4."));
    QVERIFY(text.contains(QStringLiteral("Stampa su fogli A4")));
    // A fresh window for each use: none is left behind.
    QVERIFY(f.window->findChildren<TfrmGuida*>().isEmpty());
}

void TestTfrmEtichette_Medie::boxesTurnYellowWhileTheyHaveTheFocus()
{
    Fixture f;
    f.window->setWindowState(Qt::WindowNoState);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QTRY_VERIFY(f.rigo(1)->hasFocus());
    // The colour a user sees: a pixel inside the box, away from the text.
    auto colourOf = [](QLineEdit* box) {
        // grab() paints the box as it looks on screen, so the colour counts whether a palette or a
        // style sheet set it. Six pixels from the right edge is clear of the border, and the boxes
        // are empty here.
        return QColor(box->grab().toImage().pixel(box->width() - 6, box->height() / 2));
    };
    QCOMPARE(colourOf(f.rigo(1)), QColor(255, 255, 0));
    QCOMPARE(colourOf(f.rigo(2)), QColor(215, 228, 242));
    // Return has to move on to the next line. Both boxes are checked again afterwards, since the
    // first must lose the colour as well as the second gain it.
    QTest::keyClick(f.rigo(1), Qt::Key_Return);
    QTRY_VERIFY(f.rigo(2)->hasFocus());
    QCOMPARE(colourOf(f.rigo(1)), QColor(215, 228, 242));
    QCOMPARE(colourOf(f.rigo(2)), QColor(255, 255, 0));
}

void TestTfrmEtichette_Medie::sheetCarriesTwelveIdenticalLabels()
{
    Fixture f;
    f.window->show();
    // Lines of different lengths, so a line printed in another line's place shows.
    const QString lines[] = {
        QStringLiteral("ART-0042"),        QStringLiteral("Vite testa esagonale"), QStringLiteral("M4x20"),
        QStringLiteral("Acciaio inox A2"), QStringLiteral("Scaffale 3 ripiano B"), QStringLiteral("Conf. 100 pezzi")};
    // The added blanks must not reach the paper: a leading one would push the ink to the right,
    // and the check below allows it less than 2 units from the left edge of its box.
    for (int n = 1; n <= 6; ++n)
        f.rigo(n)->setText(QStringLiteral(" ") + lines[n - 1] + QStringLiteral(" "));
    const QString description = QStringLiteral("Vite testa esagonale M4x20 inox A2, conf. 100 pz — però ok");
    // Printing without "Crea codice QR" still prints the current description's symbol.
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("  ") + description);

    const QImage page = f.printSheet();
    QVERIFY(!page.isNull());
    QCOMPARE(f.t.reports.jobs[0].title, QStringLiteral("Velmora"));
    QCOMPARE(f.symbol()->Text(), description);
    // This is the size of an uncompressed 24-bit bitmap of 124 by 120 pixels, the size of the
    // symbol in the editor: a row takes 124 * 3 = 372 bytes and needs no padding, 120 rows take
    // 44640, and the headers add 54.
    QCOMPARE(QFileInfo(f.t.file(QStringLiteral("CodiceQR.bmp"))).size(), 44694);

    const PageInk ink(page, f.t.reports.dpi);
    // Indexed by line number, 1 to 6; element 0 stays unused.
    QRectF firstLabel[7];
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        const QRectF frame = rectOf(symbolName(k));
        const std::optional<std::string> read = decode(ink, frame);
        QVERIFY2(read, qPrintable(symbolName(k)));
        QCOMPARE(QString::fromStdString(*read), description);
        for (int n = 1; n <= 6; ++n) {
            const QRectF box = rectOf(lineName(n, k));
            // The strip searched is 4 units wider than the box on either side, so text that spills
            // out is measured too and is not clipped out of sight.
            const QRectF written = ink.inkIn(QRectF(box.left() - 4, box.top(), box.width() + 8, box.height()));
            QVERIFY2(!written.isEmpty(), qPrintable(lineName(n, k)));
            QVERIFY2(written.left() - box.left() < 2, qPrintable(lineName(n, k)));
            QVERIFY2(!written.intersects(frame), qPrintable(lineName(n, k)));
            // Same line, same size, same place within every label.
            const QRectF relative = written.translated(-frame.topLeft());
            // Label 1 gives the reference for the other eleven. Positions are taken from the
            // corner of each label's own symbol frame, so where a label lies on the sheet drops
            // out. The tolerances leave room for rounding to whole pixels.
            if (k == 1)
                firstLabel[n] = relative;
            else
                QVERIFY2(std::abs(relative.width() - firstLabel[n].width()) < 1 &&
                             std::abs(relative.left() - firstLabel[n].left()) < 2,
                         qPrintable(lineName(n, k)));
        }
    }
    // Longer lines are wider: each text is in its own row.
    QVERIFY(firstLabel[1].width() < firstLabel[2].width());
    // Here 5 characters stand against 15, in the pair above 8 against 20, so two swapped lines
    // would turn the comparison round.
    QVERIFY(firstLabel[3].width() < firstLabel[4].width());
    QVERIFY(!ink.blank(rectOf(QStringLiteral("txtDescrizione"))));
    QVERIFY(!ink.blank(rectOf(QStringLiteral("titDescrizione"))));
}

void TestTfrmEtichette_Medie::emptyEditorPrintsNoPlaceholders()
{
    Fixture f;
    f.window->show();
    // Blanks alone are trimmed to nothing, so this has to print like an untouched description.
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("   "));
    const QImage page = f.printSheet();
    QVERIFY(!page.isNull());
    const PageInk ink(page, f.t.reports.dpi);
    for (int k = 1; k <= EtichettePerFoglio; ++k) {
        // The symbol frame holds the bitmap's background only, neither modules nor placeholder.
        const QImage frame = ink.crop(rectOf(symbolName(k)));
        // Edge pixels are shared with the white page around the frame.
        const QRect bitmapArea(2, 2, frame.width() - 4, int(frame.width() * 120.0 / 124) - 4);
        // The bitmap of 124 by 120 fills the width of the frame, so its height is the width * 120
        // / 124. A frame 372 pixels wide holds 360 rows of it, of which 356 remain after the
        // margins of 2 at the top and bottom. Looking at every third pixel both ways keeps the
        // walk short.
        for (int y = bitmapArea.top(); y <= bitmapArea.bottom(); y += 3) {
            for (int x = bitmapArea.left(); x <= bitmapArea.right(); x += 3)
                QCOMPARE(QColor(frame.pixel(x, y)), QColor(255, 255, 225));
        }
        for (int n = 1; n <= 6; ++n)
            QVERIFY2(ink.blank(rectOf(lineName(n, k))), qPrintable(lineName(n, k)));
    }
    QVERIFY(ink.blank(rectOf(QStringLiteral("txtDescrizione"))));
}

void TestTfrmEtichette_Medie::longLineIsCutAtTheEdgeOfItsBox()
{
    Fixture f;
    f.window->show();
    // Fifty of the widest letter is the longest text the line accepts, so its printed width
    // exceeds the box.
    f.rigo(2)->setText(QString(50, QLatin1Char('W')));
    QCOMPARE(f.rigo(2)->text().size(), 50);
    const QImage page = f.printSheet();
    QVERIFY(!page.isNull());
    const PageInk ink(page, f.t.reports.dpi);
    // Odd labels lie in the left column and even ones in the right, so these four cover both
    // columns at the top and at the foot of the sheet.
    for (int k : {1, 2, 11, 12}) {
        const QRectF box = rectOf(lineName(2, k));
        const QRectF written = ink.inkIn(box);
        // The ink has to run right up to the edge. A text that was shrunk or wrapped to fit would
        // also leave the gap beside it blank, and this check tells the difference.
        QVERIFY2(written.right() > box.right() - 2, qPrintable(lineName(2, k)));
        // Between the box's right edge and the label's cut line nothing is printed.
        const double cutLine = k % 2 ? 371 : 728;
        // The strip begins half a unit past the box and stops 1.5 units short of the cut line, so
        // neither edge is taken for text. For a box ending at 360 in the left column it would run
        // from 360.5 to 369.5.
        QVERIFY2(ink.blank(QRectF(box.right() + 0.5, box.top(), cutLine - 1.5 - box.right() - 0.5, box.height())),
                 qPrintable(lineName(2, k)));
    }
}

void TestTfrmEtichette_Medie::unwritableBitmapStopsThePrint()
{
    Fixture f;
    f.window->show();
    // A folder where the bitmap should be: the file cannot be replaced.
    QVERIFY(QDir(f.t.folder()).mkdir(QStringLiteral("CodiceQR.bmp")));
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Vite"));
    // press() is used instead of printSheet() because the result wanted is no job at all, with one
    // warning that names the file.
    f.press("btnStampa");
    QVERIFY(f.t.reports.jobs.isEmpty());
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().kind, FakeMessages::Kind::Warning);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Stampa non eseguita"));
    QVERIFY(f.t.messages.last().text.contains(QStringLiteral("CodiceQR.bmp")));
}

void TestTfrmEtichette_Medie::startPositionLeavesTheEarlierPositionsBlank_data()
{
    QTest::addColumn<int>("start");
    // The first position leaves nothing blank, the fifth leaves four labels blank and the last
    // leaves eleven.
    QTest::newRow("whole sheet") << 1;
    QTest::newRow("from the fifth") << 5;
    QTest::newRow("only the last") << 12;
}

void TestTfrmEtichette_Medie::startPositionLeavesTheEarlierPositionsBlank()
{
    QFETCH(int, start);
    Fixture f;
    f.window->show();
    auto* inizio = f.window->findChild<QSpinBox*>(QStringLiteral("txtInizio"));
    QCOMPARE(inizio->value(), 1);
    QCOMPARE(inizio->minimum(), 1);
    QCOMPARE(inizio->maximum(), 12);
    inizio->setValue(start);
    f.rigo(1)->setText(QStringLiteral("ART-0042"));
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Vite M4"));
    QVERIFY(!f.printSheet().isNull());

    // Three copies chosen in the print dialog: the first sheet from the start, then whole sheets.
    const ImageReportSink::Job& job = f.t.reports.jobs[0];
    // The recorded job keeps its layout and its data, so it can be drawn again as three copies
    // without another click in the window.
    const QList<QImage> sheets = f.t.reports.render(job.layout, job.job, 3);
    QCOMPARE(sheets.size(), 3);
    for (int copy = 0; copy < 3; ++copy) {
        const PageInk ink(sheets[copy], f.t.reports.dpi);
        for (int k = 1; k <= EtichettePerFoglio; ++k) {
            // With a start of 5, labels 1 to 4 are blank on the first sheet only; sheets two and
            // three carry all twelve.
            const bool printed = copy > 0 || k >= start;
            QCOMPARE(!ink.blank(labelArea(k)), printed);
            if (printed) {
                QCOMPARE(QString::fromStdString(decode(ink, rectOf(symbolName(k))).value_or("")),
                         QStringLiteral("Vite M4"));
            }
        }
        // The description lies outside the labels and has to appear on each sheet, even when only
        // the last label of the first one is used.
        QVERIFY(!ink.blank(rectOf(QStringLiteral("txtDescrizione"))));
    }

    // The next opening starts from the first position again.
    f.window->hide();
    f.window->show();
    QCOMPARE(inizio->value(), 1);
}

void TestTfrmEtichette_Medie::calibrationMovesTheWholeSheet()
{
    Fixture f;
    f.window->show();
    f.rigo(1)->setText(QStringLiteral("ART-0042"));
    f.box(QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Vite M4"));
    const QImage straight = f.printSheet();
    // printSheet() accepts one recorded job only, so the first has to go before the second print.
    f.t.reports.jobs.clear();
    // The offset is written after the window was shown and has printed once, so the second page
    // moves only if the file is read at print time and not remembered from the opening.
    QVERIFY(ScriviCalibrazione(f.t.folder(), {2.5, -1.5}, nullptr));
    const QImage shifted = f.printSheet();
    QVERIFY(!shifted.isNull() && !straight.isNull());

    // The symbols land the given millimetres away (the whole page moves as one).
    const double unitsPerMm = 96 / 25.4;
    // One millimetre is 96 / 25.4, about 3.78 units, so the ink should move 9.45 units to the
    // right and 5.67 up. Labels from the top, the middle and the end of the sheet are compared,
    // because a change of scale would move them by different amounts.
    for (const QString& name : {symbolName(1), symbolName(7), symbolName(12)}) {
        // The frame holds the symbol, which stays inside it; a shifted cut line may reach its
        // left edge.
        const QRectF area = rectOf(name).adjusted(4, 0, 0, 0);
        const QRectF before = PageInk(straight, f.t.reports.dpi).inkIn(area);
        const QRectF after = PageInk(shifted, f.t.reports.dpi).inkIn(area);
        QVERIFY(!before.isEmpty());
        QVERIFY2(std::abs(after.left() - before.left() - 2.5 * unitsPerMm) < 0.7, qPrintable(name));
        // The vertical offset is negative, so taking it away from the difference turns into a plus
        // here.
        QVERIFY2(std::abs(after.top() - before.top() + 1.5 * unitsPerMm) < 0.7, qPrintable(name));
    }
}

void TestTfrmEtichette_Medie::calibrationDialogSavesWhatTheUserTyped()
{
    Fixture f;
    f.window->show();
    QVERIFY(ScriviCalibrazione(f.t.folder(), {1.2, 0}, nullptr));
    QString caption;
    // The starting value lies outside the range of the box, so a dialog that did not open cannot
    // pass the comparison with 1.2.
    double shownX = 99;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmCalibrazione*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        auto* x = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("txtScostamentoX"));
        auto* y = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("txtScostamentoY"));
        shownX = x->value();
        // Typed the Italian way; values past ten millimetres are not accepted.
        y->selectAll();
        QTest::keyClicks(y, QStringLiteral("-3,4"));
        // A QDoubleSpinBox pulls a value beyond its maximum back to it, so 25 turns into the 10
        // that is expected from the file below.
        x->setValue(25);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSalva")), Qt::LeftButton);
    });
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("btnCalibrazione")), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral(" Calibrazione stampante"));
    QCOMPARE(shownX, 1.2);
    // The extra parentheses keep the comma inside the braces from splitting the arguments of the
    // macro.
    QCOMPARE(LeggiCalibrazione(f.t.folder()), (Calibrazione{10, -3.4}));
    QVERIFY(f.window->findChildren<TfrmCalibrazione*>().isEmpty());

    // A settings file that cannot be replaced: the user is told, and the dialog stays open.
    QVERIFY(QFile::remove(PercorsoImpostazioni(f.t.folder())));
    // The saves above have created the file, so it had to be removed before a folder could take
    // its name.
    QVERIFY(QDir(f.t.folder()).mkdir(QStringLiteral("Velmora.ini")));
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmCalibrazione*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnSalva")), Qt::LeftButton);
        // This has to be read before reject(), which hides the dialog in either case.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("btnCalibrazione")), Qt::LeftButton);
    QVERIFY(stillOpen);
    // One message in total also shows that the successful save earlier in the test said nothing.
    QCOMPARE(f.t.messages.shown.size(), 1);
    QCOMPARE(f.t.messages.last().caption, QStringLiteral("Calibrazione non salvata"));
    QVERIFY(f.t.messages.last().text.contains(QStringLiteral("Velmora.ini")));
}

void TestTfrmEtichette_Medie::calibrationTestPageMarksKnownPositions()
{
    Fixture f;
    f.window->show();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmCalibrazione*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The offset is only entered, not saved, so the test page has to take it from the box and
        // not from the settings file.
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("txtScostamentoX"))->setValue(-2);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnProva")), Qt::LeftButton);
        dialog->reject();
    });
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("btnCalibrazione")), Qt::LeftButton);
    QCOMPARE(f.t.reports.jobs.size(), 1);
    // Nothing was saved by looking at the test page.
    QCOMPARE(LeggiCalibrazione(f.t.folder()), Calibrazione{});
    const PageInk ink(f.t.reports.jobs[0].pages[0], f.t.reports.dpi);
    const double unitsPerMm = 96 / 25.4;
    // The top-left cross: 20 mm from the edges, moved 2 mm to the left by the typed offset.
    const QRectF cross = ink.inkIn(QRectF(0, 0, 40 * unitsPerMm, 30 * unitsPerMm));
    // The centre is expected at 20 - 2 = 18 mm, about 68 units from the left edge, and still at 20
    // mm, about 75.6 units, from the top. The area searched, 40 by 30 mm, must hold no other mark,
    // as that would shift the centre.
    QVERIFY(std::abs(cross.center().x() - 18 * unitsPerMm) < 1);
    QVERIFY(std::abs(cross.center().y() - 20 * unitsPerMm) < 1);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it in the same file.
VELMORA_GUI_TEST_MAIN(TestTfrmEtichette_Medie)
#include "test_tfrmetichette_medie.moc"
