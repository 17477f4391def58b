#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ArchivioError;
class DataStore;
class QCommandLineParser;
class ServerError;

// velmora-cli's commands and the one place that parses, explains and refuses their calls.
//
// Adding a command: write cli/<name>command.{h,cpp} with a function returning a CliCommand (its
// name, a one-line summary, its options and its positional arguments, and the function that
// runs it), then list that function in CliCommands() (cli/commands.cpp) and the files in
// cli/CMakeLists.txt. Before `run` is called the helper has parsed the call: "--help" printed
// the usage (exit 0); an unknown option, a missing value, a missing required option or
// argument, one argument too many, an option given twice, an empty value where the option
// names something, a value longer than its option allows, a control character other than tab
// and line breaks, or a text that is not UTF-8 printed "velmora-cli: <problem>" and the usage
// on standard error (exit 2). `run` reads the values from its CliCall and reports through it:
// usageError() for a call that makes no sense (exit 2), fail() for what could not be done
// (exit 1), print() for results on standard output. Every text is Italian; every message
// starts with "velmora-cli: ".

// Exit codes of every command.
enum CliExit : int
{
    kCliOk = 0,
    kCliFailed = 1,  // the request was understood but could not be done
    kCliUsage = 2,   // the call itself was wrong
    kCliTooLong = 5, // the text does not fit in a QR symbol
};

struct CliOption
{
    QString name;        // long name without "--"
    QString valueName;   // "FILE", "N"...; empty for a switch
    QString description; // one line of the usage
    bool required = false;
    int maxLength = 0;      // longest value accepted, in characters; 0: no limit
    bool allowEmpty = true; // false: an empty value is a wrong call (a folder, never "here")
};

struct CliArgument
{
    QString name;        // as the usage shows it: "FILE", "TESTO"
    QString description; // one line of the usage
    bool optional = false;
};

class CliCall;

struct CliCommand
{
    QString name;
    QString summary; // one line, for the list of commands and under the usage line
    std::vector<CliOption> options;
    std::vector<CliArgument> arguments;
    std::function<int(const CliCall& call)> run;
};

// The option every command reading an archive offers: "--cartella DIR".
CliOption FolderOption();
// The option of every command that works on the data wherever they are: "--server CONNESSIONE",
// in place of --cartella.
CliOption ServerOption();

// A parsed call of one command, handed to its `run`.
class CliCall
{
public:
    CliCall(const CliCommand& command, const QCommandLineParser& parser);

    bool isSet(const QString& option) const;
    QString value(const QString& option) const;
    // The positional arguments, in order; as many as the command declares at most.
    QStringList arguments() const;
    QString argument(int index) const;

    // The program folder named by --cartella, or else the data folder (FindDataFolder: the
    // executable's folder when it is a program folder, the one chosen, or ~/Velmora made ready
    // when nothing was chosen yet); with a trailing separator. Nothing, after saying why (the
    // command then ends with kCliFailed), when the data folder is not there.
    std::optional<QString> programFolder() const;
    // The program folder when it holds an archive; otherwise says why and gives nothing, and
    // the command ends with kCliFailed. Reading never creates an archive.
    std::optional<QString> archiveFolder() const;

    // The home of the data the call names: the server of --server; else, without --cartella, the
    // server the settings name ([Server] Connessione in Velmora.ini); else the program folder
    // with its archive (see archiveFolder()). Nothing after saying why, with exitCode set:
    // --cartella and --server together are a wrong call, as is a connection that is none; a
    // server that cannot be reached or used is a failure.
    std::unique_ptr<DataStore> dataStore(int& exitCode) const;

    // Standard input as UTF-8 text; nothing, after saying so, when it is not UTF-8 (the
    // command then ends with kCliUsage).
    std::optional<QByteArray> readStandardInput() const;

    // "velmora-cli: problem" and the command's usage on standard error; returns kCliUsage.
    int usageError(const QString& problem) const;
    // "velmora-cli: problem" on standard error; returns exitCode.
    static int fail(const QString& problem, int exitCode = kCliFailed);
    // "velmora-cli: archivio inaccessibile: <reason>" on standard error; returns kCliFailed.
    static int failArchive(const ArchivioError& error);
    // What is wrong with the server, in its own sentence, on standard error: kCliUsage for a
    // connection setting that is none, kCliFailed otherwise.
    static int failServer(const ServerError& error);
    // One line of result on standard output. Control characters other than the line breaks of
    // a text of several lines are shown as escapes, here and in the messages.
    static void print(const QString& line);

private:
    const CliCommand& m_command;
    const QCommandLineParser& m_parser;
};

// Lines of result gathered as UTF-8 and written to standard output together: on a list of
// 100,000 lines a write per line costs more than making the lines.
class CliLines
{
public:
    void add(QStringView line);
    // Writes the lines gathered so far and forgets them.
    void print();

private:
    QByteArray m_bytes;
};

// The second words of the commands of two words that begin with group ("conteggio": "nuovo",
// "registra", ...), in the order of the list.
QStringList SubcommandsOf(const QString& group, const std::vector<CliCommand>& commands);

// Runs velmora-cli with the bytes of its arguments (the program name left out) and returns
// the exit code.
int RunCli(const std::vector<QByteArray>& arguments, const std::vector<CliCommand>& commands);
