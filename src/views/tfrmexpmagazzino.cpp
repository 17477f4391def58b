/*
 * Shows the archive in a grid whose rows can be found, removed, printed, labelled and exported.
 * The first showing, the reload callback of m_changes and an accepted import go through
 * fillTable(), which replaces the model's table and so brings back rows removed by hand. Printing,
 * labels and both exports start from the model's current table, so a removed row is left out of
 * them. The status line panInfo is shared: mouse moves write hints there, and clicks on cells or
 * row headers write their text over them.
 */
#include "views/tfrmexpmagazzino.h"
#include "ui_tfrmexpmagazzino.h"

#include "archive/archivio.h"
#include "platform/appcontext.h"
#include "platform/backgroundwork.h"
#include "platform/changedelsewherebar.h"
#include "platform/desktopshell.h"
#include "platform/dialogwindow.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "platform/textrules.h"
#include "platform/waitcursor.h"
#include "transfer/csvexport.h"
#include "transfer/spreadsheetexport.h"
#include "transfer/tfrmimportacsv.h"
#include "views/articletablemodel.h"
#include "views/labelsforlist.h"
#include "views/printcardlist.h"
#include "views/tableprintline.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QShowEvent>

namespace {

// Widths of the table columns 1..23 in pixels; column 0, the position, is 50 wide.
constexpr int kPositionWidth = 50;
constexpr int kColumnWidths[] = {
    250, 250, 300, 400, 400, 250, 200, 200, 200, 250, 250, 150, 250, 180, 180, 400, 250, 250, 250, 250, 250, 250, 400,
};
// setUpGrid() reads one width for every table column, so a shorter array would be read past its
// end.
static_assert(std::size(kColumnWidths) == ArticleTable::Columns);

// The grid's colours: white and #DEEBFA rows, #E4E4E4 fixed cells; after the first click on a
// cell the selection is drawn in blue.
QString GridStyle(bool clicked)
{
    QString style = QStringLiteral(
        "QTableView { background-color: #FFFFFF; alternate-background-color: #DEEBFA; gridline-color: #C8D2E0; }"
        "QHeaderView::section { background-color: #E4E4E4; color: #1B2533; border: none;"
        " border-right: 1px solid #C8C8C8; border-bottom: 1px solid #C8C8C8; padding: 0 4px; }"
        "QTableCornerButton::section { background-color: #E4E4E4; border: none;"
        " border-right: 1px solid #C8C8C8; border-bottom: 1px solid #C8C8C8; }");
    // Until the first click no selection colours are set here, so the grid keeps the ones it has
    // by default.
    if (clicked)
        style += QStringLiteral("QTableView { selection-background-color: #0000FF; selection-color: #FFFFFF; }");
    return style;
}

// The archive positions of the table's rows, in the rows' order (ascending: rows are only removed).
std::vector<int> RowPositions(const ArticleTable& table)
{
    // A table holding positions 4, 7 and 9 gives {4, 7, 9}; once its middle row is removed it
    // gives {4, 9}.
    std::vector<int> positions;
    positions.reserve(static_cast<std::size_t>(table.rowCount()));
    for (int row = 0; row < table.rowCount(); ++row)
        positions.push_back(table.position(row));
    return positions;
}

} // namespace

TfrmExpMagazzino::TfrmExpMagazzino(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<Ui::TfrmExpMagazzino>()), m_model(new ArticleTableModel(this))
{
    // The widgets exist only from here on, so the grid, the hints and the connections have to come
    // after it.
    m_ui->setupUi(this);
    SetUpFixedDialog(this);
    setUpGrid();
    setUpHints();
    AttachHighlight(m_ui->txtChiave, Qt::white);
    // The callback refills the whole table, so a custom list made by removing rows is lost when it
    // runs.
    m_changes = new ChangedElsewhereBar(this, PercorsoArchivio(ctx.programFolder), [this] { fillTable(); });

    connect(m_ui->btnCerca, &QPushButton::clicked, this, &TfrmExpMagazzino::btnCercaClick);
    connect(m_ui->txtChiave, &QLineEdit::returnPressed, this, &TfrmExpMagazzino::btnCercaClick);
    connect(m_ui->cmdElimina, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdEliminaClick);
    connect(m_ui->grdRecords, &QTableView::clicked, this, &TfrmExpMagazzino::grdRecordsClick);
    connect(m_ui->cmdStampa, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdStampaClick);
    connect(m_ui->btnEtichette, &QPushButton::clicked, this, &TfrmExpMagazzino::btnEtichetteClick);
    connect(m_ui->cmdExcel, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdExcelClick);
    // The picture "Esporta in Excel" beside the icon looks like a button: it exports too.
    m_ui->Image1->setClickable(true);
    connect(m_ui->Image1, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdExcelClick);
    connect(m_ui->btnImporta, &QPushButton::clicked, this, &TfrmExpMagazzino::btnImportaClick);
    connect(m_ui->btnEsportaCsv, &QPushButton::clicked, this, &TfrmExpMagazzino::btnEsportaCsvClick);
    // Set in the constructor and called only by btnImportaClick(), so it can be replaced at any
    // time in between. On cancel Qt's file dialog returns a null string, which the isEmpty() test
    // there catches.
    chooseImportFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Importa articoli da un file CSV"), QString(),
                                            QStringLiteral("File CSV (*.csv *.txt);;Tutti i file (*)"));
    };
    connect(m_ui->cmdGuida, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdGuidaClick);
    connect(m_ui->cmdEsci, &ClickablePicture::clicked, this, &TfrmExpMagazzino::cmdEsciClick);
}

// Defaulted here and not in the header because unique_ptr needs the complete Ui type to delete it,
// and the header only declares that type.
TfrmExpMagazzino::~TfrmExpMagazzino() = default;

void TfrmExpMagazzino::setUpGrid()
{
    QTableView* grid = m_ui->grdRecords;
    // The model goes in first: this call creates the selection model that fillTable() uses and
    // gives the headers the sections whose widths are set below.
    grid->setModel(m_model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPixelSize(11);
    grid->horizontalHeader()->setFont(titleFont);
    grid->verticalHeader()->setFont(titleFont);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setMinimumSectionSize(20);
    grid->setStyleSheet(GridStyle(false));
    // A fixed row height and header width keep 100,000 rows as quick as a few.
    QHeaderView* rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(22);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setFixedWidth(kPositionWidth);
    // The position stands in the row header, not in a grid column, so grid column 0 takes the
    // width of table column 1, and so on up to 23.
    for (int c = 0; c < ArticleTable::Columns; ++c)
        grid->setColumnWidth(c, kColumnWidths[c]);
    // The number shown is the card's position in the archive, not the row's place in the grid; the
    // two drift apart once rows above have been removed.
    connect(rows, &QHeaderView::sectionClicked, this, [this](int row) {
        if (row >= 0 && row < m_model->rowCount())
            showInInfo(QString::number(m_model->table().position(row)));
    });
}

void TfrmExpMagazzino::setUpHints()
{
    // The keys are QObject pointers because eventFilter() looks up the watched object as it
    // receives it. Only widgets may be put in, since both the loop below and the filter cast the
    // key back to QWidget without a check.
    m_hints = {
        {m_ui->btnCerca, QStringLiteral(" Trova scheda in tabella in base alla chiave di ricerca utilizzata.")},
        {m_ui->cmdElimina, QStringLiteral(" Cancella la scheda selezionata dalla tabella.")},
        {m_ui->cmdStampa, QStringLiteral(" Stampa la tabella corrente.")},
        {m_ui->btnEtichette, QStringLiteral(" Stampa un'etichetta per ogni articolo della tabella.")},
        {m_ui->cmdExcel, QStringLiteral(" Esporta la tabella corrente in Microsoft Excel.")},
        {m_ui->Image1, QStringLiteral(" Esporta la tabella corrente in Microsoft Excel.")},
        {m_ui->cmdGuida, QStringLiteral(" Visualizza la guida in linea.")},
        {m_ui->cmdEsci, QStringLiteral(" Esci dalla schermata di lavoro corrente.")},
    };
    // These get an empty hint, so moving onto the bare window or a panel clears the status line. A
    // widget that is not in the hash leaves the line as it was.
    const QList<QWidget*> emptying = {this,           m_ui->panContainer, m_ui->panStampa1,
                                      m_ui->panExcel, m_ui->panElimina,   m_ui->panStampa,
                                      m_ui->panGuida, m_ui->panEsci};
    for (QWidget* w : emptying)
        m_hints.insert(w, QString());
    for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it) {
        auto* w = static_cast<QWidget*>(it.key());
        // Without tracking Qt sends mouse moves only while a button is held down, and the hints
        // would not appear on a plain hover.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool TfrmExpMagazzino::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto hint = m_hints.constFind(watched);
        // A move over a child reaches its parents too; only the control under the mouse counts.
        const auto* move = static_cast<QMouseEvent*>(event);
        // Without the childAt() test a panel's empty hint would wipe out the hint of the button
        // lying on it. The position and childAt() both use the watched widget's own coordinates,
        // so they need no conversion.
        if (hint != m_hints.cend() && !static_cast<QWidget*>(watched)->childAt(move->position().toPoint()))
            m_ui->panInfo->setText(*hint);
    }
    // The filter only looks at the move and does not consume it; the base class gives the answer.
    return QDialog::eventFilter(watched, event);
}

void TfrmExpMagazzino::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Refilling then would undo the rows the user has removed.
    if (!event->spontaneous())
        fillTable();
}

void TfrmExpMagazzino::fillTable()
{
    WaitCursor wait;
    // Watching starts before the read, so a change made to the archive while the table is loading
    // still counts as later than the starting point.
    m_changes->watchFromNow();
    ArticleTable table;
    // A failure ends the filling silently; the cards read so far are shown.
    table.load(m_ctx.programFolder);
    // The table is built apart and handed over in one step, so the grid does not show it half
    // filled.
    m_model->setTable(std::move(table));
    // NoUpdate makes the first cell current without selecting it: nothing looks chosen, yet
    // removal has a row to act on and the search has a column to keep. An empty table has no such
    // cell, hence the test.
    if (m_model->rowCount() > 0)
        m_ui->grdRecords->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

void TfrmExpMagazzino::showInInfo(const QString& text)
{
    // The leading blank sets the text in from the edge as in the hints, which begin with one too.
    m_ui->panInfo->setText(QLatin1Char(' ') + TrimBlanks(text));
}

void TfrmExpMagazzino::btnCercaClick()
{
    const QString key = TrimBlanks(m_ui->txtChiave->text());
    if (key.isEmpty()) {
        m_ctx.messages->warning(this, QStringLiteral("Dati incompleti"),
                                QStringLiteral("Attenzione: per effettuare la ricerca è necessario indicare il "
                                               "codice articolo desiderato."));
        m_ui->txtChiave->setFocus();
        return;
    }
    // Only the rows now in the table are searched, and a negative row means that no code matched.
    const int row = m_model->table().findCode(key);
    if (row < 0) {
        m_ctx.messages->warning(this, QStringLiteral("Attenzione: scheda non trovata"),
                                QStringLiteral("Il codice articolo indicato non è presente in archivio o è stato "
                                               "digitato in maniera incompleta."));
        return;
    }
    // The column is kept so that the grid does not jump sideways: with the current cell in column
    // 5 and the code found in row 40, the cell (40, 5) becomes current. Without a current cell,
    // column 0 is used.
    const QModelIndex current = m_ui->grdRecords->currentIndex();
    const QModelIndex found = m_model->index(row, current.isValid() ? current.column() : 0);
    m_ui->grdRecords->setCurrentIndex(found);
    m_ui->grdRecords->scrollTo(found);
}

void TfrmExpMagazzino::cmdEliminaClick()
{
    // An empty table ends here without a question, which also makes row 0 a valid fallback below.
    if (m_model->rowCount() == 0)
        return;
    if (!m_ctx.messages->confirm(this, QStringLiteral("Conferma cancellazione scheda"),
                                 QStringLiteral("La rimozione della scheda selezionata dalla tabella ha lo scopo di "
                                                "consentire la stampa di elenchi personalizzati e non cancella i "
                                                "dati dall'archivio.\n\nSi conferma la rimozione della scheda "
                                                "selezionata dalla tabella?")))
        return;
    const QModelIndex current = m_ui->grdRecords->currentIndex();
    // Only the model loses the row. Nothing is written to the archive, and the next fillTable()
    // shows the card again.
    m_model->removeRows(current.isValid() ? current.row() : 0, 1);
}

void TfrmExpMagazzino::grdRecordsClick(const QModelIndex& index)
{
    // The flag is never reset, so the style sheet is replaced once, at the first click, and not
    // applied again at each later one.
    if (!m_clicked) {
        m_clicked = true;
        m_ui->grdRecords->setStyleSheet(GridStyle(true));
    }
    if (index.isValid())
        showInInfo(index.data().toString());
}

void TfrmExpMagazzino::cmdStampaClick()
{
    // There is no test for an empty table because the Tabella variant prints one. The heading is
    // not a constructor argument and has to be set before printing.
    CardListPrint print(CardListVariant::Tabella, TablePrintLines(m_model->table()));
    print.heading = TablePrintHeading();
    PrintCardList(m_ctx, this, print);
}

void TfrmExpMagazzino::btnEtichetteClick()
{
    // The labels are asked for by archive position, so the cell texts of the grid are not passed
    // on.
    PrintLabelsForList(m_ctx, this, RowPositions(m_model->table()));
}

void TfrmExpMagazzino::cmdExcelClick()
{
    if (!m_ctx.messages->confirm(this, QStringLiteral("Conferma esportazione dati"),
                                 QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a "
                                                "seconda del numero di schede presenti in archivio.\n\nSi vuole "
                                                "esportare i dati adesso?")))
        return;
    const QString path = SpreadsheetPath(m_ctx.programFolder);
    // Filled in by the lambda through a reference and read once RunWithProgress() has returned.
    // Together with stopped it separates three outcomes: stopped early, failed and written.
    bool written = false;
    const bool stopped = RunWithProgress(
        this, QStringLiteral("Esportazione in Excel"), QStringLiteral("Scrittura del file Magazzino_Articoli.xls…"),
        [&](const WorkProgress& progress) { written = WriteSpreadsheet(path, m_model->table(), nullptr, progress); });
    // Both flags are needed. Stopped with nothing written ends silently, as the user asked for it;
    // a stop that came too late leaves written true, passes both tests and still offers to open
    // the file.
    if (stopped && !written)
        return;
    if (!written) {
        m_ctx.messages->plain(this, QStringLiteral("Velmora"),
                              QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\n"
                                             "Accertarsi che il file di Excel non sia già aperto."));
        return;
    }
    if (m_ctx.messages->confirm(this, QStringLiteral("Conferma apertura file Excel"),
                                QStringLiteral("Le schede in archivio sono state esportate con successo.\n\n"
                                               "Si vuole aprire il file di Excel?")))
        m_ctx.shell->openFile(path);
}

void TfrmExpMagazzino::btnImportaClick()
{
    const QString path = chooseImportFile(this);
    if (path.isEmpty())
        return;
    // The file is already examined when the constructor returns, so the plan can be judged before
    // the preview is shown.
    TfrmImportaCsv preview(m_ctx, path, this);
    // Tested before planned(), so that a reading the user cancelled ends without the warning meant
    // for a file that cannot be imported.
    if (preview.plan().cancelled)
        return;
    if (!preview.planned()) {
        m_ctx.messages->warning(this, QStringLiteral("Importazione non possibile"), preview.error());
        return;
    }
    // The reload after an accepted import covers the whole archive, so rows removed earlier come
    // back with the new ones. A rejected preview leaves the table as it is.
    if (preview.exec() == QDialog::Accepted)
        fillTable();
}

void TfrmExpMagazzino::btnEsportaCsvClick()
{
    // The CSV export receives the program folder and these positions, not the table itself. The
    // vector is passed by address, so it has to live until the run has ended.
    const std::vector<int> positions = RowPositions(m_model->table());
    const QString path = CsvExportPath(m_ctx.programFolder);
    QString error;
    bool written = false;
    const bool stopped = RunWithProgress(
        this, QStringLiteral("Esportazione CSV"), QStringLiteral("Scrittura del file Magazzino_Articoli.csv…"),
        [&](const WorkProgress& progress) {
            written = WriteCsvExport(path, m_ctx.programFolder, &positions, nullptr, &error, progress);
        });
    // Same reading of the two flags as in cmdExcelClick(); here a failure also shows the text left
    // in error.
    if (stopped && !written)
        return;
    if (!written) {
        m_ctx.messages->plain(
            this, ApplicationTitle(),
            QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\n%1").arg(error));
        return;
    }
    if (m_ctx.messages->confirm(this, QStringLiteral("Conferma apertura file CSV"),
                                QStringLiteral("Le schede della tabella sono state esportate nel file "
                                               "Magazzino_Articoli.csv.\n\nSi vuole aprire il file?")))
        m_ctx.shell->openFile(path);
}

void TfrmExpMagazzino::cmdGuidaClick()
{
    m_ctx.links.showStartupHelp(HelpPage::TableExport);
}

void TfrmExpMagazzino::cmdEsciClick()
{
    // Ends the dialog with the Rejected result, as the Esc key does.
    reject();
}
