#include "tools/packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/asset_folders.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "engine/assets/zip_writer.h"
#include "engine/json/value.h"
#include "tools/atlas_pack.h"
#include "tools/painter.h"
#include "tools/svg_raster.h"
#include "tools/tone.h"

namespace pack {

namespace fs = std::filesystem;
using lantern::json::Value;

namespace {

bool WriteFile(const fs::path& p, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

// Regular files below a folder, sorted by relative path for stable output.
std::vector<fs::path> FilesBelow(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Rel(const fs::path& p) {
  return p.generic_string();
}

struct Builder {
  fs::path assets, out;
  PackResult result;
  std::map<std::string, lantern::ZipWriter> bundles;

  void Fail(std::string msg) { result.errors.push_back(std::move(msg)); }

  std::optional<Value> ReadJson(const fs::path& p) {
    std::string text;
    if (!lantern::ReadWholeFile(p, text)) {
      Fail(Rel(p) + ": cannot read");
      return std::nullopt;
    }
    auto doc = lantern::json::Parse(text);
    if (!doc.ok() || !doc.value->IsObject()) {
      Fail(Rel(fs::relative(p, assets)) + ": not a JSON object: " + doc.error);
      return std::nullopt;
    }
    return doc.value;
  }

  void AddText(const std::string& bundle, const std::string& entry, const fs::path& file) {
    std::string bytes;
    if (!lantern::ReadWholeFile(file, bytes)) return Fail(Rel(file) + ": cannot read");
    bundles[bundle].Add("Assets/Asset/" + entry, std::move(bytes));
  }

  void Sheets() {
    for (auto& f : FilesBelow(assets / "sheets")) {
      AddText("sheet", "sheet/" + Rel(f), assets / "sheets" / f);
      std::string bytes;
      if (lantern::ReadWholeFile(assets / "sheets" / f, bytes)) WriteFile(out / "sheets" / f, bytes);
    }
  }

  // assets/chapters/<chapter id>/: the dialogue sheet (and any other text
  // files) under sheet/, pictures at the top.
  void Chapters() {
    std::error_code ec;
    if (!fs::is_directory(assets / "chapters", ec)) return;
    std::vector<fs::path> dirs;
    for (auto& e : fs::directory_iterator(assets / "chapters", ec)) {
      if (e.is_directory()) dirs.push_back(e.path());
    }
    std::sort(dirs.begin(), dirs.end());
    for (auto& d : dirs) {
      std::string name = d.filename().string();
      for (auto& f : FilesBelow(d)) {
        bool picture = f.extension() == ".png";
        AddText(name, picture ? Rel(f) : "sheet/" + Rel(f), d / f);
      }
    }
  }

  // One picture of an art file: an SVG source drawn at the size the game
  // shows it ({"name", "svg", "w", "h", "vars"}), or a shape recipe.
  Drawn Picture(const Value& s) {
    std::string name = s["name"].AsString();
    if (name.empty()) return {{}, "a picture without a name"};
    std::string src = s["svg"].AsString();
    if (src.empty()) return DrawSprite(s);
    std::map<std::string, std::string> vars;
    for (auto& [k, v] : s["vars"].AsObject()) vars[k] = v.AsString();
    int64_t w = s["w"].AsInt(0), h = s["h"].AsInt(0);
    return Svg(name, src, vars, static_cast<int>(std::clamp<int64_t>(w, 0, 1 << 16)),
               static_cast<int>(std::clamp<int64_t>(h, 0, 1 << 16)));
  }

  Drawn Svg(const std::string& name, const std::string& src, const std::map<std::string, std::string>& vars,
            int w, int h) {
    if (!lantern::IsSafeRelativeName(src)) return {{}, name + ": bad SVG path " + src};
    std::string text;
    if (!lantern::ReadWholeFile(assets / "art" / src, text)) return {{}, name + ": cannot read art/" + src};
    auto filled = FillSvgVars(text, vars);
    if (!filled.error.empty()) return {{}, name + ": art/" + src + ": " + filled.error};
    auto raster = RasterSvg(filled.text, w, h);
    if (!raster.error.empty()) return {{}, name + ": art/" + src + ": " + raster.error};
    return {std::move(raster.image), {}};
  }

  void Art() {
    for (auto& f : FilesBelow(assets / "art")) {
      if (f.extension() != ".json") continue;
      auto doc = ReadJson(assets / "art" / f);
      if (!doc) continue;
      std::string bundle = (*doc)["bundle"].AsString(f.stem().string());
      auto& zip = bundles[bundle];
      for (const Value& s : (*doc)["sprites"].AsArray()) {
        auto drawn = Picture(s);
        if (!drawn.error.empty()) {
          Fail("art/" + Rel(f) + ": " + drawn.error);
          continue;
        }
        zip.Add("Assets/Asset/" + s["name"].AsString() + ".png", lantern::EncodePng(drawn.image));
      }
      for (const Value& a : (*doc)["atlases"].AsArray()) Atlas(zip, a, "art/" + Rel(f));
    }
  }

  // An atlas: its listed pictures, then every SVG of each of its folders
  // ({"path", "prefix"}: named prefix + file stem, drawn at the file's own
  // size), packed in shelves and listed in <atlas>.atlas.
  void Atlas(lantern::ZipWriter& zip, const Value& a, const std::string& where) {
    std::string name = a["name"].AsString();
    if (name.empty()) return Fail(where + ": an atlas without a name");
    std::vector<std::pair<std::string, lantern::RgbaImage>> cells;
    for (const Value& s : a["sprites"].AsArray()) {
      auto drawn = Picture(s);
      if (!drawn.error.empty()) {
        Fail(where + ": atlas " + name + ": " + drawn.error);
        continue;
      }
      cells.emplace_back(s["name"].AsString(), std::move(drawn.image));
    }
    for (const Value& folder : a["folders"].AsArray()) {
      std::string path = folder["path"].AsString();
      if (!lantern::IsSafeRelativeName(path)) {
        Fail(where + ": atlas " + name + ": bad folder " + path);
        continue;
      }
      for (auto& f : FilesBelow(assets / "art" / path)) {
        if (f.extension() != ".svg" || f.has_parent_path()) continue;
        std::string part = folder["prefix"].AsString() + f.stem().string();
        auto drawn = Svg(part, path + "/" + Rel(f), {}, 0, 0);
        if (!drawn.error.empty()) {
          Fail(where + ": atlas " + name + ": " + drawn.error);
          continue;
        }
        cells.emplace_back(part, std::move(drawn.image));
      }
    }
    auto packed = PackShelves(cells, static_cast<int>(std::clamp<int64_t>(a["width"].AsInt(2048), 64, 4096)));
    lantern::json::Array list;
    for (size_t i = 0; i < cells.size(); ++i) {
      Blit(packed.sheet, cells[i].second, packed.at[i].first, packed.at[i].second);
      Value r{lantern::json::Object{}};
      r.Set("name", cells[i].first);
      r.Set("x", packed.at[i].first);
      r.Set("y", packed.at[i].second);
      r.Set("w", cells[i].second.width);
      r.Set("h", cells[i].second.height);
      list.push_back(std::move(r));
    }
    Value doc{lantern::json::Object{}};
    doc.Set("image", name + ".png");
    doc.Set("sprites", std::move(list));
    zip.Add("Assets/Asset/" + name + ".png", lantern::EncodePng(packed.sheet));
    zip.Add("Assets/Asset/" + name + ".atlas", lantern::json::Write(doc, true) + "\n");
  }

  // Copies a source folder as it is into the output.
  void CopyTree(const std::string& from, const std::string& to) {
    for (auto& f : FilesBelow(assets / from)) {
      std::string bytes;
      if (!lantern::ReadWholeFile(assets / from / f, bytes)) {
        Fail(from + "/" + Rel(f) + ": cannot read");
        continue;
      }
      WriteFile(out / to / f, bytes);
    }
  }

  void Resources() {
    CopyTree("templates", "Prefeb");
    CopyTree("scenes", "Scenes");
    for (auto& f : FilesBelow(assets / "sound")) {
      if (f.extension() != ".json") continue;
      auto doc = ReadJson(assets / "sound" / f);
      if (!doc) continue;
      auto synth = SynthesiseWav(*doc);
      if (!synth.error.empty()) {
        Fail("sound/" + Rel(f) + ": " + synth.error);
        continue;
      }
      fs::path name = f;
      name.replace_extension("");
      std::string res = (*doc)["name"].AsString(Rel(name));
      if (!lantern::IsSafeRelativeName(res)) {
        Fail("sound/" + Rel(f) + ": bad sound name " + res);
        continue;
      }
      WriteFile(out / (res + ".wav"), synth.wav);
    }
  }

  // Bundles sit in the output folder itself, beside the other content; the
  // previous version file says which files were bundles, so a bundle that is
  // gone from the source does not linger.
  void RemoveOldBundles() {
    std::string text;
    if (!lantern::ReadWholeFile(out / "AssetVerData.json", text)) return;
    auto doc = lantern::json::Parse(text);
    if (!doc.ok()) return;
    for (auto& e : (*doc.value)["verdata"].AsArray()) {
      std::string name = e["FileName"].AsString();
      std::error_code ec;
      if (lantern::IsPlainFileName(name) && fs::is_regular_file(out / name, ec)) {
        fs::remove(out / name, ec);
      }
    }
  }

  void Write() {
    std::map<std::string, int64_t> fixed;
    if (fs::exists(assets / "versions.json")) {
      if (auto v = ReadJson(assets / "versions.json")) {
        for (auto& [k, n] : v->AsObject()) fixed[k] = n.AsInt(0);
      }
    }
    lantern::json::Array ver;
    std::error_code ec;
    RemoveOldBundles();
    fs::remove_all(out / "patch", ec);
    fs::create_directories(out / "patch" / "android", ec);
    for (auto& [name, zip] : bundles) {
      if (!lantern::IsPlainFileName(name)) {
        Fail("bad bundle name " + name);
        continue;
      }
      fs::path file = out / name;
      if (auto err = zip.WriteFile(file.string()); !err.empty()) {
        Fail(err);
        continue;
      }
      std::string bytes;
      lantern::ReadWholeFile(file, bytes);
      // The patch server serves the same bundles.
      WriteFile(out / "patch" / "android" / name, bytes);
      Value e{lantern::json::Object{}};
      e.Set("FileName", name);
      e.Set("Version", fixed.count(name) ? fixed[name] : int64_t{ContentVersion(bytes)});
      ver.push_back(std::move(e));
      result.bundles.push_back(name);
    }
    Value doc{lantern::json::Object{}};
    doc.Set("verdata", std::move(ver));
    std::string text = lantern::json::Write(doc, true) + "\n";
    WriteFile(out / "AssetVerData.json", text);
    WriteFile(out / "patch" / "AssetVerData.json", text);
  }
};

}  // namespace

int32_t ContentVersion(const std::string& bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  h &= 0x7fffffffu;
  return static_cast<int32_t>(h == 0 ? 1 : h);
}

PackResult Pack(const std::string& assetsDir, const std::string& outDir) {
  Builder b;
  b.assets = assetsDir;
  b.out = outDir;
  std::error_code ec;
  if (!fs::is_directory(b.assets / "sheets", ec)) {
    b.Fail(assetsDir + ": no sheets folder (is this the content source?)");
    return b.result;
  }
  // Prefeb/ and Scenes/ are also copied there by the build, so they are
  // overwritten, never cleared.
  fs::remove_all(b.out / "Sound", ec);
  fs::remove_all(b.out / "Music", ec);
  fs::remove_all(b.out / "sheets", ec);
  b.Sheets();
  b.Chapters();
  b.Art();
  b.Resources();
  b.Write();
  return b.result;
}

}  // namespace pack
