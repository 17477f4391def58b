/*
 * Builds the Italian usage text as strings and prints nothing itself. ProgramUsage adds its own
 * heading and options, then appends DataFolderUsage, so the section on the data folder is worded
 * in one place. In main the text is written to standard output before QApplication exists, so
 * building it must not depend on the application object.
 */
#include "app/programusage.h"

// The text ends with the line break of DataFolderUsage, which main relies on because fputs adds
// none. The blank line before the appended section comes from here.
QString ProgramUsage()
{
    return QStringLiteral("Uso: velmora [--help | --version]\n"
                          "Schedario articoli e stampa di etichette con codice QR su fogli A4.\n"
                          "\n"
                          "Velmora chiede la password di accesso e apre la finestra iniziale, da cui si sceglie lo\n"
                          "Schedario Articoli o la Stampa etichette su fogli A4. La guida completa è il file\n"
                          "Guida.pdf, aperto dalla guida in linea del programma.\n"
                          "\n"
                          "Opzioni:\n"
                          "  -h, --help                mostra questo aiuto\n"
                          "  -v, --version             mostra la versione\n"
                          "\n") +
           DataFolderUsage();
}

// Starts at its heading without a leading blank line, so the caller supplies the separation. It
// restates rules applied by other code, so a change to how the data folder is found or remembered
// needs a change here too.
QString DataFolderUsage()
{
    return QStringLiteral(
        "Cartella dei dati:\n"
        "L'archivio, i movimenti, il file della password (unins000.dll), le esportazioni, CodiceQR.bmp,\n"
        "Cartelle_Associate e la calibrazione della stampante (Velmora.ini) stanno in una cartella sola.\n"
        "Se la cartella del programma contiene l'archivio, Velmora.ini o unins000.dll, o è una cartella\n"
        "scrivibile fuori da quelle di sistema, è quella. Un programma installato (in /usr/bin) chiede al\n"
        "primo avvio dove tenere i dati: la cartella personale ~/Velmora o una cartella condivisa; la\n"
        "crea con la password iniziale se manca e ricorda la scelta in ~/.config/Velmora/Velmora.ini\n"
        "($XDG_CONFIG_HOME/Velmora/Velmora.ini). velmora-cli usa la stessa cartella, o ~/Velmora se\n"
        "non è ancora stata scelta. Una cartella dei dati che non si trova più (un'unità scollegata,\n"
        "una cartella condivisa non montata) è segnalata con il suo percorso, mai sostituita da una vuota.\n");
}
