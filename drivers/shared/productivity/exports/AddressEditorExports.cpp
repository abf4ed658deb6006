// The exports of the embeddable address editor. This file is compiled into each plug-in that
// links plc_productivity (an interface source of that library), so that its symbols are
// exported from that plug-in.

#include "AddressEditor.h"
#include "FrameExports.h"
#include "PlcFrame.h"

#include <cstdio>

PLC_EXPORT FN_PLCAddressUI_Init PLCAddressUI_Init;
PLC_EXPORT FN_PLCAddressUI_Exit PLCAddressUI_Exit;
PLC_EXPORT FN_PLCAddressUI_Set PLCAddressUI_Set;
PLC_EXPORT FN_PLCAddressUI_Get PLCAddressUI_Get;
PLC_EXPORT FN_PLCAddressUI_Enable PLCAddressUI_Enable;
PLC_EXPORT FN_PLCAddressUI_DataType PLCAddressUI_DataType;
PLC_EXPORT FN_PLCAddressUI_SetFocus PLCAddressUI_SetFocus;

QWidget* PLCAddressUI_Init(QWidget* parent) {
    // An editor whose window went with its host dialog is gone: QPointer is then empty and a
    // new one is made.
    if (g_pAddressEditor)
        return g_pAddressEditor;
    if (parent == nullptr)
        return nullptr;
    CDllResourceScope scope;
    g_pAddressEditor = new CAddressChildDlg(parent);
    g_pAddressEditor->OnInitDialog();
    return g_pAddressEditor;
}

void PLCAddressUI_Exit(void) {
    delete g_pAddressEditor.data();
    g_pAddressEditor = nullptr;
}

void PLCAddressUI_Set(const unsigned char* addressBytes, int dataType, int flags) {
    if (g_pAddressEditor)
        g_pAddressEditor->SetAddress(addressBytes, dataType, static_cast<uint8_t>(flags));
}

int PLCAddressUI_Get(char* buffer, int bufferSize) {
    const QByteArray text =
        g_pAddressEditor ? g_pAddressEditor->GetAddressText().trimmed().toLatin1() : QByteArray();
    if (buffer && bufferSize > 0)
        std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text.constData());
    return static_cast<int>(text.size());
}

void PLCAddressUI_Enable(PLC_BOOL enable) {
    if (g_pAddressEditor)
        g_pAddressEditor->EnableControls(enable != 0);
}

void PLCAddressUI_DataType(int dataType) {
    if (g_pAddressEditor)
        g_pAddressEditor->SetDataType(dataType);
}

void PLCAddressUI_SetFocus(void) {
    if (g_pAddressEditor)
        g_pAddressEditor->SetAddressFocus();
}
