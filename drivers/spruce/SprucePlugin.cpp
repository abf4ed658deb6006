// Spruce: the plug-in for stepper-motor controllers on a serial line. Its "addresses" are
// controller commands (StepperAddress.h); the settings live in a 43-byte attributes file.

#include "FrameExports.h"
#include "PlcFrame.h"
#include "SpruceDlg.h"
#include "SpruceSave.h"
#include "StepperAddress.h"

#include <iterator>

namespace {

const char* const kTextValueNotANumber = "Invalid Address: Memory address is not a valid number!";

// String ids are the address error codes.
const PLC_STRING kStrings[] = {
    {STEPPER_ERR_EMPTY, "Invalid Address: Address not specified or is empty!"},
    {STEPPER_ERR_NODE_TEXT, "Invalid Address: Node address is not a valid value!"},
    {STEPPER_ERR_NODE_RANGE, "Invalid Address: Node address is out of range!"},
    {STEPPER_ERR_COMMAND, "Invalid Address: Memory type is not valid!"},
    {STEPPER_ERR_VALUE_NOT_ALLOWED,
     "Invalid Address: Memory address not allowed for this memory type!"},
    {STEPPER_ERR_VALUE_DELIMITER,
     "Invalid Address: Memory address must be enclosed in parentheses!"},
    {STEPPER_ERR_VALUE_NUMBER, kTextValueNotANumber},
    {STEPPER_ERR_VALUE_MISSING, kTextValueNotANumber},
    {STEPPER_ERR_VALUE_RANGE, "Invalid Address: Memory address is out of range."},
    {STEPPER_ERR_DATA_TYPE, "Invalid Tag Type: The address is valid, but it cannot be assigned "
                            "to the specified tag datatype. "},
    {STEPPER_ERR_REBUILD, "Invalid Address: Memory type is not valid!"},
};

const PLC_ERROR_STRING kAddressErrors[] = {
    {STEPPER_ERR_EMPTY, STEPPER_ERR_EMPTY},
    {STEPPER_ERR_NODE_TEXT, STEPPER_ERR_NODE_TEXT},
    {STEPPER_ERR_NODE_RANGE, STEPPER_ERR_NODE_RANGE},
    {STEPPER_ERR_COMMAND, STEPPER_ERR_COMMAND},
    {STEPPER_ERR_VALUE_NOT_ALLOWED, STEPPER_ERR_VALUE_NOT_ALLOWED},
    {STEPPER_ERR_VALUE_DELIMITER, STEPPER_ERR_VALUE_DELIMITER},
    {STEPPER_ERR_VALUE_NUMBER, STEPPER_ERR_VALUE_NUMBER},
    {STEPPER_ERR_VALUE_MISSING, STEPPER_ERR_VALUE_MISSING},
    {STEPPER_ERR_VALUE_RANGE, STEPPER_ERR_VALUE_RANGE},
    {STEPPER_ERR_DATA_TYPE, STEPPER_ERR_DATA_TYPE},
};

} // namespace

const PLC_IDENTITY g_PlcIdentity = {
    .manufacturer = "All Motion",
    .model = "EZStepper",
    .nameSuffix = "",
    .revisionPrefix = " - Rev ",
    .revisionLetter = "A",
    .driverName = "Spruce",
    .resourceModule = "Spruce",
    .helpFile = "",
    .helpFileX = "",
    .mfgCode = 48,
    .modelCode = 1,
    .protocolCode = 0,
    .helpContextId = 475152,
    .helpContextId2 = 475157,
    .addressSize = 4,
    .reserved1 = 3,
    .reserved2 = 1,
    .discreteValueSize = 2,
    .reserved3 = 0,
    .flag1 = 1,
    .flag2 = 0,
    .flag3 = 1,
    .detailsFields = DETAILS_ALL,
    .resourceForm = RESOURCE_OWN_MODULE,
    .strings = kStrings,
    .stringCount = std::size(kStrings),
    .addressErrors = kAddressErrors,
    .addressErrorCount = std::size(kAddressErrors),
    .addressErrorDefaultId = STEPPER_ERR_REBUILD,
    .numberErrorBase = 100,
};

PLC_EXPORT FN_CompareMapStringsBytes CompareMapStrings;

PLC_BOOL CreateAtrFileWithDefaultAttributes(const char* atrPath) {
    return SaveRetrieve().SaveToFile(atrPath ? atrPath : "");
}

PLC_BOOL LaunchObject(const char* atrPath) {
    return LaunchWith<AttributesDialog>(atrPath);
}

PLC_BOOL ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int, int dataType, int, int, const char*) {
    return ValidateWith<Address>(info, text, dataType);
}

PLC_BOOL ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char*) {
    return RebuildWith<Address>(info, textOut);
}

int CompareMapStrings(const unsigned char* addressA, const unsigned char* addressB) {
    CDllResourceScope scope;
    return CompareStepperAddresses(addressA, addressB);
}
