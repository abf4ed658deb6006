#pragma once

#include <cstdint>

// What the program knows about each PLC family, in one table (platform/panel/PlcFamilies.cpp):
// which marquee types work with it, how the program treats it, and a second maker name under
// which the PLC lists also show it. A family is known by the maker and model codes its plug-in
// reports (PLC_DETAILS); a plug-in of a family without a row still loads, runs on no marquee
// type and gets no special treatment.

// Marquee types a family works with.
enum PlcFamilyMarquees : unsigned {
    kOlderMarquees = 1u << 0,  // types 14 and 15: serial PLC ports and the Ethernet option card
    kNewerMarquees = 1u << 1,  // types 208, 209 and 210: serial PLC ports and built-in Ethernet
    kAllMarquees = kOlderMarquees | kNewerMarquees,
};

// How the program treats a family.
enum PlcFamilyTraits : unsigned {
    kEthernetFamily = 1u << 0,      // its address check gets the attributes file's path
    kControlLogixFamily = 1u << 1,  // register maps; the ControlLogix tag rules
    kCorbitSerialFamily = 1u << 2,  // the maker's own PLC over serial, listed first
    kCorbitTcpFamily = 1u << 3,     // the maker's own PLC over TCP/IP, listed first
    kOptionCardFamily = 1u << 4,    // reached through the Ethernet option card
};

struct PlcFamily {
    const char* name;        // the family's name: its plug-in's, where this system has one
    uint8_t mfg;             // maker code
    uint8_t model;           // model code
    unsigned marquees;       // PlcFamilyMarquees
    unsigned traits;         // PlcFamilyTraits
    const char* otherMaker;  // the second maker name of the PLC lists, or nullptr
};

// The row of the family (mfg, model), or nullptr when the table has none.
const PlcFamily* FindPlcFamily(uint8_t mfg, uint8_t model);
// True when the family (mfg, model) has a row with every trait of `traits`.
bool PlcFamilyHas(uint8_t mfg, uint8_t model, unsigned traits);
#ifdef LUMICADE_TEST_SEAMS
// Test seam: the whole table, `count` rows (the program looks families up one at a time).
const PlcFamily* PlcFamilies(int& count);
#endif
