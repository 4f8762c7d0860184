#pragma once

#include <filesystem>

// The browser keeps files only in its own storage (IndexedDB). In the web build the data
// folder is mounted there: its files are read back at start (Ready() once they are in) and
// written back after every flush of a folder (files::FlushFolder), so a save survives a reload
// of the page. Elsewhere these do nothing and Ready() is true.
namespace engine::browser_storage {

// Mounts the browser's storage at `folder` and starts reading it. Once per process.
void Mount(const std::filesystem::path& folder);
// The files of the mounted folder are in (or reading them failed, which is logged).
bool Ready();
// Writes the mounted folder back to the browser's storage soon; one write runs at a time, and
// asking while one runs writes once more after it. Nothing when nothing is mounted.
void Persist();

}  // namespace engine::browser_storage
