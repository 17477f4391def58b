#pragma once
#include <QStringList>
#include <functional>
#include <vector>

// A subcommand of velmora-cli: its name, a one-line usage and the function that runs it with
// the arguments after the name. The function returns the process exit code.
struct CliCommand
{
    const char* name;
    const char* usage;
    std::function<int(const QStringList& args)> run;
};

// Every subcommand, in the order the usage lists them.
std::vector<CliCommand> CliCommands();
