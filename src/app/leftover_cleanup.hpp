#pragma once
#include <filesystem>
#include <optional>

namespace pellow {

// Clears at start-up, on a thread of its own so the window does not wait,
// what killed runs left behind: media files no stored record refers to (put
// aside in the data folder, never deleted) and the working folders of killed
// updates in the installation folder. Only things older than the start are
// touched; what this run writes meanwhile is never. Started once; a process
// that exits (also through exit() from a library) first waits for it.
void start_clearing_leftovers(std::optional<std::filesystem::path> install_root);
void wait_for_leftover_clearing();

}  // namespace pellow
