#pragma once
#include "support/faultchild.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>

// One run of the real velmora-cli (the test defines VELMORA_CLI as its path).
struct CliRun
{
    int exitCode = -1; // -1: ended by a signal, or still running when the wait gave up
    QByteArray out;
    QByteArray err;

    QString output() const { return QString::fromUtf8(out); }
    QString errors() const { return QString::fromUtf8(err); }

    // The first line of standard error that velmora-cli wrote itself (Qt may add warnings of
    // its own before it on some machines), without the line break.
    QByteArray message() const
    {
        for (const QByteArray& line : err.split('\n')) {
            if (line.startsWith("velmora-cli: "))
                return line;
        }
        return {};
    }
};

// Runs a program to its end. With a file-size limit, its files may grow to at most that many
// bytes: the signal a write past the limit raises is reset to its default first (a test may
// ignore it, and children inherit that), so only the program's own start-up can keep it from
// ending the process, and a write past the limit fails as on a full disk.
inline CliRun RunProcess(const QString& program, const QStringList& args, const QByteArray& input,
                         std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    QProcess process;
    if (fileSizeLimit) {
        process.setChildProcessModifier([bytes = *fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_DFL);
            LimitFileSize(static_cast<long long>(bytes));
        });
    }
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(120000);
    const bool exited = finished && process.exitStatus() == QProcess::NormalExit;
    return {exited ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

// The whole content of a file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef VELMORA_CLI
inline CliRun RunVelmoraCli(const QStringList& args, const QByteArray& input = {})
{
    return RunProcess(QStringLiteral(VELMORA_CLI), args, input);
}

// Runs velmora-cli with arguments given as raw bytes, which need not be UTF-8: the shell
// passes on what printf writes. Each argument may hold octal escapes ("\377" for byte 0xFF).
inline CliRun RunVelmoraCliWithBytes(const QStringList& printfArgs)
{
    QString script = QStringLiteral("exec \"$0\"");
    for (const QString& arg : printfArgs)
        script += QStringLiteral(" \"$(printf '%b' '%1')\"").arg(arg);
    return RunProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(VELMORA_CLI)}, {});
}

// A temporary program folder for velmora-cli, removed with the object. In the arguments of
// run(), "{folder}" stands for the folder's path (with its trailing separator).
class CliFolder
{
public:
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }
    QByteArray bytes(const QString& name) const { return FileBytes(file(name)); }

    CliRun run(QStringList args, const QByteArray& input = {}) const
    {
        return RunVelmoraCli(withFolder(std::move(args)), input);
    }
    // The same run, with the program's files limited to limitBytes.
    CliRun runWithFileSizeLimit(QStringList args, rlim_t limitBytes) const
    {
        return RunProcess(QStringLiteral(VELMORA_CLI), withFolder(std::move(args)), {}, limitBytes);
    }
    // A command run on this folder's archive: "--cartella" and the folder follow the arguments.
    CliRun runHere(QStringList args) const
    {
        args << QStringLiteral("--cartella") << path();
        return RunVelmoraCli(args);
    }

private:
    QStringList withFolder(QStringList args) const
    {
        for (QString& arg : args)
            arg.replace(QStringLiteral("{folder}"), path());
        return args;
    }

    QTemporaryDir m_dir;
};
#endif
