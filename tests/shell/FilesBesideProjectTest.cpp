// What the program writes and removes beside a user's project file: the temporaries of its
// own saves, and nothing of the user's.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "FileFaultsForTests.h"
#include "FileUtil.h"
#include "LockHolderProcess.h"
#include "LockTestSupport.h"
#include "ProjectLock.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FilesBesideProjectTest = ShellTest;

// The temporary a save of `file` leaves when it is cut short before its rename.
std::string LeftTemporary(const std::string& file) {
    const std::string temp = WriteFileBeside(file, "half of a save");
    EXPECT_FALSE(temp.empty());
    return fs::path(temp).filename().string();
}

// Names a step away from a temporary's name `temp`, whose last six characters are the ones
// the save chose: each character of the rest changed, each chosen one made a character no
// save chooses, each one dropped or doubled. None is a name a save of that file gives.
std::vector<std::string> NamesBeside(const std::string& temp) {
    std::vector<std::string> names;
    const size_t chosenFrom = temp.size() - 6;
    for (size_t i = 0; i < temp.size(); ++i) {
        std::string changed = temp;
        changed[i] = i >= chosenFrom ? '-' : (temp[i] == 'x' ? 'y' : 'x');
        names.push_back(changed);
        names.push_back(temp.substr(0, i) + temp.substr(i + 1));
        names.push_back(temp.substr(0, i + 1) + temp.substr(i));
    }
    return names;
}

} // namespace

// A user's own files beside the project (copies kept under names of their choosing, names a
// step away from a save's temporary) survive any number of opens, saves and new projects, also
// of a project opened through a link from another folder. What saves cut short left is
// removed by the copy that holds the project, and only that: not while another copy holds it,
// not another user's file, not a link.
TEST_F(FilesBesideProjectTest, OnlyTheTemporariesOfCutShortSavesAreRemoved) {
    const std::string lcm = MakeProject(m_root + "Trial.lcm");
    fs::create_directories(m_root + "Work");
    const std::string link = m_root + "Work/Job.lcm";
    fs::create_symlink(lcm, link);

    // Every file of the user's, with the bytes it holds.
    std::map<std::string, std::string> users;
    const auto keep = [&](const std::string& name) {
        const std::string path = m_root + name;
        if (users.count(path) || fs::exists(path))
            return;
        users[path] = "the user's " + name;
        WriteText(path, users[path]);
    };
    for (const char* name : {"Trial.lcm.backup", "Trial.lcm.241214", "Trial.lcm.orig01",
                             "Trial.lcmBackup1", "Trial.lcm.Ab12Zq", "Work/Job.lcm.backup",
                             "Fresh.lcm.backup", "Fresh.lcm.000001"})
        keep(name);
    const std::string sample = LeftTemporary(lcm);
    fs::remove(m_root + sample);
    for (const std::string& name : NamesBeside(sample))
        keep(name);

    // What saves cut short left: two of this user's, one of another user's, and a link named
    // as a temporary.
    std::vector<std::string> left = {LeftTemporary(lcm), LeftTemporary(lcm)};
    const std::string others = LeftTemporary(lcm);
    if (::chown((m_root + others).c_str(), kOtherUser, kOtherUser) == 0)
        users[m_root + others] = FileText(m_root + others);
    else
        fs::remove(m_root + others); // only root makes a file another user's
    const std::string linked = LeftTemporary(lcm);
    fs::remove(m_root + linked);
    fs::create_symlink(m_root + "Trial.lcm.backup", m_root + linked);

    const auto usersKept = [&](const std::string& when) {
        for (const auto& [path, bytes] : users)
            EXPECT_EQ(FileText(path), bytes) << path << " " << when;
        EXPECT_TRUE(fs::is_symlink(m_root + linked)) << when;
    };
    {
        // Held elsewhere, the temporaries may be that copy's save at work: none goes.
        LockHolderProcess other(lcm, LockHolderProcess::PROJECT);
        ASSERT_TRUE(other.Holds());
        ScriptedPrompter prompts;
        prompts.Answer(IDYES);
        ASSERT_TRUE(Open(lcm));
        EXPECT_TRUE(theApp.IsProjectReadOnly());
        EXPECT_TRUE(theApp.CloseProject());
        for (const std::string& name : left)
            EXPECT_TRUE(fs::exists(m_root + name)) << name;
        usersKept("after a read-only open");
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScriptedPrompter prompts;
        ASSERT_TRUE(Open(round % 2 ? link : lcm));
        EXPECT_FALSE(theApp.IsProjectReadOnly());
        for (const std::string& name : left)
            EXPECT_FALSE(fs::exists(m_root + name)) << name;
        theApp.Project().Messages().Add(TestMessage(uint16_t(10 + round)));
        theApp.Project().Changes().SetMessagesModified();
        EXPECT_TRUE(theApp.SaveProject());
        EXPECT_TRUE(theApp.CloseProject());
        usersKept("after an open and a save");
        MakeProject(m_root + "Fresh" + std::to_string(round) + ".lcm");
        MakeProject(m_root + "Fresh.lcm");
        usersKept("after new projects");
        // A save cut short again.
        left = {LeftTemporary(lcm)};
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// The rename that puts a saved project in place is made durable as its bytes are: the folder
// of the project file is synced after it.
TEST_F(FilesBesideProjectTest, ASaveSyncsTheFolderOfTheProjectFile) {
    const std::string lcm = m_root + "Kept.lcm";
    ASSERT_TRUE(Open(lcm));
    theApp.Project().Messages().Add(TestMessage(2));
    theApp.Project().Changes().SetMessagesModified();
    FailFileCallForTests(0, 0);
    ASSERT_TRUE(theApp.SaveProject());
    const std::vector<std::string> synced = FolderSyncsForTests();
    EXPECT_NE(std::find(synced.begin(), synced.end(), m_root), synced.end())
        << "folders synced: " << synced.size();
}

// Only what the user could lose is forced to disk. The working files of a packed project are
// made again from the packed file: the unpack and a save sync none of their folder, a save only
// the packed file's. A save whose packed file cannot be written leaves the working files as the
// user's only copy of the changes (closing keeps them): those are forced to disk then.
TEST_F(FilesBesideProjectTest, OnlyThePackedFileIsForcedToDiskUnlessItCannotBeWritten) {
    const std::string lcm = MakeProject(m_root + "Durable.lcm");
    fs::create_directories(m_root + "unpacked");
    FailFileCallForTests(0, 0);
    ASSERT_TRUE(theApp.SingleFile().unpack(lcm, m_root + "unpacked/Durable.lcm"));
    EXPECT_EQ(FolderSyncsForTests(), std::vector<std::string>()) << "the unpack";
    for (const bool packFails : {false, true}) {
        SCOPED_TRACE(packFails ? "the packed file cannot be written" : "a save");
        ASSERT_TRUE(Open(lcm));
        const std::string working = fs::path(g_strProjectPath).parent_path().string() + "/";
        ASSERT_NE(working, m_root);
        theApp.Project().Messages().Add(TestMessage(uint16_t(packFails ? 3 : 2)));
        theApp.Project().Changes().SetMessagesModified();
        if (packFails) {
            ASSERT_EQ(::chmod(lcm.c_str(), 0444), 0);
        }
        FailFileCallForTests(0, 0);
        ScriptedPrompter prompts;
        EXPECT_EQ(theApp.SaveProject(), !packFails);
        const std::vector<std::string> synced = FolderSyncsForTests();
        EXPECT_EQ(std::count(synced.begin(), synced.end(), m_root), packFails ? 0 : 1);
        EXPECT_EQ(std::count(synced.begin(), synced.end(), working) > 0, packFails);
        ::chmod(lcm.c_str(), 0644);
        theApp.Project().Changes().Clear();
        EXPECT_TRUE(theApp.CloseProject());
    }
}

// Every name the file system takes opens, saves and opens again, up to 255 bytes and in
// characters of more than one byte: the working copy, the temporaries of saves and the lock
// file stay within what the file system takes, without a word to the user. The temporary a
// save of such a project left when cut short is removed by its next holder, and a user's file
// of a name near it is kept.
TEST_F(FilesBesideProjectTest, EveryNameTheFileSystemTakesOpensAndSaves) {
    const std::string e = "\xc3\xa9"; // two bytes
    std::string wide;
    while (wide.size() + e.size() + 4 <= 255)
        wide += e;
    const struct {
        const char* what;
        std::string name;
    } rows[] = {
        {"232 bytes", std::string(228, 'p') + ".lcm"},
        {"238 bytes", std::string(234, 'p') + ".lcm"},
        {"242 bytes", std::string(238, 'p') + ".lcm"},
        {"251 bytes", std::string(247, 'p') + ".lcm"},
        {"255 bytes", std::string(251, 'p') + ".lcm"},
        {"255 bytes of two-byte characters and one more", "q" + wide + ".lcm"},
    };
    // Nothing told names the project (a file of it that could not be written or read) or a
    // folder the user never chose.
    const auto toldNothingOf = [&](const std::vector<std::string>& texts,
                                   const std::string& name) {
        for (const std::string& text : texts) {
            EXPECT_EQ(text.find(g_strTempFolder), std::string::npos) << text;
            EXPECT_EQ(text.find(name.substr(0, 40)), std::string::npos) << text;
        }
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_LE(row.name.size(), 255u);
        const std::string lcm = m_root + row.name;
        {
            ScriptedPrompter prompts;
            ASSERT_TRUE(Open(lcm));
            toldNothingOf(prompts.Texts(), row.name);
            EXPECT_FALSE(theApp.IsProjectReadOnly());
            EXPECT_TRUE(fs::exists(ProjectLock::LockPath(lcm)));
            theApp.Project().Messages().Add(TestMessage(7));
            theApp.Project().Changes().SetMessagesModified();
            EXPECT_TRUE(theApp.SaveProject());
            EXPECT_TRUE(theApp.CloseProject());
            toldNothingOf(prompts.Texts(), row.name);
        }
        const std::string left = LeftTemporary(lcm);
        ASSERT_FALSE(left.empty());
        EXPECT_LE(left.size(), 255u);
        std::string near = left;
        near.back() = '-';
        WriteText(m_root + near, "the user's");
        {
            ScriptedPrompter prompts;
            ASSERT_TRUE(Open(lcm));
            toldNothingOf(prompts.Texts(), row.name);
            EXPECT_TRUE(theApp.Project().Messages().Contains(7)) << "the save is read back";
            EXPECT_FALSE(fs::exists(m_root + left)) << "the cut-short save's temporary";
            EXPECT_TRUE(fs::exists(m_root + near)) << "the user's file";
            EXPECT_TRUE(theApp.CloseProject());
        }
        fs::remove(lcm);
        fs::remove(m_root + near);
    }
}
