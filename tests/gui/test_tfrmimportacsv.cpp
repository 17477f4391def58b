/*
 * Checks the CSV import from the preview's words to the cards on disk, and the CSV export of the
 * table window. Some tests build TfrmImportaCsv directly on a file; others click through
 * TfrmExpMagazzino, whose file choice is replaced by a function that returns a path. The preview
 * plans the import as it is constructed and writes nothing; the archive changes only through its
 * btnImporta. Results are read from widgets found by object name, from the messages recorded in
 * the TestContext and from the archive file itself.
 */
#include "archive/archivio.h"
#include "support/archivebuilder.h"
#include "support/guitest.h"
#include "support/testcontext.h"
#include "transfer/csvexport.h"
#include "transfer/tfrmimportacsv.h"
#include "views/articletablemodel.h"
#include "views/tfrmexpmagazzino.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace {

using Kind = FakeMessages::Kind;

// VELMORA_TEST_DATA has to be a string literal, since it is joined to "/import/" at compile time.
QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/import/") + QString::fromLatin1(name);
}

// Gives null when the name exists on a widget of another type, so T must be the widget's class or
// one of its bases.
template <class T>
T* Find(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Cards have a fixed size, so the file's length gives their number. A missing file has size 0 and
// counts as no cards, and an incomplete card at the end would be rounded away.
int Cards(const QString& folder)
{
    return static_cast<int>(QFileInfo(PercorsoArchivio(folder)).size() / TSchedaArticolo::Size);
}

// Clicks "Annulla" on the progress window as soon as it is up, modal, with that button; keeps
// the caption and the text it showed.
class ProgressCanceller
{
public:
    // The zero interval makes the timer fire whenever the event loop runs, including while the
    // operation under test shows its progress window. Ticks that find no suitable window do
    // nothing and wait for the next one.
    ProgressCanceller()
    {
        m_watch.setInterval(0);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
            // The window may be active before it is visible or before its button has the final
            // text, so all of this is checked again at each tick.
            if (!progress || !progress->isVisible() || !cancel || cancel->text() != QStringLiteral("Annulla"))
                return;
            // Caption and text are copied before the click, because cancelling may close the
            // window.
            caption = progress->windowTitle();
            text = progress->labelText();
            QTest::mouseClick(cancel, Qt::LeftButton);
            m_watch.stop();
        });
        m_watch.start();
    }

    // Both stay empty if no progress window was caught, so comparing them also proves that the
    // window appeared.
    QString caption;
    QString text;

private:
    // Destroyed with the object, which ends the watch at the close of the scope that holds the
    // canceller.
    QTimer m_watch;
};

} // namespace

// The class has no data members: archive, messages and windows are made anew inside the tests, so
// the slots don't depend on their order.
class TestTfrmImportaCsv : public QObject
{
    Q_OBJECT
private slots:
    void previewShowsColumnsAndEveryProblem();
    void previewNamesTheColumnsTheRegisterNeeds();
    void updateChoiceRedoesThePreview();
    void countsAgreeWithTheirNumber();
    void longImportShowsProgressAndCancelUndoesIt();
    void importFromTheTableWindowWritesAndRefills();
    void refusedFileSaysWhyAndWritesNothing();
    void exportCsvWritesTheRowsOfTheTable();
};

// Reads the whole preview of a file with good and bad rows. The numbers must agree: 5 cards to add
// and 4 rows dropped make the 9 rows of data, and 4 errors and 4 warnings make the 8 lines of the
// problem list.
void TestTfrmImportaCsv::previewShowsColumnsAndEveryProblem()
{
    TestContext t;
    TfrmImportaCsv dialog(t.ctx, Fixture("problemi.csv"));
    QVERIFY(dialog.planned());
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Importazione articoli da file CSV"));
    QCOMPARE(Find<QLabel>(&dialog, "lblRiepilogo")->text(),
             QStringLiteral("9 righe di dati: 5 schede da aggiungere, 4 righe non importate."));
    QCOMPARE(Find<QLabel>(&dialog, "lblFile")->text(),
             QStringLiteral("File: problemi.csv   ·   UTF-8, separatore \";\""));
    auto* columns = Find<QTableWidget>(&dialog, "grdColonne");
    QCOMPARE(columns->rowCount(), 8);
    QCOMPARE(columns->item(5, 1)->text(), QStringLiteral("Partita IVA"));
    QCOMPARE(Find<QLabel>(&dialog, "lblProblemi")->text(),
             QStringLiteral("Problemi riga per riga: 4 righe non importate (in rosso), 4 avvisi (in giallo)"));
    const QAbstractItemModel* problems = Find<QTableView>(&dialog, "grdProblemi")->model();
    QCOMPARE(problems->rowCount(), 8);
    // In the problem list column 0 holds a number, column 1 the field's name and column 2 the
    // explanation.
    QCOMPARE(problems->index(1, 0).data().toInt(), 4);
    QCOMPARE(problems->index(1, 1).data().toString(), QStringLiteral("Costo unitario"));
    QCOMPARE(problems->index(1, 2).data().toString(),
             QStringLiteral("\"dodici\" non è un importo: riga non importata"));
    QVERIFY(problems->index(1, 2).data(Qt::BackgroundRole) != problems->index(0, 2).data(Qt::BackgroundRole));
    QVERIFY(Find<QPushButton>(&dialog, "btnImporta")->isEnabled());
    // The folder started without an archive, and making the preview must not create one.
    QVERIFY(!QFile::exists(PercorsoArchivio(t.folder())));
}

void TestTfrmImportaCsv::previewNamesTheColumnsTheRegisterNeeds()
{
    TestContext t;
    TfrmImportaCsv dialog(t.ctx, Fixture("formato_tab.csv")); // code, description and stock
    auto* columns = Find<QTableWidget>(&dialog, "grdColonne");
    // Three lines for the columns in the file, followed by one for each of the two missing ones.
    QCOMPARE(columns->rowCount(), 5);
    const QString effect = QStringLiteral("1 scheda senza questo campo, che il registro chiede per salvare la scheda");
    QCOMPARE(columns->item(3, 0)->text(), QStringLiteral("manca: Tipologia"));
    QCOMPARE(columns->item(3, 1)->text(), effect);
    QCOMPARE(columns->item(4, 0)->text(), QStringLiteral("manca: Marca e modello"));
    QCOMPARE(columns->item(4, 1)->text(), effect);
    // Missing columns are reported but don't prevent the import.
    QVERIFY(Find<QPushButton>(&dialog, "btnImporta")->isEnabled());
}

void TestTfrmImportaCsv::updateChoiceRedoesThePreview()
{
    TestContext t;
    // B-1 is already in the archive and also in the file. Without the update choice both rows are
    // added as new cards; with it B-1 is updated and only the other is added.
    ArchiveBuilder().add({{Campo::Codice, QStringLiteral("B-1")}}).write(t.folder());
    TfrmImportaCsv dialog(t.ctx, Fixture("formato_virgola_lf.csv"));
    auto* summary = Find<QLabel>(&dialog, "lblRiepilogo");
    QCOMPARE(summary->text(), QStringLiteral("2 righe di dati: 2 schede da aggiungere, 0 righe non importate."));
    QTest::mouseClick(Find<QCheckBox>(&dialog, "chkAggiorna"), Qt::LeftButton);
    QCOMPARE(summary->text(),
             QStringLiteral("2 righe di dati: 1 scheda da aggiungere, 1 da aggiornare, 0 righe non importate."));
    // The import follows the preview now on show: the new card takes position 2, after the
    // existing one, and the archive ends with 2 cards.
    QTest::mouseClick(Find<QPushButton>(&dialog, "btnImporta"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(t.messages.last().caption, QStringLiteral("Importazione completata"));
    QCOMPARE(t.messages.last().text, QStringLiteral("Schede aggiunte: 1 (dalla posizione 2)\nSchede aggiornate: 1\n"
                                                    "Righe non importate: 0"));
    QCOMPARE(Cards(t.folder()), 2);
}

void TestTfrmImportaCsv::countsAgreeWithTheirNumber()
{
    struct Case
    {
        // The file's bytes, then the two texts expected above the lists. A null lastLine means
        // that the problem list must be empty.
        QByteArray csv;
        const char* summary;
        const char* problems;
        const char* lastLine; // the problem list's last line
    };
    // Past the problems listed, the others are still counted.
    QByteArray everyRow = "Codice;Tel;CF\n";
    // Each row gives two warnings, one for Tel and one for CF, so 6000 rows make 12000. The list
    // stops at 10000 and its last line counts the other 2000. Warnings don't drop a row, so all
    // 6000 are still to be added.
    for (int i = 0; i < 6000; ++i)
        everyRow += "C" + QByteArray::number(i) + ";" + QByteArray(21, '1') + ";X\n";
    // In the third case "tre" and "dodici" are two errors but drop one row, A-1. Row A-2 has four
    // cells under three titles, and the extra "x" gives the single warning that ends the list.
    const Case cases[] = {
        {"Codice;Tipologia;Marca;Descrizione;Giacenza\nA-1;T;M;D;3\n",
         "1 riga di dati: 1 scheda da aggiungere, 0 righe non importate.",
         "Nessun problema: ogni riga sarà importata com'è.", nullptr},
        // Without the columns the register needs to save a card the preview does not say "no problem".
        {"Codice;Giacenza\nA-1;3\n", "1 riga di dati: 1 scheda da aggiungere, 0 righe non importate.",
         "Nessun problema riga per riga, ma al file mancano colonne che il registro chiede per salvare le schede (in "
         "rosso tra le colonne).",
         nullptr},
        // One row dropped for two reasons is still one row; one warning.
        {"Codice;Giacenza;Costo unitario\nA-1;tre;dodici\nA-2;3;1,5;x\n",
         "2 righe di dati: 1 scheda da aggiungere, 1 riga non importata.",
         "Problemi riga per riga: 1 riga non importata (in rosso), 1 avviso (in giallo)",
         "1 cella oltre le colonne dei titoli: ignorata"},
        {everyRow, "6000 righe di dati: 6000 schede da aggiungere, 0 righe non importate.",
         "Problemi riga per riga: 0 righe non importate (in rosso), 12000 avvisi (in giallo)",
         "… e altri 2000 problemi, non elencati: l'elenco mostra soltanto i primi 10000."},
    };
    for (const Case& c : cases) {
        TestContext t;
        QFile file(t.file(QStringLiteral("conti.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.csv);
        // Closing writes out the buffered bytes, which must be on disk before the dialog reads the
        // file.
        file.close();
        TfrmImportaCsv dialog(t.ctx, file.fileName());
        QCOMPARE(Find<QLabel>(&dialog, "lblRiepilogo")->text(), QString::fromUtf8(c.summary));
        QCOMPARE(Find<QLabel>(&dialog, "lblProblemi")->text(), QString::fromUtf8(c.problems));
        const auto* list = Find<QTableView>(&dialog, "grdProblemi")->model();
        QCOMPARE(list->rowCount() == 0, c.lastLine == nullptr);
        if (c.lastLine)
            QCOMPARE(list->index(list->rowCount() - 1, 2).data().toString(), QString::fromUtf8(c.lastLine));
    }
}

// Cancels two long operations in turn, first a renewed preview and then the import itself, and
// checks that each leaves things as they were.
void TestTfrmImportaCsv::longImportShowsProgressAndCancelUndoesIt()
{
    TestContext t;
    ArchiveBuilder().addSamples(2).write(t.folder());
    // Keeps the archive's bytes for the comparison at the end. The lambda's file closes on return,
    // so it isn't held open during the import.
    const QByteArray before = [&] {
        QFile file(PercorsoArchivio(t.folder()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QFile file(t.file(QStringLiteral("molte.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Codice articolo;Giacenza\n");
    for (int i = 0; i < 20000; ++i)
        file.write("N-" + QByteArray::number(i) + ";3\n");
    file.close();

    TfrmImportaCsv dialog(t.ctx, file.fileName());
    QVERIFY(dialog.planned());
    // With no delay the progress window comes up at once instead of depending on the speed of the
    // machine. The first preview was already made in the constructor, so this affects only the two
    // operations below.
    dialog.setProgressDelay(0);
    dialog.show();
    auto* summary = Find<QLabel>(&dialog, "lblRiepilogo");
    const QString planned = summary->text();

    // A preview made again for the other choice, stopped: the preview on show stays.
    {
        // The canceller must exist before the click, because the click returns only after the
        // whole operation has run. The block ends its watch before the next one starts.
        const ProgressCanceller canceller;
        QTest::mouseClick(Find<QCheckBox>(&dialog, "chkAggiorna"), Qt::LeftButton);
        QCOMPARE(canceller.caption, QStringLiteral("Anteprima dell'importazione"));
        QCOMPARE(canceller.text, QStringLiteral("Lettura del file molte.csv…"));
    }
    // The box goes back to unticked, so that the choice on show matches the preview that was kept.
    QVERIFY(!Find<QCheckBox>(&dialog, "chkAggiorna")->isChecked());
    QCOMPARE(summary->text(), planned);
    QVERIFY(dialog.planned());

    // The import stopped while the cards are written: undone, and the preview stays.
    {
        const ProgressCanceller canceller;
        QTest::mouseClick(Find<QPushButton>(&dialog, "btnImporta"), Qt::LeftButton);
        QCOMPARE(canceller.caption, QStringLiteral("Importazione articoli"));
        QCOMPARE(canceller.text, QStringLiteral("Importazione delle schede in archivio…"));
    }
    QCOMPARE(t.messages.last().kind, Kind::Information);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Importazione annullata"));
    QCOMPARE(t.messages.last().text,
             QStringLiteral("Importazione annullata: l'archivio è rimasto com'era prima dell'importazione."));
    QVERIFY(dialog.isVisible());
    QFile archive(PercorsoArchivio(t.folder()));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // Comparing bytes and not card counts also catches a changed card or leftover data after the
    // two samples.
    QCOMPARE(archive.readAll(), before);
}

void TestTfrmImportaCsv::importFromTheTableWindowWritesAndRefills()
{
    TestContext t;
    ArchiveBuilder().addSamples(2).write(t.folder());
    TfrmExpMagazzino window(t.ctx);
    window.chooseImportFile = [](QWidget*) { return Fixture("problemi.csv"); };
    window.show();
    QCOMPARE(window.model().rowCount(), 2);
    bool previewShown = false;
    // Queued before the click below, which doesn't return while the preview is open. The timer
    // fires inside the preview's event loop and presses its button.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<TfrmImportaCsv*>(QApplication::activeModalWidget());
        previewShown = preview != nullptr;
        if (preview)
            QTest::mouseClick(Find<QPushButton>(preview, "btnImporta"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(&window, "btnImporta"), Qt::LeftButton);
    QVERIFY(previewShown);
    QCOMPARE(t.messages.last().kind, Kind::Information);
    // The 2 sample cards and the 5 good rows of problemi.csv make 7, so the first imported card is
    // at row index 2. The table must refill without being reopened.
    QCOMPARE(window.model().rowCount(), 7);
    QCOMPARE(window.model().table().cellText(2, 1), QStringLiteral("P-1"));

    // Cancelling the file choice does nothing.
    window.chooseImportFile = [](QWidget*) { return QString(); };
    const auto shown = t.messages.shown.size();
    QTest::mouseClick(Find<QPushButton>(&window, "btnImporta"), Qt::LeftButton);
    QCOMPARE(t.messages.shown.size(), shown);
}

// A refused file ends in a warning. No archive was written beforehand, so Cards gives 0 only if
// the refusal wrote no cards either.
void TestTfrmImportaCsv::refusedFileSaysWhyAndWritesNothing()
{
    TestContext t;
    TfrmExpMagazzino window(t.ctx);
    window.chooseImportFile = [](QWidget*) { return Fixture("binario.csv"); };
    window.show();
    QTest::mouseClick(Find<QPushButton>(&window, "btnImporta"), Qt::LeftButton);
    QCOMPARE(t.messages.last().kind, Kind::Warning);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Importazione non possibile"));
    QCOMPARE(t.messages.last().text, QStringLiteral("Il file non è un testo CSV: contiene dati binari."));
    QCOMPARE(Cards(t.folder()), 0);
}

void TestTfrmImportaCsv::exportCsvWritesTheRowsOfTheTable()
{
    TestContext t;
    ArchiveBuilder().addSamples(3).write(t.folder());
    TfrmExpMagazzino window(t.ctx);
    window.show();
    // The model is offered as const, hence the cast. Removing the second of three rows makes the
    // table differ from the archive, so the export shows which of the two it follows: ART-00002
    // must be absent.
    const_cast<ArticleTableModel&>(window.model()).removeRows(1, 1);
    // The answer has to be waiting before the click, since the question about opening the file is
    // asked during it. Answering yes is what leads to the one opened entry checked below.
    t.messages.answerNext(true);
    QTest::mouseClick(Find<QPushButton>(&window, "btnEsportaCsv"), Qt::LeftButton);
    QCOMPARE(t.messages.last().caption, QStringLiteral("Conferma apertura file CSV"));
    QCOMPARE(t.shell.opened.size(), 1);
    QFile file(CsvExportPath(t.folder()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Title line, two rows, and the empty piece that split leaves after the last line break.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1].startsWith("ART-00001;"));
    QVERIFY(lines[2].startsWith("ART-00003;"));
}

VELMORA_GUI_TEST_MAIN(TestTfrmImportaCsv)
#include "test_tfrmimportacsv.moc"
