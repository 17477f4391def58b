#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// LibreOffice Calc run headless: the real client that tells what a spreadsheet user gets from
// the files the program writes. scripts/install-deps.sh installs it.

// The soffice program, or an empty text when LibreOffice is not installed.
QString SofficePath();

// Has LibreOffice open file with an Italian locale and save its first sheet as CSV (UTF-8,
// commas, every text cell in double quotes, numbers bare) into outputFolder, with a profile
// of its own so that conversions can run side by side. inputFilter, when given, is the
// --infilter LibreOffice opens the file with (for a CSV: its separator, encoding and column
// types, as the user picks them in the text import dialog). Returns the CSV's bytes, or nothing
// with the reason in *error.
QByteArray ConvertToCsvWithLibreOffice(const QString& file, const QString& outputFolder, QString* error,
                                       const QString& inputFilter = {});

// One cell of a CSV line: its text, and whether it was quoted (LibreOffice quotes text cells).
struct CsvCell
{
    QString text;
    bool quoted = false;
};

// The lines of a CSV text (quotes doubled inside quoted cells, line breaks allowed in them).
QList<QList<CsvCell>> ParseCsv(const QByteArray& utf8);
