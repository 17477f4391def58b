/*
 * Recomputes the last digit of a VAT number from the ten before it, and turns a three-digit office
 * code into the name of a provincial office. The two functions share no state and neither calls
 * the other, so a number can pass the check with an office code that is not in the table. Bad
 * input gives false or an empty view, not an exception.
 */
#include "checks/vatnumber.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kVatNumberLength = 11;

// Both views point at string literals, which live as long as the program, so the table owns
// nothing.
struct VatOffice
{
    std::string_view code;
    std::string_view name;
};

// Provincial offices by code: 001 to 102 in sequence, then 120 and 121,
// which carry the names of 101 and 102.
constexpr std::array<VatOffice, 104> kOffices = {{
    // clang-format off
    {"001", "Torino"},          {"002", "Vercelli"},          {"003", "Novara"},
    {"004", "Cuneo"},           {"005", "Asti"},              {"006", "Alessandria"},
    {"007", "Aosta"},           {"008", "Imperia"},           {"009", "Savona"},
    {"010", "Genova 1"},        {"011", "La Spezia"},         {"012", "Varese"},
    {"013", "Como"},            {"014", "Sondrio"},           {"015", "Milano 1"},
    {"016", "Bergamo"},         {"017", "Brescia 1"},         {"018", "Pavia"},
    {"019", "Cremona"},         {"020", "Mantova"},           {"021", "Bolzano"},
    {"022", "Trento"},          {"023", "Verona"},            {"024", "Vicenza"},
    {"025", "Belluno"},         {"026", "Treviso"},           {"027", "Venezia"},
    {"028", "Padova"},          {"029", "Rovigo"},            {"030", "Udine"},
    {"031", "Gorizia"},         {"032", "Trieste"},           {"033", "Piacenza"},
    {"034", "Parma"},           {"035", "Reggio Emilia"},     {"036", "Modena"},
    {"037", "Bologna 1"},       {"038", "Ferrara"},           {"039", "Ravenna"},
    {"040", "Forlì"},           {"041", "Pesaro"},            {"042", "Ancona"},
    {"043", "Macerata"},        {"044", "Ascoli Piceno"},     {"045", "Massa Carrara"},
    {"046", "Lucca"},           {"047", "Pistoia"},           {"048", "Firenze 1"},
    {"049", "Livorno"},         {"050", "Pisa"},              {"051", "Arezzo"},
    {"052", "Siena"},           {"053", "Grosseto"},          {"054", "Perugia"},
    {"055", "Terni"},           {"056", "Viterbo"},           {"057", "Rieti"},
    {"058", "Roma 1"},          {"059", "Latina"},            {"060", "Frosinone"},
    {"061", "Caserta"},         {"062", "Benevento"},         {"063", "Napoli 1"},
    {"064", "Avellino"},        {"065", "Salerno"},           {"066", "Aquila"},
    {"067", "Teramo"},          {"068", "Pescara"},           {"069", "Chieti"},
    {"070", "Campobasso"},      {"071", "Foggia"},            {"072", "Bari"},
    {"073", "Taranto"},         {"074", "Brindisi"},          {"075", "Lecce"},
    {"076", "Potenza"},         {"077", "Matera"},            {"078", "Cosenza"},
    {"079", "Catanzaro"},       {"080", "Reggio Calabria"},   {"081", "Trapani"},
    {"082", "Palermo"},         {"083", "Messina"},           {"084", "Agrigento"},
    {"085", "Caltanissetta"},   {"086", "Enna"},              {"087", "Catania"},
    {"088", "Ragusa"},          {"089", "Siracusa"},          {"090", "Sassari"},
    {"091", "Nuoro"},           {"092", "Cagliari"},          {"093", "Pordenone"},
    {"094", "Isernia"},         {"095", "Oristano"},          {"096", "Monza (Milano 2)"},
    {"097", "Prato (Firenze 2)"}, {"098", "Brescia 2"},       {"099", "Chiavari (Genova 2)"},
    {"100", "Roma 2"},          {"101", "Bologna 2"},         {"102", "Napoli 2"},
    {"120", "Bologna 2"},       {"121", "Napoli 2"},
    // clang-format on
}};

// Accepts the ASCII digits alone, whatever the locale; a byte of a UTF-8 sequence is simply not a
// digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidVatNumber(std::string_view number)
{
    // The arithmetic below relies on this test: indexes stay within the 11 characters and each
    // character minus '0' lies between 0 and 9. Nothing is trimmed, so a blank or a country prefix
    // makes the number invalid.
    if (number.size() != kVatNumberLength || !std::all_of(number.begin(), number.end(), IsDigit))
        return false;

    int sum = 0;
    for (std::size_t i = 0; i + 1 < kVatNumberLength; ++i) {
        const int digit = number[i] - '0';
        if (i % 2 == 0) { // odd position
            sum += digit;
        } else {
            // Doubling gives 0 to 18, whose two digits are then added: 8 becomes 16, then 1 + 6 =
            // 7.
            const int doubled = 2 * digit;
            sum += doubled / 10 + doubled % 10;
        }
    }
    // For 12345678903 the sum is 47 and the check digit (10 - 7) % 10 = 3, so the number passes.
    // The outer % 10 serves sums ending in 0: without it the result would be 10, which no digit
    // equals.
    const int checkDigit = (10 - sum % 10) % 10;
    return number[kVatNumberLength - 1] - '0' == checkDigit;
}

std::string_view VatOfficeName(std::string_view code)
{
    // Leading zeros count: "015" finds Milano 1, "15" finds nothing. The view returned refers to
    // the table and stays valid after the call.
    const auto it =
        std::find_if(kOffices.begin(), kOffices.end(), [code](const VatOffice& office) { return office.code == code; });
    return it == kOffices.end() ? std::string_view{} : it->name;
}
