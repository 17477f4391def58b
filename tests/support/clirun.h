#pragma once
#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <optional>

// One run of the real velmora-cli (the test defines VELMORA_CLI as its path).
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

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

inline CliRun RunProcess(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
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
#endif
