// Ginkgo: the plug-in for Productivity PLCs polled over a serial Modbus link. Addresses are
// the Productivity grammar with an optional Modbus station in front; the settings live in a
// 48-byte attributes file; the address editor can be embedded by the host.

#include "AddressEditor.h"
#include "FrameExports.h"
#include "ModbusRtuDlg.h"
#include "ModbusRtuSave.h"
#include "PlcFrame.h"
#include "ProductivityAddress.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {PRODUCTIVITY_ERR_PREFIX, "Invalid Station Address!"},
    {2, kTextInvalidAddressType},
    {3, kTextInvalidAddress},
    {4, kTextInvalidBit},
    {7, kTextTypeMismatch},
    {8, kTextIoTypeMismatch},
    {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},
    {15, kTextNumberErrors[0]},
    {16, kTextNumberErrors[1]},
    {17, kTextNumberErrors[2]},
    {18, kTextNumberErrors[3]},
    {19, kTextNumberErrors[4]},
    {20, kTextNumberErrors[5]},
    {21, kTextNumberErrors[6]},
    {22, kTextNumberErrors[7]},
    PRODUCTIVITY_ARRAY_STRINGS,
};

const PLC_ERROR_STRING kAddressErrors[] = {PRODUCTIVITY_ADDRESS_ERRORS};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "Automation Direct",
    .model = "Heron Productivity Serial",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "A",
    .driverName = "Ginkgo",
    .resourceModule = "Ginkgo",
    .helpFile = "",
    .helpFileX = "",
    .mfgCode = 31,
    .modelCode = 8,
    .protocolCode = 0,
    .helpContextId = 495717,
    .helpContextId2 = 495712,
    .addressSize = 10,
    .reserved1 = 9,
    .reserved2 = 2,
    .discreteValueSize = 1,
    .reserved3 = 1,
    .flag1 = 1,
    .flag2 = 0,
    .flag3 = 0,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 14,
};

const PRODUCTIVITY_PREFIX g_ProductivityPrefix = PREFIX_STATION;

// A serial link has no PLC list: the editor shows no PLC ids.
std::vector<int> AddressEditorPlcIds() {
    return {};
}

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return CModbusRTUSave().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    CModbusRTUDlg dialog(nullptr, path);
    if (!AtrFileExists(path.c_str()) || !AtrFileMatches(path.c_str()))
        CreateAtrFileWithDefaultAttributes(path.c_str());
    if (dialog.OnInitDialog()) {
        PlaceSettingsDialog(dialog);
        dialog.exec();
    }
    return 1;
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    return ValidateWith<CProductivityModbusRTUAddress>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<CProductivityModbusRTUAddress>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CProductivityModbusRTUAddress::CompareRecords(addressA, addressB);
}
