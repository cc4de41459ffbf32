#pragma once
#include <filesystem>
#include <string>

#include "core/clock.h"

namespace kelvora {

// Moves a file the program could not read aside, beside it in its folder, as
// "<name>.unreadable-YYYYMMDD-hhmmss" after the local time `at`, so that a save
// can take its name without the user's file being lost. When that name is
// taken, "-2", "-3" and so on follow it: an earlier kept copy is never
// replaced. False, with the file left where it was, when it could not be moved.
bool keepUnreadable(const std::filesystem::path& file, const TimeRecord& at);

// The same move under "<name>.<tag>" (then "-2", "-3" ...), for a file kept
// aside for another reason than being unreadable.
bool keepAside(const std::filesystem::path& file, const std::string& tag);

}  // namespace kelvora
