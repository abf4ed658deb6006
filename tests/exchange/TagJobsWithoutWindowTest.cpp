// The tag import and export jobs run without their window: what a job reports through its
// progress callback, and that a callback returning false stops it where it says.
#include "Workbook.h"
#include "FileUtil.h"
#include "CsvText.h"
#include "ImportedCells.h"
#include "ModelMessages.h"
#include "TagExchangeFixture.h"
#include "TagExportJob.h"
#include "TagImportJob.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A header row, three internal tags, an expression naming two of them, one more tag.
const std::string kCsv = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                         "A1,UNSIGNED_INT_16,,,,,INTERNAL,\r\n"
                         "A2,UNSIGNED_INT_16,,,,,INTERNAL,\r\n"
                         "SUM,UNSIGNED_INT_16,[[A1]]+[[A2]],,,,EXPRESSION,\r\n"
                         "A3,UNSIGNED_INT_16,,,,,INTERNAL,\r\n"
                         "A4,UNSIGNED_INT_16,,,,,INTERNAL,\r\n";

class TagJobsWithoutWindowTest : public TagExchangeTest {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& tag : ProjectTags())
            names.push_back(tag->name);
        return names;
    }
};

// Every row is reported once, after it, with the rows read and the position in the text; a
// callback that says stop after row N leaves exactly the first N rows imported, and the
// expression tag among them is still checked and appended.
TEST_F(TagJobsWithoutWindowTest, CsvImportReportsEachRowAndStopsWhereTheCallbackSays) {
    const struct {
        size_t stopAfter; // 0: never
        std::vector<std::string> names;
        unsigned long rows;
        bool aborted;
    } cases[] = {
        {0, {"A1", "A2", "A3", "A4", "SUM"}, 5, false},
        {2, {"A1", "A2"}, 2, true},
        {3, {"A1", "A2", "SUM"}, 3, true},
        {5, {"A1", "A2", "A3", "A4", "SUM"}, 5, false}, // stop asked after the last row
    };
    for (const auto& c : cases) {
        ResetTagServiceGlobals();
        std::vector<LONG_JOB_STATUS> steps;
        TAG_CSV_IMPORT options;
        options.kind = "Tag";
        TagImportJob job(ProjectTags());
        const TAG_IMPORT_RESULT result =
            job.ImportCsv(kCsv, options, [&](const LONG_JOB_STATUS& step) {
                steps.push_back(step);
                return c.stopAfter == 0 || steps.size() < c.stopAfter;
            });
        SCOPED_TRACE(c.stopAfter);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(result.rows, c.rows);
        EXPECT_EQ(result.aborted, c.aborted);
        EXPECT_EQ(result.log, "");
        EXPECT_EQ(result.entries, 0u);
        ASSERT_EQ(steps.size(), c.rows);
        EXPECT_EQ(steps[0].status, "Reading Tag # 0");
        EXPECT_EQ(steps[1].detail, "Reading Tag(s) from CSV # 2");
        EXPECT_FALSE(steps[0].percentText);
        // The position is the end of the row in the text, growing to the text's end.
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_GT(steps[i].position, steps[i - 1].position);
        if (!c.aborted) {
            EXPECT_EQ(steps.back().position, kCsv.size());
        }
        if (const Tag* sum = Find("SUM")) {
            EXPECT_EQ(sum->expressionText, "A1+A2");
            EXPECT_EQ(Find("A1")->useCount, 1u);
        }
    }
    EXPECT_EQ(m_prompter.Count(), 0u);
}

// The workbook road: the mapped columns, "row/rows" and the percentage; a stop after the
// first row keeps that row only.
TEST_F(TagJobsWithoutWindowTest, SheetImportReportsPercentagesAndStops) {
    // Columns in the order name, kind, data type: the mapping puts them in place.
    SheetArray cells(4, 3, 1);
    const char* rows[4][3] = {{"Name", "Kind", "Type"},
                              {"T1", "INTERNAL", "UNSIGNED_INT_16"},
                              {"T2", "INTERNAL", "UNSIGNED_INT_16"},
                              {"T3", "INTERNAL", "UNSIGNED_INT_16"}};
    for (long r = 0; r < 4; ++r)
        for (long c = 0; c < 3; ++c)
            cells.PutString(r + 1, c + 1, rows[r][c]);
    TAG_SHEET_IMPORT options;
    options.kind = "Tag";
    options.columns = {1, 3, 0, 0, 0, 0, 2, 0};
    for (const bool stop : {false, true}) {
        ResetTagServiceGlobals();
        std::vector<LONG_JOB_STATUS> steps;
        TagImportJob job(ProjectTags());
        const TAG_IMPORT_RESULT result =
            job.ImportSheet(cells, options, [&](const LONG_JOB_STATUS& step) {
                steps.push_back(step);
                return !stop;
            });
        SCOPED_TRACE(stop);
        EXPECT_EQ(result.log, "");
        EXPECT_EQ(result.aborted, stop);
        if (stop) {
            EXPECT_EQ(Names(), std::vector<std::string>{"T1"});
            ASSERT_EQ(steps.size(), 1u);
        } else {
            EXPECT_EQ(Names(), (std::vector<std::string>{"T1", "T2", "T3"}));
            ASSERT_EQ(steps.size(), 3u);
            EXPECT_EQ(steps[2].detail, "Reading Tag(s) from Excel3/3");
            EXPECT_EQ(steps[2].position, 100u);
        }
        EXPECT_EQ(steps[0].detail, "Reading Tag(s) from Excel1/3");
        EXPECT_EQ(steps[0].position, 50u);
        EXPECT_TRUE(steps[0].percentText);
    }
}

// Opening a workbook: the area read starts at A1 and ends at the last used row and column,
// the columns are offered by row 1's texts (the cell's name for an empty one) and then by
// cell names; a file that is no workbook,
// a read the callback stops and a file that is not there each end with one message to tell.
TEST_F(TagJobsWithoutWindowTest, OpeningAWorkbookSizesItsAreaOrTellsWhyNot) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    using Cells = std::function<void(lxw_worksheet*)>;
    const auto write = [&](const std::string& name, const Cells& cells) {
        lxw_workbook* book = workbook_new((folder + name).c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Plant");
        cells(sheet);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    };
    write("offset.xlsx", [](lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 2, 1, "NAME", nullptr);  // B3
        worksheet_write_string(sheet, 3, 2, "PUMP", nullptr);  // C4
    });
    write("one.xlsx", [](lxw_worksheet* sheet) { worksheet_write_string(sheet, 0, 0, "X", nullptr); });
    write("header.xlsx", [](lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "TAG NAME", nullptr);
        worksheet_write_string(sheet, 0, 1, "KIND", nullptr);
        worksheet_write_string(sheet, 1, 0, "T1", nullptr);
    });
    ASSERT_TRUE(WriteFileAtomic(folder + "text.xlsx", std::string("\"B\",DISCRETE\r\n")));

    const struct {
        const char* file;
        long rows, columns;
        std::vector<std::string> columnNames;
    } opened[] = {
        {"offset.xlsx", 4, 3, {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"}},
        {"one.xlsx", 1, 2, {"X", "B1", "C1", "D1", "E1", "F1", "G1", "H1"}},
        {"header.xlsx", 2, 2, {"TAG NAME", "KIND", "C1", "D1", "E1", "F1", "G1", "H1"}},
    };
    for (const auto& c : opened) {
        SCOPED_TRACE(c.file);
        std::vector<LONG_JOB_STATUS> steps;
        TagPtrList tags;
        TagImportJob job(tags);
        TAG_WORKBOOK book = job.OpenWorkbook(folder + c.file, [&](const LONG_JOB_STATUS& step) {
            steps.push_back(step);
            return true;
        });
        EXPECT_TRUE(book.report.Ok());
        EXPECT_TRUE(book.report.Messages().empty());
        EXPECT_FALSE(book.noEngine);
        EXPECT_EQ(book.rows, c.rows);
        EXPECT_EQ(book.columns, c.columns);
        EXPECT_EQ(book.columnNames, c.columnNames);
        EXPECT_EQ(book.sheetName, "Plant");
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps[0].status, "Initializing Excel Workbook...");
    }

    const struct {
        const char* file;
        bool stop; // the callback stops the read at its first step
        std::string told;
    } refused[] = {
        {"missing.xlsx", false,
         "Unable to use the file " + folder + "missing.xlsx: " + std::strerror(ENOENT) + "."},
        {"text.xlsx", false,
         "Unable to use the file " + folder +
             "text.xlsx: it is not a workbook, or its zip directory is damaged."},
        {"header.xlsx", true,
         "The import was cancelled after 0 row(s); the rows read before were imported."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        TagPtrList tags;
        TagImportJob job(tags);
        TAG_WORKBOOK book = job.OpenWorkbook(folder + c.file,
                                             [&](const LONG_JOB_STATUS&) { return !c.stop; });
        EXPECT_FALSE(book.report.Ok());
        EXPECT_EQ(book.rows, 0);
        m_prompter.Clear();
        ShowModelMessages(book.report);
        EXPECT_EQ(m_prompter.Texts(), std::vector<std::string>{c.told});
    }
}

// The comma-delimited export writes the file only when it ran to its end: a stop leaves an
// old file as it was; a folder that does not exist gives the system's reason.
TEST_F(TagJobsWithoutWindowTest, CsvExportWritesOnlyWhenItRanToItsEnd) {
    for (uint32_t i = 1; i <= 4; ++i)
        Add(TAG_KIND_INTERNAL, i, "T" + std::to_string(i));
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/tags.csv";
    ASSERT_TRUE(WriteFileAtomic(path, "old"));

    std::vector<LONG_JOB_STATUS> steps;
    TagExportJob job(ProjectTags(), "Tag", 4);
    TAG_EXPORT_RESULT result = job.ExportCsv(path, [&](const LONG_JOB_STATUS& step) {
        steps.push_back(step);
        return steps.size() < 2;
    });
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(steps.size(), 2u);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, "old");

    steps.clear();
    result = job.ExportCsv(path, [&](const LONG_JOB_STATUS& step) {
        steps.push_back(step);
        return true;
    });
    EXPECT_TRUE(result.written);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].detail, "Exporting Tag(s) to CSV 1/4");
    EXPECT_EQ(steps[0].position, 25u);
    EXPECT_EQ(steps[3].position, 100u);
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text.substr(0, 9), "TAG NAME,");
    EXPECT_NE(text.find("\"T4\""), std::string::npos);

    result = job.ExportCsv(dir.path().toStdString() + "/missing/tags.csv", nullptr);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, ENOENT);
}

// The jobs work on the tags they are handed, whatever list ProjectTags() gives: an import
// (with its held-back expression tag) fills the list handed in, and an export of that list
// names its tags and the expression's tags by their names.
TEST_F(TagJobsWithoutWindowTest, JobsWorkOnTheTagsTheyAreHanded) {
    Add(TAG_KIND_INTERNAL, 1, "INSTALLED");
    TagPtrList own;
    TAG_CSV_IMPORT options;
    options.kind = "Tag";
    const TAG_IMPORT_RESULT imported = TagImportJob(own).ImportCsv(kCsv, options, nullptr);
    EXPECT_EQ(imported.log, "");
    std::vector<std::string> names;
    for (const auto& tag : own)
        names.push_back(tag->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A1", "A2", "A3", "A4", "SUM"}));
    EXPECT_EQ(own.back()->expressionText, "A1+A2");
    EXPECT_EQ(own.front()->useCount, 1u);
    EXPECT_EQ(Names(), std::vector<std::string>{"INSTALLED"});

    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/own.csv";
    ASSERT_TRUE(TagExportJob(own, "Tag", uint32_t(own.size())).ExportCsv(path, nullptr).written);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_NE(text.find("\"SUM\",UNSIGNED_INT_16,[[A1]]+[[A2]]"), std::string::npos) << text;
    EXPECT_EQ(text.find("INSTALLED"), std::string::npos);
    DeleteAllTags(own);
}

// A field that holds a NUL byte refuses its row with an entry naming the byte and the cell; the
// rows around it are taken.
TEST_F(TagJobsWithoutWindowTest, AFieldWithANulByteRefusesItsRow) {
    using namespace std::string_literals;
    const std::string csv = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                            "A1,UNSIGNED_INT_16,,,5,YES\0\0,INTERNAL,\r\n"s
                            "A2,UNSIGNED_INT_16,,,\0\0" "1,NO,INTERNAL,\r\n"s
                            "A\0" "3,UNSIGNED_INT_16,,,,,INTERNAL,\r\n"s
                            "A4,UNSIGNED_INT_16,,,7,NO,INTERNAL,\r\n";
    TAG_CSV_IMPORT options;
    options.kind = "Tag";
    const TAG_IMPORT_RESULT result = TagImportJob(ProjectTags()).ImportCsv(csv, options, {});
    const std::string nul = " holds the byte 0x00 (NUL), which no column takes.\r\n\r\n\r\n";
    EXPECT_EQ(result.log, "1  Row 2 is not imported: the cell F2" + nul +
                              "2  Row 3 is not imported: the cell E3" + nul +
                              "3  Row 4 is not imported: the cell A4" + nul);
    EXPECT_EQ(Names(), std::vector<std::string>{"A4"});
    EXPECT_EQ(result.kept, 1u);
}

// The log names every refused row of a real sheet (30,000 of them) ahead of the notices, which
// keep their first 5,000 lines; a last line counts the lines of notices not shown. Only past a
// bound of bytes (set small here) are error entries told by their kind: how many rows, the
// first and the last, and the first one's reason. Rows of notices first, then refused rows
// (each entry two lines).
TEST_F(TagJobsWithoutWindowTest, TheLogNamesEveryRefusedRowAheadOfNotices) {
    const struct {
        long notices;
        long refused;
        size_t mostErrorBytes; // 0: the log's own bound
        long refusedShown;     // the first refused rows whose entries show
        long noticesShown;
        std::string last; // the log's last line
    } cases[] = {
        {3000, 1250, 0, 1250, 2500,
         "... and 0 more lines of errors and 1000 more lines of notices, not shown.\r\n"},
        {0, 6000, 0, 6000, 0, ""},
        {0, 30000, 0, 30000, 0, ""},
        {100, 100, 0, 100, 100, ""},
        // A bound of 5,000 bytes: the entries up to the one that reaches it (some 45 of them).
        {0, 300, 5000, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        ResetTagServiceGlobals();
        const long rows = 1 + c.notices + c.refused;
        SheetArray cells(rows, 5, 1);
        for (long r = 2; r <= rows; ++r) {
            const bool notice = r <= 1 + c.notices;
            cells.PutString(r, 1, "T" + std::to_string(r));
            cells.PutString(r, 2, notice ? "ASCII_STRING" : "UNSIGNED_INT_16");
            cells.PutString(r, 4, "20");
            cells.PutString(r, 5, notice ? "Caf\xE9" : "many");
        }
        TAG_SHEET_IMPORT options;
        options.kind = "Tag";
        options.columns = {1, 2, 0, 4, 5, 0, 0, 0};
        TagImportJob job(ProjectTags());
        if (c.mostErrorBytes)
            job.m_mostLogErrorBytes = c.mostErrorBytes;
        const std::string log = job.ImportSheet(cells, options, {}).log;
        const auto holds = [&log](const std::string& line) {
            return log.find(line) != std::string::npos;
        };
        const long firstRefused = 2 + c.notices;
        const auto refusedLine = [&](long k) { // of the k-th refused row, from 0
            return std::to_string(k + 1) + "  Row " + std::to_string(firstRefused + k) +
                   " is not imported";
        };
        const auto noticeLine = [](long r) { return "Notice: row " + std::to_string(r) + ":"; };
        long refusedShown = c.refusedShown;
        if (c.mostErrorBytes) {
            // The entries kept are the first ones whose bytes reach the bound, the others
            // counted.
            const size_t next = log.find(refusedLine(1));
            while (holds(refusedLine(refusedShown)))
                ++refusedShown;
            const size_t end = log.find("... and ");
            ASSERT_NE(end, std::string::npos);
            EXPECT_GE(end, c.mostErrorBytes);
            EXPECT_LT(log.rfind(refusedLine(refusedShown - 1), end), c.mostErrorBytes);
            EXPECT_GT(refusedShown, long(c.mostErrorBytes / next / 2));
            EXPECT_EQ(log.substr(end), "... and " + std::to_string(2 * (c.refused - refusedShown)) +
                                           " more lines of errors and 0 more lines of notices, "
                                           "not shown.\r\n");
            // The rows past the bound are one kind, from the first not shown to the last row.
            const long told = c.refused - refusedShown;
            EXPECT_TRUE(holds("; the " + std::to_string(told) +
                              " more refused rows are told by their reason:\r\n" +
                              std::to_string(told) + " rows, from row " +
                              std::to_string(firstRefused + refusedShown) + " to row " +
                              std::to_string(rows) + "; the reason, as given for row " +
                              std::to_string(firstRefused + refusedShown) + ": Row " +
                              std::to_string(firstRefused + refusedShown) + " is not imported: "))
                << log.substr(log.rfind(refusedLine(refusedShown - 1)));
            continue;
        }
        EXPECT_TRUE(holds(refusedLine(refusedShown - 1)));
        EXPECT_FALSE(holds(refusedLine(refusedShown)));
        if (c.noticesShown > 0) {
            EXPECT_TRUE(holds(noticeLine(1 + c.noticesShown)));
        }
        EXPECT_FALSE(holds(noticeLine(2 + c.noticesShown)));
        // Every refused row shown comes before the first notice.
        if (c.noticesShown > 0) {
            EXPECT_LT(log.find(refusedLine(refusedShown - 1)), log.find("Notice:"));
        }
        EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 3) + 1), c.last.empty() ? "\r\n" : c.last);
    }
}

// Empty lines are rows that each give the entry "Tag Name is Empty", taken or counted as the
// log's bound (set small here) says: a file of many empty lines gives the log, the rows and the
// tags that the same file gives with lines of one comma (which read alike, one line at a time), and
// the lines past the log's bound cost one step of the job together.
TEST_F(TagJobsWithoutWindowTest, EmptyLinesAreRowsOfTheirEntriesHoweverMany) {
    for (const size_t empty : {3ul, 2000ul, 60000ul}) {
        SCOPED_TRACE(empty);
        std::string lines, commas;
        for (size_t k = 0; k < empty; ++k) {
            lines += k % 3 == 1 ? "\n" : "\r\n";
            commas += ",\r\n";
        }
        size_t steps = 0;
        const auto import = [&steps](const std::string& csv) {
            ResetTagServiceGlobals();
            DeleteAllTags(ProjectTags());
            TAG_CSV_IMPORT options;
            options.kind = "Tag";
            steps = 0;
            // A bound of some 2,000 lines of entries, so that the lines past it show.
            TagImportJob job(ProjectTags());
            job.m_mostLogErrorBytes = 2000 * 30;
            return job.ImportCsv(csv, options,
                                 [&steps](const LONG_JOB_STATUS&) { return ++steps > 0; });
        };
        const std::string head = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n"
                                 "A1,UNSIGNED_INT_16,,,5,NO,INTERNAL,\r\n";
        const std::string tail = "A2,UNSIGNED_INT_16,,,7,NO,INTERNAL,\r\n";
        const TAG_IMPORT_RESULT reference = import(head + commas + tail);
        const TAG_IMPORT_RESULT result = import(head + lines + tail);
        EXPECT_EQ(result.log, reference.log);
        EXPECT_EQ(result.rows, reference.rows);
        EXPECT_EQ(result.rows, empty + 2);
        EXPECT_EQ(result.kept, 2u);
        EXPECT_EQ(result.entries, reference.entries);
        EXPECT_EQ(Names(), (std::vector<std::string>{"A1", "A2"}));
        // The empty lines past the log's bound are taken as one step, not one each.
        EXPECT_LT(steps, std::min<size_t>(empty, 2000) + 3);
    }
}

// The window's texts are made as the percent of the file read grows, not for every row: a file
// of many short rows refused one by one (a name again and again, a row without a name) hands
// the window some hundred texts on either road, while the log says what it said of each row.
TEST_F(TagJobsWithoutWindowTest, ManyRowsMakeTheWindowsTextsAFewTimes) {
    constexpr long kRows = 120000;
    // The texts handed to the window, counted as they change.
    struct Texts {
        size_t made = 0;
        std::string status, detail;
        void Take(const LONG_JOB_STATUS& step) {
            made += (step.status != status) + (step.detail != detail);
            status = step.status;
            detail = step.detail;
        }
    };
    for (const std::string row : {"A\r\n", ",\r\n"}) {
        SCOPED_TRACE(row);
        ResetTagServiceGlobals();
        DeleteAllTags(ProjectTags());
        std::string csv = "TagName,DataType,Address,Chars,Initial,Retentive,Kind,WriteTag\r\n";
        for (long k = 0; k < kRows; ++k)
            csv += row;
        TAG_CSV_IMPORT options;
        options.kind = "Tag";
        Texts texts;
        size_t steps = 0;
        const TAG_IMPORT_RESULT result =
            TagImportJob(ProjectTags()).ImportCsv(csv, options, [&](const LONG_JOB_STATUS& step) {
                texts.Take(step);
                return ++steps > 0;
            });
        EXPECT_EQ(result.rows, size_t(kRows));
        EXPECT_LE(texts.made, 2u * 101u);
        EXPECT_EQ(texts.status, "Reading Tag # " + std::to_string(kRows - 1));
        EXPECT_EQ(texts.detail, "Reading Tag(s) from CSV # " + std::to_string(kRows));
        // Every row gives an entry (the first "A" makes a tag and says so): the first ones in
        // full, those past the log's bound (the file's size, and 6 to 8 MB) told by their
        // reason, up to the last row.
        const std::string& log = result.log;
        EXPECT_EQ(result.entries, uint32_t(kRows));
        EXPECT_NE(log.find("\n1000  "), std::string::npos);
        EXPECT_NE(log.find(" to row " + std::to_string(kRows + 1) + "; the reason, as given "),
                  std::string::npos);
    }
    // The workbook road: rows without a name.
    ResetTagServiceGlobals();
    SheetArray cells(kRows, 2, 1);
    cells.PutString(1, 1, "Name");
    for (long r = 2; r <= kRows; ++r)
        cells.PutString(r, 2, "UNSIGNED_INT_16");
    TAG_SHEET_IMPORT options;
    options.kind = "Tag";
    options.columns = {1, 2, 0, 0, 0, 0, 0, 0};
    Texts texts;
    const TAG_IMPORT_RESULT result =
        TagImportJob(ProjectTags()).ImportSheet(cells, options, [&](const LONG_JOB_STATUS& step) {
            texts.Take(step);
            return true;
        });
    EXPECT_EQ(result.rows, size_t(kRows - 1));
    EXPECT_LE(texts.made, 101u);
    EXPECT_TRUE(texts.detail.ends_with(std::to_string(kRows - 1) + "/" + std::to_string(kRows - 1)))
        << texts.detail;
    EXPECT_EQ(result.entries, uint32_t(kRows - 1));
}

// The reader of a file finds where the rows of its window end once for each window: short rows
// before a line of megabytes do not each look through that line.
TEST_F(TagJobsWithoutWindowTest, ShortRowsBeforeALongLineAreReadInTimeByTheirBytes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("long.csv").toStdString();
    std::string bytes;
    for (int k = 0; k < 300; ++k)
        bytes += "A\n";
    // Longer than the window the reader holds: the window ends in it.
    bytes += std::string(3 * kMaxCsvLineBytes, 'B') + "\nC\n";
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    CsvFile file;
    ASSERT_EQ(file.Open(path), CsvFile::Opened::Ok);
    CsvRowReader reader(file);
    CsvRowReader::Row row;
    std::vector<std::string> rows;
    while (reader.Next(&row))
        rows.push_back(row.problem == CsvRowReader::Problem::TooLong ? "too long"
                                                                     : std::string(row.text));
    ASSERT_EQ(rows.size(), 302u);
    EXPECT_EQ(rows[299], "A");
    EXPECT_EQ(rows[300], "too long");
    EXPECT_EQ(rows[301], "C");
    EXPECT_LT(reader.EndSearchBytes(), 4 * uint64_t(kMaxCsvLineBytes));
}

} // namespace
