#pragma once
#include <functional>

namespace orb {

/// The folder of the browser build's data, kept in the browser's IndexedDB.
inline constexpr const char* kBrowserDataFolder = "/orblify-data";

/// Mounts the browser's storage at kBrowserDataFolder, loads what an earlier visit stored,
/// points the data folder there and then calls `ready` (from a later browser task). When the
/// browser refuses its storage (private browsing) the folder stays in memory, one log line
/// says so and `ready` is still called. From then on every file written is copied back soon
/// after, and again when the page is hidden or closed.
void StartBrowserStorage(void (*ready)(void* context), void* context);

/// Copies the folder back to the browser's storage now (after a copy already under way) and
/// calls `done` once everything written so far is stored, or at once when nothing can be.
void FlushBrowserStorage(std::function<void()> done);

/// True once the storage is loaded and the browser keeps what is written.
bool BrowserStorageKept();

}  // namespace orb
