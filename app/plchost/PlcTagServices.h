#pragma once

#include "TagPlcServices.h"

class PlcDetailsList;

// The tag model's view of the selected PLCs and their plug-ins, over one selected-PLC set
// (the application's, looked up at each call, when none is given). Exports are bound by
// name at the moment of use; a missing export is reported, never called.
class PlcTagServices : public ITagPlcInfo, public ITagAddressService {
public:
    explicit PlcTagServices(PlcDetailsList* plcs = nullptr) : m_plcs(plcs) {}

    // ITagPlcInfo
    int GetAddressSize(int plcIndex) const override;
    bool IsPlcSelected(int plcIndex) const override;
    bool IsThinkNDoPlc(int plcIndex) const override;

    // ITagAddressService
    bool HasPlcModule(int plcIndex) const override;
    std::string GetPlcName(int plcIndex) const override;
    void GetPlcCodes(int plcIndex, uint8_t* maker, uint8_t* model) const override;
    uint32_t GetDiscreteValueSize(int plcIndex) const override;
    bool IsOptionCardPlc(int plcIndex) const override;
    std::string GetAttrFilePath(int plcIndex) const override;
    int ValidateAddressPass(int plcIndex, bool showMessages, const std::string& text,
                            uint32_t dataType, int pass, PLC_ADDRESS_CHECK* out) override;
    int RebuildAddress(int plcIndex, const uint8_t* bytes, size_t length, bool discrete,
                       std::string* text) override;
    bool BindAddressRebuild(int plcIndex) override;
    void ClearAddressRebuild() override;
    int RebuildBoundAddress(int plcIndex, const uint8_t* bytes, size_t length, bool discrete,
                            std::string* text) override;
    bool BindAddressOrder(int plcIndex) override;
    void ClearAddressOrder() override;
    int CompareAddresses(const PLC_ADDRESS_KEY& a, const PLC_ADDRESS_KEY& b,
                         int plcIndexB) override;
    int FormRegisterMap(int plcIndex, const std::vector<PLC_REGISTER_ENTRY>& tags) override;
    void ResetRebuildIndexes() override;
    bool LoadOptionCardLibrary() override;
    ModelResult LoadImagePlcs(const uint8_t codes[4], const std::string& imagePath) override;

    // Binds the quiet check (ValidatePlcWithOutMsg) of each selected PLC with its attributes
    // path and address size, for the many checks of a conversion; quiet checks of a bound PLC
    // then take them as bound. The set, the project and its attributes files must stay as they
    // are until ClearQuietAddressChecks: each plug-in that can is told so (HoldAtrFileState),
    // and looks at the state of its attributes file once, not at every check. Meanwhile a
    // bound PLC's module and family are taken as bound too.
    void BindQuietAddressChecks();
    void ClearQuietAddressChecks();
    ~PlcTagServices() override;

private:
    PlcDetailsList* Plcs() const;

    PlcDetailsList* m_plcs;
    // The bound address order: one of the two forms of CompareMapStrings (or neither).
    void* m_compareBytes = nullptr;
    void* m_compareText = nullptr;
    size_t m_orderAddressSize = 0;
    std::string m_orderAttrPath[3]; // by PLC index 1 and 2
    std::vector<uint8_t> m_padA;
    std::vector<uint8_t> m_padB;
    // The bound quiet checks, by PLC index 1 and 2.
    struct BoundCheck {
        void* validate = nullptr;
        void* hold = nullptr; // HoldAtrFileState, told 1 when bound, 0 when cleared
        std::string atrPath;
        size_t addressSize = 0;
        bool optionCard = false; // the PLC works through the option card
    };
    BoundCheck m_quietCheck[3];
    // The bound address rebuild: the export, its PLC and that PLC's address size.
    void* m_rebuild = nullptr;
    int m_rebuildPlc = 0;
    size_t m_rebuildAddressSize = 0;
};

// Installs one instance over the application's selected-PLC set as the tag model's PLC
// services; RemovePlcTagServices takes it away again.
void InstallPlcTagServices();
void RemovePlcTagServices();
