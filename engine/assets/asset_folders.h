// Where content lives on disk: the writable data folder (downloaded bundles),
// the built-in bundle folder and the built-in resources folder (templates
// under "Prefeb/", sounds under "Sound/", music under "Music/"). Both built-in
// folders default to the content folder beside the executable
// (bin/../content); the app and every test set their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lantern {

class AssetFolders {
 public:
  static std::string Writable();
  static std::string BuiltinBundles();
  static std::string Resources();
  static void SetWritable(std::string path);
  static void SetBuiltinBundles(std::string path);
  static void SetResources(std::string path);
  // Uses one content folder as the built-in bundle folder and the resources
  // folder; the writable folder is left alone.
  static void SetContentRoot(const std::string& root);
  // The folders the program starts with (for a test reset).
  static void ResetToDefaults();
};

// The file of bundle `name`: the downloaded copy in the writable folder when
// there is one, else the built-in copy (which may not exist either). Empty
// for a name that is not a plain relative name.
std::string ResolveBundleFile(std::string_view name);
// True for a plain relative name that stays inside its folder (no "..", no
// leading "/", no backslash, not empty).
bool IsSafeRelativeName(std::string_view name);
// True for a single plain file name: a safe relative name without any "/".
bool IsPlainFileName(std::string_view name);
// True for a name of the form content gives its bundles ("sheet", "ui_icon",
// "scene_99", "role2", "ch_01"): 1 to 64 lowercase letters, digits and
// underscores, starting with a letter. No file of the settings, the store or
// the log has such a name, and it cannot leave a folder.
bool IsBundleName(std::string_view name);
bool IsRegularFile(const std::string& path);
// Size in bytes of a file, 0 when there is none.
uint64_t FileSize(const std::string& path);

}  // namespace lantern
