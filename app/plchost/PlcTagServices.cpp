#include "PlcTagServices.h"

#include "PlcDetailsList.h"
#include "PlchostStrings.h"

#include <algorithm>
#include <cstring>

namespace {

// `bytes` in a buffer of exactly `size` bytes (zero-padded, or cut).
const uint8_t* Padded(const uint8_t* bytes, size_t length, size_t size, std::vector<uint8_t>& pad) {
    if (bytes && length >= size)
        return bytes;
    pad.assign(size, 0);
    if (bytes)
        std::copy_n(bytes, std::min(length, size), pad.begin());
    return pad.data();
}

PlcTagServices g_appServices;

} // namespace

PlcDetailsList* PlcTagServices::Plcs() const {
    return m_plcs ? m_plcs : GetAppPlcSet();
}

int PlcTagServices::GetAddressSize(int plcIndex) const {
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    return plc ? static_cast<int>(plc->GetDetails().addressSize) : -1;
}

bool PlcTagServices::IsPlcSelected(int plcIndex) const {
    const PlcDetailsList* plcs = Plcs();
    return plcs && plcs->GetPlc(plcIndex) != nullptr;
}

bool PlcTagServices::IsThinkNDoPlc(int plcIndex) const {
    const PlcDetailsList* plcs = Plcs();
    return plcs && plcs->IsThinkNDoPlc(plcIndex);
}

bool PlcTagServices::HasPlcModule(int plcIndex) const {
    // A PLC bound for quiet checks has its module (asked for every address of a conversion).
    if ((plcIndex == 1 || plcIndex == 2) && m_quietCheck[plcIndex].validate)
        return true;
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    return plc && plc->GetModule();
}

std::string PlcTagServices::GetPlcName(int plcIndex) const {
    std::string name;
    if (const PlcDetailsList* plcs = Plcs())
        plcs->GetPlcName(name, plcIndex);
    return name;
}

void PlcTagServices::GetPlcCodes(int plcIndex, uint8_t* maker, uint8_t* model) const {
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (maker)
        *maker = plc ? plc->GetMfgCode() : 0;
    if (model)
        *model = plc ? plc->GetModelCode() : 0;
}

uint32_t PlcTagServices::GetDiscreteValueSize(int plcIndex) const {
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    return plc ? plc->GetDetails().discreteValueSize : 1;
}

bool PlcTagServices::IsOptionCardPlc(int plcIndex) const {
    if ((plcIndex == 1 || plcIndex == 2) && m_quietCheck[plcIndex].validate)
        return m_quietCheck[plcIndex].optionCard;
    const PlcDetailsList* plcs = Plcs();
    return plcs && plcs->IsOptionCardPlc(plcIndex);
}

std::string PlcTagServices::GetAttrFilePath(int plcIndex) const {
    std::string path;
    if (const PlcDetailsList* plcs = Plcs())
        plcs->GetAttrFilePath(path, plcIndex, std::string());
    return path;
}

namespace {

// One pass of a bound ValidatePlc on a copy of `text` with room for the plug-in's respelling.
int CallValidate(PFN_ValidatePlc validate, const std::string& atr, size_t addressSize,
                 const std::string& text, uint32_t dataType, int pass, PLC_ADDRESS_CHECK* out) {
    // The plug-in may respell the address in place; it never needs more room than the larger
    // of the text and an address text of its own. Addresses are short: the room is on the
    // stack unless the text is long.
    const size_t room = std::max<size_t>(text.size() + 1, PLC_ADDRESS_TEXT_SIZE);
    char small[2 * PLC_ADDRESS_TEXT_SIZE];
    std::vector<char> large;
    char* buffer = small;
    if (room > sizeof small) {
        large.resize(room);
        buffer = large.data();
    }
    std::fill_n(buffer, room, '\0');
    std::copy(text.begin(), text.end(), buffer);
    PLC_ADDRESS_INFO info{};
    const PLC_BOOL ok = validate(&info, buffer, static_cast<int>(room), static_cast<int>(dataType),
                                 0, pass, atr.empty() ? nullptr : atr.c_str());
    buffer[room - 1] = '\0';
    if (ok && out) {
        out->text = buffer;
        out->ioKind = info.ioKind;
        if (out->withBytes) {
            out->bytes.assign(addressSize, 0);
            if (info.addressBytes)
                std::copy_n(info.addressBytes, out->bytes.size(), out->bytes.begin());
        }
    }
    delete[] info.addressBytes;
    return ok ? PLUGIN_CALL_DONE : PLUGIN_CALL_REFUSED;
}

// The attributes file a plug-in's checks read their PLC list from: the register-map and
// Ethernet families have one; "" for the others.
std::string CheckedAttrPath(const PlcTagServices& services, const PlcDetails& plc,
                            int plcIndex) {
    if (plc.IsControlLogixPlcFamily() || plc.IsEthernetPlcFamily())
        return services.GetAttrFilePath(plcIndex);
    return {};
}

} // namespace

int PlcTagServices::ValidateAddressPass(int plcIndex, bool showMessages, const std::string& text,
                                         uint32_t dataType, int pass, PLC_ADDRESS_CHECK* out) {
    if (!showMessages && (plcIndex == 1 || plcIndex == 2) && m_quietCheck[plcIndex].validate) {
        const BoundCheck& bound = m_quietCheck[plcIndex];
        return CallValidate(reinterpret_cast<PFN_ValidatePlc>(bound.validate), bound.atrPath,
                            bound.addressSize, text, dataType, pass, out);
    }
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule())
        return PLUGIN_CALL_NO_PLC;
    auto validate = BindExport<PFN_ValidatePlc>(
        plc->GetModule(), showMessages ? "ValidatePlc" : "ValidatePlcWithOutMsg");
    if (!validate)
        return PLUGIN_CALL_NO_EXPORT;
    return CallValidate(validate, CheckedAttrPath(*this, *plc, plcIndex),
                        plc->GetDetails().addressSize, text, dataType, pass, out);
}

void PlcTagServices::BindQuietAddressChecks() {
    ClearQuietAddressChecks();
    const PlcDetailsList* plcs = Plcs();
    if (!plcs)
        return;
    for (int plcIndex = 1; plcIndex <= 2; ++plcIndex) {
        const PlcDetails* plc = plcs->GetPlc(plcIndex);
        if (!plc || !plc->GetModule())
            continue;
        BoundCheck& bound = m_quietCheck[plcIndex];
        bound.validate = GetPluginSymbol(plc->GetModule(), "ValidatePlcWithOutMsg");
        if (!bound.validate)
            continue;
        bound.atrPath = CheckedAttrPath(*this, *plc, plcIndex);
        bound.addressSize = plc->GetDetails().addressSize;
        bound.optionCard = plc->IsOptionCardPlcFamily();
        bound.hold = GetPluginSymbol(plc->GetModule(), "HoldAtrFileState");
        if (bound.hold)
            reinterpret_cast<PFN_HoldAtrFileState>(bound.hold)(1);
    }
}

void PlcTagServices::ClearQuietAddressChecks() {
    for (BoundCheck& bound : m_quietCheck) {
        if (bound.hold)
            reinterpret_cast<PFN_HoldAtrFileState>(bound.hold)(0);
        bound = {};
    }
}

PlcTagServices::~PlcTagServices() { ClearQuietAddressChecks(); }

namespace {

// One call of a bound ReBuildAddress on a buffer of the whole address size of our own (the
// plug-in reads all of it); the text is set only when the plug-in accepts the address.
int CallRebuild(PFN_ReBuildAddress rebuild, size_t size, const uint8_t* bytes, size_t length,
                bool discrete, std::string* text) {
    // Addresses are short; a long one gets room on the heap. Bytes of the whole size are
    // handed over as they are.
    uint8_t small[64];
    std::vector<uint8_t> large;
    const uint8_t* whole = bytes;
    if (!bytes || length < size) {
        uint8_t* own = small;
        if (size > sizeof small) {
            large.resize(size);
            own = large.data();
        }
        std::fill_n(own, size, uint8_t(0));
        if (bytes)
            std::copy_n(bytes, std::min(length, size), own);
        whole = own;
    }
    // The plug-in reads the address bytes and the bit flag and may set the IO kind; the
    // record's host fields are the program's, unused here, and are left as they are. The text
    // buffer is only written: a plug-in that accepts writes a terminated text, so it starts
    // empty without being cleared whole (this runs once for every PLC tag of a load).
    PLC_ADDRESS_INFO info;
    info.addressBytes = size == 0 ? nullptr : const_cast<uint8_t*>(whole);
    info.ioKind = 0;
    info.bitFlag = discrete ? 1 : 0;
    info.validated = 0;
    char buffer[PLC_ADDRESS_TEXT_SIZE];
    buffer[0] = '\0';
    const PLC_BOOL ok = rebuild(&info, buffer, "error");
    buffer[PLC_ADDRESS_TEXT_SIZE - 1] = '\0';
    if (!ok)
        return PLUGIN_CALL_REFUSED;
    if (text)
        text->assign(buffer);
    return PLUGIN_CALL_DONE;
}

} // namespace

int PlcTagServices::RebuildAddress(int plcIndex, const uint8_t* bytes, size_t length,
                                    bool discrete, std::string* text) {
    if (text)
        text->clear();
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule())
        return PLUGIN_CALL_NO_PLC;
    auto rebuild = BindExport<PFN_ReBuildAddress>(plc->GetModule(), "ReBuildAddress");
    if (!rebuild)
        return PLUGIN_CALL_NO_EXPORT;
    return CallRebuild(rebuild, plc->GetDetails().addressSize, bytes, length, discrete, text);
}

bool PlcTagServices::BindAddressRebuild(int plcIndex) {
    ClearAddressRebuild();
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule() || plcs->IsOptionCardPlc(plcIndex))
        return false;
    m_rebuild = GetPluginSymbol(plc->GetModule(), "ReBuildAddress");
    if (!m_rebuild)
        return false;
    m_rebuildPlc = plcIndex;
    m_rebuildAddressSize = plc->GetDetails().addressSize;
    return true;
}

void PlcTagServices::ClearAddressRebuild() {
    m_rebuild = nullptr;
    m_rebuildPlc = 0;
    m_rebuildAddressSize = 0;
}

int PlcTagServices::RebuildBoundAddress(int plcIndex, const uint8_t* bytes, size_t length,
                                         bool discrete, std::string* text) {
    if (!m_rebuild || plcIndex != m_rebuildPlc)
        return RebuildAddress(plcIndex, bytes, length, discrete, text);
    if (text)
        text->clear();
    return CallRebuild(reinterpret_cast<PFN_ReBuildAddress>(m_rebuild), m_rebuildAddressSize,
                       bytes, length, discrete, text);
}

void PlcTagServices::ClearAddressOrder() {
    m_compareBytes = nullptr;
    m_compareText = nullptr;
    m_orderAddressSize = 0;
}

bool PlcTagServices::BindAddressOrder(int plcIndex) {
    ClearAddressOrder();
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule())
        return false;
    // The option card's form needs the card's library, which is not part of this system.
    if (plc->IsOptionCardPlcFamily())
        return false;
    void* compare = GetPluginSymbol(plc->GetModule(), "CompareMapStrings");
    if (plc->IsControlLogixPlcFamily()) {
        m_compareText = compare;
        for (int i = 1; i <= 2; ++i)
            m_orderAttrPath[i] = GetAttrFilePath(i);
    } else {
        m_compareBytes = compare;
    }
    m_orderAddressSize = plc->GetDetails().addressSize;
    return true;
}

int PlcTagServices::CompareAddresses(const PLC_ADDRESS_KEY& a, const PLC_ADDRESS_KEY& b,
                                      int plcIndexB) {
    if (m_compareText) {
        const std::string& atr = m_orderAttrPath[plcIndexB == 2 ? 2 : 1];
        return reinterpret_cast<PFN_CompareMapStringsText>(m_compareText)(
            a.text ? a.text : "", b.text ? b.text : "", static_cast<int>(a.dataType),
            static_cast<int>(b.dataType), atr.c_str());
    }
    if (m_compareBytes) {
        // The plug-in reads a whole address of each: never hand it a shorter buffer.
        return reinterpret_cast<PFN_CompareMapStringsBytes>(m_compareBytes)(
            Padded(a.bytes, a.length, m_orderAddressSize, m_padA),
            Padded(b.bytes, b.length, m_orderAddressSize, m_padB));
    }
    return 0;
}

int PlcTagServices::FormRegisterMap(int plcIndex, const std::vector<PLC_REGISTER_ENTRY>& tags) {
    const PlcDetailsList* plcs = Plcs();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule())
        return REGISTER_MAP_SKIPPED;
    const std::string atr = GetAttrFilePath(plcIndex);
    auto reset = BindExport<PFN_ResetConfigAttributes>(plc->GetModule(), "ResetConfigAttributes");
    auto form = BindExport<PFN_FormConfigAttributes>(plc->GetModule(), "FormConfigAttributes");
    if (reset)
        reset();
    if (!reset || !form)
        return REGISTER_MAP_SKIPPED;
    const size_t size = plc->GetDetails().addressSize;
    std::vector<uint8_t> work;
    for (const PLC_REGISTER_ENTRY& tag : tags) {
        // The plug-in completes a whole address; what it wrote goes back into the tag's bytes.
        work.assign(size, 0);
        if (tag.bytes)
            std::copy_n(tag.bytes, std::min(tag.length, size), work.begin());
        if (!form(tag.address ? tag.address : "", static_cast<int>(tag.dataType), atr.c_str(),
                  work.data(), static_cast<int>(tag.valueSize)))
            return REGISTER_MAP_FAILED;
        if (tag.bytes)
            std::copy_n(work.begin(), std::min(tag.length, size), tag.bytes);
    }
    const ModelResult created = CallCreateAtrFileWithDefaultAttributes(atr, plc->GetModule());
    created.SetAside();  // its one message, a missing export, is told by the tag model
    if (created)
        return REGISTER_MAP_DONE;
    return created.Messages().empty() ? REGISTER_MAP_FAILED : REGISTER_MAP_NO_EXPORT;
}

void PlcTagServices::ResetRebuildIndexes() {
    const PlcDetailsList* plcs = Plcs();
    if (!plcs)
        return;
    for (int plcIndex = 1; plcIndex <= 2; ++plcIndex) {
        const PlcDetails* plc = plcs->GetPlc(plcIndex);
        if (!plc || !plc->IsControlLogixPlcFamily())
            continue;
        // The plug-in's own PLC's attributes: PLC 2's addresses are rebuilt from ".ats".
        if (auto reset =
                BindExport<PFN_ResetReBuildIndexes>(plc->GetModule(), "ResetReBuildIndexes"))
            reset(GetAttrFilePath(plcIndex).c_str());
        return;
    }
}

bool PlcTagServices::LoadOptionCardLibrary() {
    // The Ethernet option card's library is not part of this system.
    return false;
}

ModelResult PlcTagServices::LoadImagePlcs(const uint8_t codes[4], const std::string& imagePath) {
    PlcDetailsList* plcs = Plcs();
    if (!plcs)
        return ModelResult::Failure();
    ModelResult report = plcs->LoadPlcs(codes[0], codes[1], codes[2], codes[3]);
    if (report)
        report.AddNotices(plcs->InitializeAttributes(imagePath));
    return report;
}

void InstallPlcTagServices() {
    SetTagPlcInfo(&g_appServices);
    SetTagAddressService(&g_appServices);
}

void RemovePlcTagServices() {
    SetTagPlcInfo(nullptr);
    SetTagAddressService(nullptr);
}
