#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// What the readers of one workbook may hold of it at once, in bytes: its shared strings, the
// cells of its worksheet kept between passes, and the records gathered to read them. A file
// is refused when what it makes us hold passes the budget, whatever the counts it declares:
// a small file can name a few huge things or a great many small ones. The sheets of the
// largest project (65,535 rows of 99 cells, 30,000 tags, 65,000 messages) hold a fraction of it.
class ReadBudget {
public:
    static constexpr uint64_t kBytes = uint64_t(96) << 20;

    // A file refused for holding more than the budget: the reason names the part that did.
    struct Exceeded : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit ReadBudget(uint64_t bytes = kBytes) : m_bytes(bytes) {}

    // Charges `bytes` more to `part` ("the shared strings of the workbook"); throws Exceeded,
    // nothing charged, when the budget would be passed.
    void Charge(uint64_t bytes, const char* part) {
        if (!TryCharge(bytes))
            throw Exceeded(std::string(part) + " take more than " +
                           std::to_string(m_bytes >> 20) +
                           " MB, more than any workbook of messages or tags does");
    }
    // Charges `bytes` more when the budget allows; false, nothing charged, when it does not.
    bool TryCharge(uint64_t bytes) {
        if (bytes > m_bytes - m_held)
            return false;
        m_held += bytes;
        return true;
    }
    // Gives back bytes charged before.
    void Release(uint64_t bytes) { m_held -= bytes < m_held ? bytes : m_held; }
    uint64_t Held() const { return m_held; }
    uint64_t Left() const { return m_bytes - m_held; }

private:
    uint64_t m_bytes;
    uint64_t m_held = 0;
};
