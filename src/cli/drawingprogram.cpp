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
    const std::string self = executablePath();
    const std::string program = self.substr(0, self.rfind('/') + 1) + "velmora-cli-draw";
    execv(program.c_str(), argv);
    const int error = errno;
    return CliCall::fail(
        QStringLiteral("impossibile avviare %1: %2").arg(QString::fromLocal8Bit(program), SystemErrorText(error)));
}
