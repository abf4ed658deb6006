// Yew: the plug-in for the maker's Corbit PLC on a serial link to the marquee.

#include "CorbitAddress.h"
#include "CorbitSerialDlg.h"
#include "FileUtil.h"
#include "FrameExports.h"
#include "ResizableDialog.h"
#include "PlcFrame.h"
#include "Toolbox.h"

#include <iterator>

namespace {

const PLC_STRING kStrings[] = {
    {2, "Error T02_2: Invalid Address Type"},
    {3, "Error T02_3: Invalid Address"},
    {4, "Error T02_4: Invalid Bit Number"},
    {16, kTextNumberErrors[0]},
    {17, kTextNumberErrors[1]},
    {18, kTextNumberErrors[2]},
    {19, kTextNumberErrors[3]},
    {20, kTextNumberErrors[4]},
    {21, kTextNumberErrors[5]},
    {22, kTextNumberErrors[6]},
    {23, kTextNumberErrors[7]},
    {25, "Invalid Address (Address is on the boundary.  32 bit addresses cannot be defined for "
         "this address value)."},
    {26, "Error T02_7:  Address type does not match Tag data type, or the address is invalid.  "},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {2, 2},
    {4, 4},
    {5, 26},
    {8, 25},
};

// Offset of the wiring code in the attributes file.
constexpr size_t kWiringOffset = 40;

// The wiring of the serial link; kept while the plug-in stays loaded.
RS232_422_485 g_nWiring = RS232;
// Distributed station mode (SetDistributedCorbit); nothing clears it.
uint8_t g_bDistributed = 0;

CORBIT_FORM YewForm() {
    return CORBIT_FORM{.distributed = g_bDistributed != 0};
}

// The 43-byte attributes file: header, the value 11 (low byte first), then the fixed serial
// settings (38400 baud, eight data bits, no parity, one stop bit, time-out 30, poll time 0),
// the wiring, no RTS control, no CTS.
bool WriteYewAttributes(const std::string& path) {
    if (path.empty())
        return false;
    std::string bytes(PLC_ATR_HEADER_SIZE, '\0');
    bytes[0] = static_cast<char>(g_PlcIdentity.mfgCode);
    bytes[1] = static_cast<char>(g_PlcIdentity.modelCode);
    bytes[2] = static_cast<char>(g_PlcIdentity.protocolCode);
    const unsigned char settings[] = {
        11,
        0,
        CToolbox::ConvertBaudrateEnumtoUnsignedChar(BAUD_38400),
        CToolbox::ConvertDataEnumtoUnsignedChar(DATA_EIGHT),
        CToolbox::ConvertParityEnumtoUnsignedChar(PARITY_NONE),
        CToolbox::ConvertStopEnumtoUnsignedChar(STOP_ONE),
        30,
        0,
        CToolbox::ConvertRS232EnumtoUnsignedChar(g_nWiring),
        CToolbox::ConvertControlRTSEnumtoUnsignedChar(CONTROL_RTS_NO),
        CToolbox::ConvertRequireCTSEnumtoUnsignedChar(REQUIRE_CTS_NO),
    };
    bytes.append(reinterpret_cast<const char*>(settings), sizeof settings);
    return WriteFileAtomic(path, bytes);
}

// Takes the wiring from the file; a file too short to hold it changes nothing.
bool ReadYewWiring(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || bytes.size() <= kWiringOffset)
        return false;
    g_nWiring =
        CToolbox::ConvertUnsignedChartoRS232Enum(static_cast<unsigned char>(bytes[kWiringOffset]));
    return true;
}

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "QRL",
    .model = "Corbit",
    .nameSuffix = "",
    .revisionPrefix = "- Rev ",
    .revisionLetter = "d",
    .driverName = "Yew",
    .resourceModule = "Yew",
    .helpFile = "Orvenko_Corbit.hlp",
    .helpFileX = "Orvenko_Corbit.hlp",
    .mfgCode = 20,
    .modelCode = 6,
    .protocolCode = 0,
    .helpContextId = 348197,
    .helpContextId2 = 348192,
    .addressSize = kYewAddressSize,
    .reserved1 = 3,
    .reserved2 = 1,
    .discreteValueSize = 2,
    .reserved3 = 0,
    .flag1 = 1,
    .flag2 = 1,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = 3,
    .numberErrorBase = 15,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;
PLC_EXPORT FN_SetDistributedCorbit SetDistributedCorbit;
PLC_EXPORT FN_IsWithinLimit IsWithinLimit;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return WriteYewAttributes(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    CDllResourceScope scope;
    const std::string path = atrPath ? atrPath : "";
    CCorbitSerialDlg dialog(nullptr);
    bool result = true;
    if (AtrFileExists(path.c_str()) && AtrFileMatches(path.c_str()))
        ReadYewWiring(path);
    else
        result = CreateAtrFileWithDefaultAttributes(path.c_str());
    dialog.m_nWiring = g_nWiring;
    dialog.OnInitDialog();
    PlaceSettingsDialog(dialog);
    if (dialog.exec() == QDialog::Accepted) {
        g_nWiring = dialog.m_nWiring;
        result = WriteYewAttributes(path);
    }
    return result;
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    CDllResourceScope scope;
    CYewAddress address(YewForm());
    if (!address.Validate(text, info, "error_string", dataType)) {
        ReportAddressError(static_cast<int>(address.m_nErrorCode));
        return 0;
    }
    return 1;
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    CDllResourceScope scope;
    CYewAddress address(YewForm());
    if (!address.Rebuild(info, textOut)) {
        ReportAddressError(static_cast<int>(address.m_nErrorCode));
        return 0;
    }
    return 1;
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareCorbitAddresses(YewForm(), addressA, addressB);
}

void SetDistributedCorbit(void) {
    g_bDistributed = 1;
}

PLC_BOOL IsWithinLimit(const unsigned char* address, int count) {
    CYewAddress check(YewForm());
    return check.CheckLimit(address, count);
}
