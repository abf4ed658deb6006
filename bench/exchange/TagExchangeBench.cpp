// Tag export and import of the 30,000-tag database (10,000 internal, 15,000 PLC tags with
// addresses the Willow plug-in checks, 5,000 expressions) as comma-delimited text and as a workbook, each against
// the raw write and read of the same bytes. The import benchmarks run the import job (its row loop
// and the expression checks after it) without its window; BM_ExportCsvJob runs the whole
// export job in its window.
#include "AppGlobals.h"
#include "AppServices.h"
#include "PlcDetailsList.h"
#include "BenchTagDatabase.h"
#include "LongJobDialog.h"
#include "TagImportJob.h"
#include "Workbook.h"
#include "ExchangeFileDialog.h"
#include "FileUtil.h"
#include "MessageBox.h"
#include "PluginRegistry.h"
#include "PlcSelection.h"
#include "PlcTagServices.h"
#include "TagExchange.h"
#include "TagExchangeCommands.h"
#include "Text8.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct Setup {
    Setup() {
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        g_strProjectPath = PrivateTempFolder() + "BenchExchange.grq";
        plcs = NewPlcSet();
        loaded = LoadPlcSet(plcs, 44, 1, 0, 0) &&
                 CallCreateAtrFileWithDefaultAttributes(
                     GetProjectFilePath(g_strProjectPath, PFK_ATR), plcs->GetPlc(1)->GetModule())
                     .Ok();
        services = new PlcTagServices(plcs);
        SetTagPlcInfo(services);
        SetTagAddressService(services);
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        csvPath = PrivateTempFolder() + "bench-tags.csv";
        xlsxPath = PrivateTempFolder() + "bench-tags.xlsx";
        rawPath = PrivateTempFolder() + "bench-raw.bin";
        Build();
        csv = ExportCsv();
        WriteFileAtomic(csvPath, csv);
        ExportXlsx();
        ReadWholeFile(xlsxPath, xlsx);
    }

    // The benchmark database with address texts the Willow plug-in accepts.
    void Build() {
        FillBenchTagDatabase();
        int i = 0;
        for (auto& tag : ProjectTags())
            if (tag->kind == TAG_KIND_PLC1) {
                tag->dataType = SIGNED_INT_32; // the one type of the Willow plug-in
                tag->address = std::to_string(i % 255 + 1);
                ++i;
            } else if (tag->kind == TAG_KIND_EXPRESSION) {
                tag->tokens[4].text = "3";
            }
        // Token names and expression texts as a loaded database has them.
        RefreshAllExpressionTags(ProjectTags());
    }

    static std::string ExportCsv() {
        std::string file = TagCsvHeaderLine();
        const TagIndexMap byIndex = TagDatabaseByIndex(ProjectTags());
        for (const auto& tag : ProjectTags())
            AppendTagCsvLine(*tag, byIndex, &file);
        return file;
    }

    bool ExportXlsx() {
        WorkbookFiles app;
        app.CreateDispatch();
        Workbook book = app.WorkbooksAdd();
        const long rows = long(ProjectTags().size()) + 1;
        SheetRange range = book.GetWorksheet(1).GetRange("A1", "A1").Resize(rows, 8);
        SheetArray cells(rows, 8, 0);
        for (int c = 0; c < kTagExchangeColumns; ++c)
            cells.PutString(0, c, g_TagExchangeHeaders[c]);
        long r = 0;
        const TagIndexMap byIndex = TagDatabaseByIndex(ProjectTags());
        for (const auto& tag : ProjectTags()) {
            ++r;
            const auto texts = TagExchangeCells(*tag, false, byIndex);
            for (int c = 0; c < kTagExchangeColumns; ++c)
                if (!texts[size_t(c)].empty())
                    cells.PutString(r, c, texts[size_t(c)]);
        }
        range.SetValue(cells);
        return book.SaveAs(xlsxPath);
    }

    PlcDetailsList* plcs = nullptr;
    PlcTagServices* services = nullptr;
    bool loaded = false;
    std::string csvPath, xlsxPath, rawPath;
    std::string csv, xlsx;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The comma-delimited job's row loop and the checks after it.
size_t ImportCsv(const std::string& path) {
    DeleteAllTags(ProjectTags());
    std::string text;
    ReadWholeFile(path, text);
    TagImportJob job(ProjectTags());
    TAG_CSV_IMPORT options;
    options.kind = "Tag";
    (void)job.ImportCsv(text, options, nullptr);
    return ProjectTags().size();
}

// The workbook job's reading, row loop and the checks after it.
size_t ImportXlsx(const std::string& path) {
    DeleteAllTags(ProjectTags());
    WorkbookFiles app;
    app.CreateDispatch();
    Workbook book = app.WorkbooksOpen(path);
    const SheetArray cells = book.GetWorksheet(1).GetUsedRange().GetValue();
    TagImportJob job(ProjectTags());
    TAG_SHEET_IMPORT options;
    options.kind = "Tag";
    for (int f = 0; f < kTagExchangeColumns; ++f)
        options.columns[size_t(f)] = f + 1;
    (void)job.ImportSheet(cells, options, nullptr);
    book.Close(1);
    return ProjectTags().size();
}

void BM_RawWriteCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(s.rawPath, s.csv));
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

void BM_ExportCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    s.Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(s.csvPath, Setup::ExportCsv()));
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

void BM_ExportCsvJob(benchmark::State& state) {
    Setup& s = TheSetup();
    s.Build();
    ScopedExchangeFileHook hook(
        [&s](const EXCHANGE_FILE_REQUEST&) { return QString::fromStdString(s.csvPath); });
    for (auto _ : state)
        RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

void BM_RawReadCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    std::string bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(s.csvPath, bytes));
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

void BM_ImportCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.loaded) {
        state.SkipWithError("Willow did not load");
        return;
    }
    WriteFileAtomic(s.csvPath, s.csv);
    size_t tags = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the import goes into an empty database
        DeleteAllTags(ProjectTags());
        state.ResumeTiming();
        tags = ImportCsv(s.csvPath);
    }
    state.counters["tags"] = double(tags);
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

void BM_RawWriteXlsx(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(s.rawPath, s.xlsx));
    state.SetBytesProcessed(int64_t(state.iterations() * s.xlsx.size()));
}

void BM_ExportXlsx(benchmark::State& state) {
    Setup& s = TheSetup();
    s.Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.ExportXlsx());
    state.SetBytesProcessed(int64_t(state.iterations() * s.xlsx.size()));
}

void BM_RawReadXlsx(benchmark::State& state) {
    Setup& s = TheSetup();
    std::string bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWholeFile(s.xlsxPath, bytes));
    state.SetBytesProcessed(int64_t(state.iterations() * s.xlsx.size()));
}

void BM_ImportXlsx(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.loaded) {
        state.SkipWithError("Willow did not load");
        return;
    }
    WriteFileAtomic(s.xlsxPath, s.xlsx);
    size_t tags = 0;
    for (auto _ : state)
        tags = ImportXlsx(s.xlsxPath);
    state.counters["tags"] = double(tags);
    state.SetBytesProcessed(int64_t(state.iterations() * s.xlsx.size()));
}

// The rows of the comma-delimited file as cells (header first), split once.
const std::vector<std::vector<std::string>>& CsvRows() {
    static std::vector<std::vector<std::string>> rows;
    if (!rows.empty())
        return rows;
    Setup& s = TheSetup();
    size_t position = 0;
    std::string line;
    while (position < s.csv.size()) {
        NextTextLine(s.csv, &position, &line);
        rows.emplace_back();
        SplitCsvLine(line, rows.back());
    }
    return rows;
}

// A plain C++ loop over the same rows: cells joined by commas (quoted where they hold one),
// lines ended as the export ends them, the file written whole.
void BM_PlainLoopWriteCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    const auto& rows = CsvRows();
    const std::string eol = s.csv.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    for (auto _ : state) {
        std::string text;
        for (const auto& row : rows) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (c)
                    text.push_back(',');
                if (row[c].find(',') == std::string::npos) {
                    text += row[c];
                } else {
                    text.push_back('"');
                    text += row[c];
                    text.push_back('"');
                }
            }
            text += eol;
        }
        benchmark::DoNotOptimize(WriteFileAtomic(s.rawPath, text));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

// A plain C++ loop over the same rows: the file read whole and each line split at its commas
// into the cells of one row, kept as one record per row.
void BM_PlainLoopReadCsv(benchmark::State& state) {
    Setup& s = TheSetup();
    WriteFileAtomic(s.csvPath, s.csv);
    for (auto _ : state) {
        std::string text;
        ReadWholeFile(s.csvPath, text);
        std::vector<std::vector<std::string>> records;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            const size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
            auto& cells = records.emplace_back();
            for (size_t start = at;;) {
                const size_t comma = text.find(',', start);
                if (comma == std::string::npos || comma > stop) {
                    cells.emplace_back(text, start, stop - start);
                    break;
                }
                cells.emplace_back(text, start, comma - start);
                start = comma + 1;
            }
            at = end + 1;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s.csv.size()));
}

} // namespace

BENCHMARK(BM_PlainLoopWriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoopReadCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
