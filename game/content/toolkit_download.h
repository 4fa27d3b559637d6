// ToolKit's download half: bundle addresses on the patch server, fetching a
// bundle into the bundle cache folder, and saving a file whole.
#pragma once

#include <string>
#include <string_view>

#include "engine/sequence/task.h"

namespace ToolKit {

// The patch server's address of a bundle: base URL + "android/" + name.
std::string GetAssetUrlByName(std::string_view name);

// Fetches bundle `name` into the bundle cache folder (Define::Paths::bundles)
// under that name: streamed to disk, at most Define::Project::maxBundleBytes,
// and put in place only once it opens as a bundle. A failed fetch, a body
// that is no bundle or a failed write leaves the folder as it was. `saved`,
// when given, tells whether the new file is in place. A name that is not a
// bundle name is refused without a request.
lantern::Task DownloadSaveAssetBundle(std::string name, bool* saved = nullptr);

// Writes `data` as the whole file `path` (creating its folder), replacing an
// older file. The bytes go to a temporary file beside it that is renamed
// into place once written and flushed, so a crash never leaves half a file
// under that name. Failures are logged as warnings; returns whether it saved.
bool Save(std::string_view data, const std::string& path);

// Fetches bundle `name` into the bundle cache without writing a file; a
// body that is not a bundle is logged and dropped.
lantern::Task DownloadAssetBundle(std::string name);

}  // namespace ToolKit
