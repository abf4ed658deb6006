// A change of the selected PLCs: the compatibility question before it is accepted and the
// conversion of the tags' addresses after it.

#include "AppGlobals.h"
#include "AppServices.h"
#include "FileUtil.h"
#include "FormattedStrings.h"
#include "PlcDetailsList.h"
#include "PlchostStrings.h"
#include "PlcTagServices.h"
#include "PluginProbe.h"
#include "ProjectChanges.h"
#include "TagAddressCheck.h"
#include "TagFile.h"
#include "TagDatabase.h"
#include "Toolbox.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// Shows the messages of a result through the change's window, in their order; true when the
// result is a success.
bool Tell(IPlcChangeWindow& window, const ModelResult& result)
{
    for (const ModelMessage& message : result.Messages())
        window.ShowMessage(message);
    return result.Ok();
}

TagLogViewer& LogViewer()
{
    static TagLogViewer viewer;
    return viewer;
}

// Holds a value for the length of a scope and puts the old one back.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : m_target(target), m_old(std::move(target))
    {
        m_target = std::move(value);
    }
    ~ScopedValue() { m_target = std::move(m_old); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_target;
    T m_old;
};

// The tag model reaches the plug-ins of one given set while it lives.
class ScopedTagServices {
public:
    explicit ScopedTagServices(PlcDetailsList* plcs)
        : m_services(plcs), m_oldInfo(GetTagPlcInfo()), m_oldService(GetTagAddressService())
    {
        SetTagPlcInfo(&m_services);
        SetTagAddressService(&m_services);
    }
    ~ScopedTagServices()
    {
        SetTagPlcInfo(m_oldInfo);
        SetTagAddressService(m_oldService);
    }
    ScopedTagServices(const ScopedTagServices&) = delete;
    ScopedTagServices& operator=(const ScopedTagServices&) = delete;
    PlcTagServices& Services() { return m_services; }

private:
    PlcTagServices m_services;
    ITagPlcInfo* m_oldInfo;
    ITagAddressService* m_oldService;
};

// One tag that the conversion made internal, at its place in the tag list.
struct ConversionEntry {
    size_t position;
    std::string name;
    std::string address;  // before the change
    unsigned reason;      // string id
};

void MakeInternal(Tag& tag)
{
    tag.address.clear();
    tag.FreeAddressBytes();
    tag.kind = TAG_KIND_INTERNAL;
}

std::string ConversionHeader(const PlcDetailsList& plcs, const std::string& previous1,
                             const std::string& previous2)
{
    std::string current;
    plcs.GetPlcName(current, 1);
    std::string header = LoadFormattedString(IDS_CONVERT_HEADER, previous1, current) + "\r\n";
    if (plcs.GetCount() >= 2) {
        plcs.GetPlcName(current, 2);
        header += LoadFormattedString(IDS_CONVERT_AND) + "\r\n" +
                  LoadFormattedString(IDS_CONVERT_HEADER, previous2, current) + "\r\n";
    }
    return header + "....................\r\n\r\n";
}

// The log's entries, numbered from 1 in the order of the tag list.
std::string ConversionLog(std::vector<ConversionEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ConversionEntry& a, const ConversionEntry& b) {
                         return a.position < b.position;
                     });
    std::string log;
    int counter = 0;
    for (const ConversionEntry& e : entries) {
        log += FormatString("%d ) ", ++counter) + e.name + "  " +
               LoadFormattedString(IDS_CONVERT_WITH_ADDRESS) + " " + e.address + "  -- " +
               LoadFormattedString(IDS_CONVERT_UNABLE_E05) + "\r\n";
        log += LoadFormattedString(IDS_CONVERT_REASON) + ": " + LoadFormattedString(e.reason) +
               ".  " + LoadFormattedString(IDS_CONVERT_MADE_INTERNAL) + "\r\n\r\n";
    }
    return log;
}

void ShowLog(const std::string& text)
{
    if (LogViewer())
        LogViewer()(text);
}

} // namespace

void SetTagLogViewer(TagLogViewer viewer) { LogViewer() = std::move(viewer); }

bool PlcDetailsList::CheckPlcChanges(const std::string& name1, const std::string& name2,
                                      IPlcChangeWindow& window)
{
    std::string current;
    GetPlcName(current, 1);
    if (!IsSamePlcName(current, name1) && !CheckPlcChange(name1, 1, window))
        return false;
    if (GetCount() > 1 && !name2.empty()) {
        GetPlcName(current, 2);
        if (!IsSamePlcName(current, name2) && !CheckPlcChange(name2, 2, window))
            return false;
    }
    return true;
}

bool PlcDetailsList::CheckPlcChange(const std::string& previousName, int plcIndex,
                                     IPlcChangeWindow& window)
{
    if (!IsValidPlcIndex(plcIndex))
        return false;
    if (previousName.empty())
        return true;
    // The previous plug-in is loaded only for its codes.
    HMODULE module = nullptr;
    PLC_DETAILS previous{};
    if (!Tell(window, LoadPlcByName(previousName, &module, &previous)))
        return false;
    FreePluginLibrary(module);

    const PlcDetails* node = GetPlc(plcIndex);
    if (!node)
        return false;
    bool compatible = false;
    if (node->IsOptionCardPlcFamily()) {
        // The option card's library answers for its families; it is not part of this system,
        // so loading it reports M17 and the change is refused.
        if (!Tell(window, TagAddressCheck().LoadOptionCardLibrary()))
            return false;
    } else {
        const CToolbox toolbox;
        compatible = toolbox.IsPLCConvertible(previous.mfgCode, previous.modelCode,
                                              node->GetMfgCode(), node->GetModelCode());
    }
    const int answer = window.ShowMessage(
        compatible ? MakeModelMessage(IDS_PLC_CHANGE_LOSS_P02, MB_YESNO)
                   : MakeModelMessage(IDS_PLC_NOT_COMPATIBLE_P01, MB_YESNO | MB_ICONQUESTION,
                                      DetailsText(previous.plcName, sizeof previous.plcName),
                                      node->GetPlcName()));
    return answer == IDYES;
}

bool PlcDetailsList::ConvertTagAddresses(const std::string& projectPath,
                                          const std::string& previousPlc1Name,
                                          const std::string& previousPlc2Name, bool showLog,
                                          TagPtrList& tags, ProjectChanges& changes,
                                          IPlcChangeWindow& window)
{
    if (tags.empty())
        return true;
    // The plug-ins check addresses against this project's attribute files, through this set.
    ScopedValue<std::string> projectScope(g_strProjectPath, projectPath);
    ScopedTagServices services(this);
    const bool twoPlcs = GetCount() >= 2;
    const std::string header = ConversionHeader(*this, previousPlc1Name, previousPlc2Name);
    std::vector<ConversionEntry> entries;

    // Tags of a PLC that is no longer selected are made internal first, whatever follows:
    // the tag file could not be read back with them.
    for (size_t i = 0; !twoPlcs && i < tags.size(); ++i) {
        Tag& tag = *tags[i];
        if (tag.kind == TAG_KIND_PLC2) {
            entries.push_back({i, tag.name, tag.address, IDS_CONVERT_REASON_DESELECTED});
            MakeInternal(tag);
        }
    }
    if (!entries.empty())
        changes.SetTagsModified();

    // An option-card PLC needs its settings before its addresses can be checked.
    for (int plcIndex = 1; plcIndex <= (twoPlcs ? 2 : 1); ++plcIndex) {
        if (!IsOptionCardPlc(plcIndex))
            continue;
        window.ShowMessage(MakeModelMessage(IDS_PLC_CONFIG_NEEDED_P03, MB_ICONINFORMATION));
        std::string attr;
        GetAttrFilePath(attr, plcIndex, projectPath);
        if (!Tell(window, LaunchPlcConfiguration(attr, plcIndex))) {
            if (showLog && !entries.empty())
                ShowLog(header + ConversionLog(entries));
            return false;
        }
    }
    bool changed = !entries.empty();
    // The set and the project stay as they are through the checks: each PLC's export and
    // attributes path are bound once for them all.
    services.Services().BindQuietAddressChecks();
    // The PLCs stay as they are through the checks: their address sizes are asked once.
    const unsigned addressSizes[3] = {0, GetAddressSize(1), GetAddressSize(2)};
    // The bytes of each check land in one vector, kept from tag to tag (each tag takes a copy
    // of its own), so that a check makes no block of its own for them.
    std::vector<uint8_t> bytes;
    // The tags lie scattered over the heap: each is asked for some tags ahead, so that the
    // checks do not wait on memory.
    constexpr size_t kAhead = 6;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i + kAhead < tags.size())
            PrefetchTag(tags[i + kAhead].get());
        Tag& tag = *tags[i];
        if (tag.kind != TAG_KIND_PLC1 && tag.kind != TAG_KIND_PLC2)
            continue;
        const int plcIndex = static_cast<int>(tag.kind);
        const AddressBytes bytesBefore = std::move(tag.addressBytes);
        tag.SetAddressBytes(addressSizes[plcIndex], nullptr);
        std::string address = tag.address;
        bytes.clear();
        uint32_t ioType = tag.ioType;  // compared with, never changed
        const int ioCheck = tag.useCount > 0 ? IO_CHECK_AGAINST_TAG : IO_CHECK_NONE;
        ModelResult report;
        const int result = TagAddressCheck().ValidateAddress(address, tag.dataType, &bytes, &ioType,
                                                             kAddressTypeUnused, ioCheck, plcIndex,
                                                             false, report);
        Tell(window, report);
        if (result == ADDRESS_VALID) {
            changed = changed || tag.address != address;
            tag.address = std::move(address);
            if (!bytes.empty())
                tag.SetAddressBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
            changed = changed || tag.addressBytes != bytesBefore;
            continue;
        }
        if (result == ADDRESS_EMPTY) {
            changed = changed || tag.addressBytes != bytesBefore;
            continue;
        }
        const unsigned reason = result == ADDRESS_WRONG_DATA_TYPE ? IDS_CONVERT_REASON_DATA_TYPE
                                : result == ADDRESS_IO_REFUSED    ? IDS_CONVERT_REASON_IO_TYPE
                                                                  : IDS_CONVERT_REASON_INVALID_E04;
        entries.push_back({i, tag.name, tag.address, reason});
        MakeInternal(tag);
    }
    // The save that follows may write an attributes file (a register map).
    services.Services().ClearQuietAddressChecks();

    // While the user reads what was lost, the tag file as it was before stays beside it.
    const std::string tagFile = GetProjectFilePath(projectPath, PFK_MTD);
    const std::string backup = tagFile + ".bak";
    std::string old;
    const bool keepBackup = !entries.empty() && ReadWholeFile(tagFile, old) &&
                            WriteFileAtomic(backup, old);
    // A tag file that holds what this save writes already (no tag changed) is left in place.
    // Tags the checks left as they were read are not even written again in memory, when the
    // file is known to hold them as a save writes them.
    Tell(window, TagFile(tags).SaveProjectTagDatabase(changes.TagsModified(), true,
                                                      !changed && entries.empty()));
    // The working files changed; the project itself is written by the next save. Tags that
    // all kept what they had leave nothing to save, and closing asks nothing.
    if (changed || !entries.empty())
        changes.SetTagsModified();
    if (showLog && !entries.empty())
        ShowLog(header + ConversionLog(entries));
    if (keepBackup) {
        std::error_code ec;
        std::filesystem::remove(backup, ec);
    }
    return true;
}
