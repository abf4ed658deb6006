// The tag export and import jobs as the menu runs them: round trips through a comma-delimited
// file and a workbook, a workbook of a second writer, the expression checks after the last
// row, the refusals and the offer of the comma-delimited form.
#include "Codepage.h"
#include "CsvText.h"
#include "ExchangeFileDialog.h"
#include "ExpressionCheck.h"
#include "ExpressionText.h"
#include "LongJobDialog.h"
#include "LumicadeApp.h"
#include "OpenProject.h"
#include "ScratchFileSystem.h"
#include "SheetFixtures.h"
#include "TagExchange.h"
#include "TagExchangeCommands.h"
#include "TagExchangeFixture.h"
#include "TagFile.h"
#include "TagImportJob.h"
#include "TagLoadJobs.h"
#include "TagLogDialog.h"
#include "TagsImportFromExcelDlg.h"
#include "TestSupport.h"
#include "ValueTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <xlsxwriter.h>
#include <unistd.h>

namespace {

// Acts on the modal dialogs a job opens, by object name, as they come up.
class ModalDriver {
public:
    using Action = std::function<void(QDialog*)>;
    explicit ModalDriver(std::map<std::string, Action> actions) : m_actions(std::move(actions)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
    }
    std::vector<std::string> seen;
    std::string lastLog;

private:
    void Tick() {
        // A dialog once acted on is marked, so that no driver acts on it twice (a later
        // dialog may be built at the same address).
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("driven").toBool())
            return;
        const std::string name = dialog->objectName().toStdString();
        const auto action = m_actions.find(name);
        if (action == m_actions.end())
            return;
        dialog->setProperty("driven", true);
        seen.push_back(name);
        if (auto* log = dialog->findChild<QPlainTextEdit*>("m_strLog"))
            lastLog = log->toPlainText().toStdString();
        action->second(dialog);
    }
    std::map<std::string, Action> m_actions;
    QTimer m_timer;
};

void Accept(QDialog* d) { QTimer::singleShot(0, d, &QDialog::accept); }
void Reject(QDialog* d) { QTimer::singleShot(0, d, &QDialog::reject); }

std::string SheetTool(const std::string& mode, const std::string& path) {
    QProcess tool;
    tool.start("/usr/bin/python3", {QString::fromStdString(std::string(EXCHANGE_TEST_DIR) +
                                                           "sheet_tool.py"),
                                    QString::fromStdString(mode), QString::fromStdString(path)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
}

class TagExchangeJobsTest : public TagExchangeTest {
protected:
    std::string Path(const std::string& name) { return m_dir.path().toStdString() + "/" + name; }

    // A small database with every kind, an initial value, an address with a comma, and an
    // expression naming another expression and a destination.
    void BuildTags() {
        Tag* pump = Add(TAG_KIND_PLC1, 1, "PUMP", UNSIGNED_INT_16, "A1,2");
        pump->hasInitialValue = 1;
        pump->initialValue[0] = 7;
        pump->retentive = 1;
        Add(TAG_KIND_PLC2, 2, "VALVE", DISCRETE, "B3");
        Tag* text = Add(TAG_KIND_INTERNAL, 3, "BANNER", ASCII_STRING);
        text->charCount = 12;
        text->initialText = "HI, THERE";
        text->hasInitialValue = 1;
        AddExpression(4, "TWICE", "[[PUMP]] * 2", 0);
        AddExpression(5, "MORE", "[[TWICE]] + 1", 1);
    }
    static void AddExpression(uint32_t index, const char* name, const char* text,
                              uint32_t destination) {
        Tag* e = Add(TAG_KIND_EXPRESSION, index, name, UNSIGNED_INT_16);
        std::string error;
        ASSERT_EQ(ParseExpressionText(e->tokens, text, error), 0) << error;
        e->ResolveExpressionNames(ProjectTags(), ProjectTags());
        e->RefreshExpression(ProjectTags());
        e->ioType = TAG_IO_READ_ONLY;
        if (destination) {
            e->destinationIndex = destination;
            e->noDestination = 0;
            e->ioType = TAG_IO_WRITE_ONLY;
        }
    }
    // What a round trip must keep of each tag, one line each.
    static std::vector<std::string> Summary() {
        std::vector<std::string> lines;
        for (const auto& t : ProjectTags()) {
            std::string line = t->name + "|" + std::to_string(t->kind) + "|" +
                               std::to_string(t->dataType) + "|" + t->address + "|" +
                               std::to_string(t->charCount) + "|" + t->expressionText + "|" +
                               std::to_string(t->hasInitialValue) + std::to_string(t->retentive);
            line += "|" + (t->dataType == ASCII_STRING ? t->initialText
                                                        : std::to_string(t->initialValue[0]));
            if (t->kind == TAG_KIND_EXPRESSION) {
                TagDatabase tags{ProjectTags()};
                const Tag* d = tags.FindTagByIndex(t->destinationIndex, false);
                line += "|->" + std::string(d ? d->name : "") + "|" + std::to_string(t->ioType);
            }
            lines.push_back(line);
        }
        return lines;
    }

    void RoundTrip(int exportJob, int importJob, const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(Path(file)).parent_path());
        BuildTags();
        const auto before = Summary();
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
            return QString::fromStdString(Path(file));
        });
        RunTagExchangeJob(exportJob, ProjectTags());
        ASSERT_EQ(m_prompter.Texts().size(), 1u);
        EXPECT_EQ(m_prompter.Texts().back().find("Successfully exported 5  Tag(s) to"), 0u)
            << m_prompter.Texts().back();
        m_prompter.Clear();
        DeleteAllTags(ProjectTags());
        ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagsImportFromExcelDlg", Accept},
                            {"TagLogDialog", Accept}});
        RunTagExchangeJob(importJob, ProjectTags());
        EXPECT_EQ(driver.lastLog, "");
        ASSERT_EQ(m_prompter.Texts().size(), 1u);
        EXPECT_EQ(m_prompter.Texts()[0],
                  "Successfully imported 5 Tag(s) from " + PathToText(Path(file)) + ".");
        EXPECT_EQ(Summary(), before);
    }

    QTemporaryDir m_dir;
};

// The round trips run in a folder whose name the project's code page cannot hold: a path from
// the file dialog is used as the file system has it.
const std::string kOddFolder = "Projet été 漢字/";

TEST_F(TagExchangeJobsTest, CsvRoundTrip) {
    RoundTrip(PROGRESS_JOB_EXPORT_TAGS_CSV, PROGRESS_JOB_IMPORT_TAGS_CSV, kOddFolder + "tags.csv");
    EXPECT_EQ(ReadBytes(Path(kOddFolder + "tags.csv")).size() > 0, true);
}

TEST_F(TagExchangeJobsTest, WorkbookRoundTrip) {
    RoundTrip(PROGRESS_JOB_EXPORT_TAGS_EXCEL, PROGRESS_JOB_IMPORT_TAGS_EXCEL,
              kOddFolder + "tags.xlsx");
    // A second reader sees the header and the tags as text cells.
    const std::string cells = SheetTool("dump", Path(kOddFolder + "tags.xlsx"));
    EXPECT_NE(cells.find("A1\tstr\tTAG NAME\n"), std::string::npos);
    EXPECT_NE(cells.find("C2\tstr\tA1,2\n"), std::string::npos);
    EXPECT_NE(cells.find("C6\tstr\t[[TWICE]]+1\n"), std::string::npos);
    EXPECT_NE(cells.find("H6\tstr\t[[PUMP]]\n"), std::string::npos);
}

// The longest row the export writes, every column at its longest: names of the longest length,
// an expression of as many operands as the marquee takes with a destination, a string tag's
// longest initial value with quotes and commas. The import reads the export back whole: the
// tags are the same and their export the same bytes.
TEST_F(TagExchangeJobsTest, TheLongestRowsTheExportWritesReadBackWhole) {
    const std::string longName(kMaxTagNameLength - 1, 'N');
    Tag* value = Add(TAG_KIND_INTERNAL, 1, longName + "V", UNSIGNED_INT_32);
    ValueTypeUtilities(UNSIGNED_INT_32).TextToImage("4294967295", value->initialValue.data());
    value->hasInitialValue = 1;
    value->retentive = 1;
    Add(TAG_KIND_INTERNAL, 2, longName + "D", UNSIGNED_INT_32);
    Tag* text = Add(TAG_KIND_INTERNAL, 3, longName + "S", ASCII_STRING);
    text->charCount = kMaxTagCharCount;
    for (uint32_t k = 0; k < kMaxTagCharCount; ++k)
        text->initialText += k % 2 ? ',' : '"';
    text->hasInitialValue = 1;
    text->retentive = 1;
    // The most operands whose record the marquee takes.
    std::string sum;
    for (unsigned k = 0; k < kMaxExpressionOperands; ++k) {
        const std::string more = sum + (k ? "+" : "") + "[[" + value->name + "]]";
        TokenList tokens;
        std::string error;
        ASSERT_EQ(ParseExpressionText(tokens, more, error), 0) << error;
        if (CheckExpressionTokens(tokens, int(kMaxTagNameLength)) != EXPR_CHECK_OK)
            break;
        sum = more;
    }
    ASSERT_FALSE(sum.empty());
    AddExpression(4, (longName + "E").c_str(), sum.c_str(), 2);
    const auto before = Summary();

    const std::string path = Path("longest.csv");
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(path);
    });
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
    const Bytes exported = ReadBytes(path);
    const std::string file(exported.begin(), exported.end());
    EXPECT_NE(file.find(sum), std::string::npos);
    DeleteAllTags(ProjectTags());
    m_prompter.Clear();
    ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    EXPECT_EQ(driver.lastLog, "");
    EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{"Successfully imported 4 Tag(s) from " +
                                                           PathToText(path) + "."});
    EXPECT_EQ(Summary(), before);
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
    EXPECT_TRUE(ReadBytes(path) == exported);
}

// A workbook whose sheet holds its header row alone imports nothing, and says so, naming the
// sheet read: not "Successfully imported 0".
TEST_F(TagExchangeJobsTest, AWorkbookOfAHeaderAloneSaysNothingWasImported) {
    const std::string path = Path("header.xlsx");
    WriteSheetXlsx(
        path,
        std::vector<std::string>(g_TagExchangeHeaders, g_TagExchangeHeaders + kTagExchangeColumns),
        {});
    ScopedExchangeFileHook hook(
        [&](const EXCHANGE_FILE_REQUEST&) { return QString::fromStdString(path); });
    ModalDriver driver({{"TagsImportFromExcelDlg", [&](QDialog* d) { Accept(d); }}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL, ProjectTags());
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Nothing was imported: the worksheet \"Sheet1\" of " + path +
                                       " holds no rows below its header row."});
    EXPECT_TRUE(ProjectTags().empty());
}

TEST_F(TagExchangeJobsTest, ImportsAWorkbookOfASecondWriterWithMappedColumns) {
    SheetTool("tags", Path("other.xlsx"));
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST& request) {
        EXPECT_FALSE(request.save);
        EXPECT_EQ(request.defaultSuffix, "xls");
        return QString::fromStdString(Path("other.xlsx"));
    });
    std::vector<std::string> offered;
    ModalDriver driver({{"TagsImportFromExcelDlg", [&](QDialog* d) {
                             auto* map = static_cast<TagsImportFromExcelDlg*>(d);
                             offered = map->m_columnNames;
                             Accept(d);
                         }}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL, ProjectTags());
    EXPECT_EQ(offered, (std::vector<std::string>{"TAG NAME", "TAG DATATYPE", "ADDRESS/EXP",
                                                 "# OF CHARACTERS", "INITIAL VALUE",
                                                 "RETENTIVE FLAG", "PLC /INT/EXP", "WRITE TAG"}));
    ASSERT_EQ(m_prompter.Texts().size(), 1u);
    EXPECT_EQ(m_prompter.Texts()[0], "Successfully imported 2 Tag(s) from " + Path("other.xlsx") + ".");
    ASSERT_NE(Find("LEVEL"), nullptr);
    EXPECT_EQ(Find("LEVEL")->initialValue[0], 12); // the number cell 12 reads as "12"
    EXPECT_EQ(Find("LEVEL")->retentive, 1);
    ASSERT_NE(Find("GREETING"), nullptr);
    EXPECT_EQ(Find("GREETING")->charCount, 10u);
    EXPECT_EQ(Find("GREETING")->initialText, "HI");
}

TEST_F(TagExchangeJobsTest, ExpressionChecksAfterTheLastRow) {
    Add(TAG_KIND_INTERNAL, 1, "A", UNSIGNED_INT_16);
    const std::string csv =
        "\"X\",UNSIGNED_INT_16,[[Y]]+1, ,,,EXPRESSION,\r\n"    // loop X -> Y -> X
        "\"Y\",UNSIGNED_INT_16,[[X]]*2, ,,,EXPRESSION,\r\n"
        "\"GOOD\",UNSIGNED_INT_16,[[LATER]]+1, ,,,EXPRESSION,[[A]]\r\n" // names a later row
        "\"LATER\",UNSIGNED_INT_16,, ,,,INTERNAL,\r\n"
        "\"NOWHERE\",UNSIGNED_INT_16,[[GHOST]]+1, ,,,EXPRESSION,\r\n"
        "\"PARENS\",UNSIGNED_INT_16,([[A]]+1)), ,,,EXPRESSION,\r\n"
        "\"TANK1\",SIGNED_INT_16,A5\r\n" // a hand-made line: the missing fields are empty
        "\"SELF\",UNSIGNED_INT_16,[[SELF]]+1, ,,,EXPRESSION,\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("expr.csv"), csv));
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(Path("expr.csv"));
    });
    ModalDriver driver({{"SrcDesPlcMappingDlg",
                         [](QDialog* d) {
                             d->findChild<QCheckBox*>("1161")->setChecked(false);
                             Accept(d);
                         }},
                        {"TagLogDialog", Accept}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    const std::string E08 = "  -- Error E08: Unable to evaluate expression.\n";
    const std::string recursive =
        "Expression is recursive; Please make sure that write tag does not appear in expression "
        "or expression does not include tag name for which it is being defined.\n";
    // The viewer shows CR LF as line breaks.
    EXPECT_EQ(driver.lastLog,
              "\nImported 3 of 8 Tag(s).\n\n"
              "1  Tag with TagName NOWHERE and expression [[GHOST]]+1" + E08 +
              "Reason: The embedded tag GHOST does not exist.\n"
              "2  Tag with TagName PARENS and expression ([[A]]+1))" + E08 +
              "Reason: Unbalanced parentheses.\n"
              "3  Tag with TagName X and expression Y+1" + E08 + recursive +
              "4  Tag with TagName Y and expression X*2" + E08 + recursive +
              "5  Tag with TagName SELF and expression SELF+1" + E08 + recursive);
    EXPECT_EQ(Find("X"), nullptr);
    EXPECT_EQ(Find("Y"), nullptr);
    EXPECT_EQ(Find("SELF"), nullptr);
    ASSERT_NE(Find("GOOD"), nullptr);
    ASSERT_NE(Find("LATER"), nullptr);
    const Tag* tank = Find("TANK1");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->kind, uint32_t(TAG_KIND_PLC1));
    EXPECT_EQ(tank->address, "A5");
    EXPECT_EQ(tank->dataType, SIGNED_INT_16);
    EXPECT_FALSE(tank->hasInitialValue);
    // The kept expression names the tag of the later row and counts the uses.
    EXPECT_EQ(Find("GOOD")->tokens[0].value, int(Find("LATER")->index));
    EXPECT_EQ(Find("GOOD")->expressionText, "LATER+1");
    EXPECT_EQ(Find("LATER")->useCount, 1u);
    EXPECT_EQ(Find("A")->useCount, 1u);
}

// The count the user reads is the count of tags kept: a PLC row that no selected PLC takes is
// not kept, and its log entry says why; a row that updates a tag of the same name and type is
// kept.
TEST_F(TagExchangeJobsTest, TheCountToldIsTheCountKept) {
    const std::string csv = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                            "\"P1\",UNSIGNED_INT_16,A1, ,,,PLC,\r\n"
                            "\"P2\",UNSIGNED_INT_16,B2, ,,,PLC2,\r\n"
                            "\"OLD\",UNSIGNED_INT_16,, ,5,,INTERNAL,\r\n"
                            "\"IN\",UNSIGNED_INT_16,, ,,,INTERNAL,\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("plc.csv"), csv));
    const std::string dropped = "  -- Unable to add to TagData Base.\nReason: No selected PLC "
                                "takes this address.\n\n\n";
    const struct {
        int selected;
        std::string told; // the success line, or the log's summary and entries
        size_t tags;
    } cases[] = {
        {2, "Successfully imported 4 Tag(s) from " + Path("plc.csv") + ".", 4},
        {0,
         "\nImported 2 of 4 Tag(s).\n\n1  Tag with TagName P1 and Address A1" + dropped +
             "2  Tag with TagName P2 and Address B2" + dropped,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        DeleteAllTags(ProjectTags());
        Add(TAG_KIND_INTERNAL, 1, "OLD");
        m_plcs.selected = c.selected;
        m_prompter.Clear();
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
            return QString::fromStdString(Path("plc.csv"));
        });
        ModalDriver driver({{"SrcDesPlcMappingDlg",
                             [](QDialog* d) {
                                 d->findChild<QCheckBox*>("1883")->setChecked(true);
                                 Accept(d);
                             }},
                            {"TagLogDialog", Accept}});
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
        EXPECT_EQ(c.selected == 0 ? driver.lastLog : m_prompter.Texts().at(0), c.told);
        EXPECT_EQ(ProjectTags().size(), c.tags);
        EXPECT_TRUE(Find("OLD")->hasInitialValue);
    }
}

// A file of UTF-16 text (its byte-order mark, either byte order) is refused before any row is
// read, with a message that names UTF-16 and what the import takes.
TEST_F(TagExchangeJobsTest, UnicodeOfTwoBytesIsRefusedByName) {
    const std::string text = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                             "\"IN\",UNSIGNED_INT_16,, ,,,INTERNAL,\r\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text)
            wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        ASSERT_TRUE(WriteFileAtomic(Path("wide.csv"), wide));
        DeleteAllTags(ProjectTags());
        m_prompter.Clear();
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
            return QString::fromStdString(Path("wide.csv"));
        });
        ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
        EXPECT_EQ(m_prompter.Texts(),
                  std::vector<std::string>{
                      Path("wide.csv") + " is UTF-16 text, which the import does not read: "
                                         "nothing was imported. Save it as comma-delimited text "
                                         "in UTF-8 or Windows-1252 and import it again."});
        EXPECT_TRUE(driver.seen.empty());
        EXPECT_TRUE(ProjectTags().empty());
    }
}

// The workbook export writes the tag list it is handed, not the project's: its tags, and the
// names of the tags its expression and destination refer to in that list.
TEST_F(TagExchangeJobsTest, TheWorkbookExportWritesTheListItIsHanded) {
    Add(TAG_KIND_INTERNAL, 1, "INSTALLED");
    Add(TAG_KIND_INTERNAL, 2, "OTHER");
    TagPtrList own;
    TAG_CSV_IMPORT csv;
    csv.kind = "Tag";
    ASSERT_EQ(TagImportJob(own)
                  .ImportCsv("Name,Type,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                             "\"A1\",UNSIGNED_INT_16,, ,3,,INTERNAL,\r\n"
                             "\"A2\",UNSIGNED_INT_16,, ,,,INTERNAL,\r\n"
                             "\"SUM\",UNSIGNED_INT_16,[[A1]]+[[A2]], ,,,EXPRESSION,[[A2]]\r\n",
                             csv, nullptr)
                  .log,
              "");
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(Path("own.xlsx"));
    });
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_EXCEL, own);
    ASSERT_EQ(m_prompter.Texts().size(), 1u);
    EXPECT_EQ(m_prompter.Texts()[0].find("Successfully exported 3  Tag(s)"), 0u);
    EXPECT_EQ(SheetTool("dump", Path("own.xlsx")),
              "A1\tstr\tTAG NAME\nB1\tstr\tTAG DATATYPE\nC1\tstr\tADDRESS/EXP\n"
              "D1\tstr\t# OF CHARACTERS\nE1\tstr\tINITIAL VALUE\nF1\tstr\tRETENTIVE FLAG\n"
              "G1\tstr\tPLC /INT/EXP\nH1\tstr\tWRITE TAG\n"
              "A2\tstr\tA1\nB2\tstr\tUNSIGNED_INT_16\nE2\tstr\t3\nF2\tstr\tNO\nG2\tstr\tINTERNAL\n"
              "A3\tstr\tA2\nB3\tstr\tUNSIGNED_INT_16\nG3\tstr\tINTERNAL\n"
              "A4\tstr\tSUM\nB4\tstr\tUNSIGNED_INT_16\nC4\tstr\t[[A1]]+[[A2]]\n"
              "G4\tstr\tEXPRESSION\nH4\tstr\t[[A2]]\n");
    DeleteAllTags(own);
}

// Rows that cannot make a tag are refused with a log entry, never made into internal tags
// with what is left of the line: a name that breaks the tag-name rule (a comma, "[[", a
// control byte), a field whose quote never closes, or a quote inside a field that opens one
// to the end of the line. The rows around them are taken.
TEST_F(TagExchangeJobsTest, RowsThatCannotBeTagsAreRefused) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(EXCHANGE_TEST_DIR) +
                                  "../fuzz/corpus/tag_csv_rows/tag-open-quote",
                              bytes));
    const std::string csv = bytes.substr(1) + // the header and five rows: A,B  C[[D  E^AF  "G,H  OK1
                            "F,\"G,H,DISCRETE\r\n"
                            "\"I\",DISCRETE,, ,,,INTERNAL,\"x\r\n"
                            "\"OK2\",DISCRETE,, ,,,INTERNAL,\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("rows.csv"), csv));
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(Path("rows.csv"));
    });
    ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
    const size_t before = ProjectTags().size();
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    const std::string rule =
        "  -- Unable to add to TagData Base.\nReason: Tag name cannot contain \"[[\", \"]]\", "
        "\",\" or control characters.\n\n\n";
    const std::string quote =
        " is not imported: a field opens a double quote that is never closed.\n\n\n";
    // Each entry is followed by an empty line, as the viewer shows every entry of the import.
    EXPECT_EQ(driver.lastLog, "\nImported 2 of 8 Tag(s).\n\n"
                              "1  Tag with TagName A,B and Address " + rule +
                              "2  Tag with TagName C[[D and Address " + rule +
                              "3  Tag with TagName E\x01" "F and Address " + rule +
                              "4  Line 5" + quote +
                              "5  Line 7" + quote +
                              "6  Line 8" + quote);
    EXPECT_EQ(ProjectTags().size(), before + 2);
    EXPECT_NE(Find("OK1"), nullptr);
    EXPECT_NE(Find("OK2"), nullptr);
}

// A field with line breaks is quoted by the export and read back whole, over its lines; an
// entry after it names the line of the file where its row starts.
TEST_F(TagExchangeJobsTest, AFieldWithLineBreaksReadsBackWhole) {
    Tag* lines = Add(TAG_KIND_INTERNAL, 1, "LINES", ASCII_STRING);
    lines->charCount = 12;
    lines->initialText = "A\r\nB,\"C\"\nD";
    lines->hasInitialValue = 1;
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(Path("lines.csv"));
    });
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
    std::string file;
    ASSERT_TRUE(ReadWholeFile(Path("lines.csv"), file));
    file += "\"OPEN,DISCRETE\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("lines.csv"), file));
    DeleteAllTags(ProjectTags());
    ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    EXPECT_EQ(driver.lastLog, "\nImported 1 of 2 Tag(s).\n\n1  Line 5 is not imported: a field "
                              "opens a double quote that is never closed.\n\n\n");
    ASSERT_NE(Find("LINES"), nullptr);
    EXPECT_EQ(Find("LINES")->initialText, "A\r\nB,\"C\"\nD");
}

// A name that opens a quote and does not close it on its line refuses that line alone; the
// rows after it are read as rows, a quote after other text of a field standing as it is.
TEST_F(TagExchangeJobsTest, AnOpenQuoteRefusesItsLineAlone) {
    ASSERT_TRUE(WriteFileAtomic(Path("open.csv"), TagCsvHeaderLine() +
                                                      "\"Q_A,DISCRETE,, ,,,INTERNAL,\r\n"
                                                      "Q_B,DISCRETE,, ,,,INTERNAL,\r\n"
                                                      "Q_C,ASCII_STRING,,10,size 12\",,INTERNAL,\r\n"
                                                      "Q_D,DISCRETE,, ,,,INTERNAL,\r\n"));
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(Path("open.csv"));
    });
    ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    EXPECT_EQ(driver.lastLog, "\nImported 3 of 4 Tag(s).\n\n1  Line 2 is not imported: a field "
                              "opens a double quote that is never closed.\n\n\n");
    EXPECT_NE(Find("Q_B"), nullptr);
    ASSERT_NE(Find("Q_C"), nullptr);
    EXPECT_EQ(Find("Q_C")->initialText, "size 12\"");
    EXPECT_NE(Find("Q_D"), nullptr);
}

// A row ends at a CR LF, an LF or a CR alone (the line ends of older systems), as spreadsheet
// programs read them; a line end inside a quoted field stays in its text. A file without a row
// below its header, or without any byte, says why nothing was imported instead of a count of
// none.
TEST_F(TagExchangeJobsTest, EveryKindOfLineEndEndsARow) {
    std::string header = TagCsvHeaderLine();
    header.resize(header.size() - 2);
    const std::string path = Path("ends.csv");
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> told;
        const char* banner; // the text of BANNER, when it is imported
    } cases[] = {
        {"CR LF",
         header + "\r\nE_A,DISCRETE,, ,,,INTERNAL,\r\nBANNER,ASCII_STRING,,12,\"ONE\r\nTWO\",NO,"
                  "INTERNAL,\r\nE_C,UNSIGNED_INT_16,, ,5,NO,INTERNAL,\r\n",
         {"Successfully imported 3 Tag(s) from " + path + "."}, "ONE\r\nTWO"},
        {"LF",
         header + "\nE_A,DISCRETE,, ,,,INTERNAL,\nBANNER,ASCII_STRING,,12,\"ONE\nTWO\",NO,"
                  "INTERNAL,\nE_C,UNSIGNED_INT_16,, ,5,NO,INTERNAL,",
         {"Successfully imported 3 Tag(s) from " + path + "."}, "ONE\nTWO"},
        {"CR alone",
         header + "\rE_A,DISCRETE,, ,,,INTERNAL,\rBANNER,ASCII_STRING,,12,\"ONE\rTWO\",NO,"
                  "INTERNAL,\rE_C,UNSIGNED_INT_16,, ,5,NO,INTERNAL,\r",
         {"Successfully imported 3 Tag(s) from " + path + "."}, "ONE\rTWO"},
        {"header alone, CR",
         header + "\r",
         {"Nothing was imported: " + path + " holds no rows below its header line."}, nullptr},
        {"empty", "", {"Nothing was imported: " + path + " is empty."}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAllTags(ProjectTags());
        m_prompter.Clear();
        ASSERT_TRUE(WriteFileAtomic(path, c.file));
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
            return QString::fromStdString(path);
        });
        ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
        EXPECT_EQ(driver.lastLog, "");
        EXPECT_EQ(m_prompter.Texts(), c.told);
        EXPECT_EQ(ProjectTags().size(), c.banner ? 3u : 0u);
        if (c.banner) {
            ASSERT_NE(Find("BANNER"), nullptr);
            EXPECT_EQ(Find("BANNER")->initialText, c.banner);
            ASSERT_NE(Find("E_C"), nullptr);
            EXPECT_EQ(Find("E_C")->initialValue[0], 5);
        }
    }
}

// A file larger than the comma-delimited file of any project is refused at once, its size
// named, without a byte of it read (the file here is sparse: reading it would take seconds).
TEST_F(TagExchangeJobsTest, AFileLargerThanAnyProjectsIsRefusedUnread) {
    const std::string path = Path("huge.csv");
    ASSERT_TRUE(WriteFileAtomic(path, TagCsvHeaderLine()));
    ASSERT_EQ(::truncate(path.c_str(), off_t(kMaxCsvFileBytes + 1)), 0);
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
        return QString::fromStdString(path);
    });
    ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    EXPECT_EQ(driver.seen, std::vector<std::string>{});
    EXPECT_EQ(m_prompter.Texts(),
              std::vector<std::string>{"Nothing was imported: " + path + " holds " +
                                       std::to_string(kMaxCsvFileBytes + 1) +
                                       " bytes, more than the comma-delimited file of any "
                                       "project (at most " + std::to_string(kMaxCsvFileBytes) +
                                       " bytes)."});
    EXPECT_TRUE(ProjectTags().empty());
}

// A UTF-8 file (with or without the byte-order mark) reads into the project's code page; a
// line with a character that has no Windows-1252 form is refused, naming it, and a row taken
// with a character the marquee shows otherwise is told.
TEST_F(TagExchangeJobsTest, Utf8FilesAreReadIntoTheCodePage) {
    const std::string rows = "\"CAF\xC3\x89\",ASCII_STRING,, 4,\xE2\x82\xAC" "1,,INTERNAL,\r\n"
                             "\"\xE6\xBC\xA2\",DISCRETE,, ,,,INTERNAL,\r\n";
    for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(mark.empty() ? "no mark" : "mark");
        ResetTagServiceGlobals();
        ASSERT_TRUE(WriteFileAtomic(Path("utf8.csv"), mark + TagCsvHeaderLine() + rows));
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST&) {
            return QString::fromStdString(Path("utf8.csv"));
        });
        ModalDriver driver({{"SrcDesPlcMappingDlg", Accept}, {"TagLogDialog", Accept}});
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
        EXPECT_EQ(driver.lastLog, "\nImported 1 of 2 Tag(s).\n\nThe file was read as UTF-8.\n\n"
                                  "1  Line 3 is not imported: the character U+6F22 has no "
                                  "Windows-1252 form.\n\n\n"
                                  "Notice: row 2: the character \"\xC3\x89\" shows on the "
                                  "marquee as a blinking \"I\", and the text blinks from there "
                                  "on.\n\n");
        const Tag* cafe = Find("CAF\xC9");
        ASSERT_NE(cafe, nullptr);
        EXPECT_EQ(cafe->initialText, "\x80" "1");
        EXPECT_EQ(ProjectTags().size(), 1u);
    }
}

TEST_F(TagExchangeJobsTest, RefusalsAndTheCommaDelimitedOffer) {
    // Nothing to export.
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
    RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_EXCEL, ProjectTags());
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{
                                      "Tag list is empty.\nUnable to export.",
                                      "Tag list is empty.\nUnable to export."}));
    m_prompter.Clear();
    Add(TAG_KIND_INTERNAL, 1, "A");
    QString answer;
    std::vector<EXCHANGE_FILE_REQUEST> asked;
    ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST& r) {
        asked.push_back(r);
        return answer;
    });
    // Cancelled file dialogs end the jobs silently.
    for (int job : {PROGRESS_JOB_EXPORT_TAGS_CSV, PROGRESS_JOB_EXPORT_TAGS_EXCEL,
                    PROGRESS_JOB_IMPORT_TAGS_CSV, PROGRESS_JOB_IMPORT_TAGS_EXCEL})
        RunTagExchangeJob(job, ProjectTags());
    EXPECT_EQ(m_prompter.Count(), 0u);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].title, "Save Tags in CSV Format");
    EXPECT_EQ(asked[0].filter, "Lumicade Tag CSV Files (*.csv)");
    EXPECT_EQ(asked[2].title, "Read Tag CSV File");
    EXPECT_EQ(asked[3].title, "Read Tag Excel File");
    EXPECT_EQ(asked[3].filter, "Lumicade Tag  Excel Files (*.xls;*.xlsx)");

    // A workbook or a comma-delimited file that cannot be written where the user chose: the
    // file and the reason, and no offer of the comma-delimited form (the spreadsheet layer
    // works); an old file stays whole.
    {
        ScratchFileSystem scratch(Path("scratch"), 8 * 1024);
        ASSERT_TRUE(scratch.Ready());
        const std::string oldXlsx = scratch.Path("old.xlsx");
        const std::string oldCsv = scratch.Path("old.csv");
        ASSERT_TRUE(WriteFileAtomic(oldXlsx, std::string("old")));
        ASSERT_TRUE(WriteFileAtomic(oldCsv, std::string("old")));
        struct Case {
            int job;
            std::string path;
            int error;
        };
        std::vector<Case> cases = {
            {PROGRESS_JOB_EXPORT_TAGS_EXCEL, Path("no/such/folder/tags.xlsx"), ENOENT},
            {PROGRESS_JOB_EXPORT_TAGS_CSV, Path("no/such/folder/tags.csv"), ENOENT}};
        if (scratch.Mounted() && scratch.MakeReadOnly()) {
            cases.push_back({PROGRESS_JOB_EXPORT_TAGS_EXCEL, oldXlsx, EROFS});
            cases.push_back({PROGRESS_JOB_EXPORT_TAGS_CSV, oldCsv, EROFS});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            answer = QString::fromStdString(c.path);
            RunTagExchangeJob(c.job, ProjectTags());
            EXPECT_EQ(m_prompter.Texts(),
                      std::vector<std::string>{"Unable to use the file " + c.path + ": " +
                                               std::strerror(c.error) + "."});
            m_prompter.Clear();
        }
        EXPECT_EQ(ReadBytes(oldXlsx), Bytes({'o', 'l', 'd'}));
        EXPECT_EQ(ReadBytes(oldCsv), Bytes({'o', 'l', 'd'}));
    }
    // A file that is no workbook, a damaged one, or one that is not there ends the import with
    // one message, the file and the reason: nothing is imported, and its bytes are not read as
    // comma-delimited rows.
    std::string truncated;
    ASSERT_TRUE(ReadWholeFile(std::string(EXCHANGE_TEST_DIR) +
                                  "../fuzz/corpus/spreadsheet/xlsx-truncated-tags",
                              truncated));
    const std::string damaged = ": it is not a workbook, or its zip directory is damaged.";
    const struct {
        std::string name;
        std::string bytes; // none: the file is not there
        std::string reason;
    } noWorkbooks[] = {
        {"text.xlsx", "\"B\",DISCRETE,, ,,,INTERNAL,\r\n", damaged},
        {"truncated.xlsx", truncated.substr(1), damaged},
        {"gone.xlsx", "", std::string(": ") + std::strerror(ENOENT) + "."},
    };
    for (const auto& c : noWorkbooks) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteFileAtomic(Path(c.name), c.bytes));
        }
        answer = QString::fromStdString(Path(c.name));
        const size_t tags = ProjectTags().size();
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL, ProjectTags());
        EXPECT_EQ(m_prompter.Texts(),
                  (std::vector<std::string>{"Unable to use the file " + Path(c.name) + c.reason}));
        EXPECT_EQ(ProjectTags().size(), tags);
        m_prompter.Clear();
    }
    EXPECT_EQ(Find("B"), nullptr);
    // Other extensions are refused; a cancelled options dialog imports nothing.
    answer = QString::fromStdString(Path("tags.txt"));
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL, ProjectTags());
    ASSERT_TRUE(WriteFileAtomic(Path("x.csv"), std::string("\"C\",DISCRETE\r\n")));
    answer = QString::fromStdString(Path("x.csv"));
    ModalDriver cancel({{"SrcDesPlcMappingDlg", Reject}});
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    answer = QString::fromStdString(Path("missing.csv"));
    RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<std::string>{"Error T20: Unable to Open Excel File.",
                                        "Error M22: Unable to import data.",
                                        "Unable to open " + Path("missing.csv") + "."}));
    EXPECT_EQ(Find("C"), nullptr);
}

TEST_F(TagExchangeJobsTest, MappingDialogRefusesOneColumnTwice) {
    TagsImportFromExcelDlg dialog;
    dialog.m_columnNames = {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1"};
    dialog.show();
    auto* kind = Child<QComboBox>(&dialog, "m_cbTagKind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->currentIndex(), 6);
    kind->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(m_prompter.Texts(), (std::vector<std::string>{"Select different column"}));
    EXPECT_EQ(dialog.result(), 0);
    Click(&dialog, "IDC_RESET");
    Child<QComboBox>(&dialog, "m_cbDestination")->setEditText("nothing");
    Click(&dialog, "IDC_SAME_NAME_TYPE");
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_nColumn, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_TRUE(dialog.m_bSameNameAndType);
    EXPECT_TRUE(dialog.m_bHeaderRow);
}

} // namespace

namespace {

TEST_F(TagExchangeJobsTest, MapImportRunsInTheLongJobWindowAndShowsItsLog) {
    OpenProject project;
    InstallTagExchangeCommands(project);
    const std::string map = "RTID MAP V1.0\r\nfirst,line,1,is,data\r\ntank1,A1,1,x,y\r\n"
                            "bad,Z1,1,x,y\r\nshort,A2\r\n";
    ASSERT_TRUE(WriteFileAtomic(Path("plant.map"), map));
    ModalDriver driver({{"LongJobDialog", [](QDialog*) {}},
                        {"TagLogDialog", Accept}});
    std::string report;
    ASSERT_TRUE(TagFile(ProjectTags()).ImportMapFile(Path("plant.map"), 1, &report));
    SetMapImportWindows(nullptr, nullptr);
    EXPECT_EQ(driver.seen, (std::vector<std::string>{"LongJobDialog",
                                                     "TagLogDialog"}));
    // The viewer shows the report with its CR LF as line breaks.
    QString shown = QString::fromStdString(report);
    shown.replace("\r\n", "\n");
    EXPECT_EQ(driver.lastLog, shown.toStdString());
    EXPECT_NE(report.find("Tag with TagName BAD and Address Z1,1,X,Y"), std::string::npos);
    ASSERT_NE(Find("TANK1"), nullptr);
    EXPECT_EQ(Find("TANK1")->address, "A1,1,X,Y");
    ASSERT_NE(Find("BAD"), nullptr);
    EXPECT_EQ(Find("BAD")->kind, TAG_KIND_INTERNAL);
    EXPECT_EQ(Find("SHORT"), nullptr);
}

} // namespace

// The file dialogs of the exchange open in the folder of the project the user chose, not in
// the program's working folder.
TEST_F(TagExchangeJobsTest, FileDialogsOpenInTheProjectsFolder) {
    BuildTags();
    const std::string savedPath = g_strProjectPath, savedPacked = theApp.SingleFilePath(),
                      savedFolder = g_strProjectFolder;
    const int savedMode = theApp.ProjectMode();
    g_strProjectFolder = "/home/user/projects/";
    struct FolderCase {
        const char* what;
        int mode;
        std::string projectPath;
        std::string packedFile;
        std::string folder;
    };
    const FolderCase cases[] = {
        {"packed project: its folder, not that of the working files", PROJECT_MODE_OFFLINE,
         "/tmp/work/~demo1.lcm", "/home/user/plant/demo.lcm", "/home/user/plant"},
        {"separate project files", PROJECT_MODE_OFFLINE, "/home/user/line2/demo.lcm", "",
         "/home/user/line2"},
        {"ON-LINE project, only its working copy: the project folder", PROJECT_MODE_ONLINE,
         "/tmp/work/~online1.lcm", "", "/home/user/projects/"},
        {"ON-LINE project saved as a file: that file's folder", PROJECT_MODE_ONLINE,
         "/tmp/work/~online1.lcm", "/home/user/line3/read.lcm", "/home/user/line3"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.SetProjectMode(c.mode);
        g_strProjectPath = c.projectPath;
        theApp.SetSingleFilePath(c.packedFile);
        std::vector<std::string> folders;
        ScopedExchangeFileHook hook([&](const EXCHANGE_FILE_REQUEST& request) {
            folders.push_back(request.folder.toStdString());
            return QString(); // Cancel
        });
        RunTagExchangeJob(PROGRESS_JOB_EXPORT_TAGS_CSV, ProjectTags());
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_CSV, ProjectTags());
        EXPECT_EQ(folders, (std::vector<std::string>{c.folder, c.folder}));
    }
    g_strProjectPath = savedPath;
    g_strProjectFolder = savedFolder;
    theApp.SetProjectMode(savedMode);
    theApp.SetSingleFilePath(savedPacked);
}

namespace {

// What the tag import makes of each kind of workbook cell: a workbook written by the test
// (libxlsxwriter; python3-openpyxl for a formula without its result) holds the header and one
// tag row with one cell set apart, and each cell gives either what was meant or a log entry
// naming the row and the cell.
class TagSheetCells : public TagExchangeJobsTest {
protected:
    using Cell = std::function<void(lxw_workbook*, lxw_worksheet*)>;
    // The header and the row `row`, then `cell`; `first` adds a sheet before them.
    void Write(const std::string& path, const std::vector<const char*>& row, const Cell& cell,
               const std::string& first = "") {
        lxw_workbook* book = workbook_new(path.c_str());
        if (!first.empty()) {
            lxw_worksheet* other = workbook_add_worksheet(book, first.c_str());
            worksheet_write_string(other, 0, 0, "Notes", nullptr);
            worksheet_write_string(other, 1, 0, "see the next sheet", nullptr);
        }
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < kTagExchangeColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), g_TagExchangeHeaders[c], nullptr);
        for (size_t c = 0; c < row.size(); ++c)
            if (row[c] && *row[c])
                worksheet_write_string(sheet, 1, lxw_col_t(c), row[c], nullptr);
        if (cell)
            cell(book, sheet);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    // The import of `path`: the log it showed ("" for none).
    std::string Import(const std::string& path) {
        ScopedExchangeFileHook hook(
            [&](const EXCHANGE_FILE_REQUEST&) { return QString::fromStdString(path); });
        std::string log;
        ModalDriver driver({{"TagsImportFromExcelDlg", Accept},
                            {"TagLogDialog", [&](QDialog* d) {
                                 log = static_cast<TagLogDialog*>(d)->m_strLog;
                                 Accept(d);
                             }}});
        RunTagExchangeJob(PROGRESS_JOB_IMPORT_TAGS_EXCEL, ProjectTags());
        return log;
    }
};

TEST_F(TagSheetCells, EachCellGivesItsValueOrAnEntryThatNamesIt) {
    const auto number = [](int column, double n) {
        return [=](lxw_workbook*, lxw_worksheet* s) {
            worksheet_write_number(s, 1, lxw_col_t(column), n, nullptr);
        };
    };
    const auto formula = [](lxw_workbook*, lxw_worksheet* s) {
        worksheet_write_formula(s, 1, 5, "=\"YE\"&\"S\"", nullptr);
    };
    const auto date = [](lxw_workbook* b, lxw_worksheet* s) {
        lxw_format* format = workbook_add_format(b);
        format_set_num_format(format, "yyyy-mm-dd");
        worksheet_write_number(s, 1, 4, 45366, format);
    };
    const std::string longName(5000, 'N');
    const std::string refused = "1  Row 2 is not imported: ";
    const std::string formulaEntry =
        refused + "the cell F2 holds a formula whose result the file does not carry; open the file "
                  "in a spreadsheet program, save it and import it again.\r\n\r\n";
    const struct {
        const char* name;
        std::vector<const char*> row;
        Cell cell;
        const char* tool;  // a second step on the written workbook: "formula" or "index"
        std::string log;   // after the line that names the sheet; "" for none
        std::string value; // the imported tag's initial value, as text
    } cases[] = {
        {"a fraction on a floating-point tag", {"FLOW", "FLOATING_PT_32", "", "", "", "YES", "INTERNAL"},
         number(4, 12.75), nullptr, "", "12.750000"},
        {"a fraction on a whole-number tag", {"LEVEL", "SIGNED_INT_16", "", "", "", "YES", "INTERNAL"},
         number(4, 12.75), nullptr,
         refused + "the cell E2 holds 12.75, a fraction, but the column takes whole numbers from -32768 to 32767.\r\n\r\n", ""},
        {"no Windows-1252 form", {"\xCE\xA9MEGA", "SIGNED_INT_16", "", "", "", "", "INTERNAL"},
         nullptr, nullptr,
         refused + "the character U+03A9 in the cell A2 has no Windows-1252 form.\r\n\r\n", ""},
        {"a formula of one writer", {"LEVEL", "SIGNED_INT_16", "", "", "5", "", "INTERNAL"},
         formula, nullptr, formulaEntry, ""},
        {"a formula of another writer", {"LEVEL", "SIGNED_INT_16", "", "", "5", "NO", "INTERNAL"},
         nullptr, "formula", formulaEntry, ""},
        {"a date", {"STAMP", "ASCII_STRING", "", "20", "", "", "INTERNAL"}, date, nullptr, "",
         "2024-03-15"},
        {"a character the marquee shows otherwise",
         {"LABEL", "ASCII_STRING", "", "20", "Temp\xC3\xA9rature", "", "INTERNAL"}, nullptr, nullptr,
         "Notice: row 2: the character \"\xE9\" shows on the marquee as a blinking \"i\", and the "
         "text blinks from there on.\r\n\r\n",
         "Temp\xE9rature"},
        {"a text longer than the column takes", {longName.c_str(), "SIGNED_INT_16", "", "", "", "", "INTERNAL"},
         nullptr, nullptr,
         refused + "the cell A2 holds 5000 characters, more than the column takes.\r\n\r\n", ""},
        {"a shared text the workbook does not hold", {"LEVEL", "SIGNED_INT_16", "", "", "", "", "INTERNAL"},
         nullptr, "index",
         refused + "the cell A2 names a shared text that the workbook does not hold.\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAllTags(ProjectTags());
        m_prompter.Clear();
        const std::string path = Path("cells.xlsx");
        const std::string written = c.tool ? Path("written.xlsx") : path;
        Write(written, c.row, c.cell);
        if (c.tool) {
            QProcess tool;
            QStringList args{QString::fromStdString(std::string(EXCHANGE_TEST_DIR) + "odd_sheets.py"),
                             c.tool, QString::fromStdString(written), QString::fromStdString(path)};
            args << (std::string(c.tool) == "formula" ? QStringList{"F2", "=\"YE\"&\"S\""}
                                                       : QStringList{"A2"});
            tool.start("/usr/bin/python3", args);
            ASSERT_TRUE(tool.waitForFinished(60000));
            ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        }
        const std::string log = Import(path);
        EXPECT_EQ(log, c.log.empty() ? "" : "Read the worksheet \"Sheet1\" of " + path + ".\r\n\r\n" + c.log);
        const bool taken = c.log.empty() || c.log.rfind("Notice", 0) == 0;
        ASSERT_EQ(ProjectTags().size(), taken ? 1u : 0u);
        // The success line follows a log of notices alone as it follows no log.
        EXPECT_EQ(m_prompter.Texts(),
                  taken ? std::vector<std::string>{"Successfully imported 1 Tag(s) from " + path + "."}
                        : std::vector<std::string>{});
        if (!taken)
            continue;
        const Tag& tag = *ProjectTags().front();
        EXPECT_EQ(tag.dataType == ASCII_STRING
                      ? tag.initialText
                      : ValueTypeUtilities(tag.dataType).ImageToText(tag.initialValue.data()),
                  c.value);
    }
}

// With another sheet placed first, that sheet is read, and the log says which it was.
TEST_F(TagSheetCells, TheLogNamesTheSheetRead) {
    DeleteAllTags(ProjectTags());
    const std::string path = Path("two.xlsx");
    Write(path, {"LEVEL", "SIGNED_INT_16", "", "", "", "", "INTERNAL"}, nullptr, "Notes");
    const std::string log = Import(path);
    EXPECT_EQ(log.substr(0, log.find('\r')), "Read the worksheet \"Notes\" of " + path + ".");
}

} // namespace
