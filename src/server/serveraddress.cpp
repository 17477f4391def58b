/*
 * Turns a connection text into the keyword list for libpq and decides which defaults to add. libpq
 * takes the text apart; the hosts it names, or else PGHOST, tell whether the data leave this
 * machine, and so whether sslmode is needed. The environment is read beforehand and passed in, so
 * the result of a parse depends on its two arguments alone. A text that cannot be used ends in a
 * ServerError of kind Setting.
 */
#include "server/serveraddress.h"

#include "server/servererror.h"

#include <QStringList>
#include <QSysInfo>
#include <QtGlobal>
#include <libpq-fe.h>

#include <algorithm>
#include <arpa/inet.h>
#include <memory>

namespace {

constexpr int kDefaultTimeoutSeconds = 5;

// The option list is allocated by libpq and must go back through its own function; held this way,
// it is also freed when the parse throws.
struct ConninfoFree
{
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// A numeric address of the loopback: 127.0.0.0/8, ::1, or 127.x written as IPv6.
bool isLoopbackAddress(const QString& host)
{
    // No name is looked up: inet_pton takes only numeric forms, so a host name fails both calls
    // and is not loopback.
    const QByteArray text = host.toLatin1();
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.constData(), v4) == 1)
        return v4[0] == 127;
    unsigned char v6[16];
    if (inet_pton(AF_INET6, text.constData(), v6) != 1)
        return false;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::equal(v6, v6 + 16, loopback) || (std::equal(v6, v6 + 12, mapped) && v6[12] == 127);
}

} // namespace

QByteArray ServerAddress::value(const char* keyword) const
{
    for (const auto& [key, value] : options) {
        if (key == keyword)
            return value;
    }
    return {};
}

ServerEnvironment CurrentServerEnvironment()
{
    ServerEnvironment environment;
    environment.thisMachine = QSysInfo::machineHostName();
    // A variable set to an empty text counts as not set, here and for the timeout.
    environment.sslModeSet = !qEnvironmentVariableIsEmpty("PGSSLMODE");
    environment.timeoutSet = !qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT");
    environment.hostVariable = qEnvironmentVariable("PGHOST");
    return environment;
}

bool IsThisMachine(const QString& host, const QString& thisMachine)
{
    // An empty host counts as local, as libpq then uses its default on this machine; this also
    // covers an empty item in a list of hosts.
    const QString name = host.trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('@')))
        return true; // a Unix socket folder (or an abstract one)
    if (name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (!thisMachine.isEmpty() && name.compare(thisMachine, Qt::CaseInsensitive) == 0)
        return true;
    return isLoopbackAddress(name);
}

ServerAddress ParseServerAddress(const QString& connection, const ServerEnvironment& environment)
{
    const QByteArray text = connection.trimmed().toUtf8();
    if (text.isEmpty())
        throw ServerError(ServerError::Kind::Setting, {}, QStringLiteral("la connessione è vuota"));
    char* parseError = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoFree> parsed(PQconninfoParse(text.constData(), &parseError));
    if (!parsed) {
        // The message is copied before it is freed; libpq leaves it null when memory runs out.
        const QString reason =
            parseError ? QString::fromUtf8(parseError).trimmed() : QStringLiteral("memoria esaurita");
        PQfreemem(parseError);
        throw ServerError(ServerError::Kind::Setting, {},
                          QStringLiteral("libpq non la riconosce come connessione (%1)").arg(reason));
    }

    ServerAddress address;
    // The array holds every keyword libpq knows and ends at a null keyword; those the text does
    // not name have a null value and are skipped.
    for (const PQconninfoOption* option = parsed.get(); option->keyword; ++option) {
        if (!option->val)
            continue;
        const QByteArray keyword(option->keyword);
        if (keyword == "password")
            throw ServerError(ServerError::Kind::Setting, {},
                              QStringLiteral("contiene una password, che Velmora non tiene mai scritta: metterla "
                                             "nel file delle password di PostgreSQL (~/.pgpass)"));
        address.options.emplace_back(keyword, QByteArray(option->val));
    }

    // The hosts named (a list separated by commas), else libpq's own default.
    QString hosts = QString::fromUtf8(address.value("host"));
    if (hosts.isEmpty())
        hosts = QString::fromUtf8(address.value("hostaddr"));
    // A service may name the host in its own file, so PGHOST is not taken as the host in that
    // case.
    const bool fromService = !address.value("service").isEmpty();
    if (hosts.isEmpty() && !fromService)
        hosts = environment.hostVariable;
    bool remote = false;
    for (const QString& host : hosts.split(QLatin1Char(','))) {
        if (!IsThisMachine(host, environment.thisMachine))
            remote = true;
    }
    if (fromService && hosts.isEmpty())
        address.host = QStringLiteral("del servizio %1").arg(QString::fromUtf8(address.value("service")));
    else if (hosts.isEmpty() || hosts.startsWith(QLatin1Char('/')))
        address.host = QStringLiteral("questo computer");
    else
        address.host = hosts;

    // A service file and the environment are the administrator's own settings: they stand.
    if (remote && address.value("sslmode").isEmpty() && !fromService && !environment.sslModeSet)
        address.options.emplace_back("sslmode", "require");
    address.timeoutSeconds = kDefaultTimeoutSeconds;
    // connect_timeout=20 gives 20 here, and a value that is no number gives 0; either way the
    // option goes to libpq as written. The default is added only when text, service and
    // environment leave it open.
    if (const QByteArray timeout = address.value("connect_timeout"); !timeout.isEmpty()) {
        bool ok = false;
        const int seconds = timeout.trimmed().toInt(&ok);
        address.timeoutSeconds = ok ? seconds : 0;
    } else if (!fromService && !environment.timeoutSet) {
        address.options.emplace_back("connect_timeout", QByteArray::number(kDefaultTimeoutSeconds));
    }
    if (address.value("application_name").isEmpty())
        address.options.emplace_back("application_name", "velmora");
    return address;
}
