#pragma once

// The driver frame shared by every PLC plug-in: identity, resource scope, show-messages flag,
// error messages, the PLC-id splitter, attributes-file header checks and the map-string file.
// A plug-in defines g_PlcIdentity (its variation points) and links this frame statically;
// the exports common to all plug-ins come from exports/FrameExports.cpp, compiled into the
// plug-in itself (symbols of a static library are not exported).

#include "PlcPluginApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts that every plug-in's string table holds under its own ids.
inline constexpr const char* kTextInvalidUnit = "Error T02_1:  Invalid Unit Number.";
inline constexpr const char* kTextInvalidAddressType = "Error T02_2:  Invalid Address Type.";
inline constexpr const char* kTextInvalidAddress = "Error T02_3:  Invalid Address.";
inline constexpr const char* kTextInvalidBit = "Error T02_4:  Invalid Bit Number.";
inline constexpr const char* kTextNotEvenAligned =
    "Error T02_5:  Address is not Word Aligned (Even address is required).";
inline constexpr const char* kTextNotOddAligned =
    "Error T02_6:  Address is not Word Aligned (Odd address is required).";
inline constexpr const char* kTextTypeMismatch =
    "Error T02_7:  Address type does not match Tag data type, or the address is invalid.";
inline constexpr const char* kTextIoTypeMismatch =
    "Error T02_8:  Tag IO Type does not match Object type.";
inline constexpr const char* kTextInvalidPlcId = "Error T02_9: Invalid PLC ID";
inline constexpr const char* kTextCannotSaveAtr =
    "Error M03_7:  Unable to save PLC attributes file (*.atr).";
inline constexpr const char* kTextCannotOpenAtr =
    "Error M02_5:  Unable to open PLC attributes file (*.atr).";
// Messages of the Toolbox conversion codes 1-8 (element code - 1).
inline constexpr const char* kTextNumberErrors[8] = {
    "Number is not entered.",
    "The number is not a signed value.",
    "The number is out of range.",
    "The number is not a BCD value.",
    "The number is not a hex value.",
    "The number is not an octal value.",
    "The number is not an unsigned value.",
    "The number is an empty string",
};

// One entry of a plug-in's string table.
struct PLC_STRING {
    int id;
    const char* text;
};

// Address error code -> string id of a plug-in's mapping.
struct PLC_ERROR_STRING {
    int code;
    int stringId;
};

// Optional fields of PLC_DETAILS that a plug-in's PlcDetails writes. The names, codes, help
// file, both help context ids and the address size are always written.
enum : unsigned {
    DETAILS_RESERVED1 = 0x01,
    DETAILS_RESERVED2 = 0x02,
    DETAILS_DISCRETE_SIZE = 0x04,
    DETAILS_RESERVED3 = 0x08,
    DETAILS_FLAG1 = 0x10,
    DETAILS_FLAG2 = 0x20,
    DETAILS_FLAG3 = 0x40,
    DETAILS_ALL = 0x7F,
};

// How the resource scope gets its module (see EnterDllResources).
enum PLC_RESOURCE_FORM {
    RESOURCE_COUNTED = 0,    // LoadResourceDll decides the module; the scope only swaps it in
    RESOURCE_OWN_MODULE = 1, // the scope installs the plug-in's own module; LoadResourceDll is TRUE
};

// Everything that differs between plug-ins in the frame's behaviour.
struct PLC_IDENTITY {
    const char* manufacturer;
    const char* model;
    const char* nameSuffix;
    const char* revisionPrefix;   // " - Rev " (or "- Rev ")
    const char* revisionLetter;
    const char* driverName;
    const char* resourceModule;   // "<name>.so" is the own module, "<name>_Res.so" the library
    const char* helpFile;         // application type 0
    const char* helpFileX;        // nonzero application type
    uint8_t mfgCode;
    uint8_t modelCode;
    uint8_t protocolCode;
    uint32_t helpContextId;
    uint32_t helpContextId2;
    uint32_t addressSize;
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t discreteValueSize;
    uint32_t reserved3;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t flag3;
    unsigned detailsFields;       // DETAILS_* bits
    PLC_RESOURCE_FORM resourceForm;
    const PLC_STRING* strings;
    size_t stringCount;
    const PLC_ERROR_STRING* addressErrors;
    size_t addressErrorCount;
    int addressErrorDefaultId;    // string of any code not in addressErrors
    int numberErrorBase;          // conversion code c shows string numberErrorBase + c
};

// Defined by each plug-in.
extern const PLC_IDENTITY g_PlcIdentity;

// Show-messages flag: 1 except inside the WithOutMsg exports.
extern uint8_t g_bShowMessages;

// Small-panel flag, as SetPipPanel stored it (0 until it is called).
extern uint8_t g_bPipPanel;
// The PLCs a list may hold: 4 on the small panel (any flag but 0), else 64.
int FramePipPlcLimit();

// ---- Identity -------------------------------------------------------------------------
// manufacturer + " " + model + " " + nameSuffix + revisionPrefix + revisionLetter, built once.
const char* FramePlcName();
void FrameFillDetails(PLC_DETAILS* out);
// Help file of the current application type; SetApplicationType of a plug-in calls
// FrameSetApplicationType (stores the type, chooses helpFile or helpFileX).
const std::string& FrameHelpFile();
void FrameSetApplicationType(int type);
void FrameStoreApplicationType(int type);
// Replaces the help file that PlcDetails reports (a plug-in with its own help-file rule).
void FrameSetHelpFile(const char* helpFile);
int FrameApplicationType();

// ---- Resource scope -------------------------------------------------------------------
void EnterDllResources();
void LeaveDllResources();
int DllResourceDepth();
bool FrameLoadResourceDll(int mode);
bool FrameUnloadResourceDll();

// Opens the scope for its lifetime.
class CDllResourceScope {
public:
    CDllResourceScope() { EnterDllResources(); }
    ~CDllResourceScope() { LeaveDllResources(); }
    CDllResourceScope(const CDllResourceScope&) = delete;
    CDllResourceScope& operator=(const CDllResourceScope&) = delete;
};

// Clears g_bShowMessages for its lifetime and sets it back to 1.
class CSilentMessages {
public:
    CSilentMessages() { g_bShowMessages = 0; }
    ~CSilentMessages() { g_bShowMessages = 1; }
    CSilentMessages(const CSilentMessages&) = delete;
    CSilentMessages& operator=(const CSilentMessages&) = delete;
};

// ---- Strings and messages ----------------------------------------------------------------
// The text of a string of the plug-in's table; "" when there is none.
std::string LoadPluginString(int id);
// Plain message box (stop icon) with a string of the table, shown whatever the flag says.
void ShowPluginString(int id);
// Message of an address error code, while g_bShowMessages is set.
void ReportAddressError(int code);
// Message of a Toolbox conversion code 1-8, while g_bShowMessages is set.
void ReportNumberError(int code);

// ---- Addresses -----------------------------------------------------------------------------
// The PLC list that SplitPlcIdAndAddress consults: a plug-in's global attribute set.
class CPlcListLookup {
public:
    virtual ~CPlcListLookup() = default;
    // Path the set was last loaded from ("" when none).
    virtual const std::string& LoadedPath() const = 0;
    // Reads the attributes file into the set (its own message when it cannot).
    virtual bool Load(const std::string& atrPath) = 0;
    // The PLC with this id: its type and its place in the list, counted from 1.
    virtual bool FindPlc(int plcId, int& plcType, int& plcPosition) const = 0;
};

// Takes the PLC id (text before the first separator; missingId without one) off an address,
// loads the attributes file into the list when its path differs (ignoring case) from the one
// loaded last, and finds the PLC. A bad id or an unknown PLC reports code 9; false.
bool SplitPlcIdAndAddress(const char* text, char separator, int missingId,
                          CPlcListLookup& list, const char* atrPath, std::string& address,
                          int& plcId, int& plcType, int& plcPosition);

bool SamePathIgnoringCase(std::string_view a, std::string_view b);
// Reads the attributes file `atrPath` into the list unless the list holds that very file as it
// is now: read last from that path (ignoring case) and unchanged since. While the plug-in stays
// loaded, a path can come to hold another file: the ON-LINE project read from another marquee,
// a project read back from a marquee, the working copies that the start dialog swaps in.
// The two passes of one address check are one check: pass 1 of a text in the call of the
// plug-in right after pass 0 of the same text, on the same list and path, takes the file as
// pass 0 found it without looking at the file again (see CAddressCheckPass).
void LoadPlcListFor(CPlcListLookup& list, std::string_view atrPath);

// Begins (true) or ends (false) a run of address checks during which the program changes no
// attributes file: in it, LoadPlcListFor looks at the state of each list's file at the list's
// first check of the run only. A new run looks again.
void HoldAtrFileStates(bool hold);

// Names, while it lives, the text and pass of the address check that ValidatePlcWithOutMsg is
// making, for LoadPlcListFor; made inside the call's resource scope. The program checks an
// address with pass 0 and then, in its next call and on the same text, pass 1; nothing
// replaces the attributes file between the two. An inner scope changes nothing.
class CAddressCheckPass {
public:
    CAddressCheckPass(const char* text, int pass);
    ~CAddressCheckPass();
    CAddressCheckPass(const CAddressCheckPass&) = delete;
    CAddressCheckPass& operator=(const CAddressCheckPass&) = delete;

private:
    bool m_outer;
};

// The quiet address check of ValidatePlcWithOutMsg, made once for the two passes of one check:
// `validate` (the plug-in's ValidatePlc) checks pass 0, and pass 1 in the plug-in's very next
// call, on the same text in a buffer of the same size, with the same data type, the same record
// fields handed in and the same attributes path, gets pass 0's answer again (the text as pass 0
// left it, the record's fields and a copy of its address bytes) without a second check. No
// plug-in of this frame looks at the pass: ValidatePlc judges the whole address at either, so
// the two answers are one. Every other call is checked (inside a CAddressCheckPass).
PLC_BOOL ValidateQuietOnce(FN_ValidatePlc* validate, PLC_ADDRESS_INFO* info, char* text,
                           int textSize, int dataType, int unused, int pass,
                           const char* atrPath);

// The place, counted from 1, of the first PLC of a list whose id member equals plcId; 0 when
// there is none. The lookup of the attribute sets' FindPlc.
template <typename Plc, typename Id>
int PlcListPosition(const std::vector<Plc>& list, Id Plc::*id, int plcId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(list[i].*id) == plcId)
            return static_cast<int>(i) + 1;
    return 0;
}

// Copies an address text into a ReBuildAddress buffer of PLC_ADDRESS_TEXT_SIZE bytes; a
// text that does not fit leaves the buffer empty and gives false.
bool CopyAddressText(char* out, std::string_view text);

// New address bytes for PLC_ADDRESS_INFO (freed by the program with delete[]).
unsigned char* NewAddressBytes(const uint8_t* bytes, size_t count);

// The usual bodies of ValidatePlc and ReBuildAddress: one address object (with Validate,
// Rebuild of the record or of its address bytes, and m_nErrorCode) inside the resource scope,
// its error reported.
template <typename Address>
PLC_BOOL ValidateWith(PLC_ADDRESS_INFO* info, const char* text, int dataType)
{
    CDllResourceScope scope;
    Address address;
    // A grammar with a Toolbox object shows its conversion messages as the flag says.
    if constexpr (requires { address.m_Toolbox.SetMessageSwitch(g_bShowMessages); })
        address.m_Toolbox.SetMessageSwitch(g_bShowMessages);
    if (!address.Validate(text, info, dataType)) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

template <typename Address>
PLC_BOOL RebuildWith(PLC_ADDRESS_INFO* info, char* textOut)
{
    CDllResourceScope scope;
    Address address;
    bool rebuilt = false;
    // A grammar may take the whole record (to set its IO kind) or only the address bytes.
    if constexpr (requires { address.Rebuild(info, textOut); })
        rebuilt = address.Rebuild(info, textOut);
    else
        rebuilt = address.Rebuild(info ? info->addressBytes : nullptr, textOut);
    if (!rebuilt) {
        ReportAddressError(address.m_nErrorCode);
        return 0;
    }
    return 1;
}

// ---- Attributes files ----------------------------------------------------------------------
bool AtrFileExists(const char* path);
// The file's first two bytes are the plug-in's manufacturer and model codes.
bool AtrFileMatches(const char* path);
// The first bytes of the plug-in's attributes file: its manufacturer, model and protocol codes.
void FillAtrHeader(uint8_t header[3]);

// ---- Map-string file -----------------------------------------------------------------------
// Names the map-string file once (a new temporary file); deleted when the library unloads.
const std::string& InitMapStringFileName();
