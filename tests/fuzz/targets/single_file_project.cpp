// The single-file project (".lcm"): unpacked into project files, which pack again into a
// single file that unpacks to the same files.
#include "FuzzSupport.h"
#include "Ledger.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The files of a project folder by name, with their bytes.
std::vector<std::pair<std::string, std::string>> Files(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        files.emplace_back(e.path().filename().string(), fuzz::ReadFile(e.path().string()));
    std::sort(files.begin(), files.end());
    return files;
}

void Empty(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Quiet();
    const std::string single = fuzz::WriteFile("in.lcm", fuzz::Bytes(data, size));
    const std::string a = fuzz::Folder() + "/a";
    const std::string b = fuzz::Folder() + "/b";
    Empty(a);
    Empty(b);
    if (!Ledger::CreateProjectFilesFromSingleFileFormat(single, a + "/p.grq"))
        return 0;
    const std::string packed = fuzz::Folder() + "/packed.lcm";
    if (!std::filesystem::exists(a + "/p.grq"))
        return 0;  // packing needs the attributes file
    fuzz::Check(Ledger::CreateSingleFormatFile(a + "/p.grq", packed),
                "single file: unpacked files cannot be packed");
    fuzz::Check(Ledger::CreateProjectFilesFromSingleFileFormat(packed, b + "/p.grq"),
                "single file: a packed file does not unpack");
    fuzz::Check(Files(a) == Files(b), "single file: packing and unpacking changes the files");
    return 0;
}
