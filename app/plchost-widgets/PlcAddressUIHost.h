#pragma once

#include "PlcPluginApi.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

// Allowed-area flags handed to a plug-in's address editor.
enum : uint8_t {
    ADDRESS_AREA_READ_ONLY = 1,
    ADDRESS_AREA_WRITE_ONLY = 2,
    ADDRESS_AREA_READ_WRITE = 4,
};

// Hosts the address editor that the plug-in of a tag's PLC may offer, in place of a tag
// dialog's own address edit. The editor belongs to the plug-in: the host destroys it through
// the plug-in's exit function (before the dialog goes and before the plug-in may be
// unloaded) and keeps only a guarded pointer to it.
class PlcAddressUIHost {
public:
    PlcAddressUIHost() = default;
    ~PlcAddressUIHost();
    PlcAddressUIHost(const PlcAddressUIHost&) = delete;
    PlcAddressUIHost& operator=(const PlcAddressUIHost&) = delete;

    // The flags for a tag used by objects of `addressKind` (mode 0), for a tag of IO type
    // `ioType` (mode 1), or every area (mode 2); 0 for any other mode.
    static uint8_t AllowedAreaFlags(int addressKind, int ioType, int mode);

    // Keeps the address (the tag's binary address, empty for a new tag), the data type and
    // the flags, then switches to the editor of PLC plcIndex.
    void SetAddress(int plcIndex, const std::vector<uint8_t>& addressBytes, int dataType,
                    int addressKind, int ioType, int mode);
    // Attaches the editor of PLC plcIndex (or none), shows the own edit when there is none,
    // and hands the editor the kept address.
    void SwitchPlc(int plcIndex);
    bool Attach(int plcIndex);
    // Destroys the plug-in's editor through its exit function and forgets the functions.
    void Detach();

    bool HasEditor() const { return m_pfnExit != nullptr && !m_editor.isNull(); }
    QWidget* Editor() const { return m_editor.data(); }
    // The address composed in the editor ("" without one).
    std::string GetAddress() const;
    void Enable(bool enable) const;
    void SetDataType(int dataType) const;
    void SetFocus() const;
    uint8_t Flags() const { return m_flags; }

    // Bound while an editor is attached; each may be null.
    PFN_PLCAddressUI_Exit m_pfnExit = nullptr;
    PFN_PLCAddressUI_Set m_pfnSet = nullptr;
    PFN_PLCAddressUI_Get m_pfnGet = nullptr;
    PFN_PLCAddressUI_Enable m_pfnEnable = nullptr;
    PFN_PLCAddressUI_DataType m_pfnDataType = nullptr;
    PFN_PLCAddressUI_SetFocus m_pfnSetFocus = nullptr;

    // Filled by the owning dialog.
    QWidget* m_pParent = nullptr;
    QWidget* m_pOwnEdit = nullptr;     // the dialog's own address edit
    QWidget* m_pPlaceholder = nullptr; // whose place the editor takes

private:
    QPointer<QWidget> m_editor;
    std::vector<uint8_t> m_address;
    int m_dataType = 0;
    uint8_t m_flags = 0;
};
