// Tag addresses through the plug-in of the tag's PLC: checking an address text, rebuilding
// the text of binary address bytes, the register-map step of a save and the option card.
#include "AppGlobals.h"
#include "ModelStrings.h"
#include "PlchostStrings.h"
#include "TagAddressCheck.h"
#include "TagRules.h"
#include "Text8.h"

#include <algorithm>
#include <filesystem>

ModelMessage MissingPluginExportMessage()
{
    return MakeModelMessage(IDS_UPGRADE_PLC_DLL, MB_OK);
}

namespace {

// Whether an area of IO kind `area` may hold a tag of IO type `given` (a read-only tag may
// sit on a read/write area).
bool IoKindMatches(uint32_t given, int area) {
    return static_cast<int>(given) == area ||
           (given == TAG_IO_READ_ONLY && area == TAG_IO_READ_WRITE);
}

} // namespace

int TagAddressCheck::ValidateAddress(std::string& address, uint32_t dataType,
                                         std::vector<uint8_t>* addressBytes, uint32_t* ioType,
                                         uint32_t addressType, int ioCheck, int plcIndex,
                                         bool showMessages, ModelResult& report) {
    if (const std::string_view trimmed = TrimView8(address); trimmed.size() != address.size())
        address = std::string(trimmed);
    if (address.empty())
        return ADDRESS_EMPTY;
    ITagAddressService* plcs = GetTagAddressService();
    if (!plcs || !plcs->HasPlcModule(plcIndex))
        return ADDRESS_INVALID;
    if (plcs->IsOptionCardPlc(plcIndex) && !AddStep(report, LoadOptionCardLibrary()))
        return ADDRESS_INVALID;

    // Pass 0 decides whether the text is an address of this PLC at all, pass 1 whether it
    // suits the data type; each pass gets a fresh record. The bytes are those of pass 0.
    // Their room is kept from check to check of the thread (a conversion checks thousands of
    // addresses), and the caller's vector takes a copy; a check that starts while another
    // runs (from a message box's event loop) finds no room kept and makes its own.
    thread_local std::vector<uint8_t> keptBytes;
    struct KeptRoom {
        PLC_ADDRESS_CHECK check;
        KeptRoom() : check()
        {
            check.bytes = std::move(keptBytes);
            check.bytes.clear();
        }
        ~KeptRoom() { keptBytes = std::move(check.bytes); }
        KeptRoom(const KeptRoom&) = delete;
        KeptRoom& operator=(const KeptRoom&) = delete;
    } room;
    PLC_ADDRESS_CHECK& first = room.check;
    const int firstCall =
        plcs->ValidateAddressPass(plcIndex, showMessages, address, dataType, 0, &first);
    if (firstCall != PLUGIN_CALL_DONE) {
        if (firstCall == PLUGIN_CALL_NO_EXPORT && showMessages)
            report.Add(MissingPluginExportMessage());
        return ADDRESS_INVALID;
    }
    int result = ADDRESS_WRONG_DATA_TYPE;
    PLC_ADDRESS_CHECK second;
    second.withBytes = false;
    if (plcs->ValidateAddressPass(plcIndex, showMessages, address, dataType, 1, &second) ==
        PLUGIN_CALL_DONE)
        result = ADDRESS_VALID;

    bool ioAccepted = false;
    switch (ioCheck) {
    case IO_CHECK_BY_ADDRESS_TYPE:
        ioAccepted = IsIOTypeAllowed(static_cast<uint32_t>(second.ioKind), addressType);
        break;
    case IO_CHECK_AGAINST_TAG:
        ioAccepted = IoKindMatches(ioType ? *ioType : TAG_IO_READ_WRITE, first.ioKind);
        break;
    case IO_CHECK_NONE:
        ioAccepted = true;
        break;
    default:
        break;
    }
    if (!ioAccepted)
        result = ADDRESS_IO_REFUSED;

    // The message names the address as the plug-in spelled it in pass 0.
    if (result == ADDRESS_WRONG_DATA_TYPE && showMessages)
        report.Add(MakeModelMessage(IDS_ADDRESS_WRONG_DATA_TYPE, MB_ICONINFORMATION,
                                    first.text.empty() ? address : first.text,
                                    plcs->GetPlcName(plcIndex)));
    if (result == ADDRESS_IO_REFUSED) {
        if (ioType)
            *ioType = static_cast<uint32_t>(first.ioKind);
        if (showMessages)
            report.Add(MakeModelMessage(IDS_ADDRESS_READ_ONLY, MB_ICONINFORMATION, address));
    }
    if (result == ADDRESS_VALID && ioType)
        *ioType = static_cast<uint32_t>(first.ioKind);
    // An accepted address is kept as the plug-in spelled it in pass 1.
    if (result == ADDRESS_VALID && !second.text.empty())
        address = second.text;
    if ((result == ADDRESS_VALID || result == ADDRESS_WRONG_DATA_TYPE) && addressBytes)
        *addressBytes = first.bytes;
    return result;
}

std::string TagAddressCheck::RebuildAddressText(int plcIndex,
                                                    const std::vector<uint8_t>& addressBytes,
                                                    bool discrete, ModelResult& report) {
    ITagAddressService* plcs = GetTagAddressService();
    if (!plcs || !plcs->HasPlcModule(plcIndex)) {
        report.Add(MakeModelMessage(IDS_INVALID_PLC_MODULE, MB_ICONERROR));
        return {};
    }
    if (plcs->IsOptionCardPlc(plcIndex) && !AddStep(report, LoadOptionCardLibrary()))
        return {};
    std::string text;
    const int called =
        plcs->RebuildAddress(plcIndex, addressBytes.data(), addressBytes.size(), discrete, &text);
    if (called == PLUGIN_CALL_NO_EXPORT)
        report.Add(MissingPluginExportMessage());
    if (called != PLUGIN_CALL_DONE)
        return {};
    return text;
}

ModelResult TagAddressCheck::FormRegisterMaps(TagPtrList& tags, size_t first, size_t last,
                                              bool* anyFormed) {
    if (anyFormed)
        *anyFormed = false;
    last = std::min(last, tags.size());
    first = std::min(first, last);
    ITagAddressService* plcs = GetTagAddressService();
    if (!plcs)
        return {};
    for (int plcIndex = 1; plcIndex <= 2; ++plcIndex) {
        if (!plcs->HasPlcModule(plcIndex))
            continue;
        // Kept from save to save: a whole database's entries are gathered again without
        // growing the list anew.
        thread_local std::vector<PLC_REGISTER_ENTRY> entries;
        entries.clear();
        const ITagPlcInfo* info = GetTagPlcInfo();
        const int addressSize = info ? info->GetAddressSize(plcIndex) : -1;
        constexpr size_t kAhead = 8;
        for (size_t position = first; position < last; ++position) {
            if (position + kAhead < last)
                PrefetchTag(tags[position + kAhead].get());
            Tag* tag = tags[position].get();
            if (tag->kind != static_cast<uint32_t>(plcIndex))
                continue;
            // The plug-in writes a whole binary address: give every tag room for one.
            if (addressSize > 0 && tag->addressBytes.size() < static_cast<size_t>(addressSize))
                tag->addressBytes.resize(static_cast<size_t>(addressSize), 0);
            PLC_REGISTER_ENTRY entry;
            entry.address = tag->address.c_str();
            entry.dataType = tag->dataType;
            entry.bytes = tag->addressBytes.data();
            entry.length = tag->addressBytes.size();
            entry.valueSize = tag->GetValueSize();
            entries.push_back(entry);
        }
        const int formed = plcs->FormRegisterMap(plcIndex, entries);
        if (formed == REGISTER_MAP_NO_EXPORT) {
            ModelResult failed(MissingPluginExportMessage());
            return failed.Add(MakeModelMessage(IDS_REGISTER_MAP_FAILED, MB_ICONERROR));
        }
        if (formed == REGISTER_MAP_FAILED)
            return MakeModelMessage(IDS_REGISTER_MAP_FAILED, MB_ICONERROR);
        if (formed == REGISTER_MAP_DONE && anyFormed)
            *anyFormed = true;
    }
    return {};
}

// ---- The Ethernet option card ------------------------------------------------------------
// The option card's library lies outside this system: g_hOptionCardLibrary is never set, so every
// operation below ends on the library's failure, as a missing library does.

ModelResult TagAddressCheck::LoadOptionCardLibrary() {
    if (g_hOptionCardLibrary)
        return {};
    ITagAddressService* plcs = GetTagAddressService();
    if (plcs && plcs->LoadOptionCardLibrary())
        return {};
    return MakeModelMessage(IDS_OPTION_CARD_INIT_FAILED, MB_ICONINFORMATION);
}

std::string TagAddressCheck::GetTempConfigFilePath() const {
    return g_strPlcDllFolder + "Temp.cfg";
}

bool TagAddressCheck::LaunchOptionCardObject(int, const std::string&, ModelResult& report) {
    if (!AddStep(report, LoadOptionCardLibrary()))
        return false;
    // PLC 1's option-card export is only reached through the library's handle.
    return false;
}

int TagAddressCheck::CommitToPanel(ModelResult& report) {
    if (!AddStep(report, LoadOptionCardLibrary()))
        return 0;
    return 0;
}

bool TagAddressCheck::InitializeOptionCardConfig(const std::string&, ModelResult& report) {
    if (!AddStep(report, LoadOptionCardLibrary()))
        return false;
    return false;
}

bool TagAddressCheck::InitializeOptionCardFromProject(bool fromProject, ModelResult& report) {
    std::string file = GetTempConfigFilePath();
    ITagAddressService* plcs = GetTagAddressService();
    if (fromProject && plcs && (plcs->IsOptionCardPlc(1) || plcs->IsOptionCardPlc(2)))
        file = plcs->GetAttrFilePath(plcs->IsOptionCardPlc(1) ? 1 : 2);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec))
        return true;
    return InitializeOptionCardConfig(file, report);
}
