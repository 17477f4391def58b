/*
 * Shows a help text in a label according to what lies under the mouse pointer. AttachLineaInfo
 * installs one event filter on the window and on those children whose object name has a hint or
 * clears the line. Each mouse move then looks up the widget under the pointer and sets the hint,
 * the resting text or nothing new. The resting text lives as a property on the label, which is how
 * SetLineaInfoRiposo and the filter share it without knowing each other.
 */
#include "register/lineainfo.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QSet>
#include <QWidget>

namespace {

// The line's resting text, kept on the label itself.
constexpr const char* kRiposo = "testoRiposo";

const QHash<QString, QString>& hints()
{
    // Built at the first call and kept. The keys are object names from the form, so renaming a
    // widget there silently loses its hint.
    static const QHash<QString, QString> table{
        {QStringLiteral("btnNuovo"), QStringLiteral("Prepara la schermata per la compilazione di una nuova scheda.")},
        {QStringLiteral("btnDuplica"),
         QStringLiteral(
             "Prepara la schermata per la compilazione di una nuova scheda duplicando i dati della scheda corrente.")},
        {QStringLiteral("btnSalva"), QStringLiteral("Salva o aggiorna la scheda.")},
        {QStringLiteral("btnCartella"), QStringLiteral("Gestisci la cartella associata alla scheda corrente.")},
        {QStringLiteral("btnTrova"), QStringLiteral("Trova una scheda in archivio.")},
        {QStringLiteral("btnStampa"), QStringLiteral("Stampa la scheda corrente.")},
        {QStringLiteral("btnSottoscorta"), QStringLiteral("Visualizza il riepilogo degli articoli in esaurimento.")},
        {QStringLiteral("btnEsporta"), QStringLiteral("Esporta l'archivio in un file di Microsoft Excel.")},
        {QStringLiteral("btnInventario"),
         QStringLiteral("Visualizza l'inventario di magazzino con il valore totale degli articoli in giacenza.")},
        {QStringLiteral("btnInventarioFisico"),
         QStringLiteral("Conta gli articoli sugli scaffali, confronta il contato con la giacenza e rettifica le "
                        "differenze con un'unica conferma.")},
        {QStringLiteral("btnGuida"), QStringLiteral("Visualizza la guida all'utilizzo del software.")},
        {QStringLiteral("btnEsci"), QStringLiteral("Esci da questa schermata di lavoro.")},
        {QStringLiteral("btnValore"),
         QStringLiteral(
             "Calcola il valore totale della merce in magazzino moltiplicando il costo unitario per la giacenza.")},
        {QStringLiteral("btnCreaQR"), QStringLiteral("Crea il codice QR contenente il testo della descrizione.")},
        {QStringLiteral("btnMovimenti"),
         QStringLiteral("Visualizza i movimenti di magazzino della scheda corrente, dal più recente.")},
        {QStringLiteral("cmdAggiungi"), QStringLiteral("Aggiungi una quantità alla giacenza attuale.")},
        {QStringLiteral("cmdSottrai"), QStringLiteral("Sottrai una quantità alla giacenza attuale.")},
        {QStringLiteral("cmdCodFisc"), QStringLiteral("Controlla il codice fiscale.")},
        {QStringLiteral("cmdIva"), QStringLiteral("Controlla il numero di partita IVA.")},
        {QStringLiteral("cmdEmail"), QStringLiteral("Invia un messaggio di posta elettronica all'indirizzo indicato.")},
        {QStringLiteral("cmdPrimo"), QStringLiteral("Visualizza la prima scheda in archivio.")},
        {QStringLiteral("cmdIndietro"), QStringLiteral("Visualizza la scheda precedente in archivio.")},
        {QStringLiteral("cmdAvanti"), QStringLiteral("Visualizza la scheda successiva in archivio.")},
        {QStringLiteral("cmdUltimo"), QStringLiteral("Visualizza l'ultima scheda in archivio")},
        {QStringLiteral("btnScansione"),
         QStringLiteral("Leggi con il lettore il codice QR di un'etichetta per aprire la sua scheda (F2).")},
    };
    return table;
}

// The window's background, its panel and the decorative shapes and pictures.
bool clearsTheLine(const QString& name)
{
    // A widget named neither here nor among the hints leaves the line as it is, so a new
    // decoration must be added here if moving onto it should take a hint away.
    static const QSet<QString> names{
        QStringLiteral("panContainer"),  QStringLiteral("shpSfondo"),     QStringLiteral("shpInfo"),
        QStringLiteral("shpDecoro"),     QStringLiteral("icoDecoro"),     QStringLiteral("icoDecoro01"),
        QStringLiteral("icoDecoro02"),   QStringLiteral("icoDecoro03"),   QStringLiteral("shpPulsanti01"),
        QStringLiteral("shpPulsanti02"), QStringLiteral("shpPulsanti03"), QStringLiteral("shpPulsanti04"),
        QStringLiteral("shpPulsanti05"), QStringLiteral("sfoSezione01"),  QStringLiteral("sfoSezione02"),
        QStringLiteral("sfoSezione03"),  QStringLiteral("sfoSezione04"),  QStringLiteral("sfoSezione05"),
        QStringLiteral("sfoSezione06"),  QStringLiteral("sfoSezione08"),  QStringLiteral("sfoSezione09"),
    };
    return names.contains(name);
}

// Being a child of the window, the filter is destroyed with it. It keeps plain pointers, so the
// label must live as long as the window.
class LineaInfo : public QObject
{
public:
    // The children are searched once, here: the form must already be built, and widgets created
    // later are not watched.
    LineaInfo(QWidget* window, QLabel* line) : QObject(window), m_window(window), m_line(line)
    {
        watch(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (hints().contains(child->objectName()) || clearsTheLine(child->objectName()))
                watch(child);
        }
    }

    // Returning false lets every event go on to its widget, so watching changes nothing in how
    // buttons and boxes respond.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            pointerAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return false;
    }

private:
    void watch(QWidget* widget)
    {
        // Without tracking, Qt sends move events just while a mouse button is held down.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }

    // Moves over boxes and captions reach their parents too: decide by what is really under
    // the pointer.
    void pointerAt(const QPoint& global)
    {
        // childAt expects window coordinates, hence the mapping. It gives null where no child lies
        // under the pointer, that is on the bare window, and this counts as background below.
        QWidget* under = m_window->childAt(m_window->mapFromGlobal(global));
        const QString name = under ? under->objectName() : QString();
        // A hint wins; bare window or decoration brings back the resting text, empty if none was
        // set; anything else, such as a box, keeps what the line says.
        if (const auto hint = hints().constFind(name); hint != hints().constEnd())
            m_line->setText(*hint);
        else if (!under || clearsTheLine(name))
            m_line->setText(m_line->property(kRiposo).toString());
    }

    QWidget* m_window;
    QLabel* m_line;
};

} // namespace

void AttachLineaInfo(QWidget* window, QLabel* line)
{
    // The pointer is not kept because the window, as parent, owns the object. A second call for
    // the same window would add a second filter.
    new LineaInfo(window, line);
}

void SetLineaInfoRiposo(QLabel* line, const QString& text)
{
    // The old resting text must be read before the property is overwritten, as the test below
    // compares the line with it.
    const QString before = line->property(kRiposo).toString();
    line->setProperty(kRiposo, text);
    // A new warning appears at once, even over a hint. An empty text clears the line just when it
    // still shows the old warning: if it shows the hint of btnStampa, that hint stays until the
    // pointer moves to the background.
    if (!text.isEmpty() || line->text() == before)
        line->setText(text);
}
