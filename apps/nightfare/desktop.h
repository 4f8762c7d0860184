#pragma once

#include <filesystem>
#include <string>

namespace nightfare {

// "0.1.0 (commit 1a2b3c4d5e)", or the version alone when not built from git.
std::string VersionText();

// The content folder: $NIGHTFARE_CONTENT; else ../share/nightfare/content beside the running
// executable when it is there (an installed game); else the source tree's.
std::filesystem::path FindContentFolder();

// The log file of the data folder, nightfare.log: info and up whatever the console shows,
// the last runs kept as nightfare.1.log ... nightfare.3.log, each at most 4 MiB.
std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder);

}  // namespace nightfare
