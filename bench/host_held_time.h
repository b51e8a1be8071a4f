#pragma once

#include <array>

// The time the machine's host has held each of its cores from it (the steal
// column of /proc/stat): on a virtual machine, a core the host does not run
// stands still, with every thread on it, however little the program does.
// /proc/stat counts it in clock ticks of the system (10 ms), so a reading
// between two counts may be a tick more than the host held a core meanwhile,
// never a tick less.
class HostHeldTime {
public:
    static constexpr int mostCores = 64;
    using Ticks = std::array<long long, mostCores>; // per core, in clock ticks

    HostHeldTime();
    ~HostHeldTime();
    HostHeldTime(const HostHeldTime&) = delete;
    HostHeldTime& operator=(const HostHeldTime&) = delete;

    // Zeros where the system keeps no count.
    Ticks now() const;
    // Seconds the host surely held one core between the two counts: the most
    // any core's count grew, less the tick a reading may be ahead by.
    static double surelyHeldBetween(const Ticks& before, const Ticks& after);

private:
    int counts = -1;
};
