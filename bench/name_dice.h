#pragma once

#include <QtGlobal>

#include <cstddef>

// A fixed sequence of pseudo-random numbers per name (splitmix64), so that
// every run makes the same folders.
class NameDice {
public:
    explicit NameDice(int i)
        : state(mixed(static_cast<quint64>(i) + 1)) // a sequence of its own per name
    {}

    quint64 next() { return mixed(state += 0x9E3779B97F4A7C15ULL); }

    template <typename T, size_t n> const T& pick(const T (&items)[n]) { return items[next() % n]; }

private:
    static quint64 mixed(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    quint64 state;
};
