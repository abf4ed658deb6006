// The reports of a full-size project printed to a PDF file. Pages are drawn one at a time,
// so the memory taken beyond the project itself should stay small: the counters give the
// resident size before printing and the peak of the process.
#include "BenchTagDatabase.h"
#include "FileUtil.h"
#include "PrintProjectDialog.h"
#include "LumicadeApp.h"
#include "PrintLayout.h"
#include "MessageBox.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        pdf = PrivateTempFolder() + "bench-report.pdf";
        theApp.SetSingleFilePath("/home/user/Projects/Full size plant.lcm");
        FillBenchTagDatabase();
        int plc = 0;
        for (auto& tag : ProjectTags()) {
            if (tag->kind == TAG_KIND_PLC1)
                tag->address = std::to_string(40001 + plc++);
            if (tag->kind == TAG_KIND_INTERNAL && tag->hasInitialValue)
                tag->initialValue = {42, 0, 0, 0};
        }
        RefreshAllExpressionTags(ProjectTags());
        for (int n = 1; n <= 65000; ++n) {
            Message m;
            m.number = static_cast<uint16_t>(n);
            m.triggerTag = 1 + n % 25000;
            m.condition = static_cast<uint32_t>(n % 6);
            m.activeLine.SetText("TANK " + std::to_string(n) + " LEVEL HIGH\xFF" +
                                 "CHECK PUMP AND CALL THE SHIFT LEAD\xFF");
            m.inactiveLine.SetText("TANK " + std::to_string(n) + " NORMAL\xFF");
            theApp.Project().Messages().Add(m);
        }
        for (int n = 1; n <= 500; ++n) {
            Message m;
            m.number = static_cast<uint16_t>(n);
            m.type = MSG_TYPE_POWER_UP;
            m.activeLine.SetText("POWER UP " + std::to_string(n) + "\xFF");
            theApp.Project().PowerUpMessages().Add(m);
        }
        residentBefore = ResidentMb();
    }
    std::string pdf;
    double residentBefore = 0;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// Prints the chosen reports to the PDF file; returns the pages.
int Print(const PRINT_PROJECT_OPTIONS& options) {
    const Setup& s = TheSetup();
    PrintLayout engine(theApp.Project(), [&s] { return PdfPrinterWithoutAsking(QString::fromStdString(s.pdf)); });
    if (!engine.BeginDocument())
        return 0;
    engine.PrintProject(options);
    return engine.CurrentPage();
}

void Report(benchmark::State& state, int pages) {
    const Setup& s = TheSetup();
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] =
        static_cast<double>(std::filesystem::file_size(s.pdf)) / (1024.0 * 1024.0);
    state.counters["rss_before_MB"] = s.residentBefore;
    state.counters["peak_MB"] = PeakMb();
}

void BM_PrintMessagesToPdf(benchmark::State& state) {
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = 1;
    options.m_bPrintPowerUp = options.m_bPrintTags = 0;
    TheSetup();
    int pages = 0;
    for (auto _ : state)
        pages = Print(options);
    Report(state, pages);
}

void BM_PrintTagsToPdf(benchmark::State& state) {
    PRINT_PROJECT_OPTIONS options;
    options.m_bPrintMessages = options.m_bPrintPowerUp = 0;
    TheSetup();
    int pages = 0;
    for (auto _ : state)
        pages = Print(options);
    Report(state, pages);
}

void BM_PrintWholeProjectToPdf(benchmark::State& state) {
    PRINT_PROJECT_OPTIONS options;
    options.m_bAllMessages = options.m_bAllPowerUp = 1;
    TheSetup();
    int pages = 0;
    for (auto _ : state)
        pages = Print(options);
    Report(state, pages);
}

} // namespace

BENCHMARK(BM_PrintTagsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintMessagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintWholeProjectToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
