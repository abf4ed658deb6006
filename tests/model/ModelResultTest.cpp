// Model functions report a failure as a result: the string id, the box type and the arguments
// of each message, in the order the window is to show them. The model itself shows nothing,
// so these run without a prompter answering (the scripted one only counts what would show).
#include "MessageList.h"
#include "ByteFile.h"
#include "ExpressionCheck.h"
#include "ExpressionCompile.h"
#include "ExpressionText.h"
#include "FileUtil.h"
#include "MarqueeDatabase.h"
#include "MessageTestSupport.h"
#include "Messages.h"
#include "ModelResult.h"
#include "ModelStrings.h"
#include "ScriptedPrompter.h"
#include "ShellStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

// One message of a result as the test compares it: id, type and the text it would show.
struct Said {
    unsigned stringId;
    unsigned type;
    std::string text;
    bool operator==(const Said&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Said& s)
{
    return os << "{" << s.stringId << ", 0x" << std::hex << s.type << std::dec << ", \"" << s.text
              << "\"}";
}

std::vector<Said> Messages(const ModelResult& result)
{
    std::vector<Said> said;
    for (const ModelMessage& m : result.Messages())
        said.push_back({m.stringId, m.type, LoadFormattedStringArgs(m.stringId, m.args)});
    return said;
}

std::string FreshFolder(const std::string& name)
{
    const std::string folder = PrivateTempFolder() + name + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

const std::string kMessageFileError = "Error M02:  Unable to open Message database  file.";
const std::string kGroupFileError = "Error M02_3:  Unable to open message database file (*.msd).";

} // namespace

TEST(ModelResult, ProjectFileSavesOntoAReadOnlyFileGiveTheFileErrorThenTheirOwn)
{
    const std::string folder = FreshFolder("resultsave");
    const std::string project = folder + "Plant.lcm";
    MessageList list;
    Message m;
    m.number = 3;
    m.activeLine.SetText("HELLO");
    list.Add(m);
    struct Case {
        const char* extension;
        std::function<ModelResult()> save;
        Said own;
    } cases[] = {
        {".mad", [&] { return list.Save(project, false, msgtest::Context(false, 5)); },
         {IDS_MSG_FILE_ERROR, MB_ICONERROR, kMessageFileError}},
        {".mmd", [&] { return list.Save(project, true, msgtest::Context(false, 5)); },
         {IDS_MSG_FILE_ERROR, MB_ICONERROR, kMessageFileError}},
        {".grp", [&] { return SaveMarqueeGroups({MarqueeComGroup()}, project); },
         {IDS_GRP_FILE_ERROR, MB_ICONERROR, kGroupFileError}},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string path = folder + "Plant" + c.extension;
        ASSERT_TRUE(WriteFileAtomic(path, std::string("old bytes")));
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const ModelResult failed = c.save();
        EXPECT_FALSE(failed);
        EXPECT_EQ(Messages(failed),
                  (std::vector<Said>{{IDS_FILE_ACCESS_ERROR, MB_OK | MB_ICONERROR,
                                      "Unable to use the file " + path + ": Permission denied."},
                                     c.own}));
        ASSERT_EQ(failed.Messages()[0].args.size(), 2u);
        EXPECT_EQ(failed.Messages()[0].args[0].asText(), path);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        const ModelResult saved = c.save();
        EXPECT_TRUE(saved);
        EXPECT_TRUE(saved.Messages().empty());
    }
    EXPECT_EQ(prompter.Count(), 0u) << "the model shows nothing itself";
}

TEST(ModelResult, ProjectFileLoadsSayWhatTheyFoundMissingOrDamaged)
{
    const std::string folder = FreshFolder("resultload");
    const std::string project = folder + "Plant.lcm";
    ScriptedPrompter prompter;

    // A missing message file is an error with its message; missing groups are not reported.
    MessageList messages;
    EXPECT_EQ(Messages(messages.Load(project, false)),
              (std::vector<Said>{{IDS_MSG_FILE_ERROR, MB_ICONERROR, kMessageFileError}}));
    std::vector<MarqueeComGroup> table;
    const ModelResult noGroups = LoadMarqueeGroups(table, project);
    EXPECT_FALSE(noGroups);
    EXPECT_TRUE(noGroups.Messages().empty());

    // A cut group file keeps what was read before the cut and says so once.
    MarqueeComGroup a, b;
    a.id = 1;
    b.id = 2;
    const std::string grp = BuildMarqueeGroupFile({a, b});
    ASSERT_TRUE(WriteFileAtomic(folder + "Plant.grp", grp.substr(0, grp.size() - 3)));
    EXPECT_EQ(Messages(LoadMarqueeGroups(table, project)),
              (std::vector<Said>{{IDS_GRP_FILE_ERROR, MB_ICONERROR, kGroupFileError}}));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(prompter.Count(), 0u);
}

TEST(ModelResult, ExpressionStepsNameWhatStoppedThem)
{
    const Said unknown{IDS_EXPR_UNKNOWN_TOKEN, MB_ICONINFORMATION, "Error E03: Unknown token found"};
    const Said tooLong{IDS_EXPR_TOO_LONG, MB_ICONINFORMATION, "Expression is too long"};
    auto editor = [](const std::string& text) {
        TokenList tokens;
        const std::vector<COLOUR_CLASS> plain(text.size(), COLOUR_PLAIN);
        return ParseEditorText(tokens, text, plain,
                               [](const std::string&, uint32_t*, int*) { return false; });
    };
    ExpressionWords words;
    TokenList tokens;
    std::vector<uint8_t> bytes;
    unsigned operators = 0, operands = 0;
    struct Case {
        const char* name;
        std::function<ModelResult()> step;
        std::vector<Said> said;
    } cases[] = {
        {"encode_unknown_code",
         [&] { return EncodeTokens({ExpressionToken(TOK_DEC16), ExpressionToken(41)}, words); },
         {unknown}},
        {"encode_too_long",
         [&] { return EncodeTokens(TokenList(100, ExpressionToken(TOK_DEC32)), words); },
         {tooLong}},
        {"words_to_tokens", [&] { return WordsToTokens(tokens, {27, 1, 41, 0}); }, {unknown}},
        {"marquee_order", [&] { return SwapToMarqueeOrder({26, 1, 41, 0}, bytes); }, {unknown}},
        {"compile_too_long",
         [&] { return CompileTokens(TokenList(99, ExpressionToken(TOK_DEC32)), true, 1, bytes); },
         {tooLong}},
        {"count_unknown_code",
         [&] {
             return CountOperatorsAndOperands({ExpressionToken(42)}, &operators, &operands);
         },
         {unknown}},
        {"editor_illegal_token",
         [&] { return editor("1..2"); },
         {{IDS_EXPR_ILLEGAL_TOKEN, MB_ICONINFORMATION, "Error E01: Illegal Token \"1..2\" is found"}}},
        {"editor_value_too_big",
         [&] { return editor("4294967296"); },
         {{IDS_EXPR_VALUE_TOO_BIG, MB_ICONINFORMATION,
           "Error E02: Illegal Token: Token \" 4294967296 \" value exceeds max allowed value"}}},
        {"editor_blank", [&] { return editor("  "); }, {}},
    };
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        words.clear();
        const ModelResult result = c.step();
        EXPECT_FALSE(result);
        EXPECT_EQ(Messages(result), c.said);
    }
    // A short marquee image fails without a message: the caller reports the damaged file.
    const std::vector<uint8_t> cut = {0, 31, 0, 1};
    ByteFile file(cut);
    words.clear();
    const ModelResult shortRead = ReadMarqueeExpressionWords(file, words);
    EXPECT_FALSE(shortRead);
    EXPECT_TRUE(shortRead.Messages().empty());
    EXPECT_EQ(prompter.Count(), 0u);
}

namespace {

int g_droppedReports = 0;
void CountDroppedReport(const ModelResult&) { ++g_droppedReports; }

ModelResult OneMessageReport() { return ModelResult(MakeModelMessage(IDS_FILE_TOO_SHORT, MB_OK, "x")); }

} // namespace

// A report that holds messages is told, set aside or handed on to another report; the last
// copy of one dropped with its messages untold is reported.
TEST(ModelResult, AReportDroppedWithItsMessagesUntoldIsCaught)
{
    SetDroppedModelReportHandlerForTests(&CountDroppedReport);
    struct Case {
        const char* what;
        std::function<void()> use;
        int dropped;
    };
    const Case cases[] = {
        {"dropped", [] { ModelResult r = OneMessageReport(); }, 1},
        {"read by whoever tells it", [] { (void)OneMessageReport().Messages(); }, 0},
        {"set aside", [] { OneMessageReport().SetAside(); }, 0},
        {"a success without messages", [] { ModelResult r; }, 0},
        {"a failure without messages", [] { ModelResult r = ModelResult::Failure(); }, 0},
        {"handed on, and the receiver told",
         [] {
             ModelResult all;
             all.Add(OneMessageReport());
             (void)all.Messages();
         },
         0},
        {"handed on, and the receiver dropped",
         [] {
             ModelResult all;
             all.AddNotices(OneMessageReport());
         },
         1},
        {"copied, one copy told",
         [] {
             ModelResult a = OneMessageReport();
             const ModelResult b = a;
             (void)b.Messages();
         },
         0},
        {"copied, both dropped: told once", [] { ModelResult a = OneMessageReport(); ModelResult b = a; },
         1},
        {"assigned over while untold",
         [] {
             ModelResult r = OneMessageReport();
             r = ModelResult();
         },
         1},
        {"told, then more added and dropped",
         [] {
             ModelResult r = OneMessageReport();
             (void)r.Messages();
             r.Add(MakeModelMessage(IDS_FILE_TOO_SHORT, MB_OK, "y"));
         },
         1},
        {"moved into a report that is told",
         [] {
             ModelResult a = OneMessageReport();
             ModelResult b = std::move(a);
             (void)b.Messages();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_droppedReports = 0;
        c.use();
        EXPECT_EQ(g_droppedReports, c.dropped);
    }
    SetDroppedModelReportHandlerForTests(nullptr);
}

// Without a test's handler a dropped report stops the program with the report's text, so that
// the test that reaches it fails.
TEST(ModelResultDeathTest, ADroppedReportStopsTheProgramWithItsText)
{
    EXPECT_DEATH(
        {
            ModelResult dropped = OneMessageReport();
            dropped.Add(MakeModelMessage(IDS_FILE_TOO_SHORT, MB_OK, "second"));
        },
        "dropped without being shown.*The file x ends before.*The file second ends before");
}
