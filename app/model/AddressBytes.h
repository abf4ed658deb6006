#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

// The binary address of a PLC tag: a few bytes, as a vector of them would hold them. Addresses
// of up to kInlineBytes bytes (every usual one) lie in the object itself, so that a database
// of thousands of PLC tags makes and frees no block per tag for them; a longer one goes to
// the heap.
class AddressBytes {
public:
    using value_type = uint8_t;
    using size_type = size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    static constexpr size_t kInlineBytes = 16;

    AddressBytes() = default;
    AddressBytes(std::initializer_list<uint8_t> bytes) { assign(bytes.begin(), bytes.end()); }
    explicit AddressBytes(const std::vector<uint8_t>& bytes) { assign(bytes.begin(), bytes.end()); }
    AddressBytes(const AddressBytes& other) { assign(other.begin(), other.end()); }
    AddressBytes(AddressBytes&& other) noexcept { TakeFrom(other); }
    ~AddressBytes() { FreeHeap(); }

    AddressBytes& operator=(const AddressBytes& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    AddressBytes& operator=(AddressBytes&& other) noexcept
    {
        if (this != &other) {
            FreeHeap();
            TakeFrom(other);
        }
        return *this;
    }
    AddressBytes& operator=(const std::vector<uint8_t>& bytes)
    {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    AddressBytes& operator=(std::initializer_list<uint8_t> bytes)
    {
        assign(bytes.begin(), bytes.end());
        return *this;
    }
    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint8_t* data() { return m_capacity > kInlineBytes ? m_heap : m_inline; }
    const uint8_t* data() const { return m_capacity > kInlineBytes ? m_heap : m_inline; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + m_size; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_size; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    uint8_t operator[](size_t i) const { return data()[i]; }

    void clear() { m_size = 0; }
    // Gives a heap block back when the bytes fit in the object.
    void shrink_to_fit()
    {
        if (m_capacity > kInlineBytes && m_size <= kInlineBytes) {
            uint8_t* heap = m_heap;
            std::memcpy(m_inline, heap, m_size);
            delete[] heap;
            m_capacity = kInlineBytes;
        }
    }
    void resize(size_t count, uint8_t value = 0)
    {
        Reserve(count);
        if (count > m_size)
            std::fill(data() + m_size, data() + count, value);
        m_size = static_cast<uint32_t>(count);
    }
    void assign(size_t count, uint8_t value)
    {
        m_size = 0;
        resize(count, value);
    }
    template <typename It>
        requires(!std::is_integral_v<It>)
    void assign(It first, It last)
    {
        const size_t count = static_cast<size_t>(std::distance(first, last));
        m_size = 0;
        Reserve(count);
        std::copy(first, last, data());
        m_size = static_cast<uint32_t>(count);
    }

    friend bool operator==(const AddressBytes& a, const AddressBytes& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const AddressBytes& a, const std::vector<uint8_t>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Room for `count` bytes, the bytes held kept.
    void Reserve(size_t count)
    {
        if (count <= m_capacity)
            return;
        uint8_t* heap = new uint8_t[count];
        std::memcpy(heap, data(), m_size);
        FreeHeap();
        m_heap = heap;
        m_capacity = static_cast<uint32_t>(count);
    }
    void FreeHeap()
    {
        if (m_capacity > kInlineBytes)
            delete[] m_heap;
        m_capacity = kInlineBytes;
    }
    // Takes the bytes of `other`, which is left empty (this holds no heap block).
    void TakeFrom(AddressBytes& other)
    {
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        if (other.m_capacity > kInlineBytes)
            m_heap = other.m_heap;
        else
            std::memcpy(m_inline, other.m_inline, other.m_size);
        other.m_size = 0;
        other.m_capacity = kInlineBytes;
    }

    union {
        uint8_t m_inline[kInlineBytes] = {};
        uint8_t* m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = kInlineBytes;
};
