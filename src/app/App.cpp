#include "app/App.h"

namespace orb {

int RunApp(int, char**) { return 0; }

}  // namespace orb
