// A full-size project (65,000 messages, 30,000 tags of the Dogwood plug-in) saved and opened
// through the application's lifecycle, with and without the work of the project's lock, against
// writing and reading the same files raw; its packed file (also grown to 40 MB) opened and saved
// with and without the lock's work; saved
// from the main window as File > Save Project saves it; and the
// windows that a user waits for on it (the Add/Edit Message sheet on its last message, the Tag
// Database) against a bare table view of the same row count.
#include "AppGlobals.h"
#include "AppServices.h"
#include "BenchProject.h"
#include "ComboAdapters.h"
#include "FileUtil.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MainView.h"
#include "MessageTagLinks.h"
#include "LumicadeApp.h"
#include "MessageBox.h"
#include "PlcCommands.h"
#include "PlcDetailsList.h"
#include "PluginRegistry.h"
#include "PlcTagServices.h"
#include "ProjectLock.h"
#include "Ledger.h"
#include "QtBenchMain.h"
#include "MessageSheet.h"
#include "SplashWindow.h"
#include "StandInStartDialog.h"
#include "TagDatabase.h"
#include "TagDatabaseDialog.h"
#include "TagNameModel.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string DogwoodName() {
    for (const PLC_DLL_LIST& e : g_PluginRegistry.GetEntries())
        if (e.dllPath.find("Dogwood") != std::string::npos)
            return e.plcName;
    return {};
}

// A bench project of one size: its packed file, and the bytes of its working files and of
// the packed file (the bytes an opening reads and a save writes), with raw copies of them.
struct SizedProject {
    std::string lcm;
    std::vector<std::string> files; // the working files and the packed file
    size_t totalBytes = 0;
    std::string rawPrefix; // the raw copies: rawPrefix + index
};

struct Setup {
    Setup() {
        SetPrompter([](const PromptRequest& r) { return DefaultButtonFor(r.type); });
        root = PrivateTempFolder() + "bench-project/";
        fs::remove_all(root);
        fs::create_directories(root + "tmp");
        g_strTempFolder = root + "tmp/";
        g_strProjectFolder = root;
        g_strPlcDllFolder = LUMICADE_PLUGIN_DIR;
        theApp.SetSettingsFile(root + "settings.conf");
        InstallPlcTagServices();
        // The PLC carry-over of an opening as in the program; its log is counted, not shown.
        InstallPlcCommands(theApp.Project());
        SetTagLogViewer([this](const std::string&) { ++logs; });
        // A quarter and a half of the project first, each closed again; the full-size project
        // is made last and stays open.
        ok = true;
        for (const int parts : {4, 2, 1}) {
            SizedProject& p = Sized(parts);
            p.lcm = root + (parts == 1 ? std::string("big.lcm")
                                       : "part" + std::to_string(parts) + ".lcm");
            p.rawPrefix = root + (parts == 1 ? std::string("raw")
                                             : "raw-part" + std::to_string(parts) + "-");
            ok = ok && MakeProject(parts, p);
            if (ok && parts != 1) {
                theApp.Project().Changes().Clear();
                theApp.CloseProject();
            }
        }
        lcm = full.lcm;
        files = full.files;
        totalBytes = full.totalBytes;
    }

    SizedProject& Sized(int parts) { return parts == 4 ? quarter : parts == 2 ? half : full; }

    // Makes the project of 1/parts of the full size, saved and left open, and the raw copies of
    // its bytes.
    bool MakeProject(int parts, SizedProject& p) {
        StartDialogResult choice;
        if (!PrepareStartChoice(p.lcm, DogwoodName(), choice) || !theApp.OpenStartChoice(choice) ||
            !BuildBenchProject(parts) || !theApp.SaveProject())
            return false;
        for (const auto& e : fs::directory_iterator(fs::path(g_strProjectPath).parent_path())) {
            std::string bytes;
            ReadWholeFile(e.path().string(), bytes);
            p.files.push_back(bytes);
            p.totalBytes += bytes.size();
        }
        std::string packed;
        ReadWholeFile(p.lcm, packed);
        p.files.push_back(packed);
        p.totalBytes += packed.size();
        // The raw copies that the raw reads read, whether or not a raw write ran.
        for (size_t i = 0; i < p.files.size(); ++i)
            if (!WriteFileAtomic(p.rawPrefix + std::to_string(i), p.files[i]))
                return false;
        return true;
    }

    std::string root, lcm;
    bool ok = false;
    SizedProject full, half, quarter;
    std::vector<std::string> files; // the full-size project's working files and packed file
    size_t totalBytes = 0;
    int logs = 0; // tag conversion logs of the openings
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// Leaves the lock's work out for its lifetime where a bench runs without it: no lock taken,
// checked or followed, and no digest of the project file's bytes taken as they pass (the work
// the lock adds to every opening and save).
struct LockWork {
    explicit LockWork(bool withLock) { ProjectLock::SetLeftOutForTests(!withLock); }
    ~LockWork() { ProjectLock::SetLeftOutForTests(false); }
    LockWork(const LockWork&) = delete;
    LockWork& operator=(const LockWork&) = delete;
};

// Saving the full-size project without a change: every file compared with what it holds, none
// written (the save writes nothing; BM_SaveProjectChanged times a save after an edit).
void SaveProject(benchmark::State& state, bool withLock) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const LockWork lockWork(withLock);
    for (auto _ : state)
        benchmark::DoNotOptimize(theApp.SaveProject());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

void BM_SaveProject(benchmark::State& state) {
    SaveProject(state, true);
}
void BM_SaveProjectWithoutLock(benchmark::State& state) {
    SaveProject(state, false);
}

// Gives the message in the middle of the open project one of two active texts of the same
// length, in turn, as an edit does: the next save writes the message file and the packed file.
void ChangeOneMessage() {
    static int turn = 0;
    MessageList& messages = theApp.Project().Messages();
    Message m = messages.GetByNumber(uint16_t(messages.GetCount() / 2));
    m.activeLine.SetText(++turn % 2 ? "Message changed on line one"
                                    : "Message CHANGED on line one");
    messages.Replace(m);
    theApp.Project().Changes().SetMessagesModified();
}

// What a user waits for when saving the full-size project after an edit: one message changed
// before each save (outside the measure), so that every save writes the message file and the
// packed file; against BM_RawWriteSameBytes, the project's bytes written raw.
void BM_SaveProjectChanged(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ChangeOneMessage();
        state.ResumeTiming();
        if (!theApp.SaveProject()) {
            state.SkipWithError("the project could not be saved");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

// Opening a packed project (the full-size one unless told) from the start dialog's choice to
// the project loaded.
void OpenProject(benchmark::State& state, bool withLock, const SizedProject* project = nullptr) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const SizedProject& p = project ? *project : s.full;
    const LockWork lockWork(withLock);
    for (auto _ : state) {
        // The project open before is closed outside the measure (BM_CloseProject has it).
        state.PauseTiming();
        theApp.Project().Changes().Clear();
        theApp.CloseProject();
        state.ResumeTiming();
        StartDialogResult choice;
        benchmark::DoNotOptimize(PrepareStartChoice(p.lcm, "", choice) &&
                                 theApp.OpenStartChoice(choice));
    }
    state.counters["messages"] = theApp.Project().Messages().GetCount();
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
    state.counters["logs"] = s.logs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.totalBytes));
}

void BM_OpenProject(benchmark::State& state) {
    OpenProject(state, true);
}
void BM_OpenProjectWithoutLock(benchmark::State& state) {
    OpenProject(state, false);
}

// The opening of a project of a part of the full size (the argument: 2, a half; 4, a quarter),
// against BM_RawReadProjectPart of the same argument: what an opening costs whatever the
// project's size, and what it costs per byte.
void BM_OpenProjectPart(benchmark::State& state) {
    Setup& s = TheSetup();
    OpenProject(state, true, &s.Sized(int(state.range(0))));
    // The benchmarks after this one find the full-size project open, as they expect.
    theApp.Project().Changes().Clear();
    theApp.CloseProject();
    StartDialogResult choice;
    if (s.ok && (!PrepareStartChoice(s.lcm, "", choice) || !theApp.OpenStartChoice(choice)))
        state.SkipWithError("the full-size project could not be opened again");
}

// Closing the full-size project without changes: its messages, tags and working files go.
void BM_CloseProject(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!s.ok) {
        state.SkipWithError("the project could not be made");
        return;
    }
    size_t messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!g_bProjectOpen) {
            StartDialogResult choice;
            if (!PrepareStartChoice(s.lcm, "", choice) || !theApp.OpenStartChoice(choice)) {
                state.SkipWithError("the project could not be opened");
                return;
            }
        }
        theApp.Project().Changes().Clear();
        messages = theApp.Project().Messages().GetCount();
        state.ResumeTiming();
        theApp.CloseProject();
    }
    state.counters["messages"] = static_cast<double>(messages);
}

// The project as a user has it: opened from its files (the messages stay their records).
bool OpenedFromFiles(Setup& s) {
    static bool opened = false;
    if (s.ok && !opened) {
        theApp.Project().Changes().Clear();
        theApp.CloseProject();
        StartDialogResult choice;
        opened = PrepareStartChoice(s.lcm, "", choice) && theApp.OpenStartChoice(choice);
    }
    return opened;
}

// Answers every question of a PLC change with its default button.
class DefaultAnswers : public IPlcChangeWindow {
public:
    int ShowMessage(const ModelMessage& message) override { return DefaultButtonFor(message.type); }
};

// The conversion of the tags' addresses that every opening of the full-size project runs (its
// PLCs carried over unchanged): every PLC tag's address checked by the plug-in, and the tag file
// that holds those very tags left as it is.
void BM_ConvertTagAddresses(benchmark::State& state) {
    Setup& s = TheSetup();
    // The project as an opening leaves it, its tags read from its files.
    theApp.Project().Changes().Clear();
    theApp.CloseProject();
    StartDialogResult choice;
    if (!s.ok || !PrepareStartChoice(s.lcm, "", choice) || !theApp.OpenStartChoice(choice)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    std::string plc;
    theApp.SelectedPlcs().GetPlcName(plc, 1);
    DefaultAnswers answers;
    for (auto _ : state) {
        if (!theApp.SelectedPlcs().ConvertTagAddresses(g_strProjectPath, plc, "", true,
                                                       ProjectTags(), theApp.Project().Changes(),
                                                       answers)) {
            state.SkipWithError("the conversion failed");
            return;
        }
    }
    if (theApp.Project().Changes().TagsModified())
        state.SkipWithError("the conversion changed a tag");
    state.counters["tags"] = static_cast<double>(ProjectTags().size());
    state.counters["logs"] = s.logs;
}

// File > Save Project as the program runs it: the main window shown over the project opened
// from its files, the menu command run, and the window work that the save leaves queued (the
// main window painted again once the progress window has gone) done before the next save.
void BM_SaveProjectFromMainWindow(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    SplashWindow::Enable(false); // no splash, so no start dialog after it
    std::unique_ptr<MainFrame> frame(CreateMainFrame());
    frame->resize(1280, 760);
    frame->show();
    theApp.RefreshViews(false);
    QApplication::processEvents();
    for (auto _ : state) {
        frame->OnCommand(ID_FILE_SAVE_PROJECT);
        QApplication::processEvents();
    }
    state.counters["saved"] = theApp.Project().Changes().Any() ? 0 : 1;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
    theApp.SetMainWindow(nullptr, {});
    frame.reset();
    SplashWindow::Enable(true);
}

// The least a table of `rows` rows costs: a view over a model of one text column, shown and
// painted.
class BareModel : public QAbstractTableModel {
public:
    explicit BareModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return m_rows; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }

private:
    int m_rows;
};

void BM_BareTableView(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BareModel model(rows);
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}

// The Add/Edit Message sheet opened on the last message, to its first paint.
void BM_MessageSheetOpen(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    MainView view;
    view.OnInitialUpdate(theApp.Project());
    const uint16_t last = theApp.Project().Messages().NumberAt(theApp.Project().Messages().GetCount() - 1);
    for (auto _ : state) {
        auto* sheet = new MessageSheet(0, "Add/Edit Message", view.Messages(),
                                       theApp.Project().Tags(), 0);
        sheet->ShowMessage(last);
        sheet->show();
        benchmark::DoNotOptimize(sheet->grab());
        state.PauseTiming();
        delete sheet;
        state.ResumeTiming();
    }
}

// The sheet of BM_MessageSheetOpen closed: its windows and what it kept are freed.
void BM_MessageSheetClose(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    MainView view;
    view.OnInitialUpdate(theApp.Project());
    const uint16_t last = theApp.Project().Messages().NumberAt(theApp.Project().Messages().GetCount() - 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto* sheet = new MessageSheet(0, "Add/Edit Message", view.Messages(),
                                       theApp.Project().Tags(), 0);
        sheet->ShowMessage(last);
        sheet->show();
        benchmark::DoNotOptimize(sheet->grab());
        state.ResumeTiming();
        delete sheet;
    }
}

// A tag combo shown again over the project's tags: the check that the shared list of names
// still holds the tags as they are (the part of each sheet opening that grows with the tags).
// As in a window being made, the tags are not in the processor's caches when it starts.
void BM_TagComboShow(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    TagDatabase tags{ProjectTags()};
    tags.LoadWorkingCopy();
    QComboBox box;
    PrepareTagNameCombo(&box);
    std::vector<char> other(size_t(64) << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64)
            other[i] = static_cast<char>(other[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        ShowTagNames(&box, tags, 0, ADDR_TYPE_MESSAGE_TRIGGER);
    }
    state.counters["rows"] = box.count();
}

// The Tag Database command to the dialog's first paint: the tags' uses counted over the
// project, the project's tags loaded as the dialog's working copy, the dialog shown.
void BM_TagDatabaseOpen(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    for (auto _ : state) {
        TagDatabase global{ProjectTags()};
        CountProjectTagUses(theApp.Project(), global, false);
        auto dialog = std::make_unique<TagDatabaseDialog>(theApp.Project());
        dialog->Tags().LoadWorkingCopy();
        dialog->OnInitDialog();
        dialog->show();
        benchmark::DoNotOptimize(dialog->List()->viewport()->grab());
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

// The uses of the tags counted over the project alone.
void BM_CountProjectTagUses(benchmark::State& state) {
    Setup& s = TheSetup();
    if (!OpenedFromFiles(s)) {
        state.SkipWithError("the project could not be opened");
        return;
    }
    for (auto _ : state) {
        TagDatabase global{ProjectTags()};
        CountProjectTagUses(theApp.Project(), global, false);
    }
}

// The packed project the benches of its opening and saving use: the full-size project, its
// PLC attributes file grown so that the packed file has `megabytes` MB (0: as it is).
bool MakeLockBenchProject(const Setup& s, int megabytes, const std::string& lcm,
                          const std::string& work) {
    if (!s.ok || !WriteFileAtomic(lcm, s.files.back()) ||
        !Ledger::CreateProjectFilesFromSingleFileFormat(lcm, work))
        return false;
    const size_t packed = s.files.back().size();
    const size_t wanted = size_t(megabytes) * 1000000;
    if (wanted <= packed)
        return true;
    const std::string attributes = fs::path(work).replace_extension(".atr").string();
    std::string bytes;
    ReadWholeFile(attributes, bytes);
    bytes.resize(bytes.size() + (wanted - packed), '\x5A');
    return WriteFileAtomic(attributes, bytes) && Ledger::CreateSingleFormatFile(work, lcm) &&
           Ledger::CreateProjectFilesFromSingleFileFormat(lcm, work);
}

// The whole opening of the packed project, as far as its file goes: the file checked and
// unpacked to the working files, and the project locked (the lock's digest taken from the
// bytes as they pass); letting go of the lock is the closing's, outside the measure.
void BM_OpenPackedProject(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string lcm = s.root + "lock-bench.lcm";
    const std::string work = s.root + "tmp/lock-bench.lcm";
    if (!MakeLockBenchProject(s, int(state.range(1)), lcm, work)) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const LockWork lockWork(state.range(0) != 0);
    for (auto _ : state) {
        ProjectLock lock;
        ProjectLock::Holder holder;
        if (!Ledger::CreateProjectFilesFromSingleFileFormat(lcm, work) ||
            lock.Take(lcm, &holder) != ProjectLock::LOCK_TAKEN) {
            state.SkipWithError("the project could not be opened");
            return;
        }
        state.PauseTiming();
        lock.Release();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(fs::file_size(lcm)) / 1e6;
}

// The whole save of the packed project with a change, as far as its file goes: the lock's
// check before the file is written, the working files packed into it, and the lock following
// the file the save put in place.
void BM_SavePackedProject(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string lcm = s.root + "lock-bench.lcm";
    const std::string work = s.root + "tmp/lock-bench.lcm";
    if (!MakeLockBenchProject(s, int(state.range(1)), lcm, work)) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const LockWork lockWork(state.range(0) != 0);
    ProjectLock lock;
    ProjectLock::Holder holder;
    if (lock.Take(lcm, &holder) != ProjectLock::LOCK_TAKEN) {
        state.SkipWithError("the project could not be locked");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A save with a change: the options file differs each time, so the packed file does.
        WriteFileAtomic(fs::path(work).replace_extension(".mpo").string(),
                        "QXTOPT" + std::to_string(++round));
        state.ResumeTiming();
        if (lock.Check() != ProjectLock::UNCHANGED || !Ledger::CreateSingleFormatFile(work, lcm)) {
            state.SkipWithError("the project could not be saved");
            return;
        }
        lock.Follow(lcm);
    }
    state.counters["MB"] = double(fs::file_size(lcm)) / 1e6;
}

// The raw write of the bytes of BM_SavePackedProject's packed file (the argument: its size in
// MB, as there), written as a save writes a file: the anchor of that save.
void BM_RawWritePackedProject(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string lcm = s.root + "lock-bench.lcm";
    const std::string work = s.root + "tmp/lock-bench.lcm";
    std::string bytes;
    if (!MakeLockBenchProject(s, int(state.range(0)), lcm, work) || !ReadWholeFile(lcm, bytes)) {
        state.SkipWithError("the project could not be made");
        return;
    }
    const std::string raw = s.root + "raw-packed";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(raw, bytes));
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_RawWriteSameBytes(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        for (size_t i = 0; i < s.files.size(); ++i)
            benchmark::DoNotOptimize(
                WriteFileAtomic(s.root + "raw" + std::to_string(i), s.files[i]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.totalBytes));
}

void RawRead(benchmark::State& state, const SizedProject& p) {
    std::string bytes;
    for (auto _ : state)
        for (size_t i = 0; i < p.files.size(); ++i)
            benchmark::DoNotOptimize(ReadWholeFile(p.rawPrefix + std::to_string(i), bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.totalBytes));
}

void BM_RawReadSameBytes(benchmark::State& state) {
    RawRead(state, TheSetup().full);
}

// The raw read of the bytes of the project of BM_OpenProjectPart of the same argument.
void BM_RawReadProjectPart(benchmark::State& state) {
    RawRead(state, TheSetup().Sized(int(state.range(0))));
}

// Removing the working files' bytes, written as files of their own: the least the removal of
// a closed project's working files costs on this file system.
void BM_RawRemoveSameBytes(benchmark::State& state) {
    Setup& s = TheSetup();
    const size_t working = s.files.empty() ? 0 : s.files.size() - 1;  // the packed file stays
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < working; ++i)
            benchmark::DoNotOptimize(WriteFileAtomic(s.root + "gone" + std::to_string(i), s.files[i]));
        state.ResumeTiming();
        for (size_t i = 0; i < working; ++i)
            benchmark::DoNotOptimize(fs::remove(s.root + "gone" + std::to_string(i)));
    }
}

} // namespace

BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectWithoutLock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectFromMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProjectWithoutLock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadProjectPart)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProjectPart)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTagAddresses)->Unit(benchmark::kMillisecond);
// Arguments: with the lock's work (1) or without it (0), the packed file's size in MB (0: the
// full-size project as it is).
BENCHMARK(BM_OpenPackedProject)->ArgsProduct({{0, 1}, {0, 40}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePackedProject)->ArgsProduct({{0, 1}, {0, 40}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWritePackedProject)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRemoveSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTableView)->Arg(30000)->Arg(65000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageSheetOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MessageSheetClose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagComboShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagDatabaseOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountProjectTagUses)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarksWithWidgets(argc, argv);
}
