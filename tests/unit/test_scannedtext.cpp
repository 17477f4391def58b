#include "platform/scannedtext.h"

#include <gtest/gtest.h>

namespace {

// What scanners type for our symbols, whose bytes are UTF-8 without a marker, when they read
// each byte as one Latin-1 or Windows-1252 character.
struct Reading
{
    const char* name;
    const char16_t* typed;
    const char16_t* meant; // nullptr: the typed text is taken as it is
};

const Reading kReadings[] = {
    {"a grave, no-break space", u"Pinza \u00C3\u00A0 becchi lunghi", u"Pinza \u00E0 becchi lunghi"},
    {"e grave, e acute", u"Caff\u00C3\u00A8 e t\u00C3\u00A9", u"Caff\u00E8 e t\u00E9"},
    {"i o u grave", u"\u00C3\u00AC \u00C3\u00B2 \u00C3\u00B9", u"\u00EC \u00F2 \u00F9"},
    {"euro as Windows-1252", u"Prezzo 4,20 \u00E2\u201A\u00AC", u"Prezzo 4,20 \u20AC"},
    {"euro as Latin-1", u"Prezzo 4,20 \u00E2\u0082\u00AC", u"Prezzo 4,20 \u20AC"},
    {"curly quotes, unassigned byte kept", u"\u00E2\u20AC\u0153Extra\u00E2\u20AC\u009D", u"\u201CExtra\u201D"},
    {"en and em dash", u"M6 \u00E2\u20AC\u201C 30 \u00E2\u20AC\u201D inox", u"M6 \u2013 30 \u2014 inox"},
    {"upper-case accent", u"\u00C3\u02C6 nuovo", u"\u00C8 nuovo"},
    {"plain ASCII", u"Vite M6 x 30 inox", nullptr},
    {"empty", u"", nullptr},
    {"accents typed as meant", u"Pinza \u00E0 becchi, \u20AC 4,20", nullptr},
    {"a lead byte cut short", u"Caff\u00C3", nullptr},
    {"mis-reading next to a real accent", u"\u00C3\u00A8 \u00E8", nullptr},
    {"character of neither reading", u"\u00C3\u00A8 \u2605", nullptr},
};

TEST(ScannedText, MisreadingsGiveTheMeantText)
{
    for (const Reading& r : kReadings) {
        SCOPED_TRACE(r.name);
        const std::optional<QString> meant = Utf8ReadAsSingleBytes(QString::fromUtf16(r.typed));
        if (r.meant == nullptr) {
            EXPECT_FALSE(meant.has_value()) << meant->toStdString();
        } else {
            ASSERT_TRUE(meant.has_value());
            EXPECT_EQ(*meant, QString::fromUtf16(r.meant));
        }
    }
}

} // namespace
