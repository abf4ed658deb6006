#pragma once

// What the tag model needs of the selected PLCs and their plug-ins. The model declares these
// interfaces and never loads a plug-in itself; the PLC host implements them over its
// selected-PLC set and installs them. This header includes no tag types, so the host can
// implement it beside the plug-in interface.

#include "ModelResult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The PLC facts a tag needs from the selected-PLC set.
class ITagPlcInfo {
public:
    virtual ~ITagPlcInfo() = default;
    // Binary address size of PLC 1 or 2; -1 when that PLC is not selected.
    virtual int GetAddressSize(int plcIndex) const = 0;
    virtual bool IsPlcSelected(int plcIndex) const = 0;
    // The Think-n-Do family takes no address text from a typed tag name.
    virtual bool IsThinkNDoPlc(int plcIndex) const = 0;
};
// Installs the provider (nullptr: none, every PLC counts as not selected).
void SetTagPlcInfo(ITagPlcInfo* info);
ITagPlcInfo* GetTagPlcInfo();

// Outcome of one call into a plug-in.
enum PLUGIN_CALL_RESULT : int {
    PLUGIN_CALL_REFUSED = 0,   // the export ran and answered zero
    PLUGIN_CALL_DONE = 1,      // the export ran and answered non-zero
    PLUGIN_CALL_NO_PLC = 2,    // no such PLC, or it has no loaded module
    PLUGIN_CALL_NO_EXPORT = 3, // the plug-in lacks the export; nothing was called
};

// Results of the register-map step of a tag database save.
enum REGISTER_MAP_RESULT : int {
    REGISTER_MAP_SKIPPED = 0, // the plug-in has no register map (or no module)
    REGISTER_MAP_DONE = 1,
    REGISTER_MAP_FAILED = 2, // the plug-in refused a tag, or its attributes file
    REGISTER_MAP_NO_EXPORT = 3, // the plug-in lacks an export of the step
};

// What one address check of a plug-in hands back.
struct PLC_ADDRESS_CHECK {
    int ioKind = 0;             // 0 read/write, 1 read-only, 2 write-only
    std::vector<uint8_t> bytes; // the binary address, the PLC's address size
    std::string text;           // the address as the plug-in left it (it may respell it)
    bool withBytes = true;      // false: the caller reads no bytes, which may stay empty
};

// One PLC tag as the plug-in's address order sees it.
struct PLC_ADDRESS_KEY {
    const uint8_t* bytes = nullptr;
    size_t length = 0; // bytes held; the host pads to the PLC's address size
    const char* text = "";
    uint32_t dataType = 0;
};

// One PLC tag handed to a register-map plug-in, which completes the tag's binary address in
// place (the tag file keeps what it wrote).
struct PLC_REGISTER_ENTRY {
    const char* address = "";
    uint32_t dataType = 0;
    uint8_t* bytes = nullptr;
    size_t length = 0;
    uint32_t valueSize = 0;
};

// The plug-in calls of tag addresses. Every export is bound by name at the moment of use; a
// missing export is never called, and the call's result says so (the model tells the user).
class ITagAddressService {
public:
    virtual ~ITagAddressService() = default;

    // PLC `plcIndex` is selected and its plug-in loaded.
    virtual bool HasPlcModule(int plcIndex) const = 0;
    virtual std::string GetPlcName(int plcIndex) const = 0;
    // Maker and model codes; both 0 when the PLC is not selected.
    virtual void GetPlcCodes(int plcIndex, uint8_t* maker, uint8_t* model) const = 0;
    virtual uint32_t GetDiscreteValueSize(int plcIndex) const = 0;
    // The PLC works through the Ethernet option card.
    virtual bool IsOptionCardPlc(int plcIndex) const = 0;
    // The attributes file of PLC `plcIndex` of the open project.
    virtual std::string GetAttrFilePath(int plcIndex) const = 0;

    // One pass of ValidatePlc (or ValidatePlcWithOutMsg when !showMessages).
    virtual int ValidateAddressPass(int plcIndex, bool showMessages, const std::string& text,
                                    uint32_t dataType, int pass, PLC_ADDRESS_CHECK* out) = 0;
    // ReBuildAddress of `length` bytes (padded to the address size) with the bit flag.
    virtual int RebuildAddress(int plcIndex, const uint8_t* bytes, size_t length, bool discrete,
                               std::string* text) = 0;
    // Binds ReBuildAddress of PLC `plcIndex` once for the many rebuilds of a load (and forgets
    // the one bound before). False, with nothing bound, when RebuildAddress would not reach the
    // export quietly (no module, the option card, no export): those calls go through
    // RebuildAddress and its messages. A service without a binding of its own binds nothing.
    virtual bool BindAddressRebuild(int /*plcIndex*/) { return false; }
    virtual void ClearAddressRebuild() {}
    // RebuildAddress through the bound export; the PLC must be the one bound.
    virtual int RebuildBoundAddress(int plcIndex, const uint8_t* bytes, size_t length,
                                    bool discrete, std::string* text) {
        return RebuildAddress(plcIndex, bytes, length, discrete, text);
    }

    // Binds the address order of PLC `plcIndex` for the next comparisons (and forgets the
    // one bound before); false when the PLC has no module. Without the export the
    // comparisons answer 0.
    virtual bool BindAddressOrder(int plcIndex) = 0;
    virtual void ClearAddressOrder() = 0;
    // Order of two PLC addresses by the bound form; `plcIndexB` names the PLC of b.
    virtual int CompareAddresses(const PLC_ADDRESS_KEY& a, const PLC_ADDRESS_KEY& b,
                                 int plcIndexB) = 0;

    // The register-map step of a save for the tags of PLC `plcIndex`, in the given order.
    virtual int FormRegisterMap(int plcIndex, const std::vector<PLC_REGISTER_ENTRY>& tags) = 0;
    // Lets a register-map plug-in restart its address rebuilding before a load.
    virtual void ResetRebuildIndexes() = 0;

    // Loads the Ethernet option card's library; false when it is not there.
    virtual bool LoadOptionCardLibrary() = 0;
    // Selects the PLCs of a read-back image (PLC 1 maker, model, PLC 2 maker, model) and
    // lets them take up the attributes files next to the image.
    virtual ModelResult LoadImagePlcs(const uint8_t codes[4], const std::string& imagePath) = 0;
};
// Installs the service (nullptr: none; every PLC then counts as without a module).
void SetTagAddressService(ITagAddressService* service);
ITagAddressService* GetTagAddressService();
