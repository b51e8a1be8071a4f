#pragma once

#include "files/memory_blocks.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// An array of plain values whose storage comes from realloc: a large array
// grows in place where it can (the C library moves its pages rather than
// copying them), so that growing it costs neither a copy nor twice its size.
template <typename T> class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    ~GrowingArray() { freeBlock(items, static_cast<size_t>(room) * sizeof(T)); }
    GrowingArray(const GrowingArray& other) { append(other.items, other.count); }
    GrowingArray(GrowingArray&& other) noexcept
        : items(std::exchange(other.items, nullptr))
        , count(std::exchange(other.count, 0))
        , room(std::exchange(other.room, 0))
    {}
    GrowingArray& operator=(GrowingArray other) noexcept
    {
        std::swap(items, other.items);
        std::swap(count, other.count);
        std::swap(room, other.room);
        return *this;
    }

    const T* data() const { return items; }
    T* data() { return items; }
    qsizetype size() const { return count; }
    qsizetype capacity() const { return room; }
    const T& operator[](qsizetype i) const { return items[i]; }
    T& operator[](qsizetype i) { return items[i]; }

    void reserve(qsizetype wanted)
    {
        if (wanted > room)
            resizeStorage(wanted);
    }

    void append(const T* from, qsizetype n)
    {
        if (n == 0)
            return;
        if (count + n > room || !items)
            resizeStorage(std::max(count + n, room + room / 2));
        std::memcpy(items + count, from, static_cast<size_t>(n) * sizeof(T));
        count += n;
    }

    void push_back(const T& value) { append(&value, 1); }

    // Makes n more values at the end, for the caller to set, and returns the first.
    T* extend(qsizetype n)
    {
        if (count + n > room || !items)
            resizeStorage(std::max(count + n, room + room / 2));
        T* added = items + count;
        count += n;
        return added;
    }

    // Gives back the room beyond what the values take.
    void squeeze()
    {
        if (count < room)
            resizeStorage(count);
    }

    void clear() { *this = GrowingArray(); }

    bool operator==(const GrowingArray& other) const
    {
        return count == other.count &&
               (count == 0 ||
                std::memcmp(items, other.items, static_cast<size_t>(count) * sizeof(T)) == 0);
    }

private:
    void resizeStorage(qsizetype wanted)
    {
        if (wanted == 0) {
            clear();
            return;
        }
        void* moved = std::realloc(items, static_cast<size_t>(wanted) * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        items = static_cast<T*>(moved);
        room = wanted;
    }

    T* items = nullptr;
    qsizetype count = 0;
    qsizetype room = 0;
};
