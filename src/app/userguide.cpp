/*
 * Builds the illustrated guide as a rich text document and prints it to PDF. BuildUserGuide()
 * takes the chapters in list order, has WindowPictures render the window each one names, and joins
 * titles, pictures and paragraphs into one HTML text. The pictures come from real start-up
 * windows, created over a temporary program folder with sample cards and with messages and links
 * silenced. WriteUserGuidePdf() then works on the finished document alone, after those windows are
 * gone. Window rendering needs a running GUI application.
 */
#include "app/userguide.h"

#include "access/tfrmcambiapassword.h"
#include "access/tfrmpassword.h"
#include "app/helptexts.h"
#include "app/startup.h"
#include "app/tfrmavvio.h"
#include "app/tfrmguida.h"
#include "app/tfrminfo.h"
#include "app/windowwiring.h"
#include "archive/archivio.h"
#include "config/velmora_config.h"
#include "labels/tfrmetichette_medie.h"
#include "platform/appcontext.h"
#include "platform/atomicfile.h"
#include "platform/desktopshell.h"
#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/systemclock.h"
#include "platform/windowregistry.h"
#include "register/tfrmarticoli.h"
#include "views/tfrmexpmagazzino.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

// Widest picture on the page, in the document's pixels: narrower than the text column of A4.
constexpr int kPageWidth = 560;

// Filled by position in Chapters(), so the order of the fields matters. A null window means a
// chapter of text alone, whose caption is not used.
struct Chapter
{
    QString title;
    QStringList paragraphs;
    const QMetaObject* window; // class of the window pictured at the start, if any
    QString caption;           // caption of that picture
};

// The order here is the order in the guide; BuildUserGuide() adds the numbers, so a chapter can be
// inserted or moved without renumbering.
QList<Chapter> Chapters()
{
    const QString site = QString::fromUtf8(velmora::config::kWebSite);
    const QString mail = QString::fromUtf8(velmora::config::kSupportEmail);
    QList<Chapter> chapters;
    chapters << Chapter{QStringLiteral("Uno sguardo a Velmora"),
                        ProductIntroParagraphs()
                            << QStringLiteral("Nella finestra iniziale, le due grandi immagini aprono le "
                                              "applicazioni. Le piccole icone agli angoli mostrano le informazioni "
                                              "sul prodotto (in alto a sinistra), la guida in linea (in alto a "
                                              "destra), i dati del produttore (in basso a sinistra) e chiudono il "
                                              "programma (in basso a destra); la barra in basso apre il sito web "
                                              "del produttore."),
                        &TfrmAvvio::staticMetaObject, QStringLiteral("La finestra iniziale.")};
    chapters << Chapter{QStringLiteral("Accesso e password"),
                        QStringList{PasswordParagraph(),
                                    QStringLiteral("Dopo la prima installazione la password è quella indicata nella "
                                                   "finestra di accesso: conviene sostituirla subito con una "
                                                   "password personale. Se la password è sbagliata il programma lo "
                                                   "segnala e si può riprovare.")}
                            << PasswordLimitsParagraphs(),
                        &TfrmPassword::staticMetaObject, QStringLiteral("La finestra di accesso.")};
    chapters << Chapter{QStringLiteral("Cambiare la password"),
                        {QStringLiteral("Nella finestra \"Cambia password\" il pulsante OK si attiva quando tutte e "
                                        "tre le caselle sono compilate. La nuova password deve avere almeno otto "
                                        "caratteri e va scritta due volte in modo identico, maiuscole e minuscole "
                                        "comprese; una volta salvata, nell'accesso vale in qualsiasi combinazione di "
                                        "maiuscole e minuscole."),
                         QStringLiteral("Chiudendo la finestra, con OK o con Esci, si torna alla finestra di "
                                        "accesso.")},
                        &TfrmCambiaPassword::staticMetaObject,
                        QStringLiteral("La finestra per cambiare la password.")};
    // chopped(1) drops the last character of the help title, which therefore must not be empty.
    // The label chapter does the same, while the table chapter takes its title whole.
    chapters << Chapter{RegisterHelp().title.chopped(1), RegisterHelp().paragraphs, &TfrmArticoli::staticMetaObject,
                        QStringLiteral("Lo Schedario Articoli.")};
    chapters << Chapter{LabelSheetHelp().title.chopped(1), LabelSheetHelp().paragraphs,
                        &TfrmEtichette_Medie::staticMetaObject, QStringLiteral("La stampa delle etichette.")};
    chapters << Chapter{TableExportHelp().title, TableExportHelp().paragraphs << SpreadsheetExportParagraph(),
                        &TfrmExpMagazzino::staticMetaObject, QStringLiteral("La tabella dell'archivio.")};
    // The shared folder paragraphs go in after the first sharing paragraph: S1 S2 S3 with F1 F2
    // gives S1 F1 F2 S2 S3. A change in the order of SharingParagraphs() therefore moves the point
    // of insertion.
    chapters << Chapter{QStringLiteral("Rete locale, chiavetta USB e copie di sicurezza"),
                        SharingParagraphs().mid(0, 1) + SharedFolderParagraphs() + SharingParagraphs().mid(1),
                        nullptr,
                        {}};
    chapters << Chapter{QStringLiteral("Informazioni e assistenza"),
                        {QStringLiteral("La finestra delle informazioni si apre con l'icona in alto a sinistra "
                                        "della finestra iniziale. Un clic sull'indirizzo in fondo prepara un "
                                        "messaggio di posta per l'assistenza (%1).")
                             .arg(mail),
                         QStringLiteral("Le novità sul programma si trovano sul sito del produttore, %1, che si apre "
                                        "dalla barra in fondo alla finestra iniziale.")
                             .arg(site)},
                        &TfrmInfo::staticMetaObject,
                        QStringLiteral("Le informazioni sul prodotto.")};
    return chapters;
}

// A few cards, so that the windows that list the archive show what they are for.
void WriteSampleCards(const QString& programFolder)
{
    const char* const cards[][6] = {
        {"TR-0012", "Trapano", "Bosch PSB 500", "Scaffale A3", "Ferramenta Rossi", "4"},
        {"VT-0140", "Viti da legno 4x40", "Spax", "Cassetto B1", "Ferramenta Rossi", "1200"},
        {"LM-0007", "Lampada da banco", "Philips LED 8W", "Scaffale C2", "Elettro Bianchi", "9"},
        {"GU-0031", "Guanti da lavoro", "Taglia 9", "Armadio D", "Sicurezza Verdi", "36"},
    };
    try {
        // If writing throws, the destructor of archivio still closes the file, so the windows
        // created later can open it afresh.
        Archivio archivio = ApriArchivio(programFolder);
        for (const auto& card : cards) {
            TSchedaArticolo scheda;
            // Must follow the columns of cards one by one: the fifth index of the first row, "4",
            // becomes the Giacenza of the drill. A new column needs a new entry here, in the array
            // size and in the loop bound.
            const Campo fields[] = {Campo::Codice,       Campo::Tipologia, Campo::Marca,
                                    Campo::Collocazione, Campo::Fornitore, Campo::Giacenza};
            for (int i = 0; i < 6; ++i)
                scheda.setText(fields[i], QString::fromUtf8(card[i]));
            AccodaScheda(archivio, scheda);
        }
        ChiudiArchivio(archivio);
    } catch (const ArchivioError&) {
        // The pictures then show empty lists.
    }
}

// The windows are only pictured: nothing they might say or open may wait for a user who is
// not there (the guide is written during the build).
class SilentMessages final : public Messages
{
public:
    void warning(QWidget*, const QString&, const QString&) override {}
    void information(QWidget*, const QString&, const QString&) override {}
    void plain(QWidget*, const QString&, const QString&) override {}
    // Answering no at once means that a window asking before it acts takes its refusal path.
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
};

class SilentShell final : public DesktopShell
{
public:
    void open(const QUrl&) override {}
};

// Renders the start-up instance of each window class, offscreen, at the size of its form.
class WindowPictures
{
public:
    // The order counts. The context is filled before the links are wired, and the cards are in the
    // archive before the windows that may read them exist. The help topic comes last because
    // find() needs the created window. The links keep a reference to m_ctx, so this object must
    // stay where it was built.
    WindowPictures()
    {
        m_ctx.programFolder = WithTrailingSeparator(m_folder.path());
        m_ctx.messages = &m_messages;
        m_ctx.shell = &m_shell;
        m_ctx.clock = &m_clock;
        m_ctx.windows = &m_windows;
        m_ctx.terminate = [] {};
        WireWindowLinks(m_ctx);
        WriteSampleCards(m_ctx.programFolder);
        CreateStartupWindows(m_ctx);
        if (auto* help = m_windows.find<TfrmGuida>())
            help->SetTopic(OverviewHelp());
    }

    // Returns a null image when no start-up window has this class; BuildUserGuide() then leaves
    // out picture and caption. The meta-object is compared by address, so the class must match
    // exactly: a subclass with its own Q_OBJECT is not found.
    QImage picture(const QMetaObject& windowClass)
    {
        const std::vector<QWidget*> windows = m_windows.windows();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](QWidget* window) { return window->metaObject() == &windowClass; });
        if (found == windows.end())
            return {};
        QWidget* window = *found;
        // A maximized window would take its size from the screen of the machine that builds the
        // guide. Back in the normal state at a set size, it gives the same proportions everywhere.
        if (window->windowState() & Qt::WindowMaximized) {
            window->setWindowState(Qt::WindowNoState);
            window->resize(1024, 740);
        }
        window->show();
        // Showing only queues part of the work; the pending events are handled here so that layout
        // and first painting are done before the grab.
        QCoreApplication::processEvents();
        QImage image = window->grab().toImage();
        // Hidden again, so that one window at a time is on show while the chapters are gone
        // through.
        window->hide();
        return image;
    }

private:
    // Members are destroyed in reverse order: the folder is declared first so that it is removed
    // last, after whatever may still use files in it. m_ctx holds pointers to the members above it
    // and goes first.
    QTemporaryDir m_folder;
    SilentMessages m_messages;
    SilentShell m_shell;
    SystemClock m_clock;
    WindowRegistry m_windows;
    AppContext m_ctx;
};

// Escaping keeps characters such as < and & in the help texts as text; markup in a paragraph would
// be printed literally.
QString Paragraph(const QString& text)
{
    return QStringLiteral("<p style=\"margin-bottom: 8px;\">%1</p>").arg(text.toHtmlEscaped());
}

} // namespace

std::unique_ptr<QTextDocument> BuildUserGuide()
{
    auto guide = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(10);
    guide->setDefaultFont(font);
    // Has to come before setHtml(): a default style sheet applies only to HTML set after it, not
    // to content already in the document.
    guide->setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #1F4E8C; font-size: 22pt; } h2 { color: #1F4E8C; font-size: 15pt; margin-top: 18px; } "
        "p.caption { color: #1B2533; font-style: italic; font-size: 9pt; }"));

    QString html =
        QStringLiteral(
            "<h1>Velmora</h1><p style=\"font-size: 13pt; color: #E8833A;\"><b>Guida all'utilizzo del software</b></p>"
            "<p>Schedario articoli e stampa di etichette con codice QR su fogli A4.</p>"
            "<p>Versione %1</p>")
            .arg(QString::fromUtf8(velmora::config::kVersion).toHtmlEscaped());
    // Built once for the whole loop, since its constructor creates every start-up window and the
    // sample archive.
    WindowPictures pictures;
    int number = 0;
    for (const Chapter& chapter : Chapters()) {
        // Each chapter after the first starts a page, so that no title is parted from its text.
        const QString pageBreak = number > 0 ? QStringLiteral(" style=\"page-break-before: always;\"") : QString();
        ++number;
        // The title is put in last, so a percent sign followed by a digit in it is not taken for a
        // place marker. The first chapter has no break and stays under the guide's heading; the
        // second gets "2." and a new page.
        html += QStringLiteral("<h2%1>%2. %3</h2>").arg(pageBreak).arg(number).arg(chapter.title.toHtmlEscaped());
        const QImage image = chapter.window ? pictures.picture(*chapter.window) : QImage();
        if (!image.isNull()) {
            // This URL is only a key into the document's resources, and the img tag below must
            // carry the same text. The class name lands in the host part, which QUrl turns to
            // lower case, so it is lowered from the start.
            const QUrl name(QStringLiteral("finestra://") + QString::fromLatin1(chapter.window->className()).toLower());
            guide->addResource(QTextDocument::ImageResource, name, image);
            // Wide pictures shrink and small ones keep their size. A window of 1024 x 740 becomes
            // 560 wide and 740 * 560 / 1024 = 404 high, the division being whole. Multiplying
            // first keeps the ratio, and a non-null image has no zero width.
            const int width = std::min(image.width(), kPageWidth);
            html += QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                        .arg(name.toString())
                        .arg(width)
                        .arg(image.height() * width / image.width());
            html += QStringLiteral("<p class=\"caption\" align=\"center\">%1</p>").arg(chapter.caption.toHtmlEscaped());
        }
        for (const QString& text : chapter.paragraphs)
            html += Paragraph(text);
    }
    // The pictures are registered by now, so each img name finds its resource. The document holds
    // the images itself and does not need the windows, which are destroyed on return.
    guide->setHtml(html);
    return guide;
}

bool WriteUserGuidePdf(QTextDocument& guide, const QString& path, QString* error)
{
    // Made in memory first: the file is replaced whole, and a failure keeps the old guide.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before pdf.data() is read, so that the buffer holds the
        // complete PDF.
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("Velmora - Guida all'utilizzo del software"));
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        // The guide has no page size of its own, so print() breaks a temporary copy into pages and
        // numbers them; the caller's document keeps its layout and can be printed again.
        guide.print(&writer);
    }
    // The result and the error text are those of this last step; nothing on disk is touched before
    // it.
    return WriteFileAtomically(path, pdf.data(), error);
}
