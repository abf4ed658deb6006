// Exporting and importing 65,000 messages (a trigger tag each, items on both lines) as a
// comma-delimited file and as an .xlsx workbook, against the raw write and read of the same
// bytes. The imports run against the project's 300 tags and against a full database of 30,000
// tags that holds the same 300 spread through it. "peakMiB" is the process's peak resident
// size so far: run one benchmark at a time (--benchmark_filter) to read it for that benchmark.
// "jobPeakMiB" is the most the resident size rose over what it was before the job, in any
// iteration (the peak is reset before each). BM_LibXlsxWriter writes the export's cells, made
// beforehand, straight with libxlsxwriter in its constant-memory mode: the floor of the .xlsx
// export.
#include "AppServices.h"
#include "Codepage.h"
#include "ExchangeFileDialog.h"
#include "FileUtil.h"
#include "MessageExchange.h"
#include "LumicadeApp.h"
#include "MessageBox.h"
#include "QtBenchMain.h"
#include "TagDatabase.h"
#include "Tag.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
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
    DeleteAllTags(ProjectTags());
    const int spread = total / kTags;
    uint32_t spare = kTags;
    for (int i = 1; i <= kTags; ++i) {
        for (int k = 1; k < spread; ++k) {
            auto tag = std::make_unique<Tag>();
            tag->index = ++spare;
            tag->name = "SPARE" + std::to_string(spare);
            tag->dataType = spare % 2 ? UNSIGNED_INT_16 : DISCRETE;
            tag->kind = TAG_KIND_INTERNAL;
            ProjectTags().push_back(std::move(tag));
        }
        auto tag = std::make_unique<Tag>();
        tag->index = static_cast<uint32_t>(i);
        tag->name = "TAG" + std::to_string(i);
        tag->dataType = i % 2 ? UNSIGNED_INT_16 : DISCRETE;
        tag->kind = TAG_KIND_INTERNAL;
        ProjectTags().push_back(std::move(tag));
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
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.type = static_cast<uint32_t>(n % 3);
        m.triggerTag = static_cast<uint32_t>(n % kTags + 1);
        m.activeLine.enableScrolling = n % 4 == 0;
        m.activeLine.text = "Tank " + std::to_string(n) + Bytes({0x93, 0x93}) +
                            Bytes({0x1B, 8, 6, 1, 0, 0, 5, 1, 1}) +
                            Bytes({0xFF, 0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + "level high at " +
                            Bytes({0x1B, 3, 8, 1});
        m.inactiveLine.text = "Tank " + std::to_string(n) + " normal";
        theApp.Project().Messages().Add(m);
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

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0; // kB
    return 0;
}

// Resets the peak resident size to the present one; the resident size before the job.
double StartJobPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusMiB("VmRSS");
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
    MessageExchange util(theApp.Project());
    util.ExportMessages(excel, nullptr, 0);
}

void BM_Export(benchmark::State& state, bool excel) {
    MakeProject();
    double jobPeak = 0;
    for (auto _ : state) {
        const double before = StartJobPeak();
        Export(excel);
        jobPeak = std::max(jobPeak, StatusMiB("VmHWM") - before);
    }
    state.counters["jobPeakMiB"] = jobPeak;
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
    double jobPeak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        theApp.CopiedList(0).RemoveAll();
        state.ResumeTiming();
        const double before = StartJobPeak();
        MessageExchange util(theApp.Project());
        util.ImportMessages(excel, nullptr, 0);
        jobPeak = std::max(jobPeak, StatusMiB("VmHWM") - before);
    }
    state.counters["jobPeakMiB"] = jobPeak;
    state.counters["messages"] = theApp.CopiedList(0).GetCount();
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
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

// The cells of the export (UTF-8, as the file holds them), header row first.
const std::vector<std::vector<std::string>>& ExportCells() {
    static std::vector<std::vector<std::string>> rows;
    if (!rows.empty())
        return rows;
    MakeProject();
    MessageExchange util(theApp.Project());
    util.SetNewModel(IsNewModelDevice());
    rows.push_back(MessageSheetHeader(IsNewModelDevice()));
    for (int pos = 0; pos < theApp.Project().Messages().GetCount(); ++pos) {
        util.BuildRow(theApp.Project().Messages().GetAt(static_cast<uint16_t>(pos)));
        rows.push_back(util.Cells());
    }
    for (auto& row : rows)
        for (auto& cell : row) {
            const QByteArray utf8 = ToQString(cell).toUtf8();
            cell.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
        }
    return rows;
}

void BM_LibXlsxWriter(benchmark::State& state) {
    const auto& rows = ExportCells();
    const std::string path = PrivateTempFolder() + "bench-plain.xlsx";
    const std::string tmp = PrivateTempFolder();
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmp.c_str());
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].empty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           rows[r][c].c_str(), nullptr);
        benchmark::DoNotOptimize(workbook_close(book));
    }
}

// The export's rows as 8-bit cells, made beforehand.
const std::vector<std::vector<std::string>>& ExportRows8() {
    static std::vector<std::vector<std::string>> rows;
    if (!rows.empty())
        return rows;
    MakeProject();
    MessageExchange util(theApp.Project());
    util.SetNewModel(IsNewModelDevice());
    rows.push_back(MessageSheetHeader(IsNewModelDevice()));
    for (int pos = 0; pos < theApp.Project().Messages().GetCount(); ++pos) {
        util.BuildRow(theApp.Project().Messages().GetAt(static_cast<uint16_t>(pos)));
        rows.push_back(util.Cells());
    }
    return rows;
}

// A plain C++ loop over the same rows: cells joined by commas (no cell of these rows needs
// quotes), lines ended by CR LF, the file written whole.
void BM_PlainLoopWrite(benchmark::State& state) {
    const auto& rows = ExportRows8();
    const std::string path = PrivateTempFolder() + "bench-plain.csv";
    for (auto _ : state) {
        std::string text;
        for (const auto& row : rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (c)
                    text.push_back(',');
                text += row[c];
            }
            text += "\r\n";
        }
        benchmark::DoNotOptimize(WriteFileAtomic(path, text));
    }
    // Compared with the export of the same project, made here: the benchmark that exports
    // runs later, and a file left by an earlier run may be of other rows.
    Export(false);
    std::string plain, exported;
    ReadWholeFile(path, plain);
    if (!ReadWholeFile(PathOf(false), exported) || plain != exported)
        state.SkipWithError("the plain loop wrote other bytes than the export");
}

// A plain C++ loop over the same rows: the file read whole, each line split at its commas
// into the cells of one row, a few numbers taken from them.
void BM_PlainLoopRead(benchmark::State& state) {
    MakeProject();
    std::string bytes;
    if (!ReadWholeFile(PathOf(false), bytes))
        Export(false);
    for (auto _ : state) {
        std::string text;
        ReadWholeFile(PathOf(false), text);
        std::vector<std::string> cells;
        long sum = 0;
        size_t at = text.find("\r\n") + 2; // past the header
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            cells.clear();
            for (size_t start = at;;) {
                const size_t comma = text.find(',', start);
                if (comma == std::string::npos || comma > end) {
                    cells.emplace_back(text, start, end - start);
                    break;
                }
                cells.emplace_back(text, start, comma - start);
                start = comma + 1;
            }
            sum += std::atol(cells[0].c_str()) + std::atol(cells[12].c_str());
            at = end + 2;
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_PlainLoopWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXlsxWriter)->Unit(benchmark::kMillisecond);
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
