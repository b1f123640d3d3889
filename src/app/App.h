#pragma once

namespace orb {

/// The whole app: parses the command line, runs the window or headless loop, returns the exit code.
int RunApp(int argc, char** argv);

}  // namespace orb
