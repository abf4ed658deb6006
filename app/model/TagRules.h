#pragma once

#include "ComboEntries.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Rules that tie a tag to the object slot that refers to it. Each slot names itself by an
// address type (1-85); the tables below give the data types and IO types a tag must have for
// it and the defaults of a tag created for it.

// Default data types of new tags (UNSIGNED_INT_16 at start). The first is kept in the
// project options; the tag editors set both.
extern uint32_t g_DefaultTagDataType;
extern uint32_t g_DefaultNumericTagDataType;
// A tag editor stored a tag of this type: it becomes the default of new tags and, unless it
// is DISCRETE or ASCII_STRING, also the default numeric type.
void TakeDefaultTagDataType(uint32_t dataType);

// Fills `types` (when given) with the allowed data types in ascending order; returns the
// data-type category (0-9) of the address type.
uint32_t GetAllowedDataTypes(uint32_t addressType, std::vector<uint32_t>* types);
bool IsDataTypeAllowed(uint32_t addressType, uint32_t dataType);

void GetAllowedIOTypes(uint32_t addressType, bool* readWrite, bool* readOnly, bool* writeOnly);
bool IsIOTypeAllowed(uint32_t ioType, uint32_t addressType);
// The IO type of a new tag for the slot, with its description ("R/W or ROnly" ...).
uint32_t GetDefaultIOType(uint32_t addressType, std::string* text);
std::string GetIOTypeName(uint32_t ioType);
// False for the slots that may also write through a tag (2, 26, 76, 78).
bool IsNotWriteOnlyCapable(uint32_t addressType);
bool IsIOTypeSelectable(uint32_t addressType);
uint32_t GetDefaultDataType(uint32_t addressType);

// Whether a new tag may take this name: it must not hold "[[", "]]", "," or a control
// character, which would break the expression and exchange texts that quote tag names.
bool IsTagNameAllowed(const std::string& name);

// The code name of a data type ("UNSIGNED_INT_16"); "" for a code above 12.
std::string GetDataTypeCodeName(uint32_t dataType);
// The same without a copy.
std::string_view DataTypeCodeName(uint32_t dataType);

// The data-type combo of a tag for the slot (code names, item data = type; the 8-bit types
// left out), disabled when it holds one entry, with `selectType` selected.
ComboFill FillDataTypeCombo(uint32_t selectType, uint32_t addressType);
void SelectDataTypeInCombo(ComboFill& combo, uint32_t dataType);
// The type named by the combo's text (trimmed, exact code name); DISCRETE otherwise.
uint32_t GetDataTypeFromCombo(const std::string& text);
bool IsStringTypeInCombo(const std::string& text);
