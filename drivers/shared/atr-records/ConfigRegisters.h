#pragma once

// The base of every record that a register-map plug-in stores in its attributes file, and
// the input side that the stored-record readers share. Alder, Birch, Cedar and Oak use it.

#include "AtrBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A record of an attributes file (PLC list entry, gateway block, register-map entry). It has
// no data: lists delete their entries through it.
class CConfigRegisters {
public:
    virtual ~CConfigRegisters() = default;
};

// Reads an attributes-file image front to back. A read past the end gives 0 for the missing
// bytes and marks the input short, so that a reader can refuse a damaged file as a whole
// instead of keeping values that were never in it. Nothing is read outside the image.
class CAtrInput {
public:
    explicit CAtrInput(const std::string& bytes) : m_in(bytes) {}

    uint8_t Byte() {
        uint8_t value = 0;
        if (!m_in.U8(value))
            m_bShort = true;
        return value;
    }
    void Skip(size_t count) {
        if (!m_in.Skip(count)) {
            m_in.Skip(m_in.Remaining());
            m_bShort = true;
        }
    }
    // Steps back over bytes just read (never before the start).
    void StepBack(size_t count) { m_in.Rewind(count); }
    size_t Remaining() const { return m_in.Remaining(); }
    bool IsShort() const { return m_bShort; }

private:
    CAtrReader m_in;
    bool m_bShort = false;
};
