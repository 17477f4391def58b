/*
 * Checks that MailtoUrl makes a link to a single recipient from whatever the address holds. Outer
 * blanks are dropped, and characters that would open a query, a fragment or a second address are
 * percent-encoded.
 */
#include "register/maillink.h"

#include <gtest/gtest.h>

namespace {

TEST(MailtoUrl, AddressStaysOneRecipient)
{
    const struct
    {
        const char* address;
        const char* url;
    } cases[] = {
        {"mario.rossi@example.it", "mailto:mario.rossi@example.it"},
        {"  ufficio_acquisti-2@example.it ", "mailto:ufficio_acquisti-2@example.it"},
        {"", "mailto:"},
        {"   ", "mailto:"},
        {"a@example.it?cc=spia@example.org", "mailto:a@example.it%3Fcc%3Dspia@example.org"},
        {"a@example.it?body=ciao&subject=x", "mailto:a@example.it%3Fbody%3Dciao%26subject%3Dx"},
        {"a@example.it#frammento", "mailto:a@example.it%23frammento"},
        {"a b@example.it", "mailto:a%20b@example.it"},
        {"a@example.it,b@example.org", "mailto:a@example.it%2Cb@example.org"},
        {"100%@example.it", "mailto:100%25@example.it"},
        {"perù@example.it", "mailto:per%C3%B9@example.it"},
    };
    for (const auto& c : cases) {
        const QUrl url = MailtoUrl(QString::fromUtf8(c.address));
        // The encoded form is compared because it shows the escapes: "%" becomes %25 and "ù" its
        // two UTF-8 bytes, %C3%B9.
        EXPECT_EQ(url.toEncoded().toStdString(), c.url) << c.address;
        // An unescaped "?cc=" would be read as a header that adds a recipient.
        EXPECT_TRUE(url.query().isEmpty()) << c.address;
        EXPECT_TRUE(url.fragment().isEmpty()) << c.address;
    }
}

} // namespace
