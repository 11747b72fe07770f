#pragma once

#include <functional>

// One action of the user at its boundary with the database: a refusal of the
// system's (RefusedError) is shown as information, any other failure
// (a concurrent change, a lost connection, the engine's error) as an error.
// Returns whether the action went through.
namespace UserAction {
bool run(const std::function<void()> &action);
}
