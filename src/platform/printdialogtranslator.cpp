/*
 * Answers translation requests from Qt's print dialogs out of a fixed table of English and Italian
 * texts. A request must first come from a matching context, and then its source text must equal a
 * table entry exactly. In every other case the result is a null string, which lets Qt go on to the
 * next installed translator and finally to the source text.
 */
#include "platform/printdialogtranslator.h"

#include <cstring>

namespace {

struct Translation
{
    const char* source;
    const char* italian;
};

// The English side is the lookup key and must match Qt's text character for character, punctuation
// included; a changed entry simply stops being found. "%1" has to stay in the Italian text,
// because the dialog fills it in after translation.
constexpr Translation kTranslations[] = {
    {"Pages", "Pagine"},
    {"Double Sided Printing", "Stampa fronte/retro"},
    {"Off", "No"},
    {"Long side binding", "Rilegatura sul lato lungo"},
    {"Short side binding", "Rilegatura sul lato corto"},
    {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Indicare pagine o intervalli separati da virgole; un intervallo è fatto di due numeri separati da un "
     "trattino. Per esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
    {"Invalid Pages Definition", "Pagine indicate in modo non valido"},
    {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "%1 non è scritto correttamente: separare pagine e intervalli con ',', indicare gli intervalli con '-' e fare "
     "in modo che non si sovrappongano."},
    {"Advanced", "Avanzate"},
    {"There are conflicts in some options. Please fix them.",
     "Alcune opzioni sono in conflitto tra loro: correggerle, per favore."},
    {"Advanced Option Conflicts", "Conflitti tra le opzioni avanzate"},
    {"There are conflicts in some advanced options. Do you want to fix them?",
     "Alcune opzioni avanzate sono in conflitto tra loro. Correggerle?"},
    {"Duplex Settings Conflicts", "Conflitti nella stampa fronte/retro"},
    {"There are conflicts in duplex settings. Do you want to fix them?",
     "Le impostazioni della stampa fronte/retro sono in conflitto tra loro. Correggerle?"},
    {"Page Setup Conflicts", "Conflitti nell'impostazione della pagina"},
    {"There are conflicts in page setup options. Do you want to fix them?",
     "Le opzioni dell'impostazione della pagina sono in conflitto tra loro. Correggerle?"},
};

// Only the print dialogs' own classes are answered: "Off" or "Pages" elsewhere may mean
// something else.
bool isPrintDialogContext(const char* context)
{
    // Prefixes cover whole families of classes: "QPrintDialog" and "QPrintPreviewDialog" both
    // match "QPrint", while "QPushButton" matches none.
    for (const char* prefix : {"QPrint", "QPageSetup", "QUnixPrint", "QCups", "QPPD"}) {
        if (std::strncmp(context, prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

} // namespace

// The disambiguation and the plural number are ignored, so a source text has the same translation
// in all accepted contexts.
QString PrintDialogTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText || !isPrintDialogContext(context))
        return {};
    for (const Translation& t : kTranslations) {
        // The Italian texts hold accented letters, so they are decoded as UTF-8.
        if (std::strcmp(sourceText, t.source) == 0)
            return QString::fromUtf8(t.italian);
    }
    return {};
}
