// Exporting and importing 65,000 messages (a trigger tag each, items on both lines) as a
// comma-delimited file and as an .xlsx workbook, against the raw write and read of the same
// bytes. The imports run against the project's 300 tags and against a full database of 30,000
// tags that holds the same 300 spread through it. "peakMiB" is the process's peak resident size so far: run one benchmark at a time
// (--benchmark_filter) to read it for that benchmark.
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
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMessages = 65000;
constexpr int kTags = 300;

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

constexpr int kFullTags = 30000;

// The tag database: the messages' tags TAG1 to TAG300 (indices 1 to 300), and with `total`
// above 300 as many more unused tags, so that the messages' tags are spread evenly through it.
void MakeTags(int total) {
    DeleteAllTags(g_TagDatabase);
    const int spread = total / kTags;
    uint32_t spare = kTags;
    for (int i = 1; i <= kTags; ++i) {
        for (int k = 1; k < spread; ++k) {
            auto tag = std::make_unique<CTagList>();
            tag->index = ++spare;
            tag->name = "SPARE" + std::to_string(spare);
            tag->dataType = spare % 2 ? UNSIGNED_INT_16 : DISCRETE;
            tag->kind = TAG_KIND_INTERNAL;
            g_TagDatabase.push_back(std::move(tag));
        }
        auto tag = std::make_unique<CTagList>();
        tag->index = static_cast<uint32_t>(i);
        tag->name = "TAG" + std::to_string(i);
        tag->dataType = i % 2 ? UNSIGNED_INT_16 : DISCRETE;
        tag->kind = TAG_KIND_INTERNAL;
        g_TagDatabase.push_back(std::move(tag));
    }
}

// The tag database and the full messages list, made once.
void MakeProject() {
    static bool made = false;
    if (made)
        return;
    made = true;
    SetPrompter([](const PromptRequest&) { return IDOK; });
    MakeTags(kTags);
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

std::string CsvPath() {
    return PrivateTempFolder() + "bench-messages.csv";
}
std::string XlsxPath() {
    return PrivateTempFolder() + "bench-messages.xlsx";
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void UseFile(const std::string& path) {
    SetExchangeFileHook(
        [path](const EXCHANGE_FILE_REQUEST&) { return QString::fromStdString(path); });
}

const std::string& PathOf(bool excel) {
    static const std::string c = CsvPath(), x = XlsxPath();
    return excel ? x : c;
}

void Export(bool excel) {
    UseFile(PathOf(excel));
    CGRDProExcelUtil util;
    util.ExportMessages(excel, nullptr, 0);
}

void BM_Export(benchmark::State& state, bool excel) {
    MakeProject();
    for (auto _ : state)
        Export(excel);
    std::string bytes;
    ReadWholeFile(PathOf(excel), bytes);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["peakMiB"] = PeakMiB();
}

void BM_RawWrite(benchmark::State& state, bool excel) {
    MakeProject();
    std::string bytes;
    if (!ReadWholeFile(PathOf(excel), bytes)) {
        Export(excel);
        ReadWholeFile(PathOf(excel), bytes);
    }
    const std::string path = PrivateTempFolder() + "bench-raw";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(path, bytes));
}

void BM_Import(benchmark::State& state, bool excel, int tags) {
    MakeProject();
    std::string bytes;
    if (!ReadWholeFile(PathOf(excel), bytes))
        Export(excel);
    MakeTags(tags);
    UseFile(PathOf(excel));
    for (auto _ : state) {
        theApp.m_CopiedMsgList.RemoveAll();
        CGRDProExcelUtil util;
        util.ImportMessages(excel, nullptr, 0);
    }
    state.counters["messages"] = theApp.m_CopiedMsgList.GetCount();
    state.counters["tags"] = static_cast<double>(g_TagDatabase.size());
    state.counters["peakMiB"] = PeakMiB();
    MakeTags(kTags);
}

// The plain read of a file of known size into one buffer.
bool RawRead(const std::string& path, std::string* bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == bytes->size();
}

void BM_RawRead(benchmark::State& state, bool excel)
{
    MakeProject();
    std::string bytes;
    if (!ReadWholeFile(PathOf(excel), bytes))
        Export(excel);
    for (auto _ : state) {
        std::string read;
        benchmark::DoNotOptimize(RawRead(PathOf(excel), &read));
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Export, csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawWrite, csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, csv, false, kTags)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, csv_full_tags, false, kFullTags)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawRead, csv, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, xlsx, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawWrite, xlsx, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xlsx, true, kTags)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, xlsx_full_tags, true, kFullTags)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawRead, xlsx, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
