/*
 * Runs the search window, which shows either the criteria or the results. cmdTrovaClick() searches
 * by the typed texts and MostraSchede() takes ready positions; both pass a reading function to
 * showResults(), which fills the list and swaps the panels. showCriteria() swaps them back and
 * leaves the typed texts alone, while done() also clears them.
 */
#include "views/tfrmtrovamagazzino.h"
#include "ui_tfrmtrovamagazzino.h"

#include "platform/appcontext.h"
#include "platform/changedelsewherebar.h"
#include "platform/fieldbehaviour.h"
#include "platform/messages.h"
#include "views/cardlistpanel.h"
#include "views/searchcriteria.h"

namespace {
const QColor kCriteriaColour(0xE8, 0xEC, 0xF9);
const QColor kListColour(0xED, 0xE9, 0xFE);
} // namespace

TfrmTrovaMagazzino::TfrmTrovaMagazzino(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), m_ui(std::make_unique<Ui::TfrmTrovaMagazzino>())
{
    m_ui->setupUi(this);
    setUpList(kListColour, kListColour);

    // In the order they are counted and tested; Enter moves on and the last goes back to the first.
    m_criteria = {m_ui->txtCodice, m_ui->txtTipologia,   m_ui->txtMarca,        m_ui->txtFornitore, m_ui->txtCodFisc,
                  m_ui->txtIva,    m_ui->txtDescrizione, m_ui->txtCollocazione, m_ui->txtNote};
    for (std::size_t i = 0; i < m_criteria.size(); ++i) {
        QLineEdit* box = m_criteria[i];
        QFont font = box->font();
        font.setPixelSize(11);
        box->setFont(font);
        AttachHighlight(box, kCriteriaColour);
        // The remainder closes the ring: box 7 leads to box 8, and box 8 to (8 + 1) % 9 = 0.
        AttachEnterTarget(box, m_criteria[(i + 1) % m_criteria.size()], false);
    }
    m_ui->panRecords->hide();
    enableListButtons(false);
    connect(m_ui->cmdTrova, &QPushButton::clicked, this, &TfrmTrovaMagazzino::cmdTrovaClick);
    connect(m_ui->cmdIndietro, &QPushButton::clicked, this, &TfrmTrovaMagazzino::cmdIndietroClick);
}

TfrmTrovaMagazzino::~TfrmTrovaMagazzino() = default;

void TfrmTrovaMagazzino::cmdTrovaClick()
{
    SearchCriteria criteria;
    for (std::size_t i = 0; i < m_criteria.size(); ++i)
        criteria[i] = m_criteria[i]->text();
    const CardMatcher matcher(criteria);
    m_ui->lblConta->setText(QString::number(matcher.filled()));
    // Passed as a function so that the archive is read inside showResults(), after the watching
    // has started and under its error handling.
    showResults([&] { return SearchArchive(m_ctx.programFolder, matcher); });
}

void TfrmTrovaMagazzino::MostraSchede(const std::vector<int>& positions)
{
    showResults([&] { return CardLinesAt(m_ctx.programFolder, positions); });
}

void TfrmTrovaMagazzino::fillList()
{
    // Nothing is read here; lines arrive only through showResults(), which starts the watching
    // again.
    m_changes->stopWatching();
}

void TfrmTrovaMagazzino::refreshList()
{
    // Asks for the listed cards by position and does not repeat the search, so cards that match
    // only now are not added.
    MostraSchede(m_panel->model().positions());
}

bool TfrmTrovaMagazzino::showResults(const std::function<CardLines()>& lines)
{
    // If the reading fails the list stays empty and the panels and buttons stay as they were,
    // since they change only after the lines are in.
    m_panel->clear();
    m_changes->watchFromNow();
    try {
        m_panel->setLines(lines());
    } catch (const ArchivioError& error) {
        m_ctx.messages->warning(this, QStringLiteral("Accesso negato"), ArchiveErrorMessage(error));
        return false;
    }
    m_ui->panIntestazione->hide();
    m_ui->panRecords->show();
    m_ui->cmdTrova->setEnabled(false);
    enableListButtons(true);
    m_ui->txtTrova->clear();
    m_ui->txtTrova->setFocus();
    return true;
}

void TfrmTrovaMagazzino::showCriteria()
{
    m_panel->clear();
    m_ui->lblConta->setText(QStringLiteral("0"));
    enableListButtons(false);
    m_ui->cmdTrova->setEnabled(true);
    m_ui->panRecords->hide();
    m_ui->panIntestazione->show();
}

void TfrmTrovaMagazzino::enableListButtons(bool enabled)
{
    m_ui->cmdIndietro->setEnabled(enabled);
    m_ui->cmdStampa->setEnabled(enabled);
    m_ui->cmdEtichette->setEnabled(enabled);
}

void TfrmTrovaMagazzino::cmdIndietroClick()
{
    // The criteria keep their text, so the user can refine the last search.
    showCriteria();
    m_ui->txtCodice->setFocus();
}

void TfrmTrovaMagazzino::done(int result)
{
    // accept() and reject() both end here, so either way the boxes are empty at the next showing.
    showCriteria();
    for (QLineEdit* box : m_criteria)
        box->clear();
    CardListWindow::done(result);
}

CardListPrint TfrmTrovaMagazzino::printOut() const
{
    return {CardListVariant::Ricerca, m_panel->model().texts()};
}
