/*
 * Checks that a card's position, given as text, leads to its folder path, and that text which is
 * not a positive whole number gives none.
 */
#include "register/cartellaassociata.h"

#include <gtest/gtest.h>

namespace {

TEST(CartellaScheda, NamedAfterTheCardPositionOnly)
{
    const QString folder = QStringLiteral("/prog/");
    // The number is parsed and printed again, so "007" and " 12 " share the folders of 7 and 12.
    // Path fragments and a value too large for an integer yield no folder.
    const struct
    {
        const char* posizione;
        const char* cartella; // nullptr: no folder
    } cases[] = {
        {"7", "/prog/Cartelle_Associate/Scheda_Articolo_7"},
        {"12", "/prog/Cartelle_Associate/Scheda_Articolo_12"},
        {"120", "/prog/Cartelle_Associate/Scheda_Articolo_120"},
        {" 12 ", "/prog/Cartelle_Associate/Scheda_Articolo_12"},
        {"007", "/prog/Cartelle_Associate/Scheda_Articolo_7"},
        {"", nullptr},
        {"0", nullptr},
        {"-3", nullptr},
        {"1,5", nullptr},
        {"../../etc", nullptr},
        {"7/../../x", nullptr},
        {"12a", nullptr},
        {"99999999999999999999999", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> cartella = CartellaScheda(folder, QString::fromUtf8(c.posizione));
        if (c.cartella) {
            // With value_or a missing folder shows up as a failed comparison with an empty string.
            EXPECT_EQ(cartella.value_or(QString()).toStdString(), c.cartella) << c.posizione;
        } else {
            EXPECT_FALSE(cartella.has_value()) << c.posizione;
        }
    }
}

} // namespace
