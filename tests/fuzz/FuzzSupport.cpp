#include "FuzzSupport.h"

#include "FileUtil.h"
#include "MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fuzz {

void Quiet()
{
    static const bool installed = [] {
        SetPrompter([](const PromptRequest& request) { return DefaultButtonFor(request.type); });
        return true;
    }();
    (void)installed;
}

namespace {

std::string MakeFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumicade-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

} // namespace

const std::string& Folder()
{
    // Kept for the whole run (never destroyed), so the removal at exit can still read it.
    static const std::string* folder = [] {
        auto* f = new std::string(MakeFolder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return f;
    }();
    return *folder;
}

std::string WriteFile(const std::string& name, std::string_view bytes)
{
    const std::string path = Folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void Finding(const char* what)
{
    std::fprintf(stderr, "FINDING: %s\n", what);
    std::abort();
}

} // namespace fuzz
