#pragma once

// The string table and address-error mapping of the SRTP plug-ins (the same in both).

#include "PlcFrame.h"

inline constexpr PLC_STRING kSrtpStrings[] = {
    {1, kTextInvalidUnit},      {2, kTextInvalidAddressType}, {3, kTextInvalidAddress},
    {4, kTextInvalidBit},       {5, kTextNotEvenAligned},     {6, kTextNotOddAligned},
    {7, kTextTypeMismatch},     {8, kTextIoTypeMismatch},     {9, kTextCannotSaveAtr},
    {10, kTextCannotOpenAtr},   {11, kTextNumberErrors[0]},   {12, kTextNumberErrors[1]},
    {13, kTextNumberErrors[2]}, {14, kTextNumberErrors[3]},   {15, kTextNumberErrors[4]},
    {16, kTextNumberErrors[5]}, {17, kTextNumberErrors[6]},   {18, kTextNumberErrors[7]},
};

// Code 9 (PLC not in the list) shows the unit message.
inline constexpr PLC_ERROR_STRING kSrtpAddressErrors[] = {
    {1, 1}, {9, 1}, {2, 2}, {4, 4}, {5, 7}, {6, 5}, {7, 6},
};

// Conversion code c shows string 10 + c.
inline constexpr int kSrtpNumberErrorBase = 10;
