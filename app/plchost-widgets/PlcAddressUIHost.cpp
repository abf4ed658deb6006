#include "PlcAddressUIHost.h"

#include "PlcDetailsList.h"
#include "TagRules.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace {

// Puts `editor` where the (hidden) placeholder is: in the same cell or slot of its layout,
// or at its rectangle when it has none.
void PlaceAt(QWidget* placeholder, QWidget* editor)
{
    QWidget* container = placeholder->parentWidget();
    QLayout* layout = container ? container->layout() : nullptr;
    const int index = layout ? layout->indexOf(placeholder) : -1;
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && index >= 0) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        grid->addWidget(editor, row, column, rows, columns);
        return;
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && index >= 0) {
        box->insertWidget(index + 1, editor);
        return;
    }
    if (container && editor->parentWidget() != container)
        editor->setParent(container);
    editor->setGeometry(placeholder->geometry());
}

} // namespace

PlcAddressUIHost::~PlcAddressUIHost() { Detach(); }

uint8_t PlcAddressUIHost::AllowedAreaFlags(int addressKind, int ioType, int mode)
{
    switch (mode) {
    case 0: {
        bool readWrite = false, readOnly = false, writeOnly = false;
        GetAllowedIOTypes(static_cast<uint32_t>(addressKind), &readWrite, &readOnly, &writeOnly);
        return static_cast<uint8_t>((readWrite ? ADDRESS_AREA_READ_WRITE : 0) +
                                    (readOnly ? ADDRESS_AREA_READ_ONLY : 0) +
                                    (writeOnly ? ADDRESS_AREA_WRITE_ONLY : 0));
    }
    case 1:
        // A read-only tag may also sit in a read/write area.
        if (ioType == 0)
            return ADDRESS_AREA_READ_WRITE;
        if (ioType == 1)
            return ADDRESS_AREA_READ_WRITE + ADDRESS_AREA_READ_ONLY;
        return ioType == 2 ? ADDRESS_AREA_WRITE_ONLY : 0;
    case 2:
        return ADDRESS_AREA_READ_WRITE + ADDRESS_AREA_READ_ONLY + ADDRESS_AREA_WRITE_ONLY;
    default:
        return 0;
    }
}

void PlcAddressUIHost::SetAddress(int plcIndex, const std::vector<uint8_t>& addressBytes,
                                   int dataType, int addressKind, int ioType, int mode)
{
    m_address = addressBytes;
    m_dataType = dataType;
    m_flags = AllowedAreaFlags(addressKind, ioType, mode);
    SwitchPlc(plcIndex);
}

void PlcAddressUIHost::SwitchPlc(int plcIndex)
{
    const bool hadEditor = m_pParent && m_pfnExit;
    if (hadEditor)
        m_pParent->setUpdatesEnabled(false);
    const bool attached = Attach(plcIndex);
    if (m_pOwnEdit)
        m_pOwnEdit->setVisible(!attached);
    if (m_pParent) {
        m_pParent->setUpdatesEnabled(true);
        m_pParent->update();
    }
    if (m_pfnSet)
        m_pfnSet(m_address.empty() ? nullptr : m_address.data(), m_dataType, m_flags);
}

void PlcAddressUIHost::Detach()
{
    if (m_pfnExit)
        m_pfnExit();
    m_editor = nullptr;
    m_pfnExit = nullptr;
    m_pfnSet = nullptr;
    m_pfnGet = nullptr;
    m_pfnEnable = nullptr;
    m_pfnDataType = nullptr;
    m_pfnSetFocus = nullptr;
}

bool PlcAddressUIHost::Attach(int plcIndex)
{
    if (!m_pParent || !m_pPlaceholder)
        return false;
    m_pPlaceholder->hide();
    Detach();
    if (plcIndex != 1 && plcIndex != 2)
        return false;
    const PlcDetailsList* plcs = GetAppPlcSet();
    const PlcDetails* plc = plcs ? plcs->GetPlc(plcIndex) : nullptr;
    if (!plc || !plc->GetModule())
        return false;
    HMODULE module = plc->GetModule();
    auto init = BindExport<PFN_PLCAddressUI_Init>(module, "PLCAddressUI_Init");
    if (!init)
        return false;
    QWidget* editor = init(m_pParent);
    if (!editor)
        return false;
    m_editor = editor;

    PlaceAt(m_pPlaceholder, editor);
    if (m_pOwnEdit)
        QWidget::setTabOrder(m_pOwnEdit, editor);
    editor->show();

    m_pfnExit = BindExport<PFN_PLCAddressUI_Exit>(module, "PLCAddressUI_Exit");
    m_pfnSet = BindExport<PFN_PLCAddressUI_Set>(module, "PLCAddressUI_Set");
    m_pfnGet = BindExport<PFN_PLCAddressUI_Get>(module, "PLCAddressUI_Get");
    m_pfnEnable = BindExport<PFN_PLCAddressUI_Enable>(module, "PLCAddressUI_Enable");
    m_pfnDataType = BindExport<PFN_PLCAddressUI_DataType>(module, "PLCAddressUI_DataType");
    m_pfnSetFocus = BindExport<PFN_PLCAddressUI_SetFocus>(module, "PLCAddressUI_SetFocus");
    return true;
}

std::string PlcAddressUIHost::GetAddress() const
{
    if (!m_pfnGet)
        return {};
    std::vector<char> buffer(256);
    int length = m_pfnGet(buffer.data(), static_cast<int>(buffer.size()));
    if (length >= static_cast<int>(buffer.size())) {
        buffer.resize(static_cast<size_t>(length) + 1);
        length = m_pfnGet(buffer.data(), static_cast<int>(buffer.size()));
    }
    return length > 0 ? std::string(buffer.data()) : std::string();
}

void PlcAddressUIHost::Enable(bool enable) const
{
    if (m_pfnEnable)
        m_pfnEnable(enable ? 1 : 0);
}

void PlcAddressUIHost::SetDataType(int dataType) const
{
    if (m_pfnDataType)
        m_pfnDataType(dataType);
}

void PlcAddressUIHost::SetFocus() const
{
    if (m_pfnSetFocus)
        m_pfnSetFocus();
}
