// The help file viewer.
#pragma once

namespace core {

// Finds the help file ("SEDHIS.HLP" / "PHIDZ.HLP", or a name the user types),
// shows its menu and the chosen items until the user enters 0.
void RDHLPS();
void RDHLPP();

}  // namespace core
