/*
 * Turns raw command-line arguments into the run of one command and its exit code. RunCli decodes
 * the arguments, answers help and version requests and looks the command up; runCommand parses the
 * options against the command's declaration, sets the folder of the problem log and calls the run
 * function with a CliCall. Through that object the command reads its options and finds its data
 * folder or opens a store on a folder or a server. Results go to standard output, problems to
 * standard error with an exit code for the caller to return.
 */
#include "cli/clicommand.h"

#include "app/datafolder.h"
#include "app/programusage.h"
#include "archive/archivio.h"
#include "ledger/datastore.h"
#include "platform/problemlog.h"
#include "platform/programfolder.h"
#include "platform/systemerror.h"
#include "platform/textrules.h"
#include "server/serveraddress.h"
#include "server/servererror.h"
#include "server/serversettings.h"
#include "server/serverstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("velmora-cli");
constexpr int kDescriptionColumn = 26;

// Lines for the terminal: each line's control characters shown as escapes, so that a card's
// text quoted in a result or a message cannot drive the terminal.
QString terminalLines(const QString& text)
{
    // Line breaks are taken out before TerminalText and put back by the join, so a message of
    // several lines keeps its shape.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line = TerminalText(line);
    return lines.join(u'\n');
}

void write(std::FILE* stream, const QString& text)
{
    // Written as UTF-8 whatever the locale. The flush keeps results and problems in order when
    // both streams go to the same terminal.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// A line of the usage: the item, then its description in a column of its own.
QString usageEntry(const QString& item, const QString& description)
{
    QString line = QStringLiteral("  ") + item;
    // "  --in CARTELLA" has 15 characters and gets 11 blanks to reach column 26. An item already
    // that long gets two blanks, so that it does not run into its description.
    line += line.size() < kDescriptionColumn ? QString(kDescriptionColumn - line.size(), u' ') : QStringLiteral("  ");
    return line + description + u'\n';
}

// A summary as a sentence of its own: capital letter, full stop.
QString sentence(const QString& summary)
{
    return summary.isEmpty() ? summary : summary.front().toUpper() + summary.mid(1) + u'.';
}

QString optionSyntax(const CliOption& option)
{
    QString syntax = QStringLiteral("--") + option.name;
    if (!option.valueName.isEmpty())
        syntax += u' ' + option.valueName;
    return syntax;
}

QString commandUsage(const CliCommand& command)
{
    QString line = QStringLiteral("Uso: %1 %2").arg(kProgram, command.name);
    // Brackets mark what may be left out: an optional --in appears as [--in CARTELLA], a required
    // --cartella as plain --cartella DIR.
    for (const CliOption& option : command.options)
        line += option.required ? u' ' + optionSyntax(option) : QStringLiteral(" [%1]").arg(optionSyntax(option));
    for (const CliArgument& argument : command.arguments)
        line += argument.optional ? QStringLiteral(" [%1]").arg(argument.name) : u' ' + argument.name;

    QString text = line + u'\n' + sentence(command.summary) + u'\n';
    if (!command.arguments.empty()) {
        text += QStringLiteral("\nArgomenti:\n");
        for (const CliArgument& argument : command.arguments)
            text += usageEntry(argument.name, argument.description);
    }
    text += QStringLiteral("\nOpzioni:\n");
    for (const CliOption& option : command.options)
        text += usageEntry(optionSyntax(option), option.description);
    text += usageEntry(QStringLiteral("-h, --help"), QStringLiteral("mostra questo aiuto"));
    return text;
}

QString generalUsage(const std::vector<CliCommand>& commands)
{
    QString text = QStringLiteral("Uso: %1 COMANDO [OPZIONI] [ARGOMENTI]\n"
                                  "     %1 help COMANDO  oppure  %1 COMANDO --help\n"
                                  "     %1 --version\n"
                                  "Stampe, esportazioni e importazioni di Velmora dalla riga di comando.\n"
                                  "\nComandi:\n")
                       .arg(kProgram);
    for (const CliCommand& command : commands)
        text += usageEntry(command.name, command.summary);
    return text + u'\n' + DataFolderUsage();
}

// A sentence of the windows as a message of the command line, which starts in lower case.
QString asMessage(QString sentence)
{
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

int generalUsageError(const QString& problem, const std::vector<CliCommand>& commands)
{
    write(stderr, QStringLiteral("%1: %2\n").arg(kProgram, problem) + generalUsage(commands));
    return kCliUsage;
}

// Names must match exactly, case included. The pointer refers to an element of the vector passed
// in and holds while that vector is unchanged.
const CliCommand* findCommand(const QString& name, const std::vector<CliCommand>& commands)
{
    for (const CliCommand& command : commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

// The command the arguments begin with, taken off them: a command of two words ("conteggio
// nuovo") is named by the first two; nothing (and the arguments as they were) when none is named.
const CliCommand* takeCommand(QStringList& arguments, const std::vector<CliCommand>& commands)
{
    if (arguments.size() > 1) {
        // The pair is tried first: otherwise a command named by the first word alone would win and
        // take the second word as an argument.
        if (const CliCommand* command = findCommand(arguments.at(0) + u' ' + arguments.at(1), commands)) {
            arguments.remove(0, 2);
            return command;
        }
    }
    if (arguments.isEmpty())
        return nullptr;
    const CliCommand* command = findCommand(arguments.first(), commands);
    if (command)
        arguments.removeFirst();
    return command;
}

// The option whose value is missing: the last argument names an option that takes one.
const CliOption* valueMissing(const CliCommand& command, const QStringList& arguments)
{
    // The parser takes the next argument as a value whatever it looks like, so a value can be
    // missing only at the very end. After -- the arguments are positional, and a last word with a
    // dash is not an option.
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--")))
        return nullptr;
    QString last = arguments.last();
    if (!last.startsWith(u'-'))
        return nullptr;
    // One or two dashes are dropped, because parseCall accepts -in as well as --in.
    last.remove(0, last.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const CliOption& option : command.options) {
        if (option.name == last && !option.valueName.isEmpty())
            return &option;
    }
    return nullptr;
}

// Parses the call of one command and checks it against what the command declares; the
// problem, if any, in *problem.
bool parseCall(const CliCommand& command, const QStringList& arguments, QCommandLineParser& parser, QString* problem)
{
    // Makes -in mean --in; the default mode would read it as the short options -i and -n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CliOption& option : command.options)
        parser.addOption(QCommandLineOption(option.name, option.description, option.valueName));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    // parse skips the first element as the program name, hence kProgram in front. Unlike process,
    // it returns false on a problem instead of ending the program, so the message can be chosen
    // here.
    if (!parser.parse(QStringList{kProgram} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            *problem = QStringLiteral("opzione sconosciuta: --%1").arg(unknown.first());
        else if (const CliOption* option = valueMissing(command, arguments))
            *problem = QStringLiteral("manca il valore di --%1").arg(option->name);
        else
            *problem = parser.errorText();
        return false;
    }
    // The checks below are skipped when help is asked for, so that ripristina --help works without
    // the required option. runCommand must therefore test for help before it runs the command.
    if (parser.isSet(QStringLiteral("help")))
        return true;
    for (const CliOption& option : command.options) {
        // A second value would silently replace the first: which one the user meant is unknown.
        if (!option.valueName.isEmpty() && parser.values(option.name).size() > 1) {
            *problem = QStringLiteral("--%1 indicata più volte").arg(option.name);
            return false;
        }
        // isSet matters here: an option not given also has an empty value, and a required one has
        // to reach the next test to get its own message. A value made of blanks counts as empty.
        if (!option.allowEmpty && parser.isSet(option.name) && parser.value(option.name).trimmed().isEmpty()) {
            *problem = QStringLiteral("il valore di --%1 è vuoto").arg(option.name);
            return false;
        }
        if (option.required && !parser.isSet(option.name)) {
            *problem = QStringLiteral("manca %1").arg(optionSyntax(option));
            return false;
        }
        if (const int control = ForbiddenControl(parser.value(option.name), LineBreaks::Kept); control >= 0) {
            *problem = QStringLiteral("il valore di --%1 contiene un carattere di controllo (n. %2)")
                           .arg(option.name)
                           .arg(control);
            return false;
        }
        // A maxLength of 0 means no limit. The size counts UTF-16 units, so a character outside
        // the basic plane counts as two.
        if (option.maxLength > 0 && parser.value(option.name).size() > option.maxLength) {
            *problem = QStringLiteral("il valore di --%1 supera i %2 caratteri").arg(option.name).arg(option.maxLength);
            return false;
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > static_cast<qsizetype>(command.arguments.size())) {
        *problem = QStringLiteral("argomento inatteso: %1")
                       .arg(positional.at(static_cast<qsizetype>(command.arguments.size())));
        return false;
    }
    // Starts at the first declared argument without a value: with two declared and one given, only
    // index 1 is looked at. Optional ones are passed over.
    for (std::size_t i = static_cast<std::size_t>(positional.size()); i < command.arguments.size(); ++i) {
        if (!command.arguments[i].optional) {
            *problem = QStringLiteral("manca %1").arg(command.arguments[i].name);
            return false;
        }
    }
    return true;
}

// The data folder a command works on, found without saying anything: the command itself says
// why a folder cannot be used. Empty when there is none yet.
QString logFolder(const CliCall& call)
{
    if (call.isSet(QStringLiteral("cartella")))
        return WithTrailingSeparator(QDir(call.value(QStringLiteral("cartella"))).absolutePath());
    // A folder not chosen yet, missing or behind unreadable settings gives an empty result here;
    // programFolder prepares or reports it when the command asks for it.
    const DataFolder found = FindDataFolder(QCoreApplication::applicationFilePath(), CurrentUserPlaces());
    const bool usable = found.kind == DataFolder::Kind::Portable || found.kind == DataFolder::Kind::Chosen;
    return usable ? found.folder : QString();
}

int runCommand(const CliCommand& command, const QStringList& arguments)
{
    QCommandLineParser parser;
    QString problem;
    const bool parsed = parseCall(command, arguments, parser, &problem);
    CliCall call(command, parser);
    if (!parsed)
        return call.usageError(problem);
    // Tested after a successful parse, so an unknown option is reported even next to --help.
    if (parser.isSet(QStringLiteral("help"))) {
        write(stdout, commandUsage(command));
        return kCliOk;
    }
    // Problems are logged beside the archive the command works on.
    const bool folderOption = std::any_of(command.options.begin(), command.options.end(),
                                          [](const CliOption& option) { return option.name == FolderOption().name; });
    // Set before the run, so that the log already has its folder when the command meets a problem.
    ProblemLog::SetFolder(folderOption ? logFolder(call) : ProgramFolderOf(QCoreApplication::applicationFilePath()));
    return command.run(call);
}

} // namespace

CliOption FolderOption()
{
    // An empty folder would silently mean the working folder, where an import creates an archive.
    return {QStringLiteral("cartella"),
            QStringLiteral("DIR"),
            QStringLiteral("la cartella dei dati con l'archivio (di norma quella di Velmora)"),
            false,
            0,
            false};
}

// Not required and without a length limit, but parseCall refuses an empty value.
CliOption ServerOption()
{
    return {QStringLiteral("server"),
            QStringLiteral("CONNESSIONE"),
            QStringLiteral("il server dei dati al posto della cartella (connessione di PostgreSQL: \"host=... "
                           "dbname=... user=...\" o \"postgresql://...\")"),
            false,
            0,
            false};
}

// QCommandLineParser cannot be copied, so the call only refers to the one in runCommand and must
// not outlive it.
CliCall::CliCall(const CliCommand& command, const QCommandLineParser& parser) : m_command(command), m_parser(parser) {}

bool CliCall::isSet(const QString& option) const
{
    return m_parser.isSet(option);
}

QString CliCall::value(const QString& option) const
{
    return m_parser.value(option);
}

QStringList CliCall::arguments() const
{
    return m_parser.positionalArguments();
}

// Counts from 0, and index must not be negative. Past the end it gives an empty string, which is
// how an omitted optional argument looks to a command.
QString CliCall::argument(int index) const
{
    const QStringList all = arguments();
    return index < all.size() ? all.at(index) : QString();
}

// An empty result means that the reason is already on standard error, so the caller only has to
// return its exit code. A folder given with --cartella is not checked for existence here;
// archiveFolder does that.
std::optional<QString> CliCall::programFolder() const
{
    if (isSet(QStringLiteral("cartella")))
        return WithTrailingSeparator(QDir(value(QStringLiteral("cartella"))).absolutePath());
    const DataFolder found = FindDataFolder(QCoreApplication::applicationFilePath(), CurrentUserPlaces());
    switch (found.kind) {
    case DataFolder::Kind::Portable:
    case DataFolder::Kind::Chosen:
        return found.folder;
    case DataFolder::Kind::NotChosen: {
        // The windows ask on their first start; a command takes the folder they propose.
        QString error;
        if (!PrepareDataFolder(found.folder, &error)) {
            fail(QStringLiteral("cartella dei dati non pronta: %1").arg(error));
            return std::nullopt;
        }
        return found.folder;
    }
    case DataFolder::Kind::Missing:
        fail(asMessage(DataFolderMissingText(found.folder)) + QStringLiteral("; un'altra si indica con --cartella"));
        return std::nullopt;
    case DataFolder::Kind::SettingsUnreadable:
        fail(asMessage(SettingsUnreadableText(found.folder)) + QStringLiteral("; si indica con --cartella"));
        return std::nullopt;
    }
    return std::nullopt;
}

// Adds to programFolder the checks for a command that works on an existing archive: the folder
// exists, the archive is in it, and it is a regular file. Here too an empty result has already
// been reported.
std::optional<QString> CliCall::archiveFolder() const
{
    const std::optional<QString> found = programFolder();
    if (!found)
        return std::nullopt;
    const QString& folder = *found;
    if (!QFileInfo(folder).isDir()) {
        fail(QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(folder)));
        return std::nullopt;
    }
    const QString archive = PercorsoArchivio(folder);
    const QFileInfo file(archive);
    if (!file.exists()) {
        fail(QStringLiteral("archivio non trovato: %1").arg(QDir::toNativeSeparators(archive)));
        return std::nullopt;
    }
    if (!file.isFile()) {
        fail(QStringLiteral("archivio inaccessibile: %1 %2")
                 .arg(QDir::toNativeSeparators(archive), NotARegularFileText()));
        return std::nullopt;
    }
    return folder;
}

std::optional<QByteArray> CliCall::readStandardInput() const
{
    QFile in;
    QByteArray text;
    if (in.open(stdin, QIODevice::ReadOnly))
        text = in.readAll();
    // Stateless makes a sequence cut off at the end an error: a lone final byte C3 would otherwise
    // be kept as the start of a character still to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so it must come before hasError. The
    // decoded text serves only this check; the caller gets the original bytes.
    const QString decoded = utf8.decode(text);
    if (utf8.hasError()) {
        usageError(QStringLiteral("lo standard input non è testo UTF-8 valido"));
        return std::nullopt;
    }
    return text;
}

int CliCall::usageError(const QString& problem) const
{
    write(stderr, QStringLiteral("%1: %2\n").arg(kProgram, terminalLines(problem)) + commandUsage(m_command));
    return kCliUsage;
}

int CliCall::fail(const QString& problem, int exitCode)
{
    write(stderr, QStringLiteral("%1: %2\n").arg(kProgram, terminalLines(problem)));
    return exitCode;
}

int CliCall::failArchive(const ArchivioError& error)
{
    return fail(QStringLiteral("archivio inaccessibile: %1").arg(QString::fromLocal8Bit(error.what())));
}

int CliCall::failServer(const ServerError& error)
{
    // An error in the connection setting counts as a wrong call and returns kCliUsage; the other
    // kinds return kCliFailed.
    return fail(ServerErrorMessage(error), error.kind() == ServerError::Kind::Setting ? kCliUsage : kCliFailed);
}

// Picks the source in this order: --server, --cartella, a server named in the settings, the
// default folder. When the source cannot be used, the reason is printed, exitCode is set and the
// result is null, so the caller returns exitCode as it is. On success exitCode is left untouched.
std::unique_ptr<DataStore> CliCall::dataStore(int& exitCode) const
{
    const QString serverOption = ServerOption().name;
    const bool folderGiven = isSet(FolderOption().name);
    std::optional<QString> connection;
    if (isSet(serverOption)) {
        if (folderGiven) {
            exitCode = usageError(QStringLiteral("--cartella e --server non vanno insieme: i dati stanno in una "
                                                 "cartella o su un server"));
            return nullptr;
        }
        connection = value(serverOption);
    } else if (!folderGiven) {
        bool unreadable = false;
        const QString settings = HomeSettingsPath(QCoreApplication::applicationFilePath(), CurrentUserPlaces());
        connection = ServerConnectionSetting(settings, &unreadable);
        // Stops instead of going on to the folder: the unreadable settings might name a server,
        // and the command would then work on other data.
        if (unreadable) {
            exitCode = fail(asMessage(SettingsUnreadableText(settings)));
            return nullptr;
        }
    }
    if (connection) {
        // Parsing is inside the try as well, so a ServerError from a malformed connection is
        // handled like one from opening the store.
        try {
            return OpenServerStore(ParseServerAddress(*connection, CurrentServerEnvironment()));
        } catch (const ServerError& error) {
            exitCode = failServer(error);
            return nullptr;
        }
    }
    const std::optional<QString> folder = archiveFolder();
    if (!folder) {
        exitCode = kCliFailed;
        return nullptr;
    }
    return OpenFolderStore(*folder);
}

void CliCall::print(const QString& line)
{
    write(stdout, terminalLines(line) + u'\n');
}

void CliLines::add(QStringView line)
{
    // Up to three bytes of UTF-8 for each UTF-16 unit, and the line break.
    const qsizetype start = m_bytes.size();
    // For "Forlì", five units, this adds 16 bytes; the letters take six and the line break one,
    // and the resize at the end cuts off the other nine.
    m_bytes.resize(start + line.size() * 3 + 1);
    QStringEncoder utf8(QStringEncoder::Utf8);
    char* end = utf8.appendToBuffer(m_bytes.data() + start, line);
    *end++ = '\n';
    m_bytes.resize(end - m_bytes.constData());
}

// Writes the collected lines in one go and empties the buffer, so a second print writes only what
// was added since. resize(0), unlike clear, keeps the memory for the next lines.
void CliLines::print()
{
    std::fwrite(m_bytes.constData(), 1, static_cast<std::size_t>(m_bytes.size()), stdout);
    std::fflush(stdout);
    m_bytes.resize(0);
}

QStringList SubcommandsOf(const QString& group, const std::vector<CliCommand>& commands)
{
    QStringList words;
    for (const CliCommand& command : commands) {
        // The blank after the group keeps backup from matching backup-elenco. For conteggio, nine
        // letters, mid(10) of "conteggio nuovo" gives nuovo.
        if (command.name.startsWith(group + u' '))
            words << command.name.mid(group.size() + 1);
    }
    return words;
}

// rawArguments must begin with the command, not with the program name.
int RunCli(const std::vector<QByteArray>& rawArguments, const std::vector<CliCommand>& commands)
{
    // Every argument is text: one that is not UTF-8 would silently become another text.
    QStringList arguments;
    for (const QByteArray& raw : rawArguments) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(raw);
        if (utf8.hasError()) {
            return generalUsageError(
                QStringLiteral("l'argomento n. %1 non è testo UTF-8 valido").arg(arguments.size() + 1), commands);
        }
        arguments << text;
    }

    if (arguments.isEmpty())
        return generalUsageError(QStringLiteral("manca il COMANDO"), commands);
    const QString first = arguments.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        if (arguments.isEmpty()) {
            write(stdout, generalUsage(commands));
            return kCliOk;
        }
        const CliCommand* command = takeCommand(arguments, commands);
        // arguments still holds a word here, because takeCommand removes nothing when it finds no
        // command.
        if (!command)
            return generalUsageError(QStringLiteral("comando sconosciuto: %1").arg(arguments.first()), commands);
        if (!arguments.isEmpty())
            return generalUsageError(QStringLiteral("argomento inatteso: %1").arg(arguments.first()), commands);
        write(stdout, commandUsage(*command));
        return kCliOk;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        if (!arguments.isEmpty())
            return generalUsageError(QStringLiteral("argomento inatteso: %1").arg(arguments.first()), commands);
        write(stdout, QStringLiteral("%1 %2\n").arg(kProgram, QCoreApplication::applicationVersion()));
        return kCliOk;
    }
    // takeCommand looks at the first two words, so the word taken off above has to be back in
    // front.
    arguments.prepend(first);
    if (const CliCommand* command = takeCommand(arguments, commands))
        return runCommand(*command, arguments);
    // No command matched, but the first word may still begin names of two words. With conteggio
    // alone, or followed by an unknown word, the message lists the words that can follow it.
    if (const QStringList words = SubcommandsOf(first, commands); !words.isEmpty()) {
        const QString problem = arguments.size() > 1
                                    ? QStringLiteral("comando sconosciuto: %1 %2").arg(first, arguments.at(1))
                                    : QStringLiteral("manca il comando dopo %1").arg(first);
        return generalUsageError(problem + QStringLiteral(" (%1 %2)").arg(first, words.join(QStringLiteral("|"))),
                                 commands);
    }
    if (first.startsWith(u'-'))
        return generalUsageError(QStringLiteral("opzione sconosciuta: %1").arg(first), commands);
    return generalUsageError(QStringLiteral("comando sconosciuto: %1").arg(first), commands);
}
