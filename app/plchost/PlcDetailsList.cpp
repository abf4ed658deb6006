#include "PlcDetailsList.h"

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "PlcFamilies.h"
#include "PluginRegistry.h"
#include "TagAddressCheck.h"
#include "PlchostStrings.h"
#include "PluginProbe.h"
#include "Text8.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

PlcDetailsList* g_pAppPlcSet = nullptr;

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Exchanges an attributes file with its working copy through a third name; each rename is
// checked and a failed step undoes the ones before it.
void SwapPair(const std::string& attr, const std::string& work)
{
    if (!FileExists(work))
        return;
    if (!FileExists(attr)) {
        Rename(work, attr);
        return;
    }
    const std::string third = work + "1";
    if (!Rename(attr, third))
        return;
    if (!Rename(work, attr)) {
        Rename(third, attr);
        return;
    }
    if (!Rename(third, work)) {
        // Put both files back where they were before the exchange.
        if (Rename(attr, work))
            Rename(third, attr);
    }
}

void RecoverPair(const std::string& attr, const std::string& work)
{
    const std::string third = work + "1";
    if (!FileExists(third))
        return;
    const bool hasAttr = FileExists(attr);
    const bool hasWork = FileExists(work);
    if (!hasAttr)
        Rename(third, attr);  // stopped after the attributes file was moved aside
    else if (!hasWork)
        Rename(third, work);  // stopped before the last move
}

std::string ProjectOrOpen(const std::string& projectPath)
{
    return projectPath.empty() ? g_strProjectPath : projectPath;
}

} // namespace

bool IsOptionCardPlcFamily(uint8_t mfg, uint8_t model)
{
    return PlcFamilyHas(mfg, model, kOptionCardFamily);
}
bool IsControlLogixPlcFamily(uint8_t mfg, uint8_t model)
{
    return PlcFamilyHas(mfg, model, kControlLogixFamily);
}
bool IsEthernetPlcFamily(uint8_t mfg, uint8_t model)
{
    return PlcFamilyHas(mfg, model, kEthernetFamily);
}
bool IsCorbitSerialPlcFamily(uint8_t mfg, uint8_t model)
{
    return PlcFamilyHas(mfg, model, kCorbitSerialFamily);
}
bool IsCorbitTcpPlcFamily(uint8_t mfg, uint8_t model)
{
    return PlcFamilyHas(mfg, model, kCorbitTcpFamily);
}
// Every PLC of the Think-n-Do maker, whatever its model.
bool IsThinkNDoPlcFamily(uint8_t mfg, uint8_t) { return mfg == 34; }

PlcDetailsList* GetAppPlcSet() { return g_pAppPlcSet; }
void SetAppPlcSet(PlcDetailsList* plcs) { g_pAppPlcSet = plcs; }

// ---- PlcDetails --------------------------------------------------------------------------

PlcDetails::PlcDetails(int plcIndex, const PLC_DETAILS& details, HMODULE module)
    : m_plcIndex(plcIndex), m_details(details), m_module(module)
{
}

PlcDetails::~PlcDetails()
{
    FreePluginLibrary(m_module);
    m_module = nullptr;
    ClearPlcDetails(m_details);
    m_plcIndex = 0;
}

std::string PlcDetails::GetPlcName() const
{
    return DetailsText(m_details.plcName, sizeof m_details.plcName);
}

bool PlcDetails::IsOptionCardPlcFamily() const
{
    return ::IsOptionCardPlcFamily(GetMfgCode(), GetModelCode());
}
bool PlcDetails::IsControlLogixPlcFamily() const
{
    return ::IsControlLogixPlcFamily(GetMfgCode(), GetModelCode());
}
bool PlcDetails::IsEthernetPlcFamily() const
{
    return ::IsEthernetPlcFamily(GetMfgCode(), GetModelCode());
}
bool PlcDetails::IsThinkNDoPlc() const
{
    return IsThinkNDoPlcFamily(GetMfgCode(), GetModelCode());
}

// ---- PlcDetailsList ----------------------------------------------------------------------

PlcDetailsList::~PlcDetailsList() { RemoveAllPlcs(); }

bool PlcDetailsList::IsValidPlcIndex(int plcIndex) const
{
    if (m_nodes.empty())
        return false;
    return plcIndex == 1 || ((plcIndex >= 2 && plcIndex <= 4) && m_nodes.size() >= 2);
}

PlcDetails* PlcDetailsList::GetPlc(int plcIndex) const
{
    if (!IsValidPlcIndex(plcIndex))
        return nullptr;
    if (m_nodes.size() == 1)
        return m_nodes.front().get();
    for (const auto& node : m_nodes)
        if (node->GetPlcIndex() == plcIndex)
            return node.get();
    return nullptr;
}

PlcDetails* PlcDetailsList::NodeByPosition(int plcIndex) const
{
    if (m_nodes.empty())
        return nullptr;
    return plcIndex == 1 ? m_nodes.front().get() : m_nodes.back().get();
}

void PlcDetailsList::AddPlc(PlcDetails* node)
{
    if (!node)
        return;
    if (node->GetPlcIndex() == 1)
        m_nodes.insert(m_nodes.begin(), std::unique_ptr<PlcDetails>(node));
    else
        m_nodes.emplace_back(node);
}

bool PlcDetailsList::RemovePlc(int plcIndex)
{
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(),
                           [&](const auto& node) { return node->GetPlcIndex() == plcIndex; });
    if (it == m_nodes.end())
        return false;
    m_nodes.erase(it);
    return true;
}

void PlcDetailsList::RemoveAllPlcs()
{
    // The tail first, so that PLC 1's plug-in is freed last.
    while (!m_nodes.empty())
        m_nodes.pop_back();
}

ModelResult PlcDetailsList::LoadPlugin(uint8_t mfg, uint8_t model, const std::string& plcName,
                                        bool byCodes, HMODULE* module, PLC_DETAILS* details)
{
    return g_PluginRegistry.LoadPlugin(mfg, model, plcName, byCodes, module, details);
}

ModelResult PlcDetailsList::LoadPlcByName(const std::string& plcName, HMODULE* module,
                                           PLC_DETAILS* details)
{
    return LoadPlugin(0, 0, plcName, false, module, details);
}

ModelResult PlcDetailsList::LoadPlcByCodes(uint8_t mfg, uint8_t model, HMODULE* module,
                                            PLC_DETAILS* details)
{
    return LoadPlugin(mfg, model, std::string(), true, module, details);
}

ModelResult PlcDetailsList::LoadPlcs(uint8_t mfg1, uint8_t model1, uint8_t mfg2,
                                      uint8_t model2)
{
    RemoveAllPlcs();
    if (model1 == 0)
        return ModelResult::Failure();
    HMODULE module = nullptr;
    PLC_DETAILS details;
    ClearPlcDetails(details);
    ModelResult report = LoadPlcByCodes(mfg1, model1, &module, &details);
    if (!report)
        return report;
    AddPlc(new PlcDetails(1, details, module));
    if (model2 != 0) {
        module = nullptr;
        ClearPlcDetails(details);
        if (!AddStep(report, LoadPlcByCodes(mfg2, model2, &module, &details)))
            return report;
        AddPlc(new PlcDetails(2, details, module));
    }
    return report;
}

ModelResult PlcDetailsList::LoadFromProject(const std::string& projectPath)
{
    RemoveAllPlcs();
    // Head of the tag database file: PLC 1 codes, format version, then (version above 0)
    // PLC 2 codes.
    const int fd = OpenRegularFile(GetProjectFilePath(projectPath, PFK_MTD));
    if (fd < 0)
        return ModelResult::Failure();
    unsigned char head[5] = {};
    size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got < 3)
        return ModelResult::Failure();
    g_TagFileVersion = head[2];
    uint8_t mfg2 = 0;
    uint8_t model2 = 0;
    if (static_cast<int8_t>(head[2]) > 0) {
        if (got < 5)
            return ModelResult::Failure();
        mfg2 = head[3];
        model2 = head[4];
    }
    return LoadPlcs(head[0], head[1], mfg2, model2);
}

unsigned PlcDetailsList::GetAddressSize(int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    return plc ? plc->GetDetails().addressSize : 0;
}

void PlcDetailsList::GetPlcName(std::string& out, int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    out = plc ? plc->GetPlcName() : std::string();
}

bool PlcDetailsList::IsThinkNDoPlc(int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    return plc && plc->IsThinkNDoPlc();
}

bool PlcDetailsList::IsOptionCardPlc(int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    return plc && plc->IsOptionCardPlcFamily();
}

bool PlcDetailsList::IsControlLogixPlc(int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    return plc && plc->IsControlLogixPlcFamily();
}

bool PlcDetailsList::IsEthernetPlc(int plcIndex) const
{
    const PlcDetails* plc = GetPlc(plcIndex);
    return plc && plc->IsEthernetPlcFamily();
}

bool PlcDetailsList::HasThinkNDoPlc() const
{
    return IsThinkNDoPlc(1) || (m_nodes.size() == 2 && IsThinkNDoPlc(2));
}

bool PlcDetailsList::HasOptionCardPlc() const
{
    return IsOptionCardPlc(1) || (m_nodes.size() == 2 && IsOptionCardPlc(2));
}

HMODULE PlcDetailsList::GetControlLogixModule() const
{
    for (const auto& node : m_nodes)
        if (node->IsControlLogixPlcFamily())
            return node->GetModule();
    return nullptr;
}

bool PlcDetailsList::IsPlcSelectionChanged(const std::string& name1,
                                            const std::string& name2) const
{
    std::string current;
    GetPlcName(current, 1);
    if (!IsSamePlcName(name1, current))
        return true;
    if (m_nodes.size() == 2 && !name2.empty()) {
        GetPlcName(current, 2);
        return !IsSamePlcName(name2, current);
    }
    return false;
}

void PlcDetailsList::TakePlcs(PlcDetailsList& from)
{
    RemoveAllPlcs();
    m_nodes = std::move(from.m_nodes);
    from.m_nodes.clear();
}

bool IsSamePlcName(const std::string& a, const std::string& b)
{
    return EqualsNoCase8(a, b);
}

void PlcDetailsList::GetAttrFilePath(std::string& out, int plcIndex,
                                      const std::string& projectPath) const
{
    out.clear();
    if (!IsValidPlcIndex(plcIndex))
        return;
    out = GetProjectFilePath(ProjectOrOpen(projectPath), plcIndex == 1 ? PFK_ATR : PFK_ATS);
}

void PlcDetailsList::GetTempAttrFilePath(std::string& out, int plcIndex,
                                          const std::string& projectPath) const
{
    out.clear();
    if (!IsValidPlcIndex(plcIndex))
        return;
    out = GetProjectFilePath(ProjectOrOpen(projectPath),
                             plcIndex == 1 ? PFK_ATR_WORK : PFK_ATS_WORK);
}

ModelResult PlcDetailsList::PrepareAttrFiles(const std::string& projectPath, int plcIndex)
{
    if (!IsValidPlcIndex(plcIndex))
        return ModelResult::Failure();
    RecoverAttrFileSwap(projectPath);
    std::string attr;
    std::string work;
    GetAttrFilePath(attr, plcIndex, projectPath);
    GetTempAttrFilePath(work, plcIndex, projectPath);
    const PlcDetails* node = NodeByPosition(plcIndex);
    bool writeDefaults = !FileExists(attr);
    if (!writeDefaults && plcIndex != 1) {
        // An empty PLC 2 file gets the plug-in's defaults too.
        std::error_code ec;
        writeDefaults = fs::file_size(attr, ec) == 0 && !ec;
    }
    if (writeDefaults) {
        ModelResult created = CallCreateAtrFileWithDefaultAttributes(attr, node->GetModule());
        if (!created)
            return created;
    }
    ModelResult copied = CopyAttrFile(attr, work);
    if (!copied)
        copied.Add(MakeModelMessage(IDS_TEMP_ATR_CREATE_FAILED, MB_OK | MB_ICONSTOP));
    return copied;
}

ModelResult PlcDetailsList::PrepareAllAttrFiles(const std::string& projectPath)
{
    if (m_nodes.empty())
        return ModelResult::Failure();
    ModelResult first = PrepareAttrFiles(projectPath, 1);
    if (!first || m_nodes.size() < 2)
        return first;
    return PrepareAttrFiles(projectPath, 2);
}

void PlcDetailsList::SwapAttrFilesWithTemp(const std::string& projectPath)
{
    if (m_nodes.empty())
        return;
    RecoverAttrFileSwap(projectPath);
    for (int plcIndex = 1; plcIndex <= (m_nodes.size() == 2 ? 2 : 1); ++plcIndex) {
        std::string attr;
        std::string work;
        GetAttrFilePath(attr, plcIndex, projectPath);
        GetTempAttrFilePath(work, plcIndex, projectPath);
        SwapPair(attr, work);
    }
}

ModelResult PlcDetailsList::EnsureAttrFileMatches(int plcIndex, const std::string& projectPath)
{
    const PlcDetails* plc = GetPlc(plcIndex);
    if (!plc || !plc->GetModule())
        return ModelResult::Failure();
    RecoverAttrFileSwap(projectPath);
    std::string attr;
    GetAttrFilePath(attr, plcIndex, projectPath);
    auto matches = BindExport<PFN_IsAtrFileMatchingWithPLCDll>(plc->GetModule(),
                                                               "IsAtrFileMatchingWithPLCDll");
    if (FileExists(attr) && matches && matches(attr.c_str()))
        return {};
    return CallCreateAtrFileWithDefaultAttributes(attr, plc->GetModule());
}

ModelResult PlcDetailsList::InitializeAttributes(const std::string& projectPath)
{
    for (int plcIndex = 1; plcIndex <= (m_nodes.size() > 1 ? 2 : 1); ++plcIndex) {
        const PlcDetails* node = NodeByPosition(plcIndex);
        if (!node)
            return {};
        auto initialize = BindExport<PFN_InitializeGlobalAttributeValues>(
            node->GetModule(), "InitializeGlobalAttributeValues");
        if (!initialize)
            return MissingPluginExportMessage();
        std::string attr;
        GetAttrFilePath(attr, plcIndex, projectPath);
        initialize(attr.c_str());
    }
    return {};
}

ModelResult PlcDetailsList::LaunchPlcConfiguration(const std::string& attrFilePath,
                                                    int plcIndex)
{
    if (!IsValidPlcIndex(plcIndex))
        return ModelResult::Failure();
    const PlcDetails* node = NodeByPosition(plcIndex);
    if (!node || !node->GetModule())
        return ModelResult::Failure();
    // The option-card form of the settings dialog needs the option card library, which is
    // not part of this system.
    if (node->IsOptionCardPlcFamily())
        return ModelResult::Failure();
    auto launch = BindExport<PFN_LaunchObject>(node->GetModule(), "LaunchObject");
    if (!launch)
        return MissingPluginExportMessage();
    launch(attrFilePath.c_str());
    return {};
}

// ---- free functions -----------------------------------------------------------------------

ModelResult CallCreateAtrFileWithDefaultAttributes(const std::string& path, HMODULE module)
{
    auto create = BindExport<PFN_CreateAtrFileWithDefaultAttributes>(
        module, "CreateAtrFileWithDefaultAttributes");
    if (!create)
        return MissingPluginExportMessage();
    return create(path.c_str()) != 0 ? ModelResult() : ModelResult::Failure();
}

ModelResult CopyAttrFile(const std::string& from, const std::string& to)
{
    std::string bytes;
    errno = 0;
    if (!ReadWholeFile(from, bytes)) {
        ModelResult failed(FileAccessMessage(from, errno));
        return failed.Add(MakeModelMessage(IDS_ATR_OPEN_FAILED, MB_OK | MB_ICONSTOP));
    }
    errno = 0;
    if (!WriteFileAtomic(to, bytes)) {
        ModelResult failed(FileAccessMessage(to, errno));
        return failed.Add(MakeModelMessage(IDS_TEMP_ATR_CREATE_FAILED, MB_OK | MB_ICONSTOP));
    }
    return {};
}

void DeleteTempAttrFiles(const std::string& projectPath)
{
    for (int kind : {PFK_ATR_WORK, PFK_ATS_WORK}) {
        std::error_code ec;
        fs::remove(GetProjectFilePath(ProjectOrOpen(projectPath), kind), ec);
    }
}

void RecoverAttrFileSwap(const std::string& projectPath)
{
    const std::string path = ProjectOrOpen(projectPath);
    if (path.empty())
        return;
    RecoverPair(GetProjectFilePath(path, PFK_ATR), GetProjectFilePath(path, PFK_ATR_WORK));
    RecoverPair(GetProjectFilePath(path, PFK_ATS), GetProjectFilePath(path, PFK_ATS_WORK));
}
