#ifndef LUMICADE_PLC_PLUGIN_API_H
#define LUMICADE_PLC_PLUGIN_API_H

/*
 * The interface between Lumicade and its PLC driver plug-ins.
 *
 * Each plug-in is a shared library bin/PLC_DLLs/<Driver>.so (no "lib" prefix). The program
 * loads it with dlopen(RTLD_NOW | RTLD_LOCAL) and binds every export by name with dlsym at
 * the moment of use. This header is plain C so that both sides (and any later plug-in) agree
 * on the records and on the exact signature of every export.
 *
 * Decisions that hold for every plug-in:
 * - Only the exports named below are visible; everything else in a plug-in is hidden
 *   (-fvisibility=hidden and -Wl,--exclude-libs,ALL). PLC_EXPORT is the one export macro.
 * - Strings passed by value cross as const char* (8-bit text, Windows-1252); strings that
 *   come back are written into a caller's buffer of a stated size.
 * - Records are plain C structs with fixed char arrays; no C++ object crosses.
 * - Booleans are one byte (PLC_BOOL): nonzero is success.
 * - A window crosses as QWidget* (the program and the plug-ins share one Qt).
 * - Address bytes that ValidatePlc allocates are allocated with new[] and freed by the
 *   program with delete[]; program and plug-ins share one C++ run-time (never link it
 *   statically).
 * - There is one ValidatePlc signature (seven arguments) for every plug-in; plug-ins that do
 *   not use the attributes-file path ignore it. The address text arrives in a writable buffer
 *   of a stated size: a plug-in may respell the address in place (never past the buffer), and
 *   the program keeps the text as the plug-in left it when the address is accepted.
 * - ReBuildAddress writes at most PLC_ADDRESS_TEXT_SIZE bytes including the terminator, and
 *   fails (returns 0 and leaves an empty text) rather than overflow.
 * - CompareMapStrings comes in two forms (address bytes, or address texts with data types and
 *   the attributes file); a plug-in exports the one its PLC family uses and the program binds
 *   it through the matching function type.
 * - Exports run on the program's user-interface thread, never two at a time. Plc_Name and
 *   PlcDetails (and the library's static initialisers) also run on the start-up scan thread:
 *   static initialisers create no widget and touch no file. Dialogs are created only inside
 *   exports.
 * - PLCAddressUI_Set (embeddable address editor) takes the binary address record, or NULL
 *   for a new tag.
 * - Texts that a plug-in hands back (GetAttrString, PLCAddressUI_Get) are written into a
 *   caller's buffer of a stated size, always terminated and cut to fit; the result is the
 *   length of the whole text, so a caller can ask again with a larger buffer.
 */

#include <stdint.h>

#ifdef __cplusplus
class QWidget;
#define PLC_EXTERN_C extern "C"
#else
typedef struct QWidget QWidget;
#define PLC_EXTERN_C
#endif

/* The one export macro of the plug-ins. */
#define PLC_EXPORT PLC_EXTERN_C __attribute__((visibility("default")))

typedef unsigned char PLC_BOOL;

/* Size of every text field of PLC_DETAILS, terminator included. */
#define PLC_DETAILS_TEXT_SIZE 80
/* Size of the buffer that ReBuildAddress writes into, terminator included. */
#define PLC_ADDRESS_TEXT_SIZE 80
/* Size of ATR_HEADER: the first bytes of every PLC attributes file. */
#define PLC_ATR_HEADER_SIZE 32

/*
 * Tag data types that cross the interface. The numbering is the program's tag data type
 * numbering; the program takes the names from here rather than declaring them again.
 */
#ifndef LUMICADE_DATA_TYPE_DEFINED
#define LUMICADE_DATA_TYPE_DEFINED
typedef enum DATA_TYPE {
    DISCRETE = 0,
    SIGNED_INT_8 = 1,
    SIGNED_INT_16 = 2,
    SIGNED_INT_32 = 3,
    UNSIGNED_INT_8 = 4,
    UNSIGNED_INT_16 = 5,
    UNSIGNED_INT_32 = 6,
    BCD_INT_8 = 7,
    BCD_INT_16 = 8,
    BCD_INT_32 = 9,
    FLOATING_PT_32 = 10,
    NOTHING = 11,
    ASCII_STRING = 12
} DATA_TYPE;
#endif

/*
 * Description of a PLC family, filled by PlcDetails. The program hands a cleared record
 * (texts empty, numbers 0, flag1 1, flag2 and flag3 0); a plug-in writes the fields its PLC
 * defines and leaves the others as they are.
 */
typedef struct PLC_DETAILS {
    char plcName[PLC_DETAILS_TEXT_SIZE];      /* full display name, equal to Plc_Name */
    char driverName[PLC_DETAILS_TEXT_SIZE];   /* base name of the driver files */
    uint8_t mfgCode;                          /* equal to Plc_Mfg_Code */
    uint8_t modelCode;                        /* equal to Plc_Model_Code */
    uint8_t protocolCode;                     /* equal to Plc_Protocol_code */
    char manufacturer[PLC_DETAILS_TEXT_SIZE]; /* first part of the display name */
    char model[PLC_DETAILS_TEXT_SIZE];        /* second part */
    char nameSuffix[PLC_DETAILS_TEXT_SIZE];   /* third part */
    char helpFile[PLC_DETAILS_TEXT_SIZE];     /* help file of this PLC */
    uint32_t helpContextId;                   /* topic of the PLC's address help */
    uint32_t helpContextId2;                  /* second topic */
    uint32_t addressSize;                     /* bytes of a binary address */
    uint32_t reserved1;
    uint32_t reserved2;
    uint32_t discreteValueSize;               /* bytes of a DISCRETE tag's value */
    uint32_t reserved3;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t flag3;
} PLC_DETAILS;

/*
 * One address check or rebuild. ValidatePlc fills the four plug-in fields on success only;
 * ReBuildAddress reads addressBytes (PLC_DETAILS.addressSize bytes) and bitFlag, which the
 * program sets when the tag is DISCRETE. hostText and hostWords belong to the program.
 */
typedef struct PLC_ADDRESS_INFO {
    unsigned char* addressBytes; /* new[] by the plug-in, delete[] by the program */
    int ioKind;                  /* 0 read/write, 1 read-only, 2 write-only */
    int bitFlag;                 /* the address names a single bit or discrete point */
    int validated;               /* 1 after a successful ValidatePlc */
    char hostText[PLC_ADDRESS_TEXT_SIZE];
    uint32_t hostWords[3];
} PLC_ADDRESS_INFO;

/*
 * The first 32 bytes of every PLC attributes file (".atr", ".ats"). A plug-in recognises its
 * own files by mfgCode and modelCode; the rest of the file is the plug-in's own layout.
 */
typedef struct ATR_HEADER {
    uint8_t mfgCode;
    uint8_t modelCode;
    uint8_t protocolCode;
    uint8_t reserved[PLC_ATR_HEADER_SIZE - 3]; /* zero */
} ATR_HEADER;

/* ---- Data exports ---------------------------------------------------------------------- */
/* Bound with dlsym; the symbol's address is the address of the variable. */
#define PLC_SYM_Plc_Name "Plc_Name"                   /* const char*: the display name */
#define PLC_SYM_Plc_Mfg_Code "Plc_Mfg_Code"           /* const uint8_t */
#define PLC_SYM_Plc_Model_Code "Plc_Model_Code"       /* const uint8_t */
#define PLC_SYM_Plc_Protocol_code "Plc_Protocol_code" /* const uint8_t */

/*
 * ---- Function exports -------------------------------------------------------------------
 * FN_x is the function type of export x (a plug-in declares its definition with it, so the
 * compiler checks the signature); PFN_x is the pointer the program binds with dlsym.
 */

/* Fills the PLC description. */
typedef void FN_PlcDetails(PLC_DETAILS* out);
/* Resource library handling: mode 0 own module, 1 separate resource library. */
typedef PLC_BOOL FN_LoadResourceDll(int mode);
typedef PLC_BOOL FN_UnloadResourceDll(void);
/* Prepares the plug-in's global settings from an attributes file (may do nothing). */
typedef PLC_BOOL FN_InitializeGlobalAttributeValues(const char* atrPath);
/* The attributes file can be opened for reading. */
typedef PLC_BOOL FN_IsAtrFileExist(const char* atrPath);
/* The file's first two bytes are this plug-in's manufacturer and model codes. */
typedef PLC_BOOL FN_IsAtrFileMatchingWithPLCDll(const char* atrPath);
/* Writes an attributes file with the plug-in's default (or current) settings. */
typedef PLC_BOOL FN_CreateAtrFileWithDefaultAttributes(const char* atrPath);
/* Runs the plug-in's modal settings dialog for the attributes file. */
typedef PLC_BOOL FN_LaunchObject(const char* atrPath);
typedef PLC_BOOL FN_LaunchObjectQxText(const char* atrPath);
/*
 * Checks one tag address for a data type: (record, address text buffer, its size in bytes,
 * data type, 0, pass, attributes-file path or NULL). text holds a zero-terminated address in
 * a buffer of textSize bytes; the plug-in may rewrite it in place (its own spelling of the
 * address, terminator included within textSize). On success allocates record->addressBytes
 * and sets ioKind, bitFlag and validated. ValidatePlcWithOutMsg shows no message.
 */
typedef PLC_BOOL FN_ValidatePlc(PLC_ADDRESS_INFO* info, char* text, int textSize, int dataType,
                                int unused, int pass, const char* atrPath);
typedef FN_ValidatePlc FN_ValidatePlcWithOutMsg;
/* Writes the text of a binary address into textOut (PLC_ADDRESS_TEXT_SIZE bytes). */
typedef PLC_BOOL FN_ReBuildAddress(PLC_ADDRESS_INFO* info, char* textOut, const char* unused);
typedef FN_ReBuildAddress FN_ReBuildAddressWithOutMsg;
/* Order of two addresses: <0, 0, >0. Byte form (most plug-ins). */
typedef int FN_CompareMapStringsBytes(const unsigned char* addressA,
                                      const unsigned char* addressB);
/* Text form (register-map plug-ins): addresses are checked against the attributes file. */
typedef int FN_CompareMapStringsText(const char* addressA, const char* addressB, int dataTypeA,
                                     int dataTypeB, const char* atrPath);
typedef void FN_SetApplicationType(int type);
typedef void FN_RemoveTempPLCAttributeFile(void);
/* Small-panel flag of the Ethernet plug-ins: stores and returns it. */
typedef unsigned char FN_SetPipPanel(unsigned char flag);
typedef PLC_BOOL FN_IsPipPLCFileAvailable(void);
/* Reads the attributes file and returns the number of PLCs it defines. */
typedef int FN_GetNoOfPlcsMapped(const char* atrPath);

/*
 * Register-map plug-ins. Before the tag database is written the program calls
 * ResetConfigAttributes, then FormConfigAttributes for every tag of the PLC in address order
 * (the plug-in enters the tag into its map and completes addressBytes, which the program owns
 * and which hold PLC_DETAILS.addressSize bytes), then CreateAtrFileWithDefaultAttributes.
 * Before the tag database is read it calls ResetReBuildIndexes, then ReBuildAddress per tag.
 */
typedef PLC_BOOL FN_FormConfigAttributes(const char* addressText, int dataType,
                                         const char* atrPath, unsigned char* addressBytes,
                                         int valueSize);
typedef void FN_ResetConfigAttributes(void);
typedef void FN_ResetReBuildIndexes(const char* atrPath);

/*
 * A printable summary of the current PLC list (lines end in CR LF), written into the caller's
 * buffer of bufferSize bytes (terminated, cut to fit). Returns the length of the whole text.
 */
typedef int FN_GetAttrString(char* buffer, int bufferSize);
/*
 * PLC ids of the ControlLogix PLCs of the list, in list order: at most maxIds are written
 * into the caller's ids; *count receives the number written. Nonzero when any was written.
 */
typedef PLC_BOOL FN_GetControlLogixPLCIDs(unsigned int* ids, int maxIds, int* count);
/* Reads the attributes file and writes up to maxIds PLC ids into the caller's ids. */
typedef void FN_GetPLCIdArray(const char* atrPath, unsigned int* ids, unsigned int maxIds);
/* Writes the PLC id of each list entry into the caller's 64-byte ids; returns the count. */
typedef int FN_GetPlcUnitIDs(unsigned char* ids, const char* atrPath);
/* Switches the plug-in to its distributed station mode. */
typedef void FN_SetDistributedCorbit(void);
/* The `count` registers from the binary address lie inside their area. */
typedef PLC_BOOL FN_IsWithinLimit(const unsigned char* addressBytes, int count);
/* Stores the application and panel types; returns panelType. */
typedef int FN_SetApplicationAndPanelType(int appType, int panelType);

/*
 * Embeddable address editor. PLCAddressUI_Init creates the editor as a child of the host's
 * widget (or returns the one that exists; NULL when parent is NULL); the plug-in owns the
 * editor and destroys it in PLCAddressUI_Exit, which the host calls before it destroys its
 * dialog and before the plug-in is unloaded. PLCAddressUI_Set takes the stored binary address
 * (read only during the call) or NULL for a new tag; PLCAddressUI_Get writes the composed
 * address text into the caller's buffer (terminated, cut to fit) and returns its whole length.
 */
typedef QWidget* FN_PLCAddressUI_Init(QWidget* parent);
typedef void FN_PLCAddressUI_Exit(void);
typedef void FN_PLCAddressUI_Set(const unsigned char* addressBytes, int dataType, int flags);
typedef int FN_PLCAddressUI_Get(char* buffer, int bufferSize);
typedef void FN_PLCAddressUI_Enable(PLC_BOOL enable);
typedef void FN_PLCAddressUI_DataType(int dataType);
typedef void FN_PLCAddressUI_SetFocus(void);

/*
 * Optional: the program binds it where a plug-in has it, and a plug-in without it looks at its
 * attributes file at every check. hold nonzero: a run of address checks begins during which
 * nothing changes any attributes file (a conversion of every tag's address), so the plug-in
 * may look at the state of the file it checks against once in the run, at its first check,
 * rather than at each. hold 0: the run has ended; the next check looks at the file again.
 */
typedef void FN_HoldAtrFileState(int hold);

typedef FN_PlcDetails* PFN_PlcDetails;
typedef FN_HoldAtrFileState* PFN_HoldAtrFileState;
typedef FN_LoadResourceDll* PFN_LoadResourceDll;
typedef FN_UnloadResourceDll* PFN_UnloadResourceDll;
typedef FN_InitializeGlobalAttributeValues* PFN_InitializeGlobalAttributeValues;
typedef FN_IsAtrFileExist* PFN_IsAtrFileExist;
typedef FN_IsAtrFileMatchingWithPLCDll* PFN_IsAtrFileMatchingWithPLCDll;
typedef FN_CreateAtrFileWithDefaultAttributes* PFN_CreateAtrFileWithDefaultAttributes;
typedef FN_LaunchObject* PFN_LaunchObject;
typedef FN_LaunchObjectQxText* PFN_LaunchObjectQxText;
typedef FN_ValidatePlc* PFN_ValidatePlc;
typedef FN_ValidatePlcWithOutMsg* PFN_ValidatePlcWithOutMsg;
typedef FN_ReBuildAddress* PFN_ReBuildAddress;
typedef FN_ReBuildAddressWithOutMsg* PFN_ReBuildAddressWithOutMsg;
typedef FN_CompareMapStringsBytes* PFN_CompareMapStringsBytes;
typedef FN_CompareMapStringsText* PFN_CompareMapStringsText;
typedef FN_SetApplicationType* PFN_SetApplicationType;
typedef FN_RemoveTempPLCAttributeFile* PFN_RemoveTempPLCAttributeFile;
typedef FN_SetPipPanel* PFN_SetPipPanel;
typedef FN_IsPipPLCFileAvailable* PFN_IsPipPLCFileAvailable;
typedef FN_GetNoOfPlcsMapped* PFN_GetNoOfPlcsMapped;
typedef FN_FormConfigAttributes* PFN_FormConfigAttributes;
typedef FN_ResetConfigAttributes* PFN_ResetConfigAttributes;
typedef FN_ResetReBuildIndexes* PFN_ResetReBuildIndexes;
typedef FN_GetAttrString* PFN_GetAttrString;
typedef FN_GetControlLogixPLCIDs* PFN_GetControlLogixPLCIDs;
typedef FN_GetPLCIdArray* PFN_GetPLCIdArray;
typedef FN_GetPlcUnitIDs* PFN_GetPlcUnitIDs;
typedef FN_SetDistributedCorbit* PFN_SetDistributedCorbit;
typedef FN_IsWithinLimit* PFN_IsWithinLimit;
typedef FN_SetApplicationAndPanelType* PFN_SetApplicationAndPanelType;
typedef FN_PLCAddressUI_Init* PFN_PLCAddressUI_Init;
typedef FN_PLCAddressUI_Exit* PFN_PLCAddressUI_Exit;
typedef FN_PLCAddressUI_Set* PFN_PLCAddressUI_Set;
typedef FN_PLCAddressUI_Get* PFN_PLCAddressUI_Get;
typedef FN_PLCAddressUI_Enable* PFN_PLCAddressUI_Enable;
typedef FN_PLCAddressUI_DataType* PFN_PLCAddressUI_DataType;
typedef FN_PLCAddressUI_SetFocus* PFN_PLCAddressUI_SetFocus;

/* Export names that every plug-in carries (the frame provides most of them). */
#define PLC_COMMON_EXPORT_NAMES                                                             \
    "Plc_Name", "Plc_Mfg_Code", "Plc_Model_Code", "Plc_Protocol_code", "PlcDetails",       \
        "LoadResourceDll", "UnloadResourceDll", "InitializeGlobalAttributeValues",         \
        "IsAtrFileExist", "IsAtrFileMatchingWithPLCDll",                                    \
        "CreateAtrFileWithDefaultAttributes", "LaunchObject", "LaunchObjectQxText",         \
        "ValidatePlc", "ValidatePlcWithOutMsg", "ReBuildAddress",                           \
        "ReBuildAddressWithOutMsg", "CompareMapStrings", "RemoveTempPLCAttributeFile",     \
        "HoldAtrFileState"

#endif /* LUMICADE_PLC_PLUGIN_API_H */
