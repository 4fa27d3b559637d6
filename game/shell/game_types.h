// RegisterGameTypes: registers every component class of the game with the type registry, so that
// documents can name them (the engine's components first). Programs and test programs call it once before
// loading any document; calling it again does nothing.
#pragma once

void RegisterGameTypes();
