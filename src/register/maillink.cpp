#include "register/maillink.h"

#include "platform/textrules.h"

QUrl MailtoUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // Everything but the unreserved characters and '@' is encoded; QUrl keeps the encoding.
    const QByteArray encoded = QUrl::toPercentEncoding(TrimBlanks(address), "@");
    url.setPath(QString::fromLatin1(encoded), QUrl::TolerantMode);
    return url;
}
