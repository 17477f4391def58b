/*
 * Supplies the Italian help texts as data built in code: a HelpTopic pairs a title with a list of
 * paragraphs, and Text joins the paragraphs into one string. Some functions return a complete
 * topic, others a passage meant to be placed in a larger text. OverviewHelp assembles its topic
 * from several of the others, so an edit to one of those passages shows up there too. No state is
 * kept: a call builds its result afresh, and the functions may be called in any order.
 */
#include "app/helptexts.h"

// Leaves the title out, so a caller that wants it shown must take it from the topic separately.
QString HelpTopic::Text() const
{
    // The separator goes between paragraphs and not after the last one: the four paragraphs of
    // LabelSheetHelp get three separators, a single paragraph gets none and an empty list gives an
    // empty string. The first CR LF ends the line and the second leaves a blank one.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// The rules told here, in numbers: with a reorder level of 5, a stock of 5 or 3 is reported and 6
// is not. A stock of 12 now, with 5 loaded and 2 unloaded after the chosen date, was 9 at that
// date. Loads of 10 at 2.00 and 5 at 3.50 give a weighted average cost of 37.50 / 15 = 2.50, while
// an article without loads takes the cost on its card. A change to one of these calculations needs
// a change to its paragraph.
HelpTopic RegisterHelp()
{
    // The braces fill HelpTopic in order, title first and then the paragraphs. Adjacent literals
    // are joined with nothing between them, so a fragment that breaks between two words must keep
    // its trailing space or the words run together. Quotes inside the text are escaped, and a
    // comma after the closing parenthesis starts a new paragraph. Button names are plain text
    // here: nothing ties them to the captions in the windows, so a renamed button must be renamed
    // by hand.
    return {
        QStringLiteral("Applicazione Schedario Articoli."),
        {
            QStringLiteral("L'applicazione Schedario Articoli è il catalogo del magazzino: per ogni articolo si "
                           "compila una scheda, e le schede si sfogliano una alla volta con le frecce in fondo alla "
                           "finestra, dalla prima all'ultima. Il numero tra le frecce indica la posizione della "
                           "scheda nell'archivio."),
            QStringLiteral("Ogni scheda riporta il codice dell'articolo, la tipologia, la marca e il modello, "
                           "l'ubicazione in magazzino, il fornitore con telefono, cellulare, e-mail e PEC, il "
                           "codice fiscale e la partita IVA, la giacenza, l'avviso sottoscorta, l'unità di misura, il "
                           "costo unitario, il valore, la descrizione per il codice QR, sei righe di testo per "
                           "l'etichetta e le note. Il codice fiscale e la partita IVA si possono verificare con "
                           "le icone accanto alle caselle."),
            QStringLiteral("La descrizione, lunga fino a 250 caratteri, è il testo che viene inserito nel codice "
                           "QR della scheda. Dopo averla scritta, premere il pulsante \"Crea codice QR\": il codice "
                           "appare nel riquadro sotto la descrizione e accompagna la scheda anche nella stampa."),
            QStringLiteral("Per inserire un nuovo articolo premere Nuovo: la finestra mostra una scheda vuota da "
                           "compilare, che si aggiunge all'archivio premendo Salva. Per aggiornare un articolo "
                           "basta richiamarne la scheda, modificare le caselle e premere di nuovo Salva. Con Stampa "
                           "la scheda visualizzata, completa di codice QR, si stampa su un foglio A4 dopo "
                           "un'anteprima."),
            QStringLiteral("La giacenza indica quante unità dell'articolo sono presenti in magazzino. Si può "
                           "scrivere direttamente nella casella, oppure usare i pulsanti \"+\" e \"-\" accanto a "
                           "essa, che aprono una piccola finestra in cui indicare la quantità caricata o "
                           "scaricata, la causale (carico da fornitore, scarico per vendita, reso e altre) e una "
                           "nota: la giacenza si aggiorna di conseguenza. In entrambi i casi la scheda va poi "
                           "salvata con Salva. Ogni cambiamento di giacenza salvato resta nel registro dei "
                           "movimenti di magazzino, con data e ora, utente e computer, quantità, giacenza prima e "
                           "dopo, costo unitario, causale e nota: una giacenza scritta a mano vale come "
                           "\"Rettifica inventariale\", quella di una scheda nuova come \"Giacenza iniziale\". Il "
                           "pulsante Movimenti mostra i movimenti della scheda, dal più recente, con la giacenza "
                           "dopo ciascuno; l'elenco si stampa e si esporta in un file CSV per il foglio di calcolo."),
            QStringLiteral("Il pulsante \"Calcola valore\" moltiplica la giacenza per il costo unitario e scrive "
                           "il risultato nella casella del valore. Il valore viene comunque ricalcolato a ogni "
                           "salvataggio, così in archivio è sempre aggiornato."),
            QStringLiteral("Nella casella dell'avviso sottoscorta si indica la quantità alla quale conviene "
                           "riordinare l'articolo. Quando la giacenza della scheda visualizzata arriva a quella "
                           "quantità o scende al di sotto, la casella della giacenza e la sua etichetta diventano "
                           "rosse e la riga in fondo alla finestra avvisa, per esempio \"Sottoscorta: giacenza 3, "
                           "avviso a 5\". Il pulsante Sottoscorta elenca tutti gli articoli arrivati a quella "
                           "quantità o al di sotto, pronti da stampare come lista per gli ordini."),
            QStringLiteral("Il pulsante Inventario elenca gli articoli dell'archivio con la giacenza, il costo "
                           "e il valore di ciascuno, come sono nelle schede, e calcola il valore totale del "
                           "magazzino. In \"Inventario al\" si sceglie una data, per esempio la fine dell'anno, e "
                           "si preme \"Calcola alla data\": la giacenza di ogni articolo è quella a fine giornata "
                           "(la giacenza attuale meno i movimenti successivi) e il valore è calcolato al costo "
                           "medio ponderato dei carichi fino a quella data, o al costo della scheda per gli "
                           "articoli senza carichi. La riga sotto il totale dice quale dei due elenchi si sta "
                           "guardando. Anche l'inventario si può stampare, con il metodo di calcolo sotto il "
                           "totale."),
            QStringLiteral("Il pulsante \"Inventario fisico\" serve per contare la merce sugli scaffali, per "
                           "esempio a fine anno. \"Nuovo conteggio...\" fissa la data e l'ora della giacenza da "
                           "contare e quali schede contare (tutte, o quelle di una collocazione, tipologia, marca o "
                           "fornitore); \"Stampa fogli\" stampa i fogli su cui scrivere le quantità, con il codice "
                           "QR di ogni articolo. Le quantità si scrivono nella colonna Contati (Invio passa alla riga "
                           "sotto) oppure leggendo l'etichetta nella casella Scansione (F2) e scrivendo la quantità; "
                           "ogni quantità è salvata subito, e più postazioni possono contare insieme. Le differenze "
                           "si confrontano con la giacenza alla data e ora del conteggio, quindi i movimenti "
                           "registrati mentre si conta non diventano differenze. \"Conferma inventario\" registra "
                           "una rettifica inventariale per ogni articolo con differenza e chiude il conteggio; "
                           "\"Stampa verbale\" stampa l'inventario a quella data con le differenze, il metodo di "
                           "valutazione e gli spazi per le firme."),
            QStringLiteral("Il campo delle note accoglie liberamente ogni informazione in più sull'articolo: "
                           "condizioni di acquisto, ricambi compatibili, scadenze o qualsiasi altro promemoria."),
            QStringLiteral("Il pulsante Duplica crea una nuova scheda che riprende i dati di quella visualizzata: è "
                           "il modo più rapido per inserire articoli simili, cambiando solo le caselle che "
                           "differiscono prima di premere Salva."),
            QStringLiteral("Con Trova si cercano le schede scrivendo anche solo una parte delle parole, in più "
                           "campi contemporaneamente: codice, tipologia, marca, modello, fornitore e altri. Le "
                           "schede trovate compaiono in un elenco, e un doppio clic su una riga la apre nello "
                           "schedario."),
            QStringLiteral("A ogni scheda salvata è associata una cartella in cui conservare documenti, "
                           "fotografie, manuali o fatture dell'articolo. Il pulsante Cartella apre una piccola "
                           "finestra: \"Apri cartella\" crea la cartella, se non c'è ancora, e la apre nella "
                           "gestione file del computer."),
            QStringLiteral("Il pulsante Esporta mostra l'archivio sotto forma di tabella e permette di salvarlo in "
                           "un file per Microsoft Excel o per un altro foglio di calcolo, da usare per elaborazioni "
                           "e stampe personalizzate."),
        }};
}

// These paragraphs are read in two places, under this title and inside OverviewHelp right after
// those of RegisterHelp. They therefore name their application in full in the first sentence, and
// wording such as "this window" would be wrong in the second place.
HelpTopic LabelSheetHelp()
{
    // The sheet count is not a label count: a sheet carries twelve equal labels, so asking for 3
    // sheets gives 36 labels of the same article. The figure twelve is written out in words and
    // must follow the layout of the printed sheet. The six free lines are the same number that
    // RegisterHelp gives for the label text on a card.
    return {QStringLiteral("Applicazione Stampa etichette su fogli A4."),
            {
                QStringLiteral("L'applicazione Stampa etichette su fogli A4 prepara le etichette da applicare agli "
                               "articoli. I sei campi liberi sono le righe stampate in chiaro a destra del codice QR, "
                               "mentre la descrizione è il testo che viene inserito nel codice QR."),
                QStringLiteral("Il pulsante \"Importa etichetta\" compila i campi con i dati di un articolo dello "
                               "Schedario Articoli, scelto con un doppio clic da un elenco. I campi si possono anche "
                               "scrivere a mano, per esempio per un articolo che non ha una scheda. Il pulsante \"Crea "
                               "codice QR\" genera il codice della descrizione, e l'icona della gomma svuota tutti i "
                               "campi e cancella il codice visualizzato."),
                QStringLiteral("Il pulsante \"Stampa su fogli A4\" stampa il numero desiderato di fogli A4, ognuno con "
                               "dodici etichette uguali, pronte da ritagliare e da attaccare sui prodotti. Prima della "
                               "stampa un'anteprima permette di controllare che nessuna riga sia troppo lunga e venga "
                               "tagliata sulla carta."),
                QStringLiteral("Una volta applicata al prodotto, l'etichetta si legge in qualsiasi momento: basta "
                               "inquadrare il codice QR con uno smartphone per vedere la descrizione completa "
                               "dell'articolo."),
            }};
}

// Help for the table of the archive, where two kinds of action must not be confused: removing a
// row changes the table alone, while an import writes to the archive. OverviewHelp does not
// include this topic, so what the overview should say about exporting has to stand in
// SpreadsheetExportParagraph.
HelpTopic TableExportHelp()
{
    // The import rule depends on how many cards share the code of a row: with the update option
    // on, exactly one match is updated, while two cards with the same code do not meet the
    // condition. The file name and the option's wording are quoted as the user sees them, so they
    // must follow any change made in the export and import windows.
    return {QStringLiteral("Esportazione archivio in Microsoft Excel"),
            {
                QStringLiteral("La tabella mostra tutte le schede dell'archivio, una per riga, e permette di "
                               "esportarne i dati in un file per il foglio di calcolo: l'icona del foglio di calcolo "
                               "scrive tutti i dati presenti nella tabella."),
                QStringLiteral("Prima dell'esportazione si possono togliere le schede che non interessano: fare clic "
                               "su una cella qualsiasi della scheda e poi sul cestino. Le schede tolte spariscono solo "
                               "dalla tabella e non dall'archivio; in questo modo si preparano anche elenchi "
                               "personalizzati da stampare."),
                QStringLiteral("Per trovare una scheda, scrivere il codice dell'articolo nella casella di ricerca e "
                               "premere \"Trova\"."),
                QStringLiteral("L'icona della stampante stampa su carta i campi principali della tabella."),
                QStringLiteral(
                    "\"Esporta CSV\" scrive le schede della tabella nel file Magazzino_Articoli.csv, che "
                    "ogni foglio di calcolo apre. \"Importa da CSV…\" porta in archivio gli articoli di un "
                    "file CSV salvato da Excel o da LibreOffice (anche come \"Testo Unicode\" di Excel), con i "
                    "titoli delle colonne nella prima riga: "
                    "prima di scrivere qualsiasi cosa mostra un'anteprima con le colonne riconosciute e i "
                    "problemi riga per riga, e le schede vengono aggiunte solo dopo la conferma. Con "
                    "\"Aggiorna la scheda che ha lo stesso codice, se è una sola\" la riga aggiorna quella scheda. "
                    "Ogni giacenza importata, e ogni giacenza cambiata da un aggiornamento, è registrata nei "
                    "movimenti di magazzino. Un file lungo mostra l'avanzamento: \"Annulla\" ferma "
                    "l'importazione e lascia l'archivio com'era."),
            }};
}

// The opening of OverviewHelp, which uses this list as the start of its own and appends the rest.
// The order matters to the reader: the two applications are named first, then the QR code is
// explained, and the last paragraph relies on that explanation to say why a label carries both
// plain text and a code.
QStringList ProductIntroParagraphs()
{
    // The limit of 250 characters appears here and again in RegisterHelp. OverviewHelp shows both
    // passages in one text, so changing one figure alone would make that text contradict itself.
    return {
        QStringLiteral("Velmora è pensato per chi gestisce un magazzino di articoli di qualsiasi tipo e vuole "
                       "riconoscere ogni articolo con un'etichetta stampata. Riunisce due applicazioni, Schedario "
                       "Articoli e Stampa etichette su fogli A4, che si aprono dalla finestra iniziale con un clic "
                       "sulla rispettiva immagine."),
        QStringLiteral("Un codice QR è un piccolo quadrato di moduli bianchi e neri che contiene un testo. Per "
                       "leggerlo basta inquadrarlo con uno smartphone: le app gratuite per la lettura dei codici "
                       "QR, e ormai la fotocamera stessa di molti telefoni, mostrano subito il testo contenuto."),
        QStringLiteral("Un'etichetta che unisce alcune righe di testo in chiaro a un codice QR è utile perché le "
                       "righe stampate fanno riconoscere l'articolo a colpo d'occhio, mentre il codice QR custodisce "
                       "una descrizione molto più ampia, fino a 250 caratteri, che chiunque può leggere con il "
                       "telefono in ogni momento, senza aprire il programma."),
    };
}

// A single paragraph, returned as a QString rather than a list; OverviewHelp can append it in the
// same chain as the lists.
QString SpreadsheetExportParagraph()
{
    // Names the .xls file, while TableExportHelp names a .csv file with the same base name. They
    // are two different exports, so the extensions must not be made equal when the texts are
    // edited. The promise that the archive stays unchanged is made in both passages.
    return QStringLiteral("L'esportazione dello schedario crea il file Magazzino_Articoli.xls nella cartella del "
                          "programma e, se lo si desidera, lo apre con il foglio di calcolo installato sul computer, "
                          "che ritrova ogni casella come nella scheda. Prima di esportare "
                          "si possono togliere dalla tabella le schede che non interessano, senza modificare "
                          "l'archivio.");
}

// Covers where the program's folder may live and how the data is copied. It is the short account
// used in OverviewHelp; SharedFolderParagraphs holds the detailed one about locking and merging,
// and the two must agree on what a share has to support.
QStringList SharingParagraphs()
{
    // The demand for byte-range locks follows from the way cards are saved: SharedFolderParagraphs
    // tells of a lock on one byte of the archive, which makes the stations take turns. A share
    // that does not handle such locks cannot give that order. The two backup moments named in the
    // second paragraph are those AutomaticBackup asks about, Start and LastWindowClosed, so a
    // change to that schedule must be carried over here.
    return {
        QStringLiteral("Velmora si può usare da più postazioni di una rete locale: la cartella del programma si "
                       "mette in una cartella condivisa di un computer o di un NAS e ogni postazione avvia il "
                       "programma da lì. La condivisione deve gestire i blocchi di porzioni di file (byte-range "
                       "lock), come fanno le cartelle condivise di Windows (SMB) e NFS versione 4; una cartella "
                       "sincronizzata (Dropbox, OneDrive e simili) non li gestisce e non va usata."),
        QStringLiteral("Tutti i file del programma, archivi compresi, si trovano nella sua cartella. Velmora può "
                       "quindi funzionare anche da una chiavetta USB. Le copie di sicurezza le fa da sé: al primo "
                       "avvio di ogni giorno e alla chiusura salva un backup dei dati (archivio, movimenti, password "
                       "e impostazioni) nella cartella Backup, o in quella scelta nelle impostazioni: meglio una "
                       "chiavetta USB o una cartella di rete. La schermata iniziale mostra la data dell'ultimo "
                       "backup riuscito e avverte se uno non è riuscito; \"Ripristina da backup…\" rimette al loro "
                       "posto i dati di un backup."),
    };
}

// The detailed account of several stations at work on one folder: what is locked, how edits are
// merged, how open windows notice changes and how many stations suit this arrangement.
// OverviewHelp leaves it out, so a correction made here does not reach the overview.
QStringList SharedFolderParagraphs()
{
    // The merge rule in numbers: with a recorded stock of 10, one station loading 5 and another
    // unloading 3 end at 12, because the movements are added to the recorded stock and neither
    // station's total replaces the other's. Other fields follow a different rule: a change made by
    // one station is kept, and two different changes to the same field are put to the user before
    // the save. The archive and the movement register are named by file, and the notices are
    // quoted word for word, so both must follow the program.
    return {
        QStringLiteral("Cosa blocca il programma e perché: ogni salvataggio di una scheda, ogni movimento di "
                       "magazzino e ogni importazione blocca, per il tempo della sua scrittura, un byte dell'archivio "
                       "Schedario_Articoli.edb posto molto oltre l'ultima scheda, così le postazioni salvano una "
                       "alla volta. Mentre tiene il blocco, la postazione rilegge la scheda, la unisce alle proprie "
                       "modifiche e la scrive insieme ai suoi movimenti nel registro Movimenti_Magazzino.db. Le "
                       "ricerche e gli elenchi leggono le schede senza bloccarle."),
        QStringLiteral("Se due postazioni modificano la stessa scheda, il salvataggio unisce le modifiche: un campo "
                       "cambiato da una sola postazione resta come l'ha lasciato quella postazione, e i carichi e "
                       "gli scarichi si sommano alla giacenza registrata, ognuno con la sua causale. Se entrambe "
                       "hanno cambiato lo stesso campo in modo diverso, il programma mostra i due valori e chiede "
                       "quale tenere; nulla viene salvato finché non si sceglie."),
        QStringLiteral("Le finestre aperte si accorgono entro pochi secondi di ciò che cambia altrove: la scheda "
                       "mostrata senza modifiche in corso viene ricaricata, altrimenti compare l'avviso \"La scheda "
                       "è stata modificata da un'altra postazione\" con il pulsante Ricarica; gli elenchi mostrano "
                       "\"Dati cambiati da un'altra postazione — Aggiorna\"."),
        QStringLiteral("Una cartella condivisa va bene per poche postazioni, due o tre. Per un numero maggiore, o "
                       "per una rete lenta, la soluzione è un server di database: le postazioni parlano con il "
                       "server invece di scrivere tutte gli stessi file."),
    };
}

// Tells how to log in and how to change the password; the waits after wrong tries are left to
// PasswordLimitsParagraphs. OverviewHelp includes this paragraph and not those, so the overview
// says nothing about the waits.
QString PasswordParagraph()
{
    // The minimum of eight characters is written in words and repeats
    // TfrmCambiaPassword::kMinimumLength, so raising the constant to 10 would leave this sentence
    // at eight until it is edited. The order given, the current password and then the new one
    // twice, is that of the three boxes in that window.
    return QStringLiteral("L'accesso al programma è protetto da una password, uguale per tutti gli utenti, che si "
                          "scrive nella finestra di accesso senza badare a maiuscole e minuscole. Per cambiarla si "
                          "preme \"Cambia password\" nella stessa finestra, si scrive la password attuale e poi due "
                          "volte quella nuova, lunga almeno otto caratteri.");
}

// Explains the waits that TfrmPassword shows and what the password covers. The first paragraph
// describes LoginDelay's behaviour in words, with its figures typed in rather than taken from the
// class.
QStringList PasswordLimitsParagraphs()
{
    // By the rule in the first paragraph the waits run 1, 2, 4, 8 and 16 seconds; the next
    // doubling would give 32 and is held at 30, where it stays. A right password starts the count
    // again, which cmdOKClick does by calling rightPassword. The other two paragraphs keep the
    // login apart from access to the files, which they leave to the permissions of the operating
    // system or to the users and roles of a server.
    return {
        QStringLiteral("Dopo tre password sbagliate di seguito, ogni nuovo tentativo deve attendere: prima un "
                       "secondo, poi ogni volta il doppio del precedente, fino a un massimo di 30 secondi. La "
                       "finestra di accesso indica quanto manca; la password giusta azzera il conteggio."),
        QStringLiteral("La password del programma protegge soltanto l'ingresso nelle finestre di Velmora. Non "
                       "cifra l'archivio né il registro dei movimenti, che altri programmi possono leggere e "
                       "copiare, e chi può scrivere nella cartella del programma può anche sostituire il file "
                       "della password (unins000.dll) con uno di sua scelta."),
        QStringLiteral("I dati sono protetti invece dai permessi del sistema operativo: la cartella del "
                       "programma, o la cartella condivisa in rete che lo contiene, va resa leggibile e "
                       "scrivibile soltanto dagli utenti che devono lavorare con il magazzino. Quando i dati si "
                       "trovano su un server, li proteggono gli utenti e i ruoli definiti sul server."),
    };
}

// Builds the long text of the overview out of the other functions, so that a passage is written
// once and reads the same wherever it is shown. The order of the appends is the order on screen.
HelpTopic OverviewHelp()
{
    // ProductIntroParagraphs returns its list by value, so the appends below grow this topic alone
    // and leave later calls unaffected.
    HelpTopic topic{QStringLiteral("Uno sguardo a Velmora."), ProductIntroParagraphs()};
    // The two applications are presented with the same paragraphs as their own help.
    topic.paragraphs << RegisterHelp().paragraphs << LabelSheetHelp().paragraphs;
    // Appending a QStringList adds its items one by one, so strings and lists can be mixed and the
    // result stays flat: 3 introductory, 14 register and 4 label paragraphs make 21, and the 1 + 2
    // + 1 + 1 added here bring the topic to 26. The last paragraph is written in place instead of
    // in a function because it speaks of the link at the bottom of this window and would make no
    // sense elsewhere. It must remain the last, since it closes the text with a farewell.
    topic.paragraphs << SpreadsheetExportParagraph() << SharingParagraphs() << PasswordParagraph()
                     << QStringLiteral("Per ogni altra informazione è disponibile la guida in formato PDF, che si "
                                       "apre dal collegamento in fondo a questa finestra; dalla finestra delle "
                                       "informazioni si può invece scrivere direttamente all'assistenza. Buon "
                                       "lavoro con Velmora!");
    return topic;
}
