#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

// When the folder of a replaced file is flushed: at once, or by the caller with FlushFolder
// after a batch of writes to one folder (one flush instead of one per file).
enum class FolderFlush { Now, Later };

// Writes `bytes` to `path` so that a crash, a kill or a full disk never leaves a truncated
// file: the bytes go to a temporary file in the same folder, which is flushed to disk and
// renamed over `path`; then the folder is flushed. On failure the old file is untouched and
// the error text is returned.
std::optional<std::string> WriteAtomically(const std::filesystem::path& path,
                                           std::string_view bytes,
                                           FolderFlush folderFlush = FolderFlush::Now);

// Flushes the entries of `folder` (renames into it) to disk; the error text on failure.
std::optional<std::string> FlushFolder(const std::filesystem::path& folder);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path);

}  // namespace engine::files
