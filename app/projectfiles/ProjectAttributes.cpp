#include "ProjectAttributes.h"

#include "TagDatabase.h"

#include "AppServices.h"
#include "FileUtil.h"

#include <cerrno>

namespace {


// Bytes of fields a record must hold: up to byte 61, or 63 in version 2.
constexpr size_t kFieldBytes = 62;
constexpr size_t kFieldBytesV2 = 64;

void PutU16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

uint16_t GetU16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

uint8_t GetU8(const std::string& b, size_t at) { return static_cast<unsigned char>(b[at]); }

enum class RecordState { Whole, Empty, Damaged };

// Where the record of a file's bytes stands: empty (no record yet), damaged (its stored
// length is shorter than its layout or longer than the file) or whole.
RecordState CheckRecord(const std::string& bytes)
{
    if (bytes.empty())
        return RecordState::Empty;
    if (bytes.size() < 2)
        return RecordState::Damaged;
    const size_t length = GetU16(bytes, 0);
    if (length == 0)
        return RecordState::Empty;
    if (length > bytes.size() || length < kFieldBytes)
        return RecordState::Damaged;
    if (GetU8(bytes, 2) > 1 && length < kFieldBytesV2)
        return RecordState::Damaged;
    return RecordState::Whole;
}

} // namespace

ProjectAttributes::ProjectAttributes() { SetDefaults(); }

ProjectAttributes::~ProjectAttributes() = default;

void ProjectAttributes::SetDefaults()
{
    const bool newModel = IsNewModelDevice();
    m_byVersion = newModel ? 2 : 1;
    m_bProtected = 0;
    m_wLowBatteryTag = m_wPlc1ErrorFlagsTag = m_wPlc1ErrorCodeTag = 0;
    m_wPlc2ErrorFlagsTag = m_wPlc2ErrorCodeTag = m_wWatchDogTag = 0;
    m_wYearTag = m_wMonthTag = m_wDayTag = m_wHourTag = m_wMinuteTag = m_wSecondsTag = 0;
    m_byClockSource = newModel ? 1 : 0;
    m_wIncrementClockTag = m_wDecrementClockTag = 0;
    m_byPriorityDisplayTime = 5;
    m_byPriorityListSize = 99;
    m_byNormalDisplayTime = 5;
    m_byNormalListSize = 99;
    m_wClearAlarmHistoryTag = 0;
    m_byPrinterBaud = 3;
    m_byPrinterParity = 0;
    m_byPrinterDataBits = 1;
    m_byPrinterStopBits = 0;
    m_byPrinterRequireCts = 1;
    m_byPrinterControlRts = 1;
    m_byPrinterRs485 = 0;
    m_byFormatRevision = 2;
    m_byComputerPort = 1;
    m_byPlc1Port = 4;
    m_byPlc2Port = 0;
    m_byPrinterPort = 0;
    m_bySlavePort = 2;
    m_byStatusGroup = 0;
    m_wStatusUnit = 0;
    m_bIncludeFrameInfo = 1;
    m_byTopStick = 1;
    m_byBottomStick = 4;
    m_byBlinkOnTime = 5;
    m_byBlinkOffTime = 5;
    m_byPowerUpInterval = 10;
    m_wMessageInterval = 500;
    m_wStatusMarqueeId = 0;
}

void ProjectAttributes::ApplyNewModelFixedValues()
{
    if (!IsNewModelDevice())
        return;
    m_byPrinterBaud = 3;
    m_byPrinterParity = 0;
    m_byPrinterDataBits = 1;
    m_byPrinterStopBits = 0;
    m_byPrinterRequireCts = 1;
    m_byPrinterControlRts = 1;
    m_byPrinterRs485 = 0;
    m_byClockSource = 1;
    m_wLowBatteryTag = 0;
    m_wIncrementClockTag = 0;
    m_wDecrementClockTag = 0;
    m_byComputerPort = 1;
    m_byPlc1Port = 4;
    m_byPlc2Port = 0;
    m_byPrinterPort = 0;
    m_bySlavePort = 2;
    m_byStatusGroup = 0;
    m_wStatusUnit = 0;
}

bool ProjectAttributes::IsOldFormat() const { return m_byFormatRevision < 2; }

bool ProjectAttributes::Write(std::string& fileBytes)
{
    ApplyNewModelFixedValues();
    const bool newModel = IsNewModelDevice();
    m_byVersion = newModel ? 2 : 1;
    m_byFormatRevision = 2;
    const size_t length = newModel ? kRecordSizeV2 : kRecordSize;

    std::string r(length, '\0');  // the checksum place stays 0
    PutU16(r, 0, static_cast<uint16_t>(length));
    r[2] = static_cast<char>(m_byVersion);
    r[3] = static_cast<char>(m_bProtected ? 1 : 0);
    PutU16(r, 4, m_wLowBatteryTag);
    PutU16(r, 6, m_wPlc1ErrorFlagsTag);
    PutU16(r, 8, m_wPlc1ErrorCodeTag);
    PutU16(r, 10, m_wPlc2ErrorFlagsTag);
    PutU16(r, 12, m_wPlc2ErrorCodeTag);
    PutU16(r, 14, m_wWatchDogTag);
    PutU16(r, 16, m_wYearTag);
    PutU16(r, 18, m_wMonthTag);
    PutU16(r, 20, m_wDayTag);
    PutU16(r, 22, m_wHourTag);
    PutU16(r, 24, m_wMinuteTag);
    PutU16(r, 26, m_wSecondsTag);
    r[28] = static_cast<char>(m_byClockSource);
    PutU16(r, 29, m_wIncrementClockTag);
    PutU16(r, 31, m_wDecrementClockTag);
    r[33] = static_cast<char>(m_byPriorityDisplayTime);
    r[34] = static_cast<char>(m_byPriorityListSize);
    r[35] = static_cast<char>(m_byNormalDisplayTime);
    r[36] = static_cast<char>(m_byNormalListSize);
    PutU16(r, 37, m_wClearAlarmHistoryTag);
    r[39] = static_cast<char>(m_byPrinterBaud);
    r[40] = static_cast<char>(m_byPrinterParity);
    r[41] = static_cast<char>(m_byPrinterDataBits);
    r[42] = static_cast<char>(m_byPrinterStopBits);
    r[43] = static_cast<char>(m_byPrinterRequireCts);
    r[44] = static_cast<char>(m_byPrinterControlRts);
    r[45] = static_cast<char>(m_byPrinterRs485);
    r[46] = static_cast<char>(m_byFormatRevision);
    r[47] = static_cast<char>(m_byComputerPort);
    r[48] = static_cast<char>(m_byPlc1Port);
    r[49] = static_cast<char>(m_byPlc2Port);
    r[50] = static_cast<char>(m_byPrinterPort);
    r[51] = static_cast<char>(m_bySlavePort);
    // The status message address is a group-and-unit word, most significant byte first.
    const uint16_t address =
        static_cast<uint16_t>(((m_byStatusGroup & 0x0F) << 12) | (m_wStatusUnit & 0x0FFF));
    r[52] = static_cast<char>(address >> 8);
    r[53] = static_cast<char>(address & 0xFF);
    r[54] = static_cast<char>(m_bIncludeFrameInfo ? 1 : 0);
    r[55] = static_cast<char>(m_byTopStick);
    r[56] = static_cast<char>(m_byBottomStick);
    r[57] = static_cast<char>(m_byBlinkOnTime);
    r[58] = static_cast<char>(m_byBlinkOffTime);
    r[59] = static_cast<char>(m_byPowerUpInterval);
    PutU16(r, 60, m_wMessageInterval);
    if (newModel)
        PutU16(r, 62, m_wStatusMarqueeId);

    if (fileBytes.size() < r.size())
        fileBytes.resize(r.size());
    fileBytes.replace(0, r.size(), r);
    return true;
}

ModelResult ProjectAttributes::WriteFile(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return FileAccessMessage(path, errno);
    Write(bytes);
    // A record that holds these fields already is left as it is.
    if (!WriteFileAtomicUnlessSame(path, bytes))
        return FileAccessMessage(path, errno);
    return {};
}

bool ProjectAttributes::Read(const std::string& b)
{
    if (CheckRecord(b) != RecordState::Whole)
        return false;
    m_byVersion = GetU8(b, 2);
    m_bProtected = GetU8(b, 3) != 0 ? 1 : 0;
    m_wLowBatteryTag = GetU16(b, 4);
    m_wPlc1ErrorFlagsTag = GetU16(b, 6);
    m_wPlc1ErrorCodeTag = GetU16(b, 8);
    m_wPlc2ErrorFlagsTag = GetU16(b, 10);
    m_wPlc2ErrorCodeTag = GetU16(b, 12);
    m_wWatchDogTag = GetU16(b, 14);
    m_wYearTag = GetU16(b, 16);
    m_wMonthTag = GetU16(b, 18);
    m_wDayTag = GetU16(b, 20);
    m_wHourTag = GetU16(b, 22);
    m_wMinuteTag = GetU16(b, 24);
    m_wSecondsTag = GetU16(b, 26);
    m_byClockSource = GetU8(b, 28);
    m_wIncrementClockTag = GetU16(b, 29);
    m_wDecrementClockTag = GetU16(b, 31);
    m_byPriorityDisplayTime = GetU8(b, 33);
    m_byPriorityListSize = GetU8(b, 34);
    m_byNormalDisplayTime = GetU8(b, 35);
    m_byNormalListSize = GetU8(b, 36);
    m_wClearAlarmHistoryTag = GetU16(b, 37);
    m_byPrinterBaud = GetU8(b, 39);
    m_byPrinterParity = GetU8(b, 40);
    m_byPrinterDataBits = GetU8(b, 41);
    m_byPrinterStopBits = GetU8(b, 42);
    m_byPrinterRequireCts = GetU8(b, 43);
    m_byPrinterControlRts = GetU8(b, 44);
    m_byPrinterRs485 = GetU8(b, 45);
    m_byFormatRevision = GetU8(b, 46);
    m_byComputerPort = GetU8(b, 47);
    m_byPlc1Port = GetU8(b, 48);
    m_byPlc2Port = GetU8(b, 49);
    m_byPrinterPort = GetU8(b, 50);
    m_bySlavePort = GetU8(b, 51);
    const unsigned address = (GetU8(b, 52) << 8) | GetU8(b, 53);
    m_byStatusGroup = static_cast<uint8_t>(address >> 12);
    m_wStatusUnit = static_cast<uint16_t>(address & 0x0FFF);
    m_bIncludeFrameInfo = GetU8(b, 54) == 1 ? 1 : 0;
    m_byTopStick = GetU8(b, 55);
    m_byBottomStick = GetU8(b, 56);
    m_byBlinkOnTime = GetU8(b, 57);
    m_byBlinkOffTime = GetU8(b, 58);
    m_byPowerUpInterval = GetU8(b, 59);
    m_wMessageInterval = GetU16(b, 60);
    if (m_byVersion > 1)
        m_wStatusMarqueeId = GetU16(b, 62);
    ApplyNewModelFixedValues();
    return true;
}

namespace {

// The bytes of an attributes file whose record is not damaged; a failure with its message
// when the file cannot be read or its record is cut or impossible.
ModelResult ReadRecordFile(const std::string& path, std::string& bytes)
{
    if (!ReadWholeFile(path, bytes))
        return FileAccessMessage(path, errno);
    if (CheckRecord(bytes) == RecordState::Damaged)
        return FileTooShortMessage(path);
    return {};
}

} // namespace

ModelResult ProjectAttributes::ReadFile(const std::string& path)
{
    std::string bytes;
    ModelResult result = ReadRecordFile(path, bytes);
    if (result && !Read(bytes))
        return ModelResult::Failure();
    return result;
}

ModelResult ProjectAttributes::CheckFile(const std::string& path)
{
    std::string bytes;
    ModelResult result = ReadRecordFile(path, bytes);
    if (result)
        Read(bytes);  // an empty record leaves the fields as they are and still passes the check
    return result;
}

std::vector<ProjectAttributes::TagSlot> ProjectAttributes::TagSlots()
{
    const bool external = m_byClockSource != 0;
    return {
        {"Year", &m_wYearTag, external ? 46u : 39u},
        {"Month", &m_wMonthTag, external ? 47u : 40u},
        {"Day", &m_wDayTag, external ? 48u : 41u},
        {"Hour", &m_wHourTag, external ? 49u : 42u},
        {"Minute", &m_wMinuteTag, external ? 50u : 43u},
        {"Seconds", &m_wSecondsTag, external ? 51u : 44u},
        {"Low Battery", &m_wLowBatteryTag, 70},
        {"ErrorCode To PLC", &m_wPlc1ErrorCodeTag, 31},
        {"Error Flags", &m_wPlc1ErrorFlagsTag, 30},
        {"ErrorCode To PLC2", &m_wPlc2ErrorCodeTag, 31},
        {"Error Flags2", &m_wPlc2ErrorFlagsTag, 30},
        {"Watch Dog", &m_wWatchDogTag, 71},
        {"Increment Clock", &m_wIncrementClockTag, 65},
        {"Decrement Clock", &m_wDecrementClockTag, 64},
        {"Clear Alarm History", &m_wClearAlarmHistoryTag, 62},
    };
}

ModelResult ProjectAttributes::AddTagUses(TagPtrList& tags)
{
    ModelResult report;
    for (const TagSlot& slot : TagSlots()) {
        uint32_t index = *slot.field;
        report.Add(TagDatabase(tags).AddTagUseForObject(&index, slot.addressType, false, false));
        *slot.field = static_cast<uint16_t>(index);
    }
    return report;
}
