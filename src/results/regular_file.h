#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Why a path is no file to read ("cannot be opened: there is no such file", a
// folder, a device or pipe), or nothing when it is a regular file or a link to
// one. aKind and kinds name the files the reader takes: "a sample file", "sample files".
std::optional<std::string> notARegularFile(const std::filesystem::path& path, std::string_view aKind,
                                           std::string_view kinds);

}  // namespace kelvora
