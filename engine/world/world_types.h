// RegisterWorldTypes: registers the world components (sprites, lights) with the type registry, so that
// documents can name them. Programs and test programs call it once before
// loading any document; calling it again does nothing.
#pragma once

namespace lantern {

void RegisterWorldTypes();

}  // namespace lantern
