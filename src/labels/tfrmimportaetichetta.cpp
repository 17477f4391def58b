#include "labels/tfrmimportaetichetta.h"
#include "ui_tfrmimportaetichetta.h"

#include "app/appcontext.h"
#include "app/windowregistry.h"
#include "archive/archivio.h"
#include "labels/labelimport.h"
#include "platform/colors.h"
#include "platform/textrules.h"
#include "views/cardlistpanel.h"
#include "views/printcardlist.h"

#include <QLineEdit>

namespace {
// The last "Trova" key of this window, shared by every opening.
QString findKey;

constexpr const char* kLabelWindow = "TfrmEtichette_Medie";
}

TfrmImportaEtichetta::TfrmImportaEtichetta(AppContext& ctx, QWidget* parent)
    : CardListWindow(ctx, parent), ui(std::make_unique<Ui::TfrmImportaEtichetta>())
{
    ui->setupUi(this);
    setUpList(findKey, velmora::colors::GradientInactiveCaption, velmora::colors::GradientInactiveCaption);
}

TfrmImportaEtichetta::~TfrmImportaEtichetta() = default;

void TfrmImportaEtichetta::fillList()
{
    m_panel->setLines(BuildImportList(m_ctx.programFolder));
}

CardListPrint TfrmImportaEtichetta::printOut() const
{
    return {CardListVariant::Importazione, m_panel->model().texts()};
}

void TfrmImportaEtichetta::takeCard(int position)
{
    // Failures are silent: the dialog closes and the label window stays as it was.
    if (position < 1 || TrimBlanks(ui->lblMemory->text()) != QLatin1String("etichetta_media"))
        return;
    try {
        Archivio archivio = ApriArchivio(m_ctx.programFolder);
        const TSchedaArticolo card = LeggiScheda(archivio, position);
        ChiudiArchivio(archivio);
        importCard(card);
    } catch (const ArchivioError&) {
    }
}

void TfrmImportaEtichetta::importCard(const TSchedaArticolo& card)
{
    QWidget* labels = m_ctx.windows ? m_ctx.windows->findByName(QString::fromLatin1(kLabelWindow)) : nullptr;
    if (!labels)
        return;
    // The boxes are found by name; a multi-line box takes plain text.
    auto setBox = [&](const char* name, const QString& text) {
        if (auto* line = labels->findChild<QLineEdit*>(QString::fromLatin1(name)))
            line->setText(text);
        else if (QObject* box = labels->findChild<QObject*>(QString::fromLatin1(name)))
            box->setProperty("plainText", text);
    };
    auto boxText = [&](const char* name) {
        if (auto* line = labels->findChild<QLineEdit*>(QString::fromLatin1(name)))
            return line->text();
        QObject* box = labels->findChild<QObject*>(QString::fromLatin1(name));
        return box ? box->property("plainText").toString() : QString();
    };
    const std::pair<const char*, Campo> lines[] = {
        {"txtRigo01", Campo::Rigo01}, {"txtRigo02", Campo::Rigo02}, {"txtRigo03", Campo::Rigo03},
        {"txtRigo04", Campo::Rigo04}, {"txtRigo05", Campo::Rigo05}, {"txtRigo06", Campo::Rigo06},
    };
    for (const auto& [box, field] : lines)
        setBox(box, TrimBlanks(card.testo(field)));
    setBox("txtDescrizione", TrimBlanks(card.testo(Campo::Descrizione)));

    // The symbol encodes the description box's text as it now stands.
    if (QObject* symbol = labels->findChild<QObject*>(QStringLiteral("barCodiceQR")))
        symbol->setProperty("Text", TrimBlanks(boxText("txtDescrizione")));
}
