/*
 * Checks the dialog that copies an article card from the archive into the label sheet window. A
 * test writes cards with ArchiveBuilder, opens the dialog on the same TestContext and
 * double-clicks a row; the card's text should then stand in the sheet's boxes, which are read by
 * object name. openImport passes no pointer to the sheet, so both windows must share one context
 * and the sheet must exist before the double-click. The cards have to be written before the dialog
 * is shown, because the list is read right after that.
 */
#include "labels/tfrmetichette_medie.h"
#include "labels/tfrmimportaetichetta.h"
#include "qr/barcodeqr.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/listwindowdriver.h"
#include "support/testcontext.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// The order matters: importFillsAllSevenFieldsAndTheSymbol compares box i with expected[i], so the
// description has to stay last, at index 6.
const char* const kBoxes[] = {"txtRigo01", "txtRigo02", "txtRigo03",     "txtRigo04",
                              "txtRigo05", "txtRigo06", "txtDescrizione"};

// The label sheet window, with text in its boxes before the import.
QWidget* addLabelWindow(TestContext& t)
{
    auto* window = t.windows.create<TfrmEtichette_Medie>(WindowRegistry::Role::MainLevel, t.ctx);
    // Old text in all seven boxes makes both outcomes visible: an import must replace it, even
    // with an empty string, and a failed import must leave it alone.
    window->CompilaEtichetta(
        {"vecchio testo", "vecchio testo", "vecchio testo", "vecchio testo", "vecchio testo", "vecchio testo"},
        "vecchio testo");
    return window;
}

QString boxText(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

QString symbolText(QWidget* window)
{
    return window->findChild<TBarcodeQR*>("barCodiceQR")->Text();
}

std::unique_ptr<TfrmImportaEtichetta> openImport(TestContext& t)
{
    auto dialog = std::make_unique<TfrmImportaEtichetta>(t.ctx);
    // The import reaches the sheet when lblMemory holds this text; silentFailures shows the dialog
    // without it and nothing is copied.
    dialog->findChild<QLabel*>("lblMemory")->setText("etichetta_media");
    dialog->show();
    return dialog;
}

} // namespace

class TestTfrmImportaEtichetta : public QObject
{
    Q_OBJECT
private slots:
    void listsTheCardsWithADescription();
    void importFillsAllSevenFieldsAndTheSymbol();
    void identicalLinesEachImportTheirOwnCard();
    void silentFailures();
    void emptyListFindAndPrint();
    void openedModallyByTheLabelWindow();
};

void TestTfrmImportaEtichetta::listsTheCardsWithADescription()
{
    TestContext t;
    // The codes go in as B, C, A, D. C has a blank description and D has none, so both are left
    // out, and the other two come back sorted: A, B.
    ArchiveBuilder()
        .add({{Campo::Codice, "B"}, {Campo::Descrizione, "Trapano"}})
        .add({{Campo::Codice, "C"}, {Campo::Descrizione, "   "}})
        .add({{Campo::Codice, "A"}, {Campo::Descrizione, "Vite"}})
        .add({{Campo::Codice, "D"}})
        .write(t.folder());
    auto w = openImport(t);
    QCOMPARE(w->windowTitle(), QStringLiteral(" Importazione etichetta da schedario articoli"));
    QCOMPARE(w->size(), QSize(910, 562));
    QCOMPARE(listdriver::codes(w.get()), (QStringList{"A", "B"}));
    listdriver::click(w.get(), "cmdStampa");
    QCOMPARE(t.reports.jobs.size(), 1);
    QCOMPARE(t.reports.jobs.front().title, QStringLiteral("Riepilogo articoli in magazzino"));
}

void TestTfrmImportaEtichetta::importFillsAllSevenFieldsAndTheSymbol()
{
    TestContext t;
    QWidget* labels = addLabelWindow(t);
    ArchiveBuilder()
        .addSamples(2)
        .add({{Campo::Codice, "ZZ-1"},
              {Campo::Descrizione, "  Trapano a percussione 500 W  "},
              {Campo::Rigo01, " Trapano "},
              {Campo::Rigo03, "Bosch"},
              {Campo::Rigo06, "Scaffale 4\t"}})
        .write(t.folder());
    auto w = openImport(t);
    // The sample cards share the list, so the row is looked up by code. A missing code would give
    // -1, the value silentFailures uses for no selection.
    const int row = int(listdriver::codes(w.get()).indexOf("ZZ-1"));
    listdriver::doubleClick(w.get(), row);
    QVERIFY(!w->isVisible());
    // Text arrives trimmed at both ends: " Trapano " becomes "Trapano" and the tab after "Scaffale
    // 4" goes. The card has no Rigo02, Rigo04 or Rigo05, so those boxes must end up empty.
    const QString expected[] = {"Trapano", "", "Bosch", "", "", "Scaffale 4", "Trapano a percussione 500 W"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(boxText(labels, kBoxes[i]), expected[i]);
    QCOMPARE(symbolText(labels), QStringLiteral("Trapano a percussione 500 W"));
}

void TestTfrmImportaEtichetta::identicalLinesEachImportTheirOwnCard()
{
    TestContext t;
    QWidget* labels = addLabelWindow(t);
    ArchiveBuilder()
        .add({{Campo::Codice, "DUP"}, {Campo::Descrizione, "Prima descrizione"}})
        .add({{Campo::Codice, "DUP"}, {Campo::Descrizione, "Seconda descrizione"}})
        .write(t.folder());
    // A double-click closes the dialog, so each row gets a new one. The sheet stays open, and the
    // second import overwrites the first.
    for (int row : {0, 1}) {
        auto w = openImport(t);
        // The two lines read the same although the descriptions differ, so the import has to
        // follow the chosen row and not its text.
        QCOMPARE(listdriver::lines(w.get())[0], listdriver::lines(w.get())[1]);
        listdriver::doubleClick(w.get(), row);
        QCOMPARE(boxText(labels, "txtDescrizione"), row == 0 ? "Prima descrizione" : "Seconda descrizione");
    }
}

// In all three cases the dialog closes, the sheet keeps its text and no message appears. The case
// that removes the archive must come last, since the others need it readable.
void TestTfrmImportaEtichetta::silentFailures()
{
    TestContext t;
    QWidget* labels = addLabelWindow(t);
    ArchiveBuilder().add({{Campo::Codice, "A"}, {Campo::Descrizione, "Vite"}}).write(t.folder());

    // No line selected.
    auto w = openImport(t);
    listdriver::doubleClick(w.get(), -1);
    QVERIFY(!w->isVisible());
    QCOMPARE(boxText(labels, "txtDescrizione"), QStringLiteral("vecchio testo"));

    // Not opened by the label window.
    auto other = std::make_unique<TfrmImportaEtichetta>(t.ctx);
    other->show();
    listdriver::doubleClick(other.get(), 0);
    QVERIFY(!other->isVisible());
    QCOMPARE(boxText(labels, "txtDescrizione"), QStringLiteral("vecchio testo"));

    // The archive cannot be read any more.
    auto third = openImport(t);
    QVERIFY(QFile::remove(t.file("Schedario_Articoli.edb")));
    // A folder under the archive's name makes opening it as a file fail. The dialog was shown
    // before that, so this import depends on reading the archive again at the double-click.
    QVERIFY(QDir(t.folder()).mkdir("Schedario_Articoli.edb"));
    listdriver::doubleClick(third.get(), 0);
    QVERIFY(!third->isVisible());
    QCOMPARE(boxText(labels, "txtDescrizione"), QStringLiteral("vecchio testo"));
    QVERIFY(t.messages.shown.isEmpty());
}

void TestTfrmImportaEtichetta::emptyListFindAndPrint()
{
    TestContext t;
    auto w = openImport(t);
    QVERIFY(!QFile::exists(t.file("Schedario_Articoli.edb"))); // reading creates nothing
    QCOMPARE(listdriver::lines(w.get()).size(), 0);
    listdriver::findNext(w.get(), "a");
    listdriver::click(w.get(), "cmdStampa");
    // One message comes from the search and one from the print button; the text checked next is
    // the later one, from printing.
    QCOMPARE(t.messages.shown.size(), 2);
    QCOMPARE(t.messages.last().text, QStringLiteral("Attenzione: la lista non contiene nessuna voce."));
}

void TestTfrmImportaEtichetta::openedModallyByTheLabelWindow()
{
    TestContext t;
    QWidget* labels = addLabelWindow(t);
    ArchiveBuilder().add({{Campo::Codice, "A"}, {Campo::Descrizione, "Vite"}, {Campo::Rigo02, "M4"}}).write(t.folder());
    QPointer<QWidget> dialog;
    // openLabelImport returns after the dialog closes, so the timer is queued first and fires
    // inside the modal loop. The double-click closes the dialog; without it the call would never
    // return.
    QTimer::singleShot(0, [&] {
        dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), labels);
        listdriver::doubleClick(dialog, 0);
    });
    t.ctx.links.openLabelImport(labels);
    QVERIFY(dialog.isNull()); // destroyed on return
    QCOMPARE(boxText(labels, "txtRigo02"), QStringLiteral("M4"));
    QCOMPARE(symbolText(labels), QStringLiteral("Vite"));
}

VELMORA_GUI_TEST_MAIN(TestTfrmImportaEtichetta)
#include "test_tfrmimportaetichetta.moc"
