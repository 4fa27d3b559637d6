// RegisterSkeletonTypes: registers the skeleton animation component with the type registry, so that
// documents can name them. Programs and test programs call it once before
// loading any document; calling it again does nothing.
#pragma once

namespace lantern {

void RegisterSkeletonTypes();

}  // namespace lantern
