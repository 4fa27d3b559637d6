// lantern-pack's build half: turns the content source (assets/) into the
// built-in bundles, the built-in resources folder, the version file and a
// copy of the sheets the server reads. The output depends only on the
// input: entries are sorted, times fixed, pictures drawn in integers.
//
// Output layout under the output folder, the client's --content folder,
// which is both its built-in bundle folder and its resources folder:
//   <name>                the built-in bundles, one zip each (no extension)
//   Prefeb/...            templates (.prefab), from assets/templates
//   Sound/, Music/        sounds (.ogg), rendered from the scores in assets/sound
//   Scenes/...            scene documents, from assets/scenes
//   AssetVerData.json     {"verdata":[{"FileName","Version"}]}, by name
//   patch/                the patch server's tree: AssetVerData.json and
//                         android/<name> (lantern-server --patch-dir)
//   sheets/<file>         the start-up sheets (lantern-server --content)
#pragma once

#include <string>
#include <vector>

namespace pack {

struct PackResult {
  std::vector<std::string> errors;   // faults that stopped an output
  std::vector<std::string> bundles;  // names written
  bool ok() const { return errors.empty(); }
};

PackResult Pack(const std::string& assetsDir, const std::string& outDir);

// The version of a bundle: the number assets/versions.json gives it, else a
// positive 31-bit hash of its bytes, so versions move only with content.
int32_t ContentVersion(const std::string& bytes);

}  // namespace pack
