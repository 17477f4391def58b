/*
 * Builds the path of a card's documents folder from the program folder and the position text.
 */
#include "register/cartellaassociata.h"

#include "archive/importi.h"
#include "platform/textrules.h"

#include <QDir>

QString CartelleAssociate(const QString& programFolder)
{
    // No separator is added, so programFolder must already end with one.
    return programFolder + QStringLiteral("Cartelle_Associate");
}

std::optional<QString> CartellaScheda(const QString& programFolder, const QString& posizione)
{
    const QString digits = TrimBlanks(posizione);
    if (digits.isEmpty() || !SoloCifre(digits))
        return std::nullopt;
    bool ok = false;
    const qulonglong numero = digits.toULongLong(&ok);
    // A number too large for 64 bits clears ok and names no folder.
    if (!ok || numero == 0)
        return std::nullopt;
    // The path uses the parsed number, not the text: "007" and "7" lead to the same folder.
    return CartelleAssociate(programFolder) + QStringLiteral("/Scheda_Articolo_") + QString::number(numero);
}
