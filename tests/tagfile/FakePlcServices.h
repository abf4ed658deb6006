#pragma once

#include "TagPlcServices.h"

#include <functional>
#include <string>
#include <vector>

// A PLC 1 of our own for the cases no real plug-in shows: `accept` answers each pass of an
// address check (address bytes: the text's first two characters).
class FakePlcServices : public ITagPlcInfo, public ITagAddressService {
public:
    std::function<bool(const std::string& text, int pass)> accept = [](const std::string&, int) {
        return true;
    };
    // The plug-in's own spelling of an accepted address (it may rewrite the text in place).
    std::function<std::string(const std::string& text, int pass)> respell =
        [](const std::string& text, int) { return text; };
    int ioKind = 0;
    bool withBytes = true;   // an accepted address comes with its bytes
    bool optionCard = false; // PLC 1 is an option-card PLC (whose library is never there)
    std::vector<std::string> calls; // "validate <pass> <quiet|messages> <text>"

    int GetAddressSize(int plcIndex) const override { return plcIndex == 1 ? 2 : -1; }
    bool IsPlcSelected(int plcIndex) const override { return plcIndex == 1; }
    bool IsThinkNDoPlc(int plcIndex) const override { return plcIndex == 1; }
    bool HasPlcModule(int plcIndex) const override { return plcIndex == 1; }
    std::string GetPlcName(int) const override { return "Fake Maker Fake PLC - Rev A"; }
    void GetPlcCodes(int plcIndex, uint8_t* maker, uint8_t* model) const override {
        *maker = plcIndex == 1 ? 34 : 0;
        *model = plcIndex == 1 ? 1 : 0;
    }
    uint32_t GetDiscreteValueSize(int) const override { return 1; }
    bool IsOptionCardPlc(int plcIndex) const override { return optionCard && plcIndex == 1; }
    std::string GetAttrFilePath(int) const override { return {}; }
    int ValidateAddressPass(int, bool showMessages, const std::string& text, uint32_t, int pass,
                            PLC_ADDRESS_CHECK* out) override {
        calls.push_back("validate " + std::to_string(pass) +
                        (showMessages ? " messages " : " quiet ") + text);
        if (!accept(text, pass))
            return PLUGIN_CALL_REFUSED;
        out->ioKind = ioKind;
        if (withBytes)
            out->bytes = {uint8_t(text[0]), uint8_t(text.size() > 1 ? text[1] : 0)};
        out->text = respell(text, pass);
        return PLUGIN_CALL_DONE;
    }
    int RebuildAddress(int, const uint8_t* bytes, size_t, bool, std::string* text) override {
        *text = std::string(reinterpret_cast<const char*>(bytes), 2);
        return PLUGIN_CALL_DONE;
    }
    bool BindAddressOrder(int) override { return true; }
    void ClearAddressOrder() override {}
    int CompareAddresses(const PLC_ADDRESS_KEY& a, const PLC_ADDRESS_KEY& b, int) override {
        return std::string(a.text).compare(b.text);
    }
    int FormRegisterMap(int, const std::vector<PLC_REGISTER_ENTRY>&) override {
        return REGISTER_MAP_SKIPPED;
    }
    void ResetRebuildIndexes() override {}
    bool LoadOptionCardLibrary() override { return false; }
    ModelResult LoadImagePlcs(const uint8_t*, const std::string&) override { return {}; }
};
