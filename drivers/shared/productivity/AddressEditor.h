#pragma once

// The address editor that a host dialog embeds in place of its own address edit box: memory
// type and bit lists, the address field (or the four-part I/O field), and for the Ethernet
// plug-in the PLC id list. It composes the address text of the Productivity grammar.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

// Allowed-area flags of the host: 4 read/write, 1 read-only, 2 write-only areas.
enum : uint8_t { AREA_READ_WRITE = 4, AREA_READ_ONLY = 1, AREA_WRITE_ONLY = 2 };

// The PLC ids the editor offers; defined by each plug-in that links the editor (the serial
// plug-in has none and shows no PLC id list).
std::vector<int> AddressEditorPlcIds();

// The four-part I/O module address: each part is kept within its range as it is typed.
class CIoAddressEdit : public QWidget {
public:
    explicit CIoAddressEdit(QWidget* parent);
    QString text() const;
    void setText(const QString& text);
    // The lowest value of parts 2 and 3 (0 for the module status type, else 1).
    void SetLowestSlot(int lowest) { m_lowest = lowest; }

private:
    // A part's value within its range; an empty part counts as the lowest value.
    int PartValue(int field) const;
    void Clamp(int field);

    QLineEdit* m_parts[4];
    int m_lowest = 1;
};

// The operations that do not depend on the grammar's controls.
class CAddressBaseDlg : public QWidget {
public:
    explicit CAddressBaseDlg(QWidget* parent);

    virtual QString GetAddressText() const = 0;
    virtual void SetAddressFocus() = 0;
    virtual void ResetControls() = 0;
    virtual void FillMemoryTypes() = 0;
    virtual bool ShowStoredAddress() = 0;

    void SetDataType(int dataType);
    // record: a stored 10-byte address (read during the call only), or nullptr.
    void SetAddress(const uint8_t* record, int dataType, uint8_t flags);
    void EnableControls(bool enable);
    bool IsAreaAllowed(int areaKind) const;

protected:
    uint8_t m_byFlags = 255;
    int m_nDataType = 0;
    const uint8_t* m_pRecord = nullptr;
};

class CAddressChildDlg : public CAddressBaseDlg {
public:
    explicit CAddressChildDlg(QWidget* parent);

    void OnInitDialog();
    QString GetAddressText() const override;
    void SetAddressFocus() override;
    void ResetControls() override;
    void FillMemoryTypes() override;
    bool ShowStoredAddress() override;

private:
    void RefillMemoryTypeList();
    bool UpdateAddressField();
    void FillBitNumbers();
    void OnMemoryTypeChanged();
    int SelectedTypeId() const;

    bool m_bPlcIds;
    QComboBox* m_plcId = nullptr;
    QComboBox* m_memoryType;
    QLineEdit* m_address;
    CIoAddressEdit* m_ioAddress;
    QLabel* m_bitLabel;
    QComboBox* m_bit;
};

// The plug-in's one editor (none until PLCAddressUI_Init).
extern QPointer<CAddressChildDlg> g_pAddressEditor;
