#pragma once

#include "ModelResult.h"
#include "Tag.h"

#include <cstdint>
#include <string>
#include <vector>

// The project-wide settings of one project. Its byte image, the project attributes record
// (64 bytes, 66 on the newer models), is the whole content of the project's attributes file
// and what the marquee receives as the project attributes.
class ProjectAttributes {
public:
    static constexpr size_t kRecordSize = 64;
    static constexpr size_t kRecordSizeV2 = 66;

    ProjectAttributes();
    ProjectAttributes(const ProjectAttributes&) = default;
    ProjectAttributes& operator=(const ProjectAttributes&) = default;
    virtual ~ProjectAttributes();

    void SetDefaults();
    // The fixed values of the newer models (device types 208 to 210); nothing otherwise.
    void ApplyNewModelFixedValues();
    bool IsOldFormat() const;

    // Puts the record at offset 0 of the file's bytes (bytes beyond it stay). Updates the
    // version, format revision and newer-model values of the object first. Always true.
    bool Write(std::string& fileBytes);
    // Rewrites the record in the existing file `path` (never creates it), atomically. A file
    // that cannot be read or written fails with the system's reason.
    ModelResult WriteFile(const std::string& path);
    // Takes the fields from a file's bytes. False, with every field unchanged, for an empty
    // file, a stored length of 0, or a record that is shorter than its layout or longer than
    // the file.
    bool Read(const std::string& fileBytes);
    // Reads the file `path`; fails (with a message) when it cannot be read or its record is
    // damaged, and fails without one for an empty record.
    ModelResult ReadFile(const std::string& path);
    // Reads the file `path` as ReadFile does; a success when it could be read and its record,
    // if there is one, is whole (an empty file passes).
    ModelResult CheckFile(const std::string& path);
    // Adds one use of every tag of `tags` (the project's) that the record names, in the
    // record's tag order; the result tells of tags that had to be made.
    ModelResult AddTagUses(TagPtrList& tags);
    // One tag slot of the record: its name, its field and the address type of its tag.
    struct TagSlot {
        const char* name;
        uint16_t* field;
        unsigned addressType;
    };
    // The tag slots in the record's tag order (Year first, Clear Alarm History last).
    std::vector<TagSlot> TagSlots();

    uint8_t m_byVersion = 1;
    uint8_t m_bProtected = 0;
    uint16_t m_wLowBatteryTag = 0;
    uint16_t m_wPlc1ErrorFlagsTag = 0;
    uint16_t m_wPlc1ErrorCodeTag = 0;
    uint16_t m_wPlc2ErrorFlagsTag = 0;
    uint16_t m_wPlc2ErrorCodeTag = 0;
    uint16_t m_wWatchDogTag = 0;
    uint16_t m_wYearTag = 0;
    uint16_t m_wMonthTag = 0;
    uint16_t m_wDayTag = 0;
    uint16_t m_wHourTag = 0;
    uint16_t m_wMinuteTag = 0;
    uint16_t m_wSecondsTag = 0;
    uint8_t m_byClockSource = 0;  // 0 internal, 1 external
    uint16_t m_wIncrementClockTag = 0;
    uint16_t m_wDecrementClockTag = 0;
    uint8_t m_byPriorityDisplayTime = 5;
    uint8_t m_byPriorityListSize = 99;
    uint8_t m_byNormalDisplayTime = 5;
    uint8_t m_byNormalListSize = 99;
    uint16_t m_wClearAlarmHistoryTag = 0;
    uint8_t m_byPrinterBaud = 3;
    uint8_t m_byPrinterParity = 0;
    uint8_t m_byPrinterDataBits = 1;
    uint8_t m_byPrinterStopBits = 0;
    uint8_t m_byPrinterRequireCts = 1;
    uint8_t m_byPrinterControlRts = 1;
    uint8_t m_byPrinterRs485 = 0;
    uint8_t m_byFormatRevision = 2;
    uint8_t m_byComputerPort = 1;
    uint8_t m_byPlc1Port = 4;
    uint8_t m_byPlc2Port = 0;
    uint8_t m_byPrinterPort = 0;
    uint8_t m_bySlavePort = 2;
    uint8_t m_byStatusGroup = 0;   // 0-15
    uint16_t m_wStatusUnit = 0;    // 0-4095
    uint8_t m_bIncludeFrameInfo = 1;
    uint8_t m_byTopStick = 1;
    uint8_t m_byBottomStick = 4;
    uint8_t m_byBlinkOnTime = 5;
    uint8_t m_byBlinkOffTime = 5;
    uint8_t m_byPowerUpInterval = 10;
    uint16_t m_wMessageInterval = 500;
    uint16_t m_wStatusMarqueeId = 0;  // version 2 only
};
