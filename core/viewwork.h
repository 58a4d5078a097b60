#pragma once

// Work that may only read what it is given: a function without captures (a
// lambda that captures nothing converts to one) called with a read-only view
// and copies of values. A capture does not compile, so such work cannot
// reach or change more than the view. The runner runs the work it is handed
// (at once, on a worker ...) and answers false when the user cancelled.

#include <functional>
#include <optional>

template <typename Runner, typename View, typename Work, typename... Values>
auto RunOnView(Runner &&runner, const View &view, Work work, Values... values)
    -> std::optional<decltype(work(view, values...))>
{
    const auto function = +work; // a capture makes this fail to compile
    std::optional<decltype(work(view, values...))> result;
    const std::function<void()> task = [&] { result.emplace(function(view, values...)); };
    if (!runner(task))
        return std::nullopt;
    return result;
}
