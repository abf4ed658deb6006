// The model's project files on hostile disks: a save onto a file made read-only names the
// file and the reason and keeps the file; a reader never waits on a FIFO.
#include "MessageList.h"
#include "FileUtil.h"
#include "MarqueeDatabase.h"
#include "MessageTestSupport.h"
#include "ModelMessages.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

MessageList OneMessage(bool powerUp)
{
    MessageList list;
    Message m;
    m.number = 3;
    m.type = powerUp ? 3 : 0;
    m.activeLine.SetText("HELLO");
    list.Add(m);
    return list;
}

struct SaveCase {
    const char* name;
    const char* extension;
    std::function<bool(const std::string& project)> save;
    const char* message;  // the file's own message, after the file error
};

const SaveCase kSaves[] = {
    {"messages", ".mad",
     [](const std::string& p) {
         return ReportModelResult(OneMessage(false).Save(p, false, msgtest::Context(false, 5))).Ok();
     },
     "Error M02:  Unable to open Message database  file."},
    {"power-up messages", ".mmd",
     [](const std::string& p) {
         return ReportModelResult(OneMessage(true).Save(p, true, msgtest::Context(false, 5))).Ok();
     },
     "Error M02:  Unable to open Message database  file."},
    {"marquee groups", ".grp",
     [](const std::string& p) {
         MarqueeComGroup g;
         g.id = 1;
         g.name = "Master";
         return ReportModelResult(SaveMarqueeGroups({g}, p)).Ok();
     },
     "Error M02_3:  Unable to open message database file (*.msd)."},
};

} // namespace

TEST(ProjectFileSafety, SaveOntoAReadOnlyFileKeepsItAndSaysWhy)
{
    const std::string folder = PrivateTempFolder() + "rosave/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string project = folder + "Plant.lcm";
    for (const SaveCase& c : kSaves) {
        const std::string path = folder + "Plant" + c.extension;
        ASSERT_TRUE(WriteFileAtomic(path, std::string("old bytes")));
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        ScriptedPrompter prompter;
        EXPECT_FALSE(c.save(project)) << c.name;
        EXPECT_EQ(prompter.Texts(),
                  (std::vector<std::string>{
                      "Unable to use the file " + path + ": Permission denied.", c.message}))
            << c.name;
        std::string back;
        ASSERT_TRUE(ReadWholeFile(path, back));
        EXPECT_EQ(back, "old bytes") << c.name;
        // Writable again, the same save goes through.
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        prompter.Clear();
        EXPECT_TRUE(c.save(project)) << c.name;
        EXPECT_EQ(prompter.Count(), 0u) << c.name;
    }
}

TEST(ProjectFileSafety, ReadersRefuseAFifoAtOnce)
{
    const std::string folder = PrivateTempFolder() + "fiforead/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string project = folder + "Plant.lcm";
    for (const char* extension : {".mad", ".mmd", ".grp"})
        ASSERT_EQ(::mkfifo((folder + "Plant" + extension).c_str(), 0600), 0);

    ScriptedPrompter prompter;
    MessageList messages = OneMessage(false);
    EXPECT_FALSE(ReportModelResult(messages.Load(project, false)));
    EXPECT_EQ(messages.GetCount(), 1) << "the list keeps what it had";
    MessageList powerUp;
    EXPECT_FALSE(ReportModelResult(powerUp.Load(project, true)));
    EXPECT_EQ(prompter.Texts(),
              (std::vector<std::string>{"Error M02:  Unable to open Message database  file.",
                                        "Error M02:  Unable to open Message database  file."}));
    MarqueeComGroup g;
    g.id = 4;
    std::vector<MarqueeComGroup> table = {g};
    EXPECT_FALSE(ReportModelResult(LoadMarqueeGroups(table, project)));
    EXPECT_EQ(table.size(), 1u);
}

// A damaged file is loaded into a fresh list that replaces the target as a whole: what is
// kept is what was read before the damage, never mixed with what the target held.
TEST(ProjectFileSafety, DamagedFilesReplaceTheTargetWhole)
{
    const std::string folder = PrivateTempFolder() + "damagedload/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string project = folder + "Plant.lcm";
    ScriptedPrompter prompter;

    for (const bool powerUp : {false, true}) {
        SCOPED_TRACE(powerUp ? "power-up" : "messages");
        MessageList written;
        for (uint16_t n : {10, 20}) {
            Message m;
            m.number = n;
            m.type = powerUp ? 3 : 0;
            m.activeLine.SetText("NEW" + std::to_string(n));
            written.Add(m);
        }
        std::string bytes;
        written.WriteAll(&bytes, msgtest::Context(false, 5));
        const std::string path = folder + (powerUp ? "Plant.mmd" : "Plant.mad");
        ASSERT_TRUE(WriteFileAtomic(path, bytes.substr(0, bytes.size() - 5)));  // second cut
        MessageList target = OneMessage(powerUp);  // number 3, "HELLO"
        prompter.Clear();
        EXPECT_FALSE(ReportModelResult(target.Load(project, powerUp)));
        ASSERT_EQ(target.GetCount(), 1);
        EXPECT_EQ(target.GetAt(0).number, 10);
        EXPECT_FALSE(target.Find(3)) << "the old message is gone";
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"Error M02:  Unable to open Message database  file."});
        // A whole file replaces the list too.
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
        target = OneMessage(powerUp);
        EXPECT_TRUE(ReportModelResult(target.Load(project, powerUp)));
        ASSERT_EQ(target.GetCount(), 2);
        EXPECT_FALSE(target.Find(3));
    }

    MarqueeComGroup a, b;
    a.id = 1;
    a.name = "A";
    b.id = 2;
    b.name = "B";
    const std::string grp = BuildMarqueeGroupFile({a, b});
    ASSERT_TRUE(WriteFileAtomic(folder + "Plant.grp", grp.substr(0, grp.size() - 3)));
    MarqueeComGroup old;
    old.id = 9;
    old.name = "OLD";
    std::vector<MarqueeComGroup> table = {old, old};
    prompter.Clear();
    EXPECT_FALSE(ReportModelResult(LoadMarqueeGroups(table, project)));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "A");
    EXPECT_EQ(prompter.Count(), 1u);
}
