#pragma once
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// The program folder (with trailing separator) holding a realistic archive of 100,000 cards,
// written once and kept for later runs.
QString LargeArchiveFolder();

// Seconds for a plain sequential read of the whole archive file (best of several runs), the
// yardstick the archive-wide benchmarks are measured against.
double RawReadSeconds(const QString& programFolder);

// Times fn once per benchmark iteration and reports, as counters, the best time in
// milliseconds and its ratio to the raw read of the same file measured in the same run.
void MeasureAgainstRawRead(benchmark::State& state, const std::function<void()>& fn);

// Peak resident memory of this process in bytes.
long long PeakMemoryBytes();

// main() of a benchmark program that lays out text or draws widgets: a GUI application
// without a screen, set up like the program, then every registered benchmark.
int RunBenchmarksWithGui(int argc, char** argv);
