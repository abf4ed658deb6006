// Writes the seed corpus of the fuzz targets with the project's own writers:
//   fuzz_make_seeds tests/fuzz/corpus
// Each target's folder gets a few small files; regression files kept from findings live
// beside them and are never overwritten here.
#include "MessageList.h"
#include "CommandSet.h"
#include "Workbook.h"
#include "MessageExchange.h"
#include "OpenProject.h"
#include "ExpressionText.h"
#include "FuzzPlugins.h"
#include "FuzzSupport.h"
#include "Ledger.h"
#include "LinkFrame.h"
#include "MarqueeDatabase.h"
#include "MarqueeInfo.h"
#include "MarqueeToolDlgs.h"
#include "PluginHost.h"
#include "ProjectAttributes.h"
#include "ProjectOptions.h"
#include "TagFile.h"
#include "TagDatabase.h"
#include "Tag.h"
#include "TagTypes.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
fs::path g_root;

void Seed(const std::string& target, const std::string& name, std::string_view bytes)
{
    fs::create_directories(g_root / target);
    std::ofstream out(g_root / target / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Colour(char d) { return std::string("\x1b\x05\x0b\x1b" "C") + d; }
std::string Size(char d) { return std::string("\x1b\x03\x0b\x1b") + d; }

void MessageSeeds()
{
    MessageList list;
    Message a;
    a.number = 1;
    a.activeLine.SetText(Size('1') + Colour('2') + "Tank high" + "\xff");
    a.inactiveLine.SetText("Tank normal\xff");
    list.Add(a);
    Message b;
    b.number = 7;
    b.type = 1;
    b.triggerTag = 3;
    b.activeLine.enableScrolling = 1;
    b.activeLine.blinks = 1;
    b.activeLine.SetText("Level " + std::string("\x1b\x08\x06\x03\x00\x00\x05\x01\x01", 9) +
                         " ft\x93\x93" + "at " + std::string("\x1b\x03\x08\x01", 4) + "\xff");
    list.Add(b);
    MessageRecordContext context;
    context.triggerDataType = [](uint32_t) { return int(UNSIGNED_INT_16); };
    std::string bytes;
    list.WriteAll(&bytes, context);
    Seed("message_file", "two-messages.mad", bytes);
    context.newModel = true;
    bytes.clear();
    list.WriteAll(&bytes, context);
    Seed("message_file", "two-messages-new-model.mad", bytes);
}

void AddTag(uint32_t index, const std::string& name, uint32_t kind, uint8_t type)
{
    auto tag = std::make_unique<Tag>();
    tag->index = index;
    tag->name = name;
    tag->kind = kind;
    tag->dataType = type;
    if (type == ASCII_STRING)
        tag->charCount = 8;
    ProjectTags().push_back(std::move(tag));
}

void TagSeeds()
{
    ResetTagServiceGlobals();
    AddTag(1, "LEVEL", TAG_KIND_INTERNAL, UNSIGNED_INT_16);
    AddTag(2, "NAME", TAG_KIND_INTERNAL, ASCII_STRING);
    AddTag(3, "SPEED", TAG_KIND_INTERNAL, SIGNED_INT_32);
    auto expr = std::make_unique<Tag>();
    expr->index = 4;
    expr->name = "DOUBLE";
    expr->kind = TAG_KIND_EXPRESSION;
    expr->dataType = SIGNED_INT_32;
    std::string error;
    ParseExpressionText(expr->tokens, "IF([[LEVEL]]>$10)THEN([[SPEED]]*2)ELSE(0)ENDIF", error);
    expr->ResolveExpressionNames(ProjectTags(), ProjectTags());
    TokensToExpressionText(expr->tokens, expr->expressionText);
    ProjectTags().push_back(std::move(expr));
    TagDatabase tags{ProjectTags()};
    const std::string path = fuzz::Folder() + "/seed.mtd";
    if (!TagFile(ProjectTags()).SaveTagDatabase(path))
        std::fprintf(stderr, "tag file not written\n");
    const std::string bytes = fuzz::ReadFile(path);
    Seed("tag_file", "four-tags.mtd", bytes);
    // A read-back image of Dogwood as PLC 1 and no PLC 2 (bytes 0 and 1 of the input, the
    // plug-in after the last one standing for none): counts
    // of skipped, internal, PLC 1, PLC 2 and expression tags, then the records.
    const std::string image = std::string("\x00", 1) + char(fuzz::kFuzzPlcCount) +
                              std::string("\x00\x00\x02\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12) +
                              std::string("\x01\x00\x00\x05\x00" "LEVEL\x00", 11) +
                              std::string("\x02\x00\x00\x0c\x08" "NAME\x00", 10) +
                              std::string("\x03\x00\x00\x05\x00\xff\x03\x00\x01\xff" "PUMP\x00", 15);
    Seed("tag_image", "dogwood-three-tags.$ap", image);
    ResetTagServiceGlobals();
}

void GroupSeeds()
{
    std::vector<MarqueeComGroup> table(3);
    table[0].id = 1;
    table[0].name = "Line 1";
    table[0].address.group = 2;
    table[0].address.unit = 5;
    table[1].id = 2;
    table[1].name = "Office";
    table[1].address.ipFlag = 1;
    const uint8_t ip[4] = {192, 168, 0, 9};
    std::copy(ip, ip + 4, table[1].address.ipAddress);
    table[2].id = 3;
    table[2].name = "All";
    table[2].members = {1, 2};
    Seed("marquee_groups", "three-entries.grp", BuildMarqueeGroupFile(table));
}

void TextSeeds()
{
    Seed("expression_text", "if-then-else.txt", "IF([[LEVEL]]>$10)THEN([[SPEED]]*2)ELSE(#17)ENDIF");
    Seed("expression_text", "operators.txt", "~[[A]]<<2|!([[B]]>=-3.5)&&[[C]]<>65536%7");
    Seed("expression_text", "accumulator.txt", "?+1");
    Seed("line_exchange", "codes.txt", "^S1^C2Tank^X1 high<EOL>^S0^C3level^X0 ^T0 ^D1<EOL>");
    Seed("map_file", "v1.map", "RTID MAP V1.0\r\nnames\r\nPUMP,X1,1,B,C\r\nFLOW,Y20,2,B,C\r\n");
    Seed("map_file", "v6.map", "RTID MAP V6.2\nnames\nPUMP,X1,1,B,C,D,E,F,G\n");
}

void ProjectSeeds()
{
    ProjectAttributes attributes;
    std::string record;
    attributes.Write(record);
    Seed("attributes", "defaults.grq", record);

    const std::string folder = fuzz::Folder() + "/project";
    fs::create_directories(folder);
    const std::string project = folder + "/p.grq";
    ProjectOptions options;
    fuzz::Check(options.Save(project, true).Ok(), "seeds: the options file cannot be written");
    Seed("options", "defaults.mpo", fuzz::ReadFile(folder + "/p.mpo"));

    std::ofstream(project, std::ios::binary) << record;
    std::ofstream(folder + "/p.mad", std::ios::binary) << "";
    const std::string single = fuzz::Folder() + "/p.lcm";
    if (!Ledger::CreateSingleFormatFile(project, single))
        std::fprintf(stderr, "single file not written\n");
    Seed("single_file_project", "attributes-options.lcm", fuzz::ReadFile(single));
}

// One record of an S-record file with its count and checksum.
std::string SRecord(char type, std::initializer_list<int> addressAndData)
{
    unsigned sum = unsigned(addressAndData.size() + 1);
    char text[8];
    std::string line = std::string("S") + type;
    std::snprintf(text, sizeof text, "%02X", unsigned(addressAndData.size() + 1));
    line += text;
    for (int b : addressAndData) {
        std::snprintf(text, sizeof text, "%02X", unsigned(b));
        line += text;
        sum += unsigned(b);
    }
    std::snprintf(text, sizeof text, "%02X", ~sum & 0xFF);
    return line + text + "\r\n";
}

void LinkSeeds()
{
    const std::string firmware =
        SRecord('0', {0, 0, 'f', 'w'}) +
        SRecord('2', {0x01, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x41, 10}) +
        SRecord('2', {0x01, 0x00, 0x0A, 0xFF, 0xEE}) + SRecord('8', {0x01, 0x00, 0x00});
    Seed("srecord", "s2-firmware.s28", firmware);
    Seed("firmware_file", "s2-firmware.s28", firmware);
    Seed("firmware_file", "s3-driver.s37",
         SRecord('3', {0x00, 0x01, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x07, 0xAA}) +
             SRecord('7', {0x00, 0x01, 0x00, 0x00}));
    Seed("srecord", "s1-driver.s19",
         SRecord('1', {0x10, 0x00, 0xDE, 0xAD}) + SRecord('9', {0x10, 0x00}));

    using namespace linkframe;
    FrameHeader request;
    request.code = 0x21;
    request.sequence = 3;
    std::vector<uint8_t> wire;
    const uint8_t ask[] = {1, 2, 3};
    EncodeMessage(request, ask, sizeof ask, wire);
    Seed("link_frames", "request.bin", std::string(wire.begin(), wire.end()));
    FrameHeader reply;
    reply.kind = kKindReply;
    reply.code = 0x21;
    reply.sequence = 3;
    std::vector<uint8_t> payload(kMaxSegment + 100);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7);
    wire.clear();
    EncodeMessage(reply, payload.data(), uint32_t(payload.size()), wire);
    Seed("link_frames", "two-frame-reply.bin", std::string(wire.begin(), wire.end()));
}

// Byte 0 the plug-in (its index in fuzz::kFuzzPlugins), byte 1 the data type, byte 2 the
// address type.
void PluginSeeds()
{
    Seed("plugin_address", "dogwood-holding-register", std::string("\x00\x05\x01", 3) + "40001");
    Seed("plugin_address", "dogwood-coil", std::string("\x00\x00\x01", 3) + "00017");
    Seed("plugin_address", "willow-parameter", std::string("\x01\x03\x01", 3) + "3-150");
    Seed("plugin_address", "rowan-result", std::string("\x02\x05\x01", 3) + "PR");
    Seed("plugin_address", "spruce-register", std::string("\x03\x03\x01", 3) + "1-A");
    Seed("plugin_address", "spruce-bit", std::string("\x03\x00\x01", 3) + "2-j(16)");
    Seed("plugin_address", "teak-word", std::string("\x04\x05\x01", 3) + "V2000");
    Seed("plugin_address", "teak-timer-bit", std::string("\x04\x00\x01", 3) + "CT3.Done");
    struct Address {
        const char* plugin;
        int dataType;
        const char* text;
    };
    const Address addresses[] = {
        {"Alder", UNSIGNED_INT_16, "40001"},   {"Aspen", SIGNED_INT_16, "S16-100"},
        {"Aspen", DISCRETE, "2-S32-100/7"},    {"Birch", SIGNED_INT_16, "Motor"},
        {"Birch", UNSIGNED_INT_32, "Arr[2,300]"}, {"Cedar", DISCRETE, "Status.5"},
        {"Cypress", DISCRETE, "%R10/15"},      {"Ginkgo", SIGNED_INT_16, "1-S16-1"},
        {"Hazel", DISCRETE, "%S32"},           {"Holly", DISCRETE, "3-R20/7"},
        {"Juniper", DISCRETE, "DB10.DBX3.2"},  {"Larch", DISCRETE, "X17"},
        {"Maple", DISCRETE, "O:012/07"},       {"Oak", SIGNED_INT_16, "t4:1.acc"},
        {"Oak", UNSIGNED_INT_16, "31-N7:0"},   {"Pine", DISCRETE, "2-V100.3"},
        {"Quince", DISCRETE, "MB4096A"},       {"Yew", UNSIGNED_INT_16, "#R4"},
    };
    for (const Address& a : addresses) {
        int index = 0;
        while (std::string(fuzz::kFuzzPlugins[index]) != a.plugin)
            ++index;
        std::string name = a.plugin;
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string file = name + "-";
        for (const char* p = a.text; *p; ++p)
            file += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        Seed("plugin_address", file, std::string{char(index), char(a.dataType), '\x01'} + a.text);
    }
}

// Byte 0 of the replies target picks the reply: 0 PLC attributes, 1 group frame, 2 initial
// values.
void ReplySeeds()
{
    std::string atr = fuzz::DogwoodAtr();
    std::vector<uint8_t> image;
    BuildPlcAttributesImage(atr, image);
    Seed("marquee_replies", "plc-attributes", std::string(1, '\0') + std::string(image.begin(), image.end()));

    std::vector<MarqueeComGroup> table(2);
    table[0].id = 1;
    table[0].name = "Line 1";
    table[0].address.group = 2;
    table[0].address.unit = 5;
    table[1].id = 2;
    table[1].name = "All";
    table[1].members = {1};
    std::vector<std::vector<uint8_t>> frames;
    BuildMarqueeGroupFrames(table, frames);
    Seed("marquee_replies", "group-frame", std::string(1, '\1') + std::string(frames[0].begin(), frames[0].end()));

    TagPtrList tags;
    const uint8_t types[] = {UNSIGNED_INT_16, ASCII_STRING, FLOATING_PT_32};
    for (uint32_t i = 0; i < 3; ++i) {
        auto tag = std::make_unique<Tag>();
        tag->index = i + 1;
        tag->dataType = types[i];
        tag->charCount = 8;
        tag->kind = TAG_KIND_INTERNAL;
        tag->hasInitialValue = 1;
        tag->retentive = uint8_t(i & 1);
        tag->initialValue = {0x34, 0x12, 0x80, 0x3F};
        tag->initialText = "ABC";
        tags.push_back(std::move(tag));
    }
    const std::vector<uint8_t> values = BuildTagInitialValueImage(tags);
    Seed("marquee_replies", "initial-values", std::string(1, '\2') + std::string(values.begin(), values.end()));

    MARQUEE_INFO info{};
    info.byDeviceType = 1;
    info.byHardwareRev = 'B';
    info.byExecRevLetter = 'D';
    info.byExecRevNumber = 4;
    info.byPlc1Maker = 20;
    info.byPlc1Model = 8;
    info.userMemory[1] = 2;
    Seed("marquee_info", "dogwood-rev-d", std::string_view(reinterpret_cast<const char*>(&info), sizeof info));

    // Byte 0 of the tool replies: 0 monitored values, 1 Ethernet settings, 2 clock, 3 memory
    // test.
    const uint8_t monitor[] = {0, 0, 3, 0, 1, 0x34, 0x12, 0, 3, 'A', 'B', 0, 0, 4, 0, 0, 0xC0, 0x3F};
    Seed("tool_replies", "monitored-values", std::string_view(reinterpret_cast<const char*>(monitor), sizeof monitor));
    const uint8_t ip[4] = {192, 168, 1, 20}, mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 168, 1, 1};
    Seed("tool_replies", "ethernet-settings", std::string(1, '\1') + std::string(6, '\0') +
                                                  BuildEthernetSettings(ip, mask, gateway));
    const uint8_t clock[] = {2, 1, 0x8B, 59, 7, 12, 31, 26};
    Seed("tool_replies", "clock", std::string_view(reinterpret_cast<const char*>(clock), sizeof clock));
    Seed("tool_replies", "memory-test", std::string("\3\1", 2));

    // Byte 0 of the WiFi target: 0 nmcli's list, 1 the access point's answer.
    Seed("wifi_answer", "nmcli-list", std::string(1, '\0') + "yes:QRL_0042AB19\nno:Home\\:Net\nno:\n");
    Seed("wifi_answer", "ap-info",
         std::string(1, '\1') + "HTTP/1.1 200 OK\r\n\r\n{ \"ap_ssid\": \"QRL_0042AB19\" }");
}

// Byte 0 the plug-in, byte 1 bit 0 set: the plug-in's codes are put on the file; the rest
// the plug-in's default attributes file.
void PluginAttributeSeeds()
{
    fuzz::PluginHost host;
    for (int i = 0; i < fuzz::kFuzzPlcCount; ++i) {
        const std::string path = fuzz::Folder() + "/default.atr";
        fs::remove(path);
        if (auto* create = host.Export<FN_CreateAtrFileWithDefaultAttributes>(
                i, "CreateAtrFileWithDefaultAttributes"))
            create(path.c_str());
        std::string name = fuzz::kFuzzPlugins[i];
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        Seed("plugin_attributes", name + "-defaults",
             std::string{char(i), '\0'} + fuzz::ReadFile(path));
    }
    Seed("plugin_attributes", "dogwood-two-plcs", std::string{'\0', '\0'} + fuzz::DogwoodAtr());
}

// Byte 0 of the exchange targets: spreadsheet bit 0 an .xls file; CSV rows bit 0 the power-up
// table, bit 1 the newer models' columns.
void ExchangeSeeds()
{
    Message message;
    message.number = 7;
    message.triggerTag = 0;
    message.activeLine.SetText(Colour('2') + "Tank, high");
    OpenProject project;
    MessageExchange util(project);
    util.SetNewModel(false);
    util.BuildRow(message);
    std::string csv;
    util.WriteCsvRow(&csv);
    message.number = 8;
    message.activeLine.SetText("Pump \"A\" off");
    util.BuildRow(message);
    util.WriteCsvRow(&csv);
    Seed("csv_rows", "two-messages.csv", std::string(1, '\0') + csv);

    WorkbookFiles app;
    app.CreateDispatch();
    Workbook book = app.WorkbooksAdd();
    SheetArray values(2, 3, 1);
    const char* cells[2][3] = {{"Number", "Type", "Text"}, {"7", "ALARM", "Tank high"}};
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 3; ++c)
            values.PutString(r + 1, c + 1, cells[r][c]);
    book.GetWorksheet(1).GetRange("A1", "C2").SetValue(values);
    const std::string xlsx = fuzz::Folder() + "/seed.xlsx";
    book.SaveAs(xlsx);
    Seed("spreadsheet", "two-rows.xlsx", std::string(1, '\0') + fuzz::ReadFile(xlsx));
    Seed("spreadsheet", "messages.xls", std::string(1, '\1') + fuzz::ReadFile(LUMICADE_MESSAGES_XLS));
}

// Byte 0 of the tag workbook target: bit 0 an .xls file, bit 1 row 1 is the header (bits 2-5
// zero: the table's own column order). A sheet of the table's columns whose number cells carry
// number formats: a string's initial value and a name shown with blanks at their ends (the one
// kept, the other trimmed), a date, a fraction, a percent.
void TagWorkbookSeeds()
{
    const std::string xlsx = fuzz::Folder() + "/tags.xlsx";
    lxw_workbook* book = workbook_new(xlsx.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Tags");
    const char* header[] = {"Name", "Type", "Address", "Chars", "Initial", "Retentive", "Kind",
                            "Write"};
    for (lxw_col_t c = 0; c < 8; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    const auto format = [book](const char* code) {
        lxw_format* made = workbook_add_format(book);
        format_set_num_format(made, code);
        return made;
    };
    const struct {
        const char* name;
        double nameNumber; // a number cell for the name where name is null
        const char* nameFormat;
        const char* type;
        double initial;
        const char* initialFormat;
    } rows[] = {
        {"PRICE", 0, nullptr, "ASCII_STRING", 12.5, "_(0.00 \"\xE2\x82\xAC\"_)"},
        {"DUE", 0, nullptr, "ASCII_STRING", 45366, "dd.mm.yyyy;@"},
        {"HALF", 0, nullptr, "ASCII_STRING", 0.5, "# ?/?"},
        {"SHARE", 0, nullptr, "ASCII_STRING", 0.075, "0%"},
        {nullptr, 5, "0_)", "ASCII_STRING", 3, ""},
        {"LEVEL", 0, nullptr, "UNSIGNED_INT_16", 1234, "$#,##0.00"},
    };
    lxw_row_t r = 1;
    for (const auto& row : rows) {
        if (row.name)
            worksheet_write_string(sheet, r, 0, row.name, nullptr);
        else
            worksheet_write_number(sheet, r, 0, row.nameNumber, format(row.nameFormat));
        worksheet_write_string(sheet, r, 1, row.type, nullptr);
        if (std::string(row.type) == "ASCII_STRING")
            worksheet_write_number(sheet, r, 3, 20, nullptr);
        worksheet_write_number(sheet, r, 4, row.initial,
                               *row.initialFormat ? format(row.initialFormat) : nullptr);
        ++r;
    }
    workbook_close(book);
    Seed("tag_workbook", "formats.xlsx", std::string(1, '\2') + fuzz::ReadFile(xlsx));
    Seed("tag_workbook", "tags.xls", std::string(1, '\3') + fuzz::ReadFile(LUMICADE_TAGS_XLS));
    Seed("tag_workbook", "calc-formats.xlsx",
         std::string(1, '\2') + fuzz::ReadFile(LUMICADE_CALC_TAGS_XLSX));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    fuzz::Quiet();
    MessageSeeds();
    TagSeeds();
    GroupSeeds();
    TextSeeds();
    ProjectSeeds();
    LinkSeeds();
    PluginSeeds();
    ReplySeeds();
    PluginAttributeSeeds();
    ExchangeSeeds();
    TagWorkbookSeeds();
    Seed("rtf_text", "licence.rtf", fuzz::ReadFile(LUMICADE_LICENCE_RTF));
    return 0;
}
