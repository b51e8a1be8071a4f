#pragma once

#include <future>
#include <system_error>
#include <thread>
#include <utility>

// Starts work that needs no file system on a thread of its own, to run on a
// second core while the caller goes on; get() on the result waits for it.
// Where the machine has one core, or no thread can be made, the work runs in
// get() instead. The work must not wait on anything the caller does before
// get(), and what it reads must not change until then.
template <typename Work> auto startOnSecondCore(Work work) -> std::future<decltype(work())>
{
    if (std::thread::hardware_concurrency() > 1) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
            // no thread to be had: done in get()
        }
    }
    return std::async(std::launch::deferred, std::move(work));
}
