#include "ProjectOptions.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "ProductVariants.h"
#include "ShellStrings.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const uint16_t kDefaultWidths[DatabaseDlgOptions::kColumnCount] = {
    42, 170, 115, 55, 40, 60, 40, 90, 42, 35,  60,  60,  35,  60,  35,  50, 200, 35, 35,
    35, 31,  150, 98, 75, 75, 46, 33, 33, 50,  200, 31,  125, 125, 150, 50, 300, 60, 60,
    80, 80,  80,  80, 80, 80, 80, 80, 50, 100, 25,  100, 100, 100, 30,  30, 100,
};

// Layout of the options file.
constexpr size_t kOffDeviceType = 15;
constexpr size_t kOffDefaultType = 16;
constexpr size_t kOffOption1 = 24;
constexpr size_t kOffOption2 = 25;
constexpr size_t kOffWidths = 26;
constexpr size_t kOffNameAsAddress = 136;

void PutU16(std::string& b, size_t at, uint32_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

uint32_t GetU16(const std::string& b, size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

} // namespace

DatabaseDlgOptions g_DatabaseDlgOptions;

DatabaseDlgOptions::DatabaseDlgOptions()
{
    SetDefaults();
}

DatabaseDlgOptions::~DatabaseDlgOptions() = default;

void DatabaseDlgOptions::SetDefaults()
{
    m_byOption1 = 1;
    m_byOption2 = 0;
    std::memcpy(m_wColumnWidths, kDefaultWidths, sizeof m_wColumnWidths);
}

bool DatabaseDlgOptions::operator==(const DatabaseDlgOptions& other) const
{
    return m_byOption1 == other.m_byOption1 && m_byOption2 == other.m_byOption2 &&
           std::memcmp(m_wColumnWidths, other.m_wColumnWidths, sizeof m_wColumnWidths) == 0;
}

ProjectOptions::ProjectOptions() = default;

ProjectOptions::~ProjectOptions() = default;

void ProjectOptions::CollectFromGlobals()
{
    m_dwDefaultTagDataType = GetDefaultTagDataTypeOption();
    m_DatabaseDlgOptions = g_DatabaseDlgOptions;
    m_bTagNameAsAddress = GetTagNameAsAddressOption();
}

void ProjectOptions::SetDefaults()
{
    m_dwDefaultTagDataType = 5;
    m_DatabaseDlgOptions.SetDefaults();
    m_bTagNameAsAddress = 0;
}

void ProjectOptions::ApplyToGlobals() const
{
    SetDefaultTagDataTypeOption(m_dwDefaultTagDataType);
    g_DatabaseDlgOptions = m_DatabaseDlgOptions;
    SetTagNameAsAddressOption(m_bTagNameAsAddress);
}

ModelResult ProjectOptions::Save(const std::string& projectPath, bool defaults)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_MPO);
    if (defaults)
        SetDefaults();
    else
        CollectFromGlobals();

    // Reserved and padding bytes are written as zeros.
    std::string image(kFileSize, '\0');
    image.replace(0, g_strOptionsMagic.size(), g_strOptionsMagic);
    image[kOffDeviceType] = static_cast<char>(g_byDeviceType);
    PutU16(image, kOffDefaultType, m_dwDefaultTagDataType & 0xFFFF);
    PutU16(image, kOffDefaultType + 2, m_dwDefaultTagDataType >> 16);
    image[kOffOption1] = static_cast<char>(m_DatabaseDlgOptions.m_byOption1);
    image[kOffOption2] = static_cast<char>(m_DatabaseDlgOptions.m_byOption2);
    for (int i = 0; i < DatabaseDlgOptions::kColumnCount; ++i)
        PutU16(image, kOffWidths + 2 * static_cast<size_t>(i),
               m_DatabaseDlgOptions.m_wColumnWidths[i]);
    image[kOffNameAsAddress] = static_cast<char>(m_bTagNameAsAddress);

    // Options saved again without a change leave their file as it is.
    if (!WriteFileAtomicUnlessSame(path, image)) {
        ModelResult failed(FileAccessMessage(path, errno));
        return failed.Add(MakeModelMessage(IDS_OPTIONS_CREATE_FAILED, MB_OK | MB_ICONERROR));
    }
    return {};
}

ModelResult ProjectOptions::Load(const std::string& projectPath)
{
    const std::string path = GetProjectFilePath(projectPath, PFK_MPO);
    ModelResult report;
    if (::access(path.c_str(), F_OK) != 0)
        report.AddNotices(ProjectOptions().Save(projectPath, true));

    std::string image;
    if (!ReadWholeFile(path, image)) {
        report.Add(FileAccessMessage(path, errno));
        return report.Add(MakeModelMessage(IDS_OPTIONS_OPEN_FAILED, MB_OK | MB_ICONERROR));
    }
    // A short file has fields beyond its end, and a file without the magic is no options
    // file: neither is taken.
    if (image.size() < kFileSize ||
        image.compare(0, g_strOptionsMagic.size(), g_strOptionsMagic) != 0) {
        return report.Add(MakeModelMessage(IDS_OPTIONS_OPEN_FAILED, MB_OK | MB_ICONERROR));
    }
    // The stored device type is not checked: the program keeps its own.
    m_dwDefaultTagDataType =
        GetU16(image, kOffDefaultType) | (GetU16(image, kOffDefaultType + 2) << 16);
    m_DatabaseDlgOptions.m_byOption1 = static_cast<uint8_t>(image[kOffOption1]);
    m_DatabaseDlgOptions.m_byOption2 = static_cast<uint8_t>(image[kOffOption2]);
    for (int i = 0; i < DatabaseDlgOptions::kColumnCount; ++i)
        m_DatabaseDlgOptions.m_wColumnWidths[i] =
            static_cast<uint16_t>(GetU16(image, kOffWidths + 2 * static_cast<size_t>(i)));
    m_bTagNameAsAddress = static_cast<uint8_t>(image[kOffNameAsAddress]);
    ApplyToGlobals();
    g_byDeviceType = static_cast<uint8_t>(RunningProductVariant().deviceType);
    return report;
}
