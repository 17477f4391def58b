#include "support/archivebuilder.h"
#include "support/guitest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// Runs velmora-cli with its files limited to limitBytes. The signal a write past the limit
// raises is reset to its default first (this test ignores it, and children inherit that), so
// only the command line's own start-up can keep it from ending the process.
void RunLimited(QProcess& process, const QStringList& args, rlim_t limitBytes)
{
    process.setChildProcessModifier([limitBytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(VELMORA_CLI), args);
    process.waitForFinished(120000);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<mancante>");
}

} // namespace

class TestCliFaults : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskKeepsTheOldFileAndSaysWhy_data();
    void fullDiskKeepsTheOldFileAndSaysWhy();
};

void TestCliFaults::fullDiskKeepsTheOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("failure");
    QTest::newRow("esporta") << QStringLiteral("esporta") << QStringLiteral("Magazzino_Articoli.xls")
                             << QByteArray("impossibile scrivere il file: ");
    QTest::newRow("guida") << QStringLiteral("guida") << QStringLiteral("Guida.pdf")
                           << QByteArray("impossibile scrivere la guida: ");
}

void TestCliFaults::fullDiskKeepsTheOldFileAndSaysWhy()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, failure);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ArchiveBuilder().addSamples(60).write(folder);
    const QString target = dir.filePath(fileName);
    const QByteArray old = "il file di prima, che deve restare com'era";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();

    const QStringList args = command == QLatin1String("esporta")
                                 ? QStringList{command, target, QStringLiteral("--cartella"), folder}
                                 : QStringList{command, QStringLiteral("--pdf"), target};
    QProcess process;
    RunLimited(process, args, 16 * 1024);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit); // not ended by the signal
    QCOMPARE(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(
        err.contains(failure + QDir::toNativeSeparators(target).toLocal8Bit() + ": spazio insufficiente sul disco"),
        err.constData());
    QVERIFY(!process.readAllStandardOutput().contains("Schede esportate"));
    QCOMPARE(ReadFile(target), old);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names, (QStringList{fileName, QStringLiteral("Schedario_Articoli.edb")}));
}

VELMORA_GUI_TEST_MAIN(TestCliFaults)
#include "test_cli_faults.moc"
