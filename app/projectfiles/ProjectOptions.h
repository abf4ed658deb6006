#pragma once

#include "ModelResult.h"

#include <cstdint>
#include <string>

// The options of the tag database dialogs: two check-box options and 55 list-column widths.
class DatabaseDlgOptions {
public:
    static constexpr int kColumnCount = 55;

    DatabaseDlgOptions();
    DatabaseDlgOptions(const DatabaseDlgOptions&) = default;
    DatabaseDlgOptions& operator=(const DatabaseDlgOptions&) = default;
    virtual ~DatabaseDlgOptions();

    void SetDefaults();
    bool operator==(const DatabaseDlgOptions& other) const;

    uint8_t m_byOption1 = 1;
    uint8_t m_byOption2 = 0;
    uint16_t m_wColumnWidths[kColumnCount] = {};
};

extern DatabaseDlgOptions g_DatabaseDlgOptions;

// The default data type of new tags and the Tag Name As Address flag, as the options file
// carries them between the file and the tag services' globals.
uint32_t GetDefaultTagDataTypeOption();
void SetDefaultTagDataTypeOption(uint32_t type);
uint8_t GetTagNameAsAddressOption();
void SetTagNameAsAddressOption(uint8_t flag);

// Carries the project options between their globals and the project's ".mpo" file (140
// bytes: "QXTOPT" header with the device type at 15, default tag data type, dialog options,
// column widths, Tag Name As Address flag).
class ProjectOptions {
public:
    static constexpr size_t kFileSize = 140;

    ProjectOptions();
    virtual ~ProjectOptions();

    void CollectFromGlobals();
    void SetDefaults();
    void ApplyToGlobals() const;

    // Writes the options file of the project (from the defaults or from the globals). A file
    // that cannot be written fails with the system's reason and "Error M09"; the old file
    // stays whole.
    ModelResult Save(const std::string& projectPath, bool defaults);
    // Reads the options file of the project into the globals, creating it with the defaults
    // when it is missing (what that save had to tell comes first). A file that cannot be read
    // or is shorter than 140 bytes fails with "Error M04", the globals unchanged.
    ModelResult Load(const std::string& projectPath);

    uint32_t m_dwDefaultTagDataType = 5;
    DatabaseDlgOptions m_DatabaseDlgOptions;
    uint8_t m_bTagNameAsAddress = 0;
};
