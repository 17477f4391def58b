/*
 * Prepares the large archive the benchmarks run on and takes their measurements: raw reads, child
 * processes and peak memory. A first open needs two runs of the same executable. Static
 * initializers fill a registry of named callbacks in both; the parent starts itself again with a
 * name as its option, and the child runs that callback once and prints the seconds for the parent
 * to parse.
 */
#include "benchsupport.h"
#include "archive/archivio.h"
#include "support/archivebuilder.h"

#include "platform/appsetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
constexpr int kCards = 100000;
}

QString LargeArchiveFolder()
{
    QString folder = QStringLiteral(VELMORA_BENCH_DATA) + QStringLiteral("archivio100k/");
    const QString path = PercorsoArchivio(folder);
    // The size is the only sign of a finished archive: a missing file counts as 0 and an
    // interrupted write falls short, so both are built again from the start.
    if (QFileInfo(path).size() == qint64(kCards) * TSchedaArticolo::Size)
        return folder;
    QDir().mkpath(folder);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 1; i <= kCards; ++i) {
        const TSchedaArticolo card = ArchiveBuilder::sampleCard(i);
        file.write(reinterpret_cast<const char*>(card.data().data()), TSchedaArticolo::Size);
    }
    return folder;
}

namespace {
double rawReadOnce(const QByteArray& path)
{
    // Allocated once and before the clock starts, so its cost stays out of the measured time.
    static std::vector<char> buffer(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(path.constData(), O_RDONLY);
    long long total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0)
        total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

double RawReadSeconds(const QString& programFolder)
{
    const QByteArray path = QFile::encodeName(PercorsoArchivio(programFolder));
    double best = 1e9;
    for (int run = 0; run < 5; ++run)
        best = std::min(best, rawReadOnce(path));
    return best;
}

void MeasureAgainstRawRead(benchmark::State& state, const std::function<void()>& fn)
{
    const QString folder = LargeArchiveFolder();
    const QByteArray path = QFile::encodeName(PercorsoArchivio(folder));
    // The raw read runs right before each measured run, so both see the same machine load;
    // the best of each is compared.
    double best = 1e9;
    double raw = 1e9;
    for (auto _ : state) {
        // Keeps the raw read out of the framework's own timing of the iteration.
        state.PauseTiming();
        raw = std::min(raw, rawReadOnce(path));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["best_ms"] = best * 1000;
    state.counters["raw_ms"] = raw * 1000;
    // With a best of 0.050 s and a raw read of 0.010 s, x_raw is 5.
    state.counters["x_raw"] = best / raw;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

namespace {

constexpr std::string_view kFirstOpenOption = "--first-open=";

std::map<std::string, std::function<void()>>& firstOpens()
{
    // Built on the first call, so static initializers in other source files can register whatever
    // order they run in.
    static std::map<std::string, std::function<void()>> opens;
    return opens;
}

std::string executablePath()
{
    char path[4096];
    // readlink adds no terminating zero, so the string is made from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

bool AddFirstOpen(const std::string& name, std::function<void()> open)
{
    firstOpens()[name] = std::move(open);
    // The value lets a namespace-scope constant make the call, which registers the window before
    // main looks it up.
    return true;
}

double FirstOpenSeconds(const std::string& name)
{
    const std::string program = executablePath();
    const std::string option = std::string(kFirstOpenOption) + name;
    FILE* child = popen(("'" + program + "' '" + option + "'").c_str(), "r");
    if (!child)
        return -1;
    double seconds = -1;
    if (std::fscanf(child, "%lf", &seconds) != 1)
        seconds = -1;
    // pclose waits for the child; a nonzero exit, such as 1 for an unregistered name, discards
    // even a parsed figure.
    return pclose(child) == 0 ? seconds : -1;
}

// Seconds for one run of a program to its end, its output thrown away; negative when it could
// not start or did not end with exit code 0.
double RunSeconds(const std::vector<std::string>& command)
{
    // These pointers borrow the strings of command, and the list must end with a null.
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // The first element must be a path, as PATH is not searched; failure comes back as a nonzero
    // error number.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = MillisecondsSince(start) / 1000;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

long long PeakMemoryBytes()
{
    struct rusage usage
    {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is a high-water mark, so earlier work in the process counts
    // too.
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

int RunBenchmarksWithGui(int argc, char** argv)
{
    // The windows are measured on the display when there is one (`xvfb-run make bench` gives
    // one to a machine without); without, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen here, so the variable has to be set before.
    QApplication app(argc, argv);
    SetUpApplication(app);
    // Handled before the benchmark library parses the arguments, since it would report this option
    // as unrecognized.
    if (argc == 2 && std::string_view(argv[1]).starts_with(kFirstOpenOption)) {
        const auto open = firstOpens().find(std::string(std::string_view(argv[1]).substr(kFirstOpenOption.size())));
        if (open == firstOpens().end())
            return 1;
        // Started after the application's setup, so only the open itself is counted.
        const auto start = std::chrono::steady_clock::now();
        open->second();
        std::printf("%.6f\n", MillisecondsSince(start) / 1000);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
