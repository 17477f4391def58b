#pragma once
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The program folder (with trailing separator) holding a realistic archive of 100,000 cards,
// written once and kept for later runs.
QString LargeArchiveFolder();

// Seconds for a plain sequential read of the whole archive file (best of several runs), the
// yardstick the archive-wide benchmarks are measured against.
double RawReadSeconds(const QString& programFolder);

// Times fn once per benchmark iteration and reports, as counters, the best time in
// milliseconds and its ratio to the raw read of the same file measured in the same run.
void MeasureAgainstRawRead(benchmark::State& state, const std::function<void()>& fn);

// Milliseconds from start to now.
double MillisecondsSince(std::chrono::steady_clock::time_point start);

// A window's first open in a session, when nothing of it is cached yet: AddFirstOpen, from a
// static initializer, names how to open it; FirstOpenSeconds starts this benchmark program
// again, which sets up its application as RunBenchmarksWithGui does, opens that window once and
// reports the seconds it took. Negative when that failed.
bool AddFirstOpen(const std::string& name, std::function<void()> open);
double FirstOpenSeconds(const std::string& name);

// Seconds for one run of a program to its end, its output thrown away; negative when it could
// not start or did not end with exit code 0.
double RunSeconds(const std::vector<std::string>& command);

// Peak resident memory of this process in bytes.
long long PeakMemoryBytes();

// main() of a benchmark program that lays out text or draws widgets: a GUI application on the
// display (offscreen when there is none), set up like the program, then every registered
// benchmark.
int RunBenchmarksWithGui(int argc, char** argv);
