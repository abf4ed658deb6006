// Writing and reading a full message file (65,000 messages, two items each) against the raw
// write and read of the same bytes.
#include "MessageList.h"
#include "TagDatabase.h"
#include "FileUtil.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>
#include <string>

namespace {

constexpr int kMessages = 65000;

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// The full list, made in memory (no message is its record, and none was saved).
MessageList MakeFullList()
{
    MessageList l;
    for (int n = 1; n <= kMessages; ++n) {
        Message m;
        m.number = static_cast<uint16_t>(n);
        m.type = static_cast<uint32_t>(n % 3);
        m.triggerTag = static_cast<uint32_t>(n % 300);
        m.allowInactive = n % 2;
        m.activeLine.enableScrolling = n % 4 == 0;
        m.activeLine.blinks = n % 5 == 0;
        m.activeLine.SetText("Tank " + std::to_string(n) + Bytes({0x93, 0x93}) +
                             Bytes({0x1B, 8, 6, static_cast<int>(n & 0xFF), 1, 0, 5, 1, 1}) +
                             Bytes({0xFF, 0x1B, 5, 0x0B, 0x1B, 'C', '2'}) + "level high at " +
                             Bytes({0x1B, 3, 8, 1, 0xFF}));
        m.inactiveLine.SetText("Tank " + std::to_string(n) + " normal");
        l.Add(m);
    }
    return l;
}

const MessageList& FullList()
{
    static const MessageList list = MakeFullList();
    return list;
}

MessageRecordContext Context()
{
    MessageRecordContext c;
    c.newModel = true;
    c.triggerDataType = [](uint32_t) { return 5; };
    return c;
}

std::string Folder() { return PrivateTempFolder(); }

// Heap bytes in use, in KiB.
long HeapKiB() { return static_cast<long>(mallinfo2().uordblks / 1024); }

// Saving the same, unchanged list again and again: from the second save on the file holds
// what the save would write, and nothing is written (the save encodes and compares).
void BM_SaveMessageFile(benchmark::State& state)
{
    const MessageList& list = FullList();
    const std::string project = Folder() + "bench.lcm";
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Save(project, false, Context()));
}

// The full list with one message changed (a message whose inactive line is saved: that line's
// text, of the same length): the second of the two lists that BM_SaveMessageFileChanged saves
// in turn.
const MessageList& ChangedList()
{
    static const MessageList list = [] {
        MessageList l = FullList();
        Message m = l.GetByNumber(kMessages / 2 + 1);
        m.inactiveLine.SetText("Tank " + std::to_string(kMessages / 2 + 1) + " NORMAL");
        l.Replace(m);
        return l;
    }();
    return list;
}

// What a user waits for when saving after an edit: two lists that differ in one message saved
// in turn, so that every save writes the file (against BM_RawWrite, the same bytes written).
// Each list takes the records of its messages from its own save before, as a project's list
// does after an edit of a message.
void BM_SaveMessageFileChanged(benchmark::State& state)
{
    const MessageList* lists[2] = {&FullList(), &ChangedList()};
    const std::string project = Folder() + "bench-changed.lcm";
    size_t turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lists[++turn % 2]->Save(project, false, Context()));
}

// The encoding of every message of the full list into the file image, without the write: a
// list that was never saved (a save after another takes the records of the messages unchanged
// since from it).
void BM_EncodeMessageFile(benchmark::State& state)
{
    static const MessageList list = MakeFullList();
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        benchmark::DoNotOptimize(list.WriteAll(&bytes, Context()));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_RawWrite(benchmark::State& state)
{
    std::string bytes;
    FullList().WriteAll(&bytes, Context());
    const std::string path = Folder() + "raw.mad";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomic(path, bytes));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadMessageFile(benchmark::State& state)
{
    const std::string project = Folder() + "bench.lcm";
    if (!FullList().Save(project, false, Context()))
        state.SkipWithError("the message file cannot be written");
    long memory = 0;
    for (auto _ : state) {
        const long before = HeapKiB();
        MessageList list;
        benchmark::DoNotOptimize(list.Load(project, false).Ok());
        memory = std::max(memory, HeapKiB() - before);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.counters["loaded_list_KiB"] = static_cast<double>(memory);
}

// A file saved while the list was sorted by number from the highest down: the load finds
// every record before the ones it already holds.
void BM_LoadMessageFileSavedDescending(benchmark::State& state)
{
    const std::string project = Folder() + "descending.lcm";
    MessageList descending = FullList();
    descending.Sort(ProjectTags(), 0);  // by number, the same key again: the highest first
    if (!descending.Save(project, false, Context()))
        state.SkipWithError("the message file cannot be written");
    for (auto _ : state) {
        MessageList list;
        benchmark::DoNotOptimize(list.Load(project, false).Ok());
        benchmark::DoNotOptimize(list.GetCount());
    }
}

void BM_RawRead(benchmark::State& state)
{
    const std::string path = Folder() + "raw.mad";
    std::string bytes;
    FullList().WriteAll(&bytes, Context());
    WriteFileAtomic(path, bytes);
    for (auto _ : state) {
        std::string read;
        benchmark::DoNotOptimize(ReadWholeFile(path, read));
    }
}

} // namespace

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMessageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMessageFileChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeMessageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMessageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMessageFileSavedDescending)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A loaded list is some 20 MB of small blocks. Freed at the end of an iteration it would
    // merge into the heap top, and whether malloc then hands those pages back to the kernel
    // (to fault them in again on the next load) depends on which block happens to sit at the
    // top. Heap and buffers stay in the process, so every figure is the steady state of the
    // code and not of that accident.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
