#pragma once

#include <future>
#include <utility>

// Runs call on a thread of its own and waits for its result: for a widget test
// that needs a function of the file layer, which is never called on the
// window's thread (files/thread_check.h).
template <typename Call> auto offWindowThread(Call call)
{
    return std::async(std::launch::async, std::move(call)).get();
}
