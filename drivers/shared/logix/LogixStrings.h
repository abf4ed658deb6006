#pragma once

// The string table of the plug-ins with Logix addresses and a PLC list (Birch, Cedar): the
// address messages with the codes that show them, the attributes-file messages, the
// number-conversion texts and the ControlLogix grammar's own texts.

#include "PlcFrame.h"

inline constexpr PLC_STRING kLogixStrings[] = {
    {1, kTextInvalidUnit},
    {2, kTextInvalidAddressType},
    {3, kTextInvalidAddress},
    {4, kTextInvalidBit},
    {5, kTextNotEvenAligned},
    {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},
    {8, kTextInvalidPlcId},
    {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},
    {14, kTextNumberErrors[0]},
    {15, kTextNumberErrors[1]},
    {16, kTextNumberErrors[2]},
    {17, kTextNumberErrors[3]},
    {18, kTextNumberErrors[4]},
    {19, kTextNumberErrors[5]},
    {20, kTextNumberErrors[6]},
    {21, kTextNumberErrors[7]},
    {22, kTextCannotSaveAtr},
    {23, kTextCannotOpenAtr},
    {24, "This address type should specify a flag"},
    {25, "This address type should NOT specify a flag"},
    {100, "Invlaid Dimension(s):\nDiemension(s) not found."},
    {101, "Invlaid Dimension(s):\nMaximum 3 dimensions allowed."},
    {102, "Invlaid Dimension(s):\nDimension 1 value is not valid."},
    {103, "Invlaid Dimension(s):\nDimension 2 value is not valid."},
    {104, "Invlaid Dimension(s):\nDimension 3 value is not valid."},
    {105, "Invlaid Dimension(s):\nDimension 1 value is out of range."},
    {106, "Invlaid Dimension(s):\nDimension 2 value is out of range."},
    {107, "Invlaid Dimension(s):\nDimension 3 value is out of range."},
    {112, "Multi-dimensional Bit Arrays are not supported."},
    {121, "Invlaid Structure Member:\nFound spaces in member name."},
    {122, "Invlaid Structure Member:\nMember name length is out of range."},
    {123, "Invlaid Structure Member:\nMember name not found."},
};

inline constexpr PLC_ERROR_STRING kLogixAddressErrors[] = {
    {1, 1},     {2, 2},     {4, 4},     {5, 7},     {6, 5},     {7, 6},     {9, 8},
    {100, 100}, {101, 101}, {102, 102}, {103, 103}, {104, 104}, {105, 105}, {106, 106},
    {107, 107}, {112, 112}, {121, 121}, {122, 122}, {123, 123},
};
