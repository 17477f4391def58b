#pragma once
#include "support/archivebuilder.h"

// The archive of the stocktake's tests: three cards on two shelves, VITE-M6 10 at 0,50
// (Scaffale A1), DADO-M6 4 at 0,20 (Scaffale A2), RONDELLA 100 at 0,05 (Scaffale B1).
inline void WriteStocktakeShelves(const QString& folder)
{
    const auto card = [](const char* code, const char* description, const char* location, const char* stock,
                         const char* cost) {
        return ArchiveBuilder::card({{Campo::Codice, QString::fromUtf8(code)},
                                     {Campo::Descrizione, QString::fromUtf8(description)},
                                     {Campo::Collocazione, QString::fromUtf8(location)},
                                     {Campo::UM, QStringLiteral("pz")},
                                     {Campo::Giacenza, QString::fromUtf8(stock)},
                                     {Campo::Costo, QString::fromUtf8(cost)}});
    };
    ArchiveBuilder()
        .add(card("VITE-M6", "Vite M6 x 30 inox", "Scaffale A1", "10", "0,50"))
        .add(card("DADO-M6", "Dado M6 zincato", "Scaffale A2", "4", "0,20"))
        .add(card("RONDELLA", "Rondella piana 6", "Scaffale B1", "100", "0,05"))
        .write(folder);
}
