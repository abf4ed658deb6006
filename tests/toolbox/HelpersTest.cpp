#include "Codepage.h"
#include "FileUtil.h"
#include "ScriptedPrompter.h"
#include "TempBaseForTests.h"
#include "Toolbox.h"
#include "ToolboxCombo.h"

#include <QComboBox>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Codepage, RoundTripsEveryDefinedHighByte)
{
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (undefined.find(static_cast<char>(b)) == std::string::npos)
            bytes.push_back(static_cast<char>(b));
    const QString text = ToQString(bytes);
    EXPECT_EQ(text.at(0), QChar(0x20AC));  // 0x80 is the euro sign
    EXPECT_EQ(FromQString(text), bytes);
}

TEST(Codepage, CharacterOutsideCodePageBecomesQuestionMark)
{
    EXPECT_EQ(FromQString(QString::fromUtf8("a\xe4\xb8\x80" "b")), "a?b");
}

TEST(AtomicWrite, ReplacesContentAndKeepsNoTemporaryFile)
{
    const std::string folder = PrivateTempFolder() + "atomic1";
    fs::create_directories(folder);
    const std::string path = folder + "/file.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("first")));
    ASSERT_TRUE(WriteFileAtomic(path, std::string("second")));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A save through a symbolic link writes the file the link names, beside it, and leaves the
// link a link: absolute and relative links, a chain of two, and a link whose file is not yet.
TEST(AtomicWrite, SaveThroughLinkWritesItsTargetAndKeepsTheLink)
{
    const std::string root = PrivateTempFolder() + "atomic-links/";
    fs::remove_all(root);
    fs::create_directories(root + "real");
    fs::create_directories(root + "links");
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
        std::string target;
        bool targetExists;
    } cases[] = {
        {"absolute", {{"links/a.lcm", root + "real/a.lcm"}}, "real/a.lcm", true},
        {"relative", {{"links/b.lcm", "../real/b.lcm"}}, "real/b.lcm", true},
        {"chain", {{"links/c.lcm", "c2.lcm"}, {"links/c2.lcm", "../real/c.lcm"}}, "real/c.lcm",
         true},
        {"dangling", {{"links/d.lcm", "../real/d.lcm"}}, "real/d.lcm", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.targetExists) {
            ASSERT_TRUE(WriteFileAtomic(root + c.target, std::string("old")));
        }
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, root + link);
        const std::string path = root + c.links.front().first;
        EXPECT_EQ(fs::path(SaveTarget(path)).lexically_normal(), fs::path(root + c.target))
            << "the file a save replaces";
        ASSERT_TRUE(WriteFileAtomic(path, std::string("new")));
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(root + link)) << link;
            EXPECT_EQ(fs::read_symlink(root + link).string(), to);
        }
        std::string back;
        ASSERT_TRUE(ReadWholeFile(root + c.target, back));
        EXPECT_EQ(back, "new");
    }
    // No temporary is left in either folder.
    for (const char* folder : {"real", "links"})
        for (const auto& e : fs::directory_iterator(root + folder))
            EXPECT_EQ(e.path().filename().string().find(".lcm."), std::string::npos)
                << e.path();
}

TEST(AtomicWrite, FailedWriteLeavesOldContent)
{
    const std::string folder = PrivateTempFolder() + "atomic2";
    fs::create_directories(folder);
    const std::string path = folder + "/file.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old content")));

    // A file-size limit makes the write fail part-way, whoever runs the test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = WriteFileAtomic(path, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(ok);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, MissingFolderFails)
{
    EXPECT_FALSE(WriteFileAtomic(PrivateTempFolder() + "no/such/folder/x", std::string("x")));
}

TEST(TempFolder, PrivateAndUniqueFiles)
{
    const std::string folder = PrivateTempFolder();
    ASSERT_FALSE(folder.empty());
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string a = CreateUniqueTempFile("VST");
    const std::string b = CreateUniqueTempFile("VST");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(folder + "VST", 0), 0u);
    EXPECT_TRUE(fs::exists(a));
}

TEST(TempFolder, PlantedLinkIsRefused)
{
    const std::string base = PrivateTempFolder() + "planted";
    fs::create_directories(base);
    fs::create_directory_symlink("/", base + "/lumicade-" + std::to_string(getuid()));
    SetTempBaseForTests(base);
    EXPECT_EQ(PrivateTempFolder(), "");
    EXPECT_EQ(CreateUniqueTempFile("x"), "");
    SetTempBaseForTests(fs::path(base).parent_path().parent_path().string());
}

TEST(ToolboxMessages, GoThroughThePrompter)
{
    ScriptedPrompter prompter;
    prompter.Answer(IDYES);
    EXPECT_EQ(CToolbox().QxAfxMessageBox("Plug-in says", MB_YESNO | MB_ICONQUESTION, 0), IDYES);
    CToolbox().DisplayDLLErrorStrings(3);
    CToolbox().DisplayDLLErrorStrings(9);  // unknown code: nothing shown
    ASSERT_EQ(prompter.Count(), 2u);
    EXPECT_EQ(prompter.Prompts()[0].text, "Plug-in says");
    EXPECT_EQ(prompter.Prompts()[1].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
}

TEST(ToolboxCombo, FillsSelectsAndReadsBack)
{
    QComboBox box;
    InsertAndSelectBaudrateinCombo(box, BAUD_19200);
    RemoveUnwantedBaudRates(CToolbox(), box);
    EXPECT_EQ(box.count(), 6);
    EXPECT_EQ(box.currentText(), "19200");
    EXPECT_EQ(GetBaudrateFromCombo(box), BAUD_19200);
}

} // namespace

// A name longer than its room is cut before a character, never within one, whatever the width
// of its characters and wherever the cut falls: what is left is valid UTF-8, within the room,
// the start of the name and "~" with eight hex digits. A name within its room stays as it is.
TEST(NameWithin, CutsLongNamesBetweenCharactersOnly)
{
    const struct {
        const char* what;
        std::string character; // the name is made of it, 300 bytes and more
    } rows[] = {
        {"one byte", "a"}, {"two bytes", "\xC3\xA9"}, {"three bytes", "\xE6\xBC\xA2"},
        {"four bytes", "\xF0\x9F\x98\x80"},
    };
    for (const auto& row : rows) {
        std::string name;
        while (name.size() < 300)
            name += row.character;
        for (size_t room = 200; room <= 246; ++room) {
            SCOPED_TRACE(std::string(row.what) + ", room " + std::to_string(room));
            const std::string cut = NameWithin(name, room);
            ASSERT_LE(cut.size(), room);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8.decode(QByteArrayView(cut.data(), qsizetype(cut.size())));
            EXPECT_FALSE(utf8.hasError() || decoded.isEmpty()) << "not valid UTF-8";
            const size_t mark = cut.rfind('~');
            ASSERT_NE(mark, std::string::npos);
            EXPECT_EQ(cut.size() - mark, 9u);
            EXPECT_EQ(name.compare(0, mark, cut, 0, mark), 0);
            EXPECT_EQ(mark % row.character.size(), 0u) << "cut within a character";
            EXPECT_GT(mark + row.character.size() + 9, room) << "cut shorter than it need be";
        }
        EXPECT_EQ(NameWithin(name, name.size()), name);
    }
}
