#include "benchsupport.h"
#include "qr/barcodeqr.h"
#include "qr/qrencoder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// A description of plain text with no run that numeric or alphanumeric mode would take.
std::string PlainText(std::size_t length)
{
    const std::string words = "bullone esagonale zincato con rondella e dado, passo fine; ";
    std::string text;
    while (text.size() < length)
        text += words;
    text.resize(length);
    return text;
}

// Microseconds per iteration since start, and the most it may be (the table of `make bench`
// takes the median of the repetitions).
void ReportMicroseconds(benchmark::State& state, std::chrono::steady_clock::time_point start, double limit)
{
    state.counters["us"] = MillisecondsSince(start) * 1000 / double(state.iterations());
    state.counters["limit_us"] = limit;
}

void Encode(benchmark::State& state, std::size_t length, int expectedVersion, double limitUs)
{
    const std::string text = PlainText(length);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TQrSymbolData symbol;
        symbol.QuietZone = 4;
        EncodeQr(symbol, bytes);
        if (symbol.Version != expectedVersion)
            state.SkipWithError("unexpected version");
        benchmark::DoNotOptimize(symbol.Modules.data());
    }
    ReportMicroseconds(state, start, limitUs);
}

// Target: median at most 40 µs.
void BM_EncodeQr_250Bytes_Version10(benchmark::State& state)
{
    Encode(state, 250, 10, 40);
}

// Target: median at most 1 ms.
void BM_EncodeQr_2953Bytes_Version40(benchmark::State& state)
{
    Encode(state, 2953, 40, 1000);
}

// Target: median at most 1 ms, as the windows call it before a print: 124 × 120, a
// 250-character description, the file replaced each time.
void BM_WriteBitmapFile_124x120(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CodiceQR.bmp"));
    TBarcodeQR bar;
    bar.resize(124, 120);
    bar.setStrictSize(false);
    bar.setBackgroundColor(QColor(255, 255, 225));
    bar.setTextUtf8(QByteArray::fromStdString(PlainText(250)));
    QString error;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!bar.WriteBitmapFile(path, &error))
            state.SkipWithError(qPrintable(error));
    ReportMicroseconds(state, start, 1000);
}

} // namespace

BENCHMARK(BM_EncodeQr_250Bytes_Version10)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EncodeQr_2953Bytes_Version40)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteBitmapFile_124x120)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return RunBenchmarksWithGui(argc, argv);
}
