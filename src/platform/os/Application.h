#pragma once
#include <string>
#include <vector>

namespace orb {

/// Opens `url` in the system's browser (or store app). SDL reports success even when nothing
/// opened, so only a reported failure is logged as one; every address asked for is recorded
/// and logged. In headless runs it records and logs only, opening nothing.
void OpenURL(const std::string& url);
/// The addresses asked for since the last call, oldest first (the runner's `state`); at most
/// the first 10,000, so a run that never asks does not grow without limit.
std::vector<std::string> TakeOpenedUrls();

/// Asks the main loop to end after the current frame; logs nothing. Safe from any thread.
void QuitApp();
/// True once QuitApp() was called (and not cleared); the main loop reads it every frame.
bool QuitRequested();
/// Forgets a quit request (tests, and runners that keep going after the game quit).
void ClearQuitRequest();

/// Headless runs open no browser and leave the clipboard alone; the app sets it at start-up.
void SetHeadless(bool headless);
bool IsHeadless();

}  // namespace orb
