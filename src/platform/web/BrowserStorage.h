#pragma once
#include <functional>

namespace orb {

/// The folder of the browser build's data, kept in the browser's IndexedDB.
inline constexpr const char* kBrowserDataFolder = "/orblify-data";

/// Takes the data folder for this tab (a tab that owned it is asked to store what it has and
/// hand over), loads what an earlier visit stored, points the data folder there and then calls
/// `ready` (from a later browser task). A broken stored entry is dropped with one log line and
/// the rest loads; a load that fails is tried again. When the browser refuses its storage
/// (private browsing, or loads that keep failing) the folder stays in memory and nothing is
/// copied back, one log line says so, `ready` is still called and the player is told. From then
/// on every file written is copied back soon after, and again at once when the page is hidden
/// or closed; a copy the browser refuses (a full quota) is logged and the player is told once.
void StartBrowserStorage(void (*ready)(void* context), void* context);

/// Called when another tab of the page takes the data folder over: the game must stop at
/// once, since nothing it writes from then on is kept. The page then says where the game went.
void SetBrowserStorageMovedListener(void (*moved)());

/// Copies the folder back to the browser's storage now (after a copy already under way) and
/// calls `done` once everything written so far is stored, or at once when nothing can be.
void FlushBrowserStorage(std::function<void()> done);

/// True once the storage is loaded and the browser keeps what is written.
bool BrowserStorageKept();

}  // namespace orb
