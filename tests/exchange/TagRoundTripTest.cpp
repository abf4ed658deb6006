// The tag export comes back whole: generated tag databases (every data type, values across each
// type's whole range, texts of every length a column takes, PLC tags on both PLCs, expression
// tags) are exported as a comma-delimited file and as a workbook, and each file imported into an
// empty project gives back every tag, field by field.
#include "CsvText.h"
#include "ExpressionText.h"
#include "GeneratedValues.h"
#include "TagExchange.h"
#include "TagExchangeFixture.h"
#include "TagExportJob.h"
#include "TagImportJob.h"
#include "Vocabulary.h"
#include "Workbook.h"

#include <QTemporaryDir>

#include <map>
#include <set>
#include <sstream>

namespace {

class TagRoundTripTest : public TagExchangeTest {
protected:
    // A database of `count` tags drawn from `values`. Its texts hold letters of Windows-1252
    // beyond ASCII, or (`utf8Looking`) ASCII alone but for texts whose bytes also spell UTF-8
    // ("\xC3\xA9", "Ã©" in Windows-1252), the one kind of file whose encoding its bytes
    // cannot tell.
    static TagPtrList Generate(generated::Values& values, size_t count, bool utf8Looking) {
        TagPtrList tags;
        std::set<std::string> names;
        const std::string nameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-#$ ";
        std::vector<std::string> numericNames;
        for (size_t k = 0; k < count; ++k) {
            auto tag = std::make_unique<Tag>();
            std::string name;
            do
                name = values.Text(1, kMaxTagNameLength, nameCharacters);
            while (!names.insert(name).second);
            tag->name = name;
            tag->index = uint32_t(k + 1);
            const std::vector<uint32_t> types = {DISCRETE,   SIGNED_INT_8,   UNSIGNED_INT_8,
                                                 BCD_INT_8,  SIGNED_INT_16,  UNSIGNED_INT_16,
                                                 BCD_INT_16, SIGNED_INT_32,  UNSIGNED_INT_32,
                                                 BCD_INT_32, FLOATING_PT_32, ASCII_STRING};
            tag->dataType = uint8_t(values.OneOf(types));
            const long long kind = values.Between(0, 9);
            if (kind < 2 && tag->dataType != ASCII_STRING && !numericNames.empty()) {
                // An expression of tags made before it.
                tag->kind = TAG_KIND_EXPRESSION;
                std::string error;
                EXPECT_EQ(ParseExpressionText(tag->tokens,
                                              "[[" + values.OneOf(numericNames) + "]] + " +
                                                  std::to_string(values.Between(0, 99)),
                                              error),
                          PARSE_TEXT_DONE)
                    << error;
                tag->expressionText = TokensToExportText(tag->tokens);
                tag->ioType = TAG_IO_READ_ONLY;
                tags.push_back(std::move(tag));
                continue;
            }
            if (kind < 5) {
                // A PLC tag: the fake PLCs take "A..." on PLC 1 and "B..." on PLC 2.
                const bool second = kind == 4;
                tag->kind = second ? TAG_KIND_PLC2 : TAG_KIND_PLC1;
                tag->address =
                    std::string(second ? "B" : "A") + values.Text(1, 8, "0123456789ABCDEF");
                const uint8_t bytes[2] = {uint8_t(second ? 2 : 1), uint8_t(tag->address[1])};
                tag->SetAddressBytes(2, bytes);
            } else {
                tag->kind = TAG_KIND_INTERNAL;
            }
            if (tag->dataType == ASCII_STRING) {
                tag->charCount = uint32_t(2 * values.Between(1, kMaxTagCharCount / 2));
                if (values.Chance(80)) {
                    tag->hasInitialValue = 1;
                    tag->initialText =
                        utf8Looking && values.Chance(30)
                            ? std::string("\xC3\xA9", 2)
                            : values.Text(0, tag->charCount, generated::Alphabet("", !utf8Looking));
                }
            } else {
                numericNames.push_back(name);
                if (values.Chance(80)) {
                    tag->hasInitialValue = 1;
                    values.Image(tag->dataType, tag->initialValue.data());
                }
            }
            if (tag->hasInitialValue)
                tag->retentive = uint8_t(values.Chance(50));
            tags.push_back(std::move(tag));
        }
        // The expressions compiled, as the editor leaves them.
        RefreshAllExpressionTags(tags);
        return tags;
    }

    // What the round trip must keep of a tag, field by field.
    static std::string Fields(const Tag& tag) {
        std::ostringstream out;
        out << "name=" << tag.name << " type=" << int(tag.dataType) << " kind=" << tag.kind
            << " io=" << int(tag.ioType) << " address=" << tag.address << " bytes=";
        for (int32_t k = 0; k < tag.addressLength; ++k)
            out << int(tag.addressBytes[size_t(k)]) << ".";
        out << " chars=" << tag.charCount << " has=" << int(tag.hasInitialValue);
        if (tag.hasInitialValue) {
            out << " retentive=" << int(tag.retentive) << " text=" << tag.initialText << " value=";
            for (const uint8_t b : tag.initialValue)
                out << int(b) << ".";
        }
        out << " expression=" << TokensToExportText(tag.tokens) << " write=" << tag.destinationName;
        return out.str();
    }

    static std::map<std::string, std::string> ByName(const TagPtrList& tags) {
        std::map<std::string, std::string> fields;
        for (const auto& tag : tags)
            fields[tag->name] = Fields(*tag);
        return fields;
    }

    std::string Path(const std::string& name) const {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    // The workbook the export hands the user, written to `path`.
    static void ExportWorkbook(const TagPtrList& tags, const std::string& path) {
        TagExportJob job(tags, "Tag", uint32_t(tags.size()));
        SheetArray cells(long(tags.size()) + 1, kTagExchangeColumns, 0);
        job.FillSheetHeaderRow(cells);
        ASSERT_TRUE(job.FillSheetTagRows(cells, nullptr));
        WorkbookFiles files;
        ASSERT_TRUE(files.CreateDispatch());
        Workbook book = files.WorkbooksAdd();
        book.GetWorksheet(1)
            .GetRange("A1", "A1")
            .Resize(long(tags.size()) + 1, kTagExchangeColumns)
            .SetValue(cells);
        ASSERT_TRUE(book.SaveAs(path));
    }

    QTemporaryDir m_dir;
};

// Export, then import into an empty project, in both file kinds: every tag comes back with
// every field it had, and the log has nothing to say.
TEST_F(TagRoundTripTest, GeneratedDatabasesComeBackWhole) {
    const uint64_t seed = generated::Seed(9301);
    size_t cases = 0;
    for (uint64_t run = 0; run < 40; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed + run) + " (LUMICADE_TEST_SEED)");
        generated::Values values(seed + run);
        const TagPtrList original = Generate(values, 80, run % 2 == 1);
        const std::map<std::string, std::string> expected = ByName(original);
        for (const bool workbook : {false, true}) {
            SCOPED_TRACE(workbook ? ".xlsx" : "comma-delimited");
            const std::string path = Path(workbook ? "tags.xlsx" : "tags.csv");
            if (workbook)
                ExportWorkbook(original, path);
            else
                ASSERT_TRUE(TagExportJob(original, "Tag", uint32_t(original.size()))
                                .ExportCsv(path, nullptr)
                                .written);
            ProjectTags().clear();
            ResetTagServiceGlobals();
            std::string log;
            if (workbook) {
                log = ImportWorkbook(path);
            } else {
                CsvFile file;
                ASSERT_EQ(file.Open(path), CsvFile::Opened::Ok);
                CsvRowReader reader(file);
                TAG_CSV_IMPORT options;
                options.kind = "Tag";
                log = TagImportJob(ProjectTags()).ImportCsv(reader, options, {}).log;
            }
            // Nothing refused or changed (a notice of a character the marquee shows
            // otherwise is all the log may hold).
            EXPECT_EQ(log.find("not imported"), std::string::npos) << log;
            EXPECT_EQ(log.find("Unable"), std::string::npos) << log;
            EXPECT_EQ(log.find("taken as"), std::string::npos) << log;
            const std::map<std::string, std::string> landed = ByName(ProjectTags());
            ASSERT_EQ(landed.size(), expected.size()) << log;
            for (const auto& [name, fields] : expected) {
                const auto found = landed.find(name);
                ASSERT_NE(found, landed.end()) << name;
                EXPECT_EQ(found->second, fields);
                ++cases;
            }
        }
    }
    RecordProperty("generated_cases", int(cases));
    std::printf("tag round trip: %zu generated cases\n", cases);
}

} // namespace
