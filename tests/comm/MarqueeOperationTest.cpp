// The short marquee operations run without their progress box: the status texts they tell,
// in order, what the marquee receives, and what a clock read gives back.
#include "AppGlobals.h"
#include "CommInterface.h"
#include "MarqueeOperation.h"
#include "ProjectCommFixture.h"

#include <string>
#include <vector>

using marqueesim::MarqueeState;

namespace {

class MarqueeOperationTest : public ProjectCommTest {
protected:
    MARQUEE_OP_RESULT Run(MarqueeOperation& operation) {
        CommInterface comm(linkSettings);
        return operation.Run(comm, [this](const std::string& text) { statuses.push_back(text); });
    }
    std::vector<std::string> statuses;
};

// A message sent while the tags are changed: the tag database is saved and written first,
// each step told before it runs.
TEST_F(MarqueeOperationTest, SendingAMessageWritesChangedTagsFirstAndTellsEachStep) {
    Add(TAG_KIND_INTERNAL, 1, "LEVEL", UNSIGNED_INT_16);
    Message message;
    message.number = 5;
    project.messages.Add(message);
    project.changes.SetTagsModified();
    MarqueeOperation send(COMM_OP_SEND_MESSAGE);
    send.messageNumber = 5;
    EXPECT_EQ(Run(send), MARQUEE_OP_DONE);
    EXPECT_EQ(statuses, (std::vector<std::string>{
                            "Saving tag database before writing to Marquee...",
                            "Writing tag database to Marquee...",
                            "Sending Message to Marquee....",
                        }));
    EXPECT_EQ(Codes(), (std::vector<int>{97, 48})); // the tag database, then the message
    EXPECT_FALSE(project.changes.TagsModified());
    EXPECT_EQ(m_prompter.Count(), 0u);
}

TEST_F(MarqueeOperationTest, AClockReadGivesTheMarqueesTime) {
    sim.WithState([](MarqueeState& s) { s.clock = {1, 13, 45, 30, 12, 24, 26}; });
    MarqueeOperation read(COMM_OP_GET_TIME_DATE);
    EXPECT_EQ(Run(read), MARQUEE_OP_DONE);
    EXPECT_EQ(read.timeDate.byHour, 13);
    EXPECT_EQ(read.timeDate.byYear, 26);
    EXPECT_EQ(statuses, std::vector<std::string>{"Getting time and date from Marquee..."});
}

// An unknown operation sends nothing and tells nothing; the window that runs it says so.
TEST_F(MarqueeOperationTest, AnUnknownOperationSendsNothing) {
    MarqueeOperation unknown(7);
    EXPECT_EQ(Run(unknown), MARQUEE_OP_UNKNOWN);
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(sim.ReceivedCount(), 0u);
    EXPECT_EQ(m_prompter.Count(), 0u);
}

} // namespace
