// The connection setting as libpq gets it: the program's defaults where the setting is silent,
// and a password never accepted.
#include "server/serveraddress.h"
#include "server/servererror.h"
#include "server/serversettings.h"
#include "support/filebytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ServerEnvironment plainEnvironment()
{
    ServerEnvironment environment;
    environment.thisMachine = QStringLiteral("banco1");
    return environment;
}

struct AddressCase
{
    const char* connection;
    const char* sslmode; // as given to libpq; "" when not set
    const char* timeout;
    const char* host; // what messages call the server
};

class ServerAddressDefaults : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(ServerAddressDefaults, AddsWhatTheSettingLeavesOut)
{
    const AddressCase& c = GetParam();
    const ServerAddress address = ParseServerAddress(QString::fromUtf8(c.connection), plainEnvironment());
    EXPECT_EQ(address.value("sslmode"), QByteArray(c.sslmode));
    EXPECT_EQ(address.value("connect_timeout"), QByteArray(c.timeout));
    EXPECT_EQ(address.host, QString::fromUtf8(c.host));
    EXPECT_EQ(address.value("application_name"), QByteArray("velmora"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ServerAddressDefaults,
    ::testing::Values(AddressCase{"host=magazzino.local dbname=velmora user=banco1", "require", "5", "magazzino.local"},
                      AddressCase{"postgresql://banco1@magazzino.local/velmora", "require", "5", "magazzino.local"},
                      AddressCase{"postgresql://banco1@magazzino.local/velmora?sslmode=disable", "disable", "5",
                                  "magazzino.local"},
                      AddressCase{"host=10.0.0.5 sslmode=verify-full dbname=velmora", "verify-full", "5", "10.0.0.5"},
                      AddressCase{"hostaddr=192.168.1.20 dbname=velmora", "require", "5", "192.168.1.20"},
                      AddressCase{"host=localhost,db2.example dbname=velmora", "require", "5", "localhost,db2.example"},
                      AddressCase{"host=localhost dbname=velmora", "", "5", "localhost"},
                      AddressCase{"host=127.0.0.1 dbname=velmora", "", "5", "127.0.0.1"},
                      AddressCase{"host=::1 dbname=velmora", "", "5", "::1"},
                      AddressCase{"host=BANCO1 dbname=velmora", "", "5", "BANCO1"},
                      AddressCase{"host=/var/run/postgresql dbname=velmora", "", "5", "questo computer"},
                      AddressCase{"dbname=velmora", "", "5", "questo computer"},
                      AddressCase{"host=magazzino.local connect_timeout=12", "require", "12", "magazzino.local"},
                      // A service file is the administrator's: its sslmode and timeout stand.
                      AddressCase{"service=velmora", "", "", "del servizio velmora"}));

TEST(ServerAddress, EnvironmentSettingsStand)
{
    ServerEnvironment environment = plainEnvironment();
    environment.sslModeSet = true;
    environment.timeoutSet = true;
    const ServerAddress address = ParseServerAddress(QStringLiteral("host=magazzino.local"), environment);
    EXPECT_EQ(address.value("sslmode"), QByteArray());
    EXPECT_EQ(address.value("connect_timeout"), QByteArray());

    // PGHOST names the server when the setting does not.
    environment = plainEnvironment();
    environment.hostVariable = QStringLiteral("magazzino.local");
    EXPECT_EQ(ParseServerAddress(QStringLiteral("dbname=velmora"), environment).value("sslmode"), "require");
}

TEST(ServerAddress, RefusesWhatIsNoConnectionOrHoldsAPassword)
{
    const struct
    {
        const char* connection;
        const char* reason;
    } cases[] = {
        {"host=magazzino.local password=Segreta99", "password"},
        {"postgresql://banco1:Segreta99@magazzino.local/velmora", "password"},
        {"host=magazzino.local colore=blu", "libpq non la riconosce"},
        {"host='magazzino.local", "libpq non la riconosce"},
        {"   ", "vuota"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connection);
        try {
            ParseServerAddress(QString::fromUtf8(c.connection), plainEnvironment());
            ADD_FAILURE() << "accepted";
        } catch (const ServerError& error) {
            EXPECT_EQ(error.kind(), ServerError::Kind::Setting);
            const QString message = ServerErrorMessage(error);
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
            // The password is never repeated back, not even to say it is wrong.
            EXPECT_FALSE(message.contains(QStringLiteral("Segreta99")));
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("Segreta99")));
        }
    }
}

// The server the settings name, or the program folder when they name none.
TEST(ServerSetting, ReadFromTheSectionServer)
{
    const struct
    {
        const char* settings;
        const char* connection; // nullptr: none
    } cases[] = {
        {"", nullptr},
        {"[Dati]\r\nCartella=/srv/velmora\r\n", nullptr},
        {"[Server]\r\nConnessione=\r\n", nullptr},
        {"[Server]\r\nConnessione=   \r\n", nullptr},
        {"[Server]\r\nConnessione=host=magazzino.local dbname=velmora user=banco1\r\n",
         "host=magazzino.local dbname=velmora user=banco1"},
        {"[server]\nconnessione= postgresql://banco1@magazzino.local/velmora \n",
         "postgresql://banco1@magazzino.local/velmora"},
        {"[Server]\r\nCartelleAssociate=/mnt/documenti\r\n", nullptr},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velmora.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ASSERT_TRUE(WriteFileBytes(path, c.settings));
        bool unreadable = true;
        const std::optional<QString> found = ServerConnectionSetting(path, &unreadable);
        EXPECT_FALSE(unreadable);
        EXPECT_EQ(found, c.connection ? std::optional<QString>(QString::fromUtf8(c.connection)) : std::nullopt);
    }
    // No file: no server. A file that cannot be read is said, never taken for one without a server.
    bool unreadable = true;
    EXPECT_EQ(ServerConnectionSetting(dir.filePath(QStringLiteral("nessuno.ini")), &unreadable), std::nullopt);
    EXPECT_FALSE(unreadable);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("cartella.ini")));
    ServerConnectionSetting(dir.filePath(QStringLiteral("cartella.ini")), &unreadable);
    EXPECT_TRUE(unreadable);
}

} // namespace
