/*
 * Starts velmora-cli as a separate process and judges it by its exit code and by what it writes to
 * standard output and standard error. Help and version must end with 0 and print to standard
 * output; a wrong call must end with 2, an exact message and the usage on standard error. Two
 * table-driven tests take their calls from the _data slot of the same name, while another reads
 * the command names out of the general usage and tries each of them. The last two start the
 * program in a special setting: a changed environment, then a lone copy in a temporary folder.
 */
#include "support/clirun.h"
#include "support/guitest.h"

#include <QRegularExpression>

// velmora-cli's own calls: help, version, and the refusals every command shares.
class TestCliUsage : public QObject
{
    Q_OBJECT
private slots:
    void helpGoesToStandardOutput_data();
    void helpGoesToStandardOutput();
    void wrongCallsGiveUsageOnStandardError_data();
    void wrongCallsGiveUsageOnStandardError();
    void everyCommandExplainsAndRefusesAlike();
    void argumentsThatAreNotUtf8AreRefused();
    void versionIsPrinted();
    void onlyQtCoreIsLoadedForCommandsThatDrawNothing();
    void aMissingDrawingProgramIsReported();

private:
    // The names listed under "Comandi:" of the general usage.
    static QStringList commandNames();
};

// Runs the program once and reads the names from its output. Without the heading the list comes
// back empty, which the caller has to check for.
QStringList TestCliUsage::commandNames()
{
    const CliRun run = RunVelmoraCli({QStringLiteral("--help")});
    const QString out = QString::fromUtf8(run.out);
    QStringList names;
    // Matching starts at the heading, so indented lines above it cannot be taken for commands.
    const qsizetype list = out.indexOf(QStringLiteral("Comandi:\n"));
    if (list < 0)
        return names;
    // A command's name is one word or two ("conteggio nuovo"), then the column of its summary.
    static const QRegularExpression entry(QStringLiteral("^  (\\S+(?: \\S+)?)  "), QRegularExpression::MultilineOption);
    // In "  qr    ..." the capture is "qr", as the optional second word cannot begin with a blank;
    // "  conteggio nuovo  ..." gives both words. The usage must keep at least two blanks before
    // each summary, or the command drops out of the list.
    auto matches = entry.globalMatch(out.mid(list));
    while (matches.hasNext())
        names << matches.next().captured(1);
    return names;
}

// usageLine holds only the start that the output must have, so a row may stop where the rest is
// free to change.
void TestCliUsage::helpGoesToStandardOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("usageLine");
    const QByteArray general = "Uso: velmora-cli COMANDO";
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << general;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << general;
    QTest::newRow("help") << QStringList{QStringLiteral("help")} << general;
    QTest::newRow("help COMMAND")
        << QStringList{QStringLiteral("help"), QStringLiteral("scheda")}
        << QByteArray("Uso: velmora-cli scheda --pdf FILE --posizione N [--cartella DIR] [--server CONNESSIONE]");
    QTest::newRow("COMMAND --help") << QStringList{QStringLiteral("esporta"), QStringLiteral("--help")}
                                    << QByteArray(
                                           "Uso: velmora-cli esporta [--cartella DIR] [--server CONNESSIONE] FILE");
    // -h counts behind another option too. The expected text ends with the blank after qr, which
    // leaves the options of qr open.
    QTest::newRow("--help among other options")
        << QStringList{QStringLiteral("qr"), QStringLiteral("--matrix"), QStringLiteral("-h")}
        << QByteArray("Uso: velmora-cli qr ");
}

// QFETCH looks a column up by name and type, so both must agree with the addColumn calls of the
// _data slot.
void TestCliUsage::helpGoesToStandardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, usageLine);
    const CliRun run = RunVelmoraCli(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(usageLine), run.out.constData());
    // Help that was asked for is not an error: the message must be empty, and the whole of
    // standard error is shown if it is not.
    QVERIFY2(run.message().isEmpty(), run.err.constData());
}

// The message is compared whole, not by its start, so each row has to spell out the complete text.
void TestCliUsage::wrongCallsGiveUsageOnStandardError_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("nothing") << QStringList{} << QByteArray("velmora-cli: manca il COMANDO");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("stampa")}
                                     << QByteArray("velmora-cli: comando sconosciuto: stampa");
    // The help command must refuse an unknown name with the same words as a direct call.
    QTest::newRow("help of an unknown command") << QStringList{QStringLiteral("help"), QStringLiteral("stampa")}
                                                << QByteArray("velmora-cli: comando sconosciuto: stampa");
    QTest::newRow("unknown option before the command")
        << QStringList{QStringLiteral("--tutto")} << QByteArray("velmora-cli: opzione sconosciuta: --tutto");
    QTest::newRow("missing required option")
        << QStringList{QStringLiteral("guida")} << QByteArray("velmora-cli: manca --pdf FILE");
    QTest::newRow("missing argument") << QStringList{QStringLiteral("password-iniziale")}
                                      << QByteArray("velmora-cli: manca FILE");
    // esporta takes one FILE; the message must name the second, the first one that has no place.
    QTest::newRow("one argument too many")
        << QStringList{QStringLiteral("esporta"), QStringLiteral("a.xls"), QStringLiteral("b.xls")}
        << QByteArray("velmora-cli: argomento inatteso: b.xls");
    // --cartella comes last, so no argument is left to be its value.
    QTest::newRow("missing value") << QStringList{QStringLiteral("esporta"), QStringLiteral("a.xls"),
                                                  QStringLiteral("--cartella")}
                                   << QByteArray("velmora-cli: manca il valore di --cartella");
    // An empty folder would be the working folder, where an import would create an archive.
    QTest::newRow("empty folder") << QStringList{QStringLiteral("importa"), QStringLiteral("a.csv"),
                                                 QStringLiteral("--cartella"), QString()}
                                  << QByteArray("velmora-cli: il valore di --cartella è vuoto");
    // Blanks alone count as an empty value and get the same message as an empty string.
    QTest::newRow("folder of blanks") << QStringList{QStringLiteral("inventario"), QStringLiteral("--cartella"),
                                                     QStringLiteral("  ")}
                                      << QByteArray("velmora-cli: il valore di --cartella è vuoto");
    // The two values differ, L and H, and neither wins: the repetition itself is refused.
    QTest::newRow("an option given twice")
        << QStringList{QStringLiteral("qr"),    QStringLiteral("--ecc"), QStringLiteral("L"),
                       QStringLiteral("--ecc"), QStringLiteral("H"),     QStringLiteral("testo")}
        << QByteArray("velmora-cli: --ecc indicata più volte");
}

void TestCliUsage::wrongCallsGiveUsageOnStandardError()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const CliRun run = RunVelmoraCli(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.message(), message);
    // The newline in front makes the usage start on a line of its own, after the message.
    QVERIFY2(run.err.contains("\nUso: velmora-cli "), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

// The names come from the program's own usage, so a command added to that list is tested here
// without a change.
void TestCliUsage::everyCommandExplainsAndRefusesAlike()
{
    const QStringList names = commandNames();
    // An empty or badly read list would let the loop pass without testing anything. The three
    // names cover both forms, one word and two.
    QVERIFY2(names.contains(QStringLiteral("qr")) && names.contains(QStringLiteral("esporta")) &&
                 names.contains(QStringLiteral("conteggio stampa")),
             qPrintable(names.join(u' ')));
    for (const QString& name : names) {
        // The closing blank keeps a longer word that merely begins with this name from passing.
        const QByteArray usageLine = "Uso: velmora-cli " + name.toUtf8() + ' ';
        // "conteggio stampa" has to reach the program as two arguments, as a shell would pass it.
        const QStringList words = name.split(u' ');
        CliRun run = RunVelmoraCli(QStringList{QStringLiteral("help")} + words);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(usageLine), run.out.constData());
        QVERIFY2(run.out.contains("  -h, --help"), run.out.constData());

        // Nothing else is given, so a command with required arguments must report the unknown
        // option before it reports what is missing.
        run = RunVelmoraCli(words + QStringList{QStringLiteral("--sconosciuta")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.message(), QByteArray("velmora-cli: opzione sconosciuta: --sconosciuta"));
        QVERIFY2(run.err.contains('\n' + usageLine), run.err.constData());
        QVERIFY(run.out.isEmpty());
    }
}

void TestCliUsage::argumentsThatAreNotUtf8AreRefused()
{
    // Byte 0xFF, a stray continuation byte and an overlong form: none is UTF-8.
    for (const QString& bad : {QStringLiteral("caff\\377"), QStringLiteral("\\200abc"), QStringLiteral("\\300\\257")}) {
        // The bad bytes are written as octal escapes, since a QString holds text and not raw
        // bytes. The count in the message starts after the program's name: qr is 1, --matrix is 2,
        // the bad text is 3.
        const CliRun run = RunVelmoraCliWithBytes({QStringLiteral("qr"), QStringLiteral("--matrix"), bad});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.message(), QByteArray("velmora-cli: l'argomento n. 3 non è testo UTF-8 valido"));
        QVERIFY(run.out.isEmpty());
    }
    // The same text in UTF-8 goes through.
    const CliRun run =
        RunVelmoraCliWithBytes({QStringLiteral("qr"), QStringLiteral("--matrix"), QStringLiteral("caff\\303\\250")});
    // \303\250 is 0xC3 0xA8, the UTF-8 form of è, so this argument reads "caffè".
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("version 1 level"));
}

void TestCliUsage::versionIsPrinted()
{
    const CliRun run = RunVelmoraCli({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    // VELMORA_VERSION has to be a string literal, because the compiler joins it with its two
    // neighbours.
    QCOMPARE(run.out, QByteArray("velmora-cli " VELMORA_VERSION "\n"));
}

// velmora-cli starts on QtCore alone; painting and widgets are linked into velmora-cli-draw only.
void TestCliUsage::onlyQtCoreIsLoadedForCommandsThatDrawNothing()
{
    QProcess process;
    // A copy of the current environment, so the variable added below reaches the child process
    // only.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The dynamic loader lists the libraries it would load, and the program does not run.
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMORA_CLI), {QStringLiteral("--version")});
    // False after 60 seconds or if the program could not be started, so the test cannot hang.
    QVERIFY(process.waitForFinished(60000));
    const QByteArray libraries = process.readAllStandardOutput();
    // This proves that a listing was printed at all; on empty output the checks below would pass.
    QVERIFY2(libraries.contains("libQt6Core.so"), libraries.constData());
    // The names have no ending, so any version of these libraries is caught, also one that another
    // library pulls in.
    for (const char* drawing : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6Svg"})
        QVERIFY2(!libraries.contains(drawing), libraries.constData());
}

// A velmora-cli copied without velmora-cli-draw says so for a drawing command and still runs
// the others.
void TestCliUsage::aMissingDrawingProgramIsReported()
{
    // The folder holds nothing but the copy. The message checked below names velmora-cli-draw in
    // this same folder, so that is where it must be looked for.
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("velmora-cli"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_CLI), alone));
    CliRun run = RunProcess(alone, {QStringLiteral("qr"), QStringLiteral("--matrix"), QStringLiteral("x")}, {});
    // The call itself is correct, so the code is 1 and not the 2 of a wrong call.
    QCOMPARE(run.exitCode, 1);
    // Only the part up to ": " is fixed; the reason that follows is left open. encodeName gives
    // the path as the bytes used for file names.
    QVERIFY2(run.message().startsWith("velmora-cli: impossibile avviare " +
                                      QFile::encodeName(dir.filePath(QStringLiteral("velmora-cli-draw"))) + ": "),
             run.err.constData());
    QVERIFY(run.out.isEmpty());
    run = RunProcess(alone, {QStringLiteral("--version")}, {});
    QCOMPARE(run.exitCode, 0);
}

VELMORA_GUI_TEST_MAIN(TestCliUsage)
#include "test_cli_usage.moc"
