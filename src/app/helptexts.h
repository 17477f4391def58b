#pragma once

#include <QString>
#include <QStringList>

// A topic of the help window: its title and its paragraphs, in order.
struct HelpTopic
{
    QString title;
    QStringList paragraphs;

    // The text of the help box: paragraphs separated by one empty line (CR LF CR LF),
    // nothing before the first or after the last.
    QString Text() const;
};

// Pieces of the overview that the user guide also uses on their own.
QStringList ProductIntroParagraphs(); // the product, QR codes, why labels carry both
QString SpreadsheetExportParagraph();
QStringList SharingParagraphs(); // local network; USB drive and backup
// The guide's details of a program folder shared by several workstations: what is locked and
// why, how saves merge, what open windows show, when a server is the answer.
QStringList SharedFolderParagraphs();
QString PasswordParagraph();
// The wait after wrong passwords, what the password protects and what protects the data.
QStringList PasswordLimitsParagraphs();

HelpTopic OverviewHelp();    // the launcher: the whole program at a glance
HelpTopic RegisterHelp();    // Schedario Articoli
HelpTopic LabelSheetHelp();  // Stampa etichette su fogli A4
HelpTopic TableExportHelp(); // the article table and its spreadsheet export
