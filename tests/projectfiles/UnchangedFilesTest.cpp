// The small files of a project that every save writes: one that holds the bytes already (a
// project saved again without a change) stays the very file, one that does not is written.
#include "AppGlobals.h"
#include "MarqueeDatabase.h"
#include "ModelMessages.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "ScriptedPrompter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(UnchangedFiles, AFileOfTheSameBytesIsLeftAndAChangedOneWritten)
{
    ScriptedPrompter prompter;
    const uint8_t device = g_byDeviceType;
    g_byDeviceType = 14;
    const uint8_t nameAsAddress = GetTagNameAsAddressOption();
    const std::string dir = FreshFolder("unchanged-files");
    const std::string project = dir + "Plant.grq";
    WriteBytes(project, ""); // the attributes are written into a file that is there
    std::vector<MarqueeComGroup> groups(1);
    groups[0].id = 1;
    groups[0].name = "Hall";
    ProjectAttributes attributes;
    const struct {
        const char* name;
        std::string file;
        std::function<ModelResult()> save;
        std::function<void()> change;
    } rows[] = {
        {"marquee groups", dir + "Plant.grp", [&] { return SaveMarqueeGroups(groups, project); },
         [&] { groups[0].name = "Yard"; }},
        {"project options", dir + "Plant.mpo", [&] { return ProjectOptions().Save(project, false); },
         [&] { SetTagNameAsAddressOption(GetTagNameAsAddressOption() ? 0 : 1); }},
        {"attributes", project, [&] { return attributes.WriteFile(project); },
         [&] { ++attributes.m_wYearTag; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(ReportModelResult(row.save()));
        const ino_t first = InodeOf(row.file);
        const std::string bytes = ReadBytes(row.file);
        ASSERT_TRUE(ReportModelResult(row.save()));
        EXPECT_EQ(InodeOf(row.file), first) << "saved again unchanged: left as it is";
        EXPECT_EQ(ReadBytes(row.file), bytes);
        row.change();
        ASSERT_TRUE(ReportModelResult(row.save()));
        EXPECT_NE(InodeOf(row.file), first) << "changed: written";
        EXPECT_NE(ReadBytes(row.file), bytes);
    }
    EXPECT_EQ(prompter.Count(), 0u);
    SetTagNameAsAddressOption(nameAsAddress);
    g_byDeviceType = device;
}
