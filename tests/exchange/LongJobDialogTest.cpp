// The long-job dialog: the ON-LINE read (job 0) and the tag database load (job 1).
#include "ByteFile.h"
#include "LongJobDialog.h"
#include "TagImportJob.h"
#include "ProjectCommFixture.h"
#include "TestSupport.h"
#include "TextProgressCtrl.h"

#include <QLabel>
#include <QTimer>

#include <filesystem>

using marqueesim::MarqueeState;
namespace fs = std::filesystem;

class LongJobTest : public ProjectCommTest {
protected:
    // The tag image of the sample project as the marquee returns it.
    Bytes SampleTagImage() {
        BuildSampleProject();
        WriteSampleProject();
        CommInterface comm(linkSettings);
        EXPECT_TRUE(comm.WriteTagInitialValues());
        const std::string base = m_root + "IMG";
        EXPECT_TRUE(comm.ReadTagDatabase(base));
        CopyTagList(ProjectTags(), m_written);
        return ReadBytes(base + ".$ap");
    }

    static uint32_t Le16(const Bytes& b, size_t at) { return uint32_t(b[at] | b[at + 1] << 8); }

    // Job 1 on an image: the counts from its head, the file after it.
    void LoadImage(LongJobDialog& dlg, ByteFile& file) {
        const Bytes& b = file.Bytes();
        dlg.m_bMarqueeImage = 1;
        dlg.m_nInternalTags = Le16(b, 2);
        dlg.m_nPlc1Tags = Le16(b, 4);
        dlg.m_nPlc2Tags = Le16(b, 7);
        dlg.m_nPlcTags = dlg.m_nPlc1Tags + dlg.m_nPlc2Tags;
        dlg.m_nExpressionTags = Le16(b, 10);
        file.Seek(12);
        dlg.m_pTagFile = &file;
    }

    TagPtrList m_written;
};

TEST_F(LongJobTest, OnlineReadWritesTheFilesAndSetsTheResult) {
    BuildSampleProject();
    WriteSampleProject();
    const std::string base = m_root + "ONLINE";
    LongJobDialog dlg(PROGRESS_JOB_READ_ONLINE, linkSettings);
    dlg.m_strBasePath = base;
    bool closedBeforeTheRead = false;
    // A close request before the read has started is ignored.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.close();
        closedBeforeTheRead = !dlg.isVisible();
    });
    dlg.exec();
    EXPECT_FALSE(closedBeforeTheRead);
    EXPECT_EQ(dlg.m_bResult, 1);
    EXPECT_TRUE(dlg.m_TitleLine->isHidden());
    EXPECT_TRUE(dlg.m_DetailLine->isHidden());
    EXPECT_EQ(dlg.m_Progress->value(), dlg.m_Progress->maximum());
    for (const char* ext : {".$tr", ".$ts", ".$ap", ".$mq", ".$lr", ".$md"})
        EXPECT_TRUE(fs::exists(base + ext)) << ext;
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(LongJobTest, AFailedOnlineReadEndsWithoutAResult) {
    sim.WithState([](MarqueeState& s) { s.info[marqueesim::INFO_DEVICE_TYPE] = 15; });
    LongJobDialog dlg(PROGRESS_JOB_READ_ONLINE, linkSettings);
    dlg.m_strBasePath = m_root + "ONLINE";
    dlg.exec();
    EXPECT_EQ(dlg.m_bResult, 0);
    EXPECT_EQ(dlg.m_bDone, 1);
    EXPECT_EQ(
        m_prompter.Texts(),
        std::vector<std::string>{"The device connected is not valid.\nAborting transmission."});
}

TEST_F(LongJobTest, TagImageLoadReadsInitialValuesFromFirmwareAfterC) {
    const Bytes image = SampleTagImage();
    struct Case {
        uint8_t letter;
        bool read;
    } cases[] = {{'C', false}, {'D', true}};
    for (const Case& c : cases) {
        g_MarqueeInfo.byExecRevLetter = c.letter;
        DeleteAllTags(ProjectTags());
        ByteFile file(image);
        LongJobDialog dlg(PROGRESS_JOB_LOAD_TAG_DATABASE, linkSettings);
        dlg.m_pTags = &ProjectTags();
        LoadImage(dlg, file);
        const size_t before = sim.ReceivedCount();
        dlg.exec();
        EXPECT_EQ(sim.ReceivedCount() - before, c.read ? 1u : 0u) << c.letter;
        ASSERT_EQ(ProjectTags().size(), m_written.size()) << c.letter;
        const std::string n = std::to_string(m_written.size());
        EXPECT_EQ(dlg.m_TitleLine->text().toStdString(),
                  "Building Tag Database for " + n + " / " + n + " tags.");
        EXPECT_EQ(dlg.m_DetailLine->text().toStdString(),
                  c.read ? "Reading tag initial values..." : "Building expression tag details...");
        const Tag* level = TagDatabase(ProjectTags()).FindTagByIndex(1, false);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->hasInitialValue, c.read ? 1 : 0) << c.letter;
        const Tag* calc = TagDatabase(ProjectTags()).FindTagByIndex(5, false);
        ASSERT_NE(calc, nullptr);
        EXPECT_EQ(calc->destinationName, "PUMP");
    }
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(LongJobTest, ACutTagImageIsReported) {
    Bytes image = SampleTagImage();
    image.resize(image.size() - 4);
    g_MarqueeInfo.byExecRevLetter = 'D';
    ByteFile file(image);
    LongJobDialog dlg(PROGRESS_JOB_LOAD_TAG_DATABASE, linkSettings);
    dlg.m_pTags = &ProjectTags();
    LoadImage(dlg, file);
    const size_t before = sim.ReceivedCount();
    dlg.exec();
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Error T10:  Unable to open tag database file (*.ptd)."});
    // The last record (the expression tag) is cut: the others stay, and get their values.
    EXPECT_EQ(ProjectTags().size(), m_written.size() - 1);
    EXPECT_EQ(TagDatabase(ProjectTags()).FindTagByIndex(5, false), nullptr);
    EXPECT_EQ(sim.ReceivedCount() - before, 1u);
    const Tag* level = TagDatabase(ProjectTags()).FindTagByIndex(1, false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->hasInitialValue, 1);
}

TEST_F(LongJobTest, AnEmptyFileAndAJobWithoutWorker) {
    ByteFile empty;
    LongJobDialog dlg(PROGRESS_JOB_LOAD_TAG_DATABASE, linkSettings);
    dlg.m_pTags = &ProjectTags();
    dlg.m_pTagFile = &empty;
    dlg.exec();
    EXPECT_EQ(dlg.m_TitleLine->text().toStdString(), "Building Tag Database for 0 / 0 tags.");
    EXPECT_EQ(dlg.m_DetailLine->text().toStdString(), "Building expression tag details...");
    EXPECT_TRUE(ProjectTags().empty());

    LongJobDialog other(77);
    other.exec();
    EXPECT_EQ(other.m_TitleLine->text().toStdString(), "Reading Tag Database........");
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(LongJobTest, HeldBackExpressionsTakeTheNextIndexes) {
    Add(TAG_KIND_INTERNAL, 7, "LEVEL", UNSIGNED_INT_16);
    TagImportJob job(ProjectTags());
    for (const char* name : {"SUM", "TWICE"}) {
        auto tag = std::make_unique<Tag>();
        tag->kind = TAG_KIND_EXPRESSION;
        tag->name = name;
        tag->dataType = UNSIGNED_INT_16;
        tag->expressionText = "stale";
        tag->tokens.resize(1);
        tag->tokens[0].code = TOK_TAG;
        tag->tokens[0].value = 7;
        job.m_lstHeldBack.push_back(std::move(tag));
    }
    job.AppendHeldBackExpressions();
    ASSERT_EQ(Names(), (std::vector<std::string>{"LEVEL", "SUM", "TWICE"}));
    EXPECT_EQ(ProjectTags()[1]->index, 8u);
    EXPECT_EQ(ProjectTags()[2]->index, 9u);
    EXPECT_EQ(ProjectTags()[1]->expressionText, "LEVEL");
    EXPECT_TRUE(job.m_lstHeldBack.empty());
}
