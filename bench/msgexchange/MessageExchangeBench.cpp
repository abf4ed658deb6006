// Exporting and importing 65,000 messages (a trigger tag each, items on both lines) as a
// comma-delimited file, against the raw write and read of the same bytes.
#include "ExchangeFileDialog.h"
#include "FileUtil.h"
#include "GRDProExcelUtil.h"
#include "GlowrailApp.h"
#include "MessageBox.h"
#include "QtBenchMain.h"
#include "TagDialogUtilities.h"
#include "TagList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kMessages = 65000;
constexpr int kTags = 300;

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// The tag database and the full messages list, made once.
void MakeProject()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    SetPrompter([](const PromptRequest&) { return IDOK; });
    for (int i = 1; i <= kTags; ++i) {
        auto tag = std::make_unique<CTagList>();
        tag->index = static_cast<uint32_t>(i);
        tag->name = "TAG" + std::to_string(i);
        tag->dataType = i % 2 ? UNSIGNED_INT_16 : DISCRETE;
        tag->kind = TAG_KIND_INTERNAL;
        g_TagDatabase.push_back(std::move(tag));
    }
    for (int n = 1; n <= kMessages; ++n) {
        CBZMsg m;
        m.number = static_cast<uint16_t>(n);
        m.type = static_cast<uint32_t>(n % 3);
        m.triggerTag = static_cast<uint32_t>(n % kTags + 1);
        m.activeLine.enableScrolling = n % 4 == 0;
        m.activeLine.text = "Tank " + std::to_string(n) + Bytes({0x93, 0x93}) +
                            Bytes({0x1B, 8, 6, 1, 0, 0, 5, 1, 1}) +
                            Bytes({0xFF, 0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + "level high at " +
                            Bytes({0x1B, 3, 8, 1});
        m.inactiveLine.text = "Tank " + std::to_string(n) + " normal";
        theApp.m_MsgList.Add(m);
    }
}

std::string CsvPath() { return PrivateTempFolder() + "bench-messages.csv"; }

void UseFile(const std::string& path)
{
    SetExchangeFileHook([path](const EXCHANGE_FILE_REQUEST&) { return QString::fromStdString(path); });
}

void BM_ExportCsv(benchmark::State& state)
{
    MakeProject();
    UseFile(CsvPath());
    for (auto _ : state) {
        CGRDProExcelUtil util;
        util.ExportMessages(false, nullptr, 0);
    }
    std::string bytes;
    ReadWholeFile(CsvPath(), bytes);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_RawWriteCsvBytes(benchmark::State& state)
{
    MakeProject();
    std::string bytes;
    if (!ReadWholeFile(CsvPath(), bytes)) {
        UseFile(CsvPath());
        CGRDProExcelUtil util;
        util.ExportMessages(false, nullptr, 0);
        ReadWholeFile(CsvPath(), bytes);
    }
    const std::string path = PrivateTempFolder() + "bench-raw.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(path, bytes));
}

void BM_ImportCsv(benchmark::State& state)
{
    MakeProject();
    UseFile(CsvPath());
    {
        CGRDProExcelUtil util;
        util.ExportMessages(false, nullptr, 0);
    }
    for (auto _ : state) {
        theApp.m_CopiedMsgList.RemoveAll();
        CGRDProExcelUtil util;
        util.ImportMessages(false, nullptr, 0);
    }
    state.counters["messages"] = theApp.m_CopiedMsgList.GetCount();
}

void BM_RawReadCsvBytes(benchmark::State& state)
{
    MakeProject();
    const std::string path = CsvPath();
    for (auto _ : state) {
        std::string bytes;
        benchmark::DoNotOptimize(ReadWholeFile(path, bytes));
    }
}

} // namespace

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteCsvBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadCsvBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksWithWidgets(argc, argv); }
