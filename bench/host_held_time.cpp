/*
 * Opens /proc/stat once and rereads it from offset 0 with pread for each reading, without
 * reopening it. Each core's steal count is picked out of its own line.
 */
#include "bench/host_held_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

HostHeldTime::HostHeldTime()
    : counts(::open("/proc/stat", O_RDONLY | O_CLOEXEC))
{}

HostHeldTime::~HostHeldTime()
{
    if (counts >= 0)
        ::close(counts);
}

HostHeldTime::Ticks HostHeldTime::now() const
{
    Ticks ticks{};
    char text[16384];
    // Only the first 16,383 bytes are read, which leaves room for the terminating zero. Cores
    // whose lines lie beyond that read as zero.
    const ssize_t size = counts < 0 ? -1 : ::pread(counts, text, sizeof text - 1, 0);
    if (size <= 0)
        return ticks;
    text[size] = '\0';
    // After the line of all cores together, one line a core: "cpuN user nice
    // system idle iowait irq softirq steal ...".
    for (const char* line = std::strstr(text, "\ncpu"); line;
         line = std::strstr(line + 1, "\ncpu")) {
        int core = -1;
        long long fields[8] = {};
        // fields[7] is the eighth number after the core, steal. Cores numbered 64 or above are not
        // counted.
        if (std::sscanf(line + 1, "cpu%d %lld %lld %lld %lld %lld %lld %lld %lld", &core,
                        &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5],
                        &fields[6], &fields[7]) == 9 &&
            core >= 0 && core < mostCores)
            ticks[static_cast<size_t>(core)] = fields[7];
    }
    return ticks;
}

double HostHeldTime::surelyHeldBetween(const Ticks& before, const Ticks& after)
{
    long long most = 0;
    for (size_t core = 0; core < before.size(); ++core)
        most = std::max(most, after[core] - before[core]);
    const long tick = ::sysconf(_SC_CLK_TCK);
    // A core whose count grew by 3 ticks, at 100 ticks a second, gives (3 - 1) / 100 = 0.02 s.
    // Growth of 1 tick or less gives 0.
    return most > 1 && tick > 0 ? static_cast<double>(most - 1) / static_cast<double>(tick) : 0;
}
