#include "PluginRegistry.h"

#include "AppGlobals.h"
#include "PanelGlobal.h"
#include "PlcDetailsList.h"
#include "PlcFamilies.h"
#include "PlchostStrings.h"
#include "PluginProbe.h"
#include "SRecord.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Libraries that live in the plug-in folder beside the plug-ins and are no plug-ins.
const char* const NON_PLUGIN_DLL_LIST[] = {
    // run-time libraries
    "Mfc42.so", "Msvcirt.so", "MSVCP71.so", "msvcr71.so", "Msvcrt.so",
    "zlib.so",
    // the system's outside libraries
    "Courier.so", "Ledger.so", "Toolbox.so", "Panel.so", "Linqet.so",
    "packcore.so", "emucore.so", "mailcore.so",
    // the help viewer's libraries
    "hhctrl.so", "itss.so", "itircl.so", "hhsetup.so",
    // companion libraries of the program
    "libtoolbox.so", "libpanel.so", "libcourier.so", "libledger.so", "libz.so",
    "libstdc++.so", "libgcc_s.so", "libQt6Core.so", "libQt6Widgets.so",
};

// Marquee-side driver files: subfolder of the driver folder and extension per family.
struct DriverFamily {
    const char* folder;
    const char* extension;
};

const DriverFamily kDriverFamilies[MARQUEE_DRIVER_FAMILY_COUNT] = {
    {"5206", "plc"},
    {"5328", "plc_1"},
    {"386L", "plc_ly"},
};

const char kAllenBradley[] = "Allen-Bradley";
const char kAllenBradleyListed[] = "Allen-Bradley/Rockwell Automation";

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Case-insensitive alphabetical order, as a sorted list box shows its items.
bool LessForSortedCombo(const std::string& a, const std::string& b)
{
    std::string la = Lower(a);
    std::string lb = Lower(b);
    return la != lb ? la < lb : a < b;
}

// The revision letter of an entry: the last character of its model text (0 when empty).
uint8_t RevisionLetter(const PLC_DLL_LIST& entry)
{
    return entry.modelText.empty() ? 0 : static_cast<uint8_t>(entry.modelText.back());
}

// The sorted file names of a folder (empty when it cannot be read).
std::vector<std::string> SortedFileNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileTitle(const std::string& fileName)
{
    auto dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

bool IsOwnSerialFamily(const PLC_DLL_LIST& e)
{
    return IsCorbitSerialPlcFamily(e.mfgCode, e.modelCode);
}

bool IsOwnFamily(const PLC_DLL_LIST& e)
{
    return IsCorbitSerialPlcFamily(e.mfgCode, e.modelCode) ||
           IsCorbitTcpPlcFamily(e.mfgCode, e.modelCode);
}

} // namespace

bool IsNonPluginLibrary(const std::string& fileName)
{
    for (const char* name : NON_PLUGIN_DLL_LIST)
        if (EqualNoCase(fileName, name))
            return true;
    return false;
}

// ---- PlcComboData -------------------------------------------------------------------------

std::string PlcComboData::SelectedText() const
{
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[selected].text
                                                                       : std::string();
}

int PlcComboData::SelectedData() const
{
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[selected].data
                                                                       : -1;
}

int PlcComboData::Add(const std::string& text, int data)
{
    auto at = items.end();
    if (sorted)
        at = std::upper_bound(items.begin(), items.end(), text,
                              [](const std::string& t, const PlcComboItem& item) {
                                  return LessForSortedCombo(t, item.text);
                              });
    int position = static_cast<int>(at - items.begin());
    items.insert(at, PlcComboItem{text, data});
    if (selected >= position)
        ++selected;
    return position;
}

int PlcComboData::FindPrefix(const std::string& prefix) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (StartsWithNoCase(items[i].text, prefix))
            return static_cast<int>(i);
    return -1;
}

int PlcComboData::FindData(int data) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].data == data)
            return static_cast<int>(i);
    return -1;
}

void PlcComboData::Clear()
{
    items.clear();
    selected = -1;
}

// ---- the registry -------------------------------------------------------------------------

PluginRegistry g_PluginRegistry;

PluginRegistry::PluginRegistry() = default;

PluginRegistry::~PluginRegistry()
{
    if (m_scanThread.joinable())
        m_scanThread.join();
}

void PluginRegistry::StartScanThread()
{
    if (m_scanStarted)
        return;
    {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        m_scanDone = false;
    }
    m_scanStarted = true;
    m_scanThread = std::thread([this] {
        {
            std::lock_guard<std::mutex> lock(m_scanMutex);
            if (m_entries.empty())
                ScanFolder();
        }
        std::lock_guard<std::mutex> lock(m_doneMutex);
        m_scanDone = true;
        m_doneCondition.notify_all();
    });
    m_scanThreadId = m_scanThread.get_id();
}

void PluginRegistry::WaitForScanThread()
{
    if (!m_scanStarted || std::this_thread::get_id() == m_scanThreadId)
        return;
    std::unique_lock<std::mutex> lock(m_doneMutex);
    m_doneCondition.wait(lock, [this] { return m_scanDone; });
}

void PluginRegistry::Scan()
{
    WaitForScanThread();
    std::lock_guard<std::mutex> lock(m_scanMutex);
    if (!m_entries.empty())
        return;
    ScanFolder();
}

ModelResult PluginRegistry::TakeMessages()
{
    Scan();
    std::vector<std::string> titles;
    {
        std::lock_guard<std::mutex> lock(m_scanMutex);
        titles.swap(m_pendingUnloadFailures);
    }
    ModelResult report;
    for (const auto& title : titles)
        report.AddNotices(
            MakeModelMessage(IDS_PLC_DLL_UNLOAD_FAILED, MB_OK | MB_ICONINFORMATION, title));
    return report;
}

void PluginRegistry::ScanFolder()
{
    const std::string folder = g_strPlcDllFolder;
    for (const std::string& name : SortedFileNames(folder)) {
        if (!EndsWithNoCase(name, ".so") || IsNonPluginLibrary(name))
            continue;
        const std::string path = folder + name;
        HMODULE module = LoadPluginLibrary(path);
        if (!module)
            continue;
        PLC_DLL_LIST entry;
        if (ProbePlugin(module, entry)) {
            entry.dllPath = path;
            m_entries.push_back(std::move(entry));
        }
        // The registry tells nothing itself: the window that reads it next shows the message.
        if (!FreePluginLibrary(module))
            m_pendingUnloadFailures.push_back(FileTitle(name));
    }
    RemoveOlderRevisions();
    SetNamesAndDriverFiles();
}

void PluginRegistry::RemoveOlderRevisions()
{
    std::size_t i = 0;
    while (i + 1 < m_entries.size()) {
        bool removedI = false;
        std::size_t j = i + 1;
        while (j < m_entries.size()) {
            if (m_entries[j].mfgCode != m_entries[i].mfgCode ||
                m_entries[j].modelCode != m_entries[i].modelCode) {
                ++j;
                continue;
            }
            if (g_Panel.CompareRevisions(RevisionLetter(m_entries[i]), 0,
                                         RevisionLetter(m_entries[j]), 0) < 0) {
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                removedI = true;
                break;
            }
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(j));
        }
        if (!removedI)
            ++i;
    }
}

void PluginRegistry::SetNamesAndDriverFiles()
{
    for (auto& entry : m_entries) {
        const std::string driverName = entry.driverFile[0];
        entry.driverName = driverName;
        if (EqualNoCase(entry.manufacturerNames[0], kAllenBradley))
            entry.manufacturerNames[0] = kAllenBradleyListed;
        const PlcFamily* family = FindPlcFamily(entry.mfgCode, entry.modelCode);
        entry.manufacturerNames[1] = family && family->otherMaker ? family->otherMaker : "";
        for (int family = 0; family < MARQUEE_DRIVER_FAMILY_COUNT; ++family) {
            entry.driverFile[family] =
                FindMarqueeDriverFile(family, driverName, &entry.driverRevision[family]);
        }
        if (entry.driverRevision[MARQUEE_DRIVER_FAMILY_5328] == 0) {
            entry.driverFile[MARQUEE_DRIVER_FAMILY_5328] =
                entry.driverFile[MARQUEE_DRIVER_FAMILY_5206];
            entry.driverRevision[MARQUEE_DRIVER_FAMILY_5328] =
                entry.driverRevision[MARQUEE_DRIVER_FAMILY_5206];
        }
    }
}

const PLC_DLL_LIST* PluginRegistry::FindByName(const std::string& plcName)
{
    Scan();
    for (const auto& entry : m_entries)
        if (IsSamePlcName(entry.plcName, plcName))
            return &entry;
    return nullptr;
}

const PLC_DLL_LIST* PluginRegistry::FindByCodes(uint8_t mfg, uint8_t model)
{
    Scan();
    for (const auto& entry : m_entries)
        if (entry.mfgCode == mfg && entry.modelCode == model)
            return &entry;
    return nullptr;
}

void PluginRegistry::GetPlcName(std::string& out, int index)
{
    Scan();
    out = index >= 0 && index < static_cast<int>(m_entries.size()) ? m_entries[index].plcName
                                                                     : std::string();
}

const std::vector<PLC_DLL_LIST>& PluginRegistry::GetEntries()
{
    Scan();
    return m_entries;
}

ModelResult PluginRegistry::LoadPlugin(uint8_t mfg, uint8_t model, const std::string& plcName,
                                        bool byCodes, HMODULE* outModule, PLC_DETAILS* outDetails)
{
    ModelResult report = TakeMessages();
    if (!byCodes && plcName.empty())
        return report.Add(ModelResult::Failure());
    const PLC_DLL_LIST* entry = byCodes ? FindByCodes(mfg, model) : FindByName(plcName);
    HMODULE module = entry && !entry->dllPath.empty() ? LoadPluginLibrary(entry->dllPath)
                                                      : nullptr;
    // A library that lost its PlcDetails export since the scan counts as not found.
    if (module && !CallPlcDetails(module, outDetails)) {
        FreePluginLibrary(module);
        module = nullptr;
    }
    if (!module) {
        return report.Add(MakeModelMessage(IDS_PLC_DLL_NOT_FOUND, MB_OK | MB_ICONSTOP,
                                           static_cast<int>(mfg), static_cast<int>(model)));
    }
    if (outModule)
        *outModule = module;
    else
        FreePluginLibrary(module);
    return report;
}

void PluginRegistry::GetMarqueeDriverFile(std::string& out, int plcIndex)
{
    GetMarqueeDriverFile(out, plcIndex, GetAppPlcSet());
}

void PluginRegistry::GetMarqueeDriverFile(std::string& out, int plcIndex,
                                           const PlcDetailsList* plcs)
{
    Scan();
    out.clear();
    if ((plcIndex != 1 && plcIndex != 2) || !plcs)
        return;
    const PlcDetails* plc = plcs->GetPlc(plcIndex);
    if (!plc)
        return;
    const PLC_DLL_LIST* entry = FindByCodes(plc->GetMfgCode(), plc->GetModelCode());
    if (entry)
        out = entry->driverFile[GetMarqueeFamilyIndex(0)];
}

int PluginRegistry::GetMarqueeFamilyIndex(int)
{
    return g_byDeviceType == 209 || g_byDeviceType == 210 ? MARQUEE_DRIVER_FAMILY_5328
                                                          : MARQUEE_DRIVER_FAMILY_5206;
}

std::vector<std::string> PluginRegistry::MarqueeDriverFolders()
{
    std::vector<int> families{GetMarqueeFamilyIndex()};
    // A driver without a file of the newer family uses its older family's file.
    if (families.front() == MARQUEE_DRIVER_FAMILY_5328)
        families.push_back(MARQUEE_DRIVER_FAMILY_5206);
    std::vector<std::string> folders;
    for (int family : families)
        folders.push_back(g_strPlcDriverFolder + kDriverFamilies[family].folder);
    return folders;
}

bool PluginRegistry::CompareDriverRevisions(uint8_t revisionA, uint8_t revisionB)
{
    if (revisionA == 0 || revisionB == 0)
        return revisionA != 0 && revisionB == 0;
    return g_Panel.CompareRevisions(revisionB, 0, revisionA, 0) < 0;
}

std::string PluginRegistry::DriverFilePath(int family, const std::string& driverName,
                                            const std::string& tag)
{
    if (family < 0 || family >= MARQUEE_DRIVER_FAMILY_COUNT)
        return {};
    return std::string(kDriverFamilies[family].folder) + "/" + driverName +
           (tag.empty() ? std::string() : "[" + tag + "]") + "." +
           kDriverFamilies[family].extension;
}

std::string PluginRegistry::FindMarqueeDriverFile(int family, const std::string& driverName,
                                                   uint8_t* outRevision)
{
    if (family < 0 || family >= MARQUEE_DRIVER_FAMILY_COUNT) {
        if (outRevision)
            *outRevision = 0;
        return {};
    }
    const std::string folder = g_strPlcDriverFolder + kDriverFamilies[family].folder + "/";
    const std::string extension = std::string(".") + kDriverFamilies[family].extension;

    struct Candidate {
        std::string path;
        uint8_t revision;
    };
    std::vector<Candidate> candidates;
    const std::string plain = folder + driverName + extension;
    candidates.push_back({plain, uint8_t(courier::GetDriverFileRevision(plain.c_str()))});

    // Further files: the driver name, a bracketed text of any length, the extension.
    const std::string prefix = driverName + "[";
    const std::string suffix = "]" + extension;
    if (!driverName.empty()) {
        for (const std::string& name : SortedFileNames(folder)) {
            if (name.size() < prefix.size() + suffix.size() || !StartsWithNoCase(name, prefix) ||
                !EndsWithNoCase(name, suffix))
                continue;
            const std::string path = folder + name;
            candidates.push_back({path, uint8_t(courier::GetDriverFileRevision(path.c_str()))});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return CompareDriverRevisions(a.revision, b.revision);
                     });
    if (outRevision)
        *outRevision = candidates.front().revision;
    return candidates.front().path;
}

void PluginRegistry::UpdateUsableFlags()
{
    Scan();
    if (g_byDeviceType == m_cachedMarqueeType)
        return;
    m_cachedMarqueeType = g_byDeviceType;
    for (auto& entry : m_entries) {
        entry.usable[0] =
            g_Panel.CheckforDllSupport(entry.mfgCode, entry.modelCode, m_cachedMarqueeType, 1)
                ? 1
                : 0;
        entry.usable[1] = 0;
    }
}

void PluginRegistry::FillManufacturerCombo(PlcComboData* combo, int plcIndex)
{
    if (!combo || (plcIndex != 1 && plcIndex != 2))
        return;
    UpdateUsableFlags();
    const std::string remembered = combo->SelectedText();
    combo->Clear();
    combo->sorted = true;
    for (const auto& entry : m_entries) {
        if (!entry.usable[plcIndex - 1])
            continue;
        for (const auto& name : entry.manufacturerNames) {
            if (name.empty())
                continue;
            bool present = std::any_of(combo->items.begin(), combo->items.end(),
                                       [&](const PlcComboItem& item) {
                                           return EqualNoCase(item.text, name);
                                       });
            if (!present)
                combo->Add(name);
        }
    }
    int at = combo->FindPrefix(remembered);
    combo->selected = at >= 0 ? at : (combo->items.empty() ? -1 : 0);
}

bool PluginRegistry::CompareModelEntries(int indexA, int indexB) const
{
    const PLC_DLL_LIST& a = m_entries[indexA];
    const PLC_DLL_LIST& b = m_entries[indexB];
    const bool ownA = IsOwnFamily(a);
    const bool ownB = IsOwnFamily(b);
    if (ownA != ownB)
        return ownA;
    if (ownA)
        return a.modelCode > b.modelCode;
    return a.modelText < b.modelText;
}

void PluginRegistry::FillModelCombo(PlcComboData* manufacturers, PlcComboData* models,
                                     int plcIndex)
{
    if (!manufacturers || !models || (plcIndex != 1 && plcIndex != 2))
        return;
    UpdateUsableFlags();
    const int remembered = models->SelectedData();
    models->Clear();
    models->sorted = false;
    if (manufacturers->selected < 0 && !manufacturers->items.empty())
        manufacturers->selected = 0;
    if (manufacturers->selected < 0)
        return;
    const std::string manufacturer = manufacturers->SelectedText();

    std::vector<int> indices;
    int defaultIndex = 0;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        const PLC_DLL_LIST& entry = m_entries[i];
        if (!entry.usable[plcIndex - 1])
            continue;
        if (!EqualNoCase(entry.manufacturerNames[0], manufacturer) &&
            !EqualNoCase(entry.manufacturerNames[1], manufacturer))
            continue;
        indices.push_back(i);
        if (IsOwnSerialFamily(entry))
            defaultIndex = i;
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [this](int a, int b) { return CompareModelEntries(a, b); });

    const int family = GetMarqueeFamilyIndex(0);
    for (int index : indices) {
        const PLC_DLL_LIST& entry = m_entries[index];
        const uint8_t revision = entry.driverRevision[family];
        std::string text = entry.modelText;
        // A revision shows as its letter; a byte that is no letter is left out of the text.
        const bool letter =
            (revision >= 'A' && revision <= 'Z') || (revision >= 'a' && revision <= 'z');
        if (letter && g_byDeviceType != 208)
            text = FormatString("%s / %c", entry.modelText, static_cast<char>(revision));
        models->Add(text, index);
    }
    int at = models->FindData(remembered);
    if (at < 0)
        at = models->FindData(defaultIndex);
    if (at < 0 && !models->items.empty())
        at = 0;
    models->selected = at;
}

int PluginRegistry::SelectByName(PlcComboData* manufacturers, PlcComboData* models,
                                  const std::string& plcName, int plcIndex)
{
    if (!manufacturers || !models || (plcIndex != 1 && plcIndex != 2))
        return -1;
    if (plcName.empty()) {
        manufacturers->selected = manufacturers->items.empty() ? -1 : 0;
        FillModelCombo(manufacturers, models, plcIndex);
        models->selected = models->items.empty() ? -1 : 0;
        return 0;
    }
    UpdateUsableFlags();
    int index = -1;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        if (m_entries[i].usable[plcIndex - 1] && IsSamePlcName(m_entries[i].plcName, plcName)) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return -1;
    for (const std::string& name : m_entries[index].manufacturerNames) {
        if (name.empty())
            continue;
        int at = manufacturers->FindPrefix(name);
        if (at < 0)
            continue;
        manufacturers->selected = at;
        FillModelCombo(manufacturers, models, plcIndex);
        int model = models->FindData(index);
        if (model >= 0) {
            models->selected = model;
            return index;
        }
    }
    return -1;
}

#ifdef LUMICADE_TEST_SEAMS
void PluginRegistry::ResetForTests()
{
    if (m_scanThread.joinable())
        m_scanThread.join();
    m_scanThread = std::thread();
    m_scanThreadId = std::thread::id();
    m_scanStarted = false;
    m_scanDone = false;
    m_entries.clear();
    m_pendingUnloadFailures.clear();
    m_cachedMarqueeType = 0;
}
#endif
