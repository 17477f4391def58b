#include "cli/drawingprogram.h"

#include "cli/clicommand.h"
#include "platform/systemerror.h"

#include <QString>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// The path of this executable, read from the kernel: argv[0] may be a bare name found on PATH.
std::string executablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

} // namespace

int RunDrawingProgram(char* argv[])
{
    // Beside this executable in a program folder; in the installed package, among the
    // program's own files under lib/velmora/, next to the bin/ folder that holds velmora-cli.
    const std::string self = executablePath();
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    std::string program = folder + "velmora-cli-draw";
    if (access(program.c_str(), X_OK) != 0 && access((folder + "../lib/velmora/velmora-cli-draw").c_str(), X_OK) == 0)
        program = folder + "../lib/velmora/velmora-cli-draw";
    execv(program.c_str(), argv);
    const int error = errno;
    return CliCall::fail(
        QStringLiteral("impossibile avviare %1: %2").arg(QString::fromLocal8Bit(program), SystemErrorText(error)));
}
