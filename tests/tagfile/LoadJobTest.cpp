#include "TagFileFixture.h"

#include "TagLoadJobs.h"

namespace {

// One internal-form record of version 2 with its own kind byte, DISCRETE, no initial value.
Bytes Record(uint8_t kindByte, uint8_t index, const std::string& name) {
    Bytes r = {0, 0, 0, 0, 0, 0, kindByte, index, 0, 0, 0, 1};
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    r.push_back(0);
    return r;
}

} // namespace

class LoadJobTest : public RealPlcTest {
protected:
    ModelResult m_report;  // what the records have to tell the user
};

TEST_F(LoadJobTest, KindsComeFromThePositionAndTheProgressCounts) {
    // Two internal and two expression records that all claim kind 1; an expression record
    // also carries its flag, text and words.
    Bytes bytes;
    for (uint8_t i = 1; i <= 2; ++i) {
        Bytes r = Record(1, i, "I" + std::to_string(i));
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    for (uint8_t i = 3; i <= 4; ++i) {
        Bytes r = {0, 0, 0, 0, 0, 0, 1, i, 0, 0, 2, 2, 1, 0, 36, 0, 0, 0, 'E', uint8_t('0' + i),
                   0, 0};
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    ByteFile file(bytes);
    TAG_LOAD_JOB job;
    job.file = &file;
    job.internalTags = 2;
    job.expressionTags = 2;
    std::vector<std::string> titles;
    std::vector<size_t> positions;
    std::string lastDetail;
    ASSERT_TRUE(BuildTagDatabase(ProjectTags(), job, [&](const LONG_JOB_STATUS& s) {
        if (titles.empty() || titles.back() != s.title) {
            titles.push_back(s.title);
            positions.push_back(s.position);
        }
        lastDetail = s.detail;
    }, m_report));
    ASSERT_EQ(Names(), (std::vector<std::string>{"I1", "I2", "E3", "E4"}));
    EXPECT_EQ(ProjectTags()[1]->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(ProjectTags()[2]->kind, TAG_KIND_EXPRESSION);
    EXPECT_EQ(ProjectTags()[3]->tokens.size(), 1u); // the accumulator
    EXPECT_EQ(titles, (std::vector<std::string>{"Building Tag Database for 0 / 4 tags.",
                                                "Building Tag Database for 1 / 4 tags.",
                                                "Building Tag Database for 2 / 4 tags.",
                                                "Building Tag Database for 3 / 4 tags.",
                                                "Building Tag Database for 4 / 4 tags."}));
    EXPECT_EQ(positions, (std::vector<size_t>{0, 25, 50, 75, 100}));
    EXPECT_EQ(lastDetail, "Building expression tag details...");
}

// Over many tags the counts are given with each percentage reached, each the counts of the
// tag that reached it, and at the last tag.
TEST_F(LoadJobTest, ProgressTextsFollowThePercentage) {
    Bytes bytes;
    for (int i = 1; i <= 250; ++i) {
        Bytes r = Record(1, uint8_t(i), "I" + std::to_string(i));
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    ByteFile file(bytes);
    TAG_LOAD_JOB job;
    job.file = &file;
    job.internalTags = 250;
    std::vector<std::pair<size_t, std::string>> titles;
    std::string status;
    ASSERT_TRUE(BuildTagDatabase(ProjectTags(), job, [&](const LONG_JOB_STATUS& s) {
        if (titles.empty() || titles.back().second != s.title)
            titles.emplace_back(s.position, s.title);
        status = s.status;
    }, m_report));
    ASSERT_EQ(ProjectTags().size(), 250u);
    ASSERT_EQ(titles.size(), 101u);
    for (size_t k = 0; k < titles.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(titles[k].first, k);
        // The first tag of each percentage: 2.5 tags to a percent.
        const int read = int((k * 250 + 99) / 100);
        EXPECT_EQ(titles[k].second,
                  "Building Tag Database for " + std::to_string(read) + " / 250 tags.");
    }
    EXPECT_EQ(status, "Internal Tags 250 / 250  and PLC Tags 0 / 0.");
}

TEST_F(LoadJobTest, AnEmptyFileBuildsAnEmptyDatabase) {
    Add(TAG_KIND_INTERNAL, 1, "OLD");
    ByteFile file;
    TAG_LOAD_JOB job;
    job.file = &file;
    std::string title;
    ASSERT_TRUE(BuildTagDatabase(ProjectTags(), job, [&](const LONG_JOB_STATUS& s) { title = s.title; }, m_report));
    EXPECT_TRUE(ProjectTags().empty());
    EXPECT_EQ(title, "Building Tag Database for 0 / 0 tags.");
}

TEST_F(LoadJobTest, ExpressionsNameTheFirstTagOfEachIndex) {
    // Two internal tags of index 1, one of index 2, and an expression "1 := 1 + 2" read
    // without its text: every reference takes the first tag of its index.
    Bytes bytes;
    for (const auto& [index, name] :
         std::vector<std::pair<uint8_t, std::string>>{{1, "FIRST"}, {1, "SECOND"}, {2, "OTHER"}}) {
        Bytes r = Record(3, index, name);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const Bytes expression = {0, 0, 0, 0, 0, 0, 4, 3, 0, 0, 2, 2, 0, 0,
                              26, 0, 1, 0, 25, 0, 26, 0, 1, 0, 10, 0, 26, 0, 2, 0, 0, 0,
                              'E', 0, 0};
    bytes.insert(bytes.end(), expression.begin(), expression.end());
    ByteFile file(bytes);
    TAG_LOAD_JOB job;
    job.file = &file;
    job.internalTags = 3;
    job.expressionTags = 1;
    ASSERT_TRUE(BuildTagDatabase(ProjectTags(), job, nullptr, m_report));
    ASSERT_EQ(Names(), (std::vector<std::string>{"FIRST", "SECOND", "OTHER", "E"}));
    const Tag& e = *ProjectTags()[3];
    EXPECT_EQ(e.destinationIndex, 1u);
    EXPECT_EQ(e.destinationName, "FIRST");
    ASSERT_EQ(e.tokens.size(), 3u);
    EXPECT_EQ(e.tokens[0].name, "FIRST");
    EXPECT_EQ(e.tokens[2].name, "OTHER");
    EXPECT_EQ(e.expressionText, "FIRST+OTHER");
}
