// Names that tie content to code: the asset folder inside every bundle, the
// sheet folder and the fixed bundle names the loaders use.
#pragma once

#include <string>
#include <string_view>

namespace ContentPaths {
// "Assets" joined with "Asset": every asset of a bundle sits below it.
inline constexpr std::string_view asset = "Assets/Asset";
inline constexpr std::string_view assetSheet = "sheet";
inline constexpr std::string_view bundleSheet = "sheet";
inline constexpr std::string_view bundleIcon = "ui_icon";
inline constexpr std::string_view bundleUiBase = "ui_base";
// The figures' skeletons and their parts' atlases.
inline constexpr std::string_view bundleFigures = "figures";
inline constexpr std::string_view atlasUi = "Atlas_UI";
inline constexpr std::string_view defaultItemIcon = "inter_gift_icon";
inline constexpr std::string_view prefabFolder = "Prefeb/";
}  // namespace ContentPaths

// The depot-relative name of a sheet file: "sheet/<file>".
inline std::string SheetAssetName(std::string_view file) {
  return std::string(ContentPaths::assetSheet) + "/" + std::string(file);
}
