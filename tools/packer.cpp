/*
 * Turns the content source folder into bundles, loose resources and version files. Pack clears the
 * old output, then runs the steps of one Builder: they collect bundle entries in memory and write
 * loose files directly, and Write at the end puts the bundles on disk with their versions.
 * Pictures and scores are made on several threads, but their results are added in sorted source
 * order, so the same source gives the same bytes. A bad source file is recorded as an error and
 * skipped, and the run goes on, so a caller must look at the result's errors before using the
 * output.
 */
#include "tools/packer.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "engine/assets/asset_folders.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "engine/assets/zip_writer.h"
#include "engine/json/value.h"
#include "tools/atlas_pack.h"
#include "tools/score.h"
#include "tools/skeleton_build.h"
#include "tools/svg_raster.h"

namespace pack {

namespace fs = std::filesystem;
using lantern::json::Value;

namespace {

// Replaces the file whole. A folder that cannot be made needs no report of its own, since the
// stream then fails to open.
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
  // A missing folder counts as empty, so an optional part of the source may be left out.
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) out.push_back(fs::relative(it->path(), dir));
  }
  // Directory order differs between file systems; sorting keeps it out of the bundles and the
  // error list.
  std::sort(out.begin(), out.end());
  return out;
}

std::string Rel(const fs::path& p) {
  return p.generic_string();
}

// Runs fn(0) … fn(n - 1) on up to four threads; each call must touch only
// its own slot.
void ForEachInParallel(size_t n, const std::function<void(size_t)>& fn) {
  // The shared counter hands each index to exactly one thread, and a thread that finishes early
  // takes the next one.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < n;) fn(i);
  };
  // hardware_concurrency may return 0, hence the floor of one. Three jobs on eight cores give
  // three threads: two in the pool and the calling one. With n = 0 the pool stays empty and work()
  // returns at once.
  size_t threads = std::min<size_t>({n, 4, std::max(1u, std::thread::hardware_concurrency())});
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  // Joining before the return keeps next and fn, which the threads use by reference, alive long
  // enough, and lets the caller read the results without a lock.
  for (auto& t : pool) t.join();
}

// The state of one run. Entries gather in bundles, where naming a bundle for the first time
// creates it; the map is ordered, so Write goes through the bundles by name.
struct Builder {
  fs::path assets, out;
  PackResult result;
  std::map<std::string, lantern::ZipWriter> bundles;

  void Fail(std::string msg) { result.errors.push_back(std::move(msg)); }

  // Records its own error before it returns nothing, so callers just skip the file. A document
  // whose top level is not an object is refused as well.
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

  // assets/skeletons/<name>.json: a figure, built into <name>.skel of its bundle.
  void Skeletons() {
    std::error_code ec;
    if (!fs::is_directory(assets / "skeletons", ec)) return;
    for (auto& f : FilesBelow(assets / "skeletons")) {
      if (f.extension() != ".json") continue;
      auto src = ReadJson(assets / "skeletons" / f);
      if (!src) continue;
      // Without a name the file stem is used: skeletons/SpineMan.json becomes SpineMan.skel in the
      // bundle "figures".
      std::string name = (*src)["name"].AsString(f.stem().string());
      std::string bundle = (*src)["bundle"].AsString("figures");
      std::string error;
      std::string doc = BuildSkeleton(*src, &error);
      // The name becomes part of an entry path, so it must be a plain file name; this error
      // replaces one from the build.
      if (!lantern::IsPlainFileName(name)) error = "bad skeleton name " + name;
      if (!error.empty()) {
        Fail("skeletons/" + Rel(f) + ": " + error);
        continue;
      }
      bundles[bundle].Add("Assets/Asset/" + name + ".skel", std::move(doc));
    }
  }

  // Each sheet goes out twice: as an entry of the bundle "sheet" and as a plain file under
  // sheets/.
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
    // Sorted for the same reason as in FilesBelow: directory_iterator promises no order.
    std::sort(dirs.begin(), dirs.end());
    for (auto& d : dirs) {
      std::string name = d.filename().string();
      for (auto& f : FilesBelow(d)) {
        bool picture = f.extension() == ".png";
        // The folder name is the bundle name: chapters/ch_00/Dialoguech_00.json becomes
        // sheet/Dialoguech_00.json in ch_00, while a .png keeps its path without the sheet/
        // prefix.
        AddText(name, picture ? Rel(f) : "sheet/" + Rel(f), d / f);
      }
    }
  }

  // One picture of an art file: an SVG source drawn at the size the game
  // shows it ({"name", "svg", "w", "h", "vars"}).
  Drawn Picture(const Value& s) {
    std::string name = s["name"].AsString();
    if (name.empty()) return {{}, "a picture without a name"};
    std::string src = s["svg"].AsString();
    if (src.empty()) return {{}, name + ": no svg source"};
    // A value "@file" is that file's text (a fragment of SVG shared by
    // several pictures: a character's hair, a face).
    std::map<std::string, std::string> vars;
    for (auto& [k, v] : s["vars"].AsObject()) {
      std::string value = v.AsString();
      if (!value.empty() && value[0] == '@') {
        std::string file = value.substr(1);
        // On success the file's text replaces the "@file" value. The name check comes first, so a
        // refused name is not opened.
        if (!lantern::IsSafeRelativeName(file) || !lantern::ReadWholeFile(assets / "art" / file, value)) {
          return {{}, name + ": cannot read art/" + file + " for ${" + k + "}"};
        }
      }
      vars[k] = std::move(value);
    }
    // Clamped to 0..65536 while still 64 bits wide, so the cast to int cannot overflow. A size
    // left out is 0, which asks for the picture's own size.
    int64_t w = s["w"].AsInt(0), h = s["h"].AsInt(0);
    return Svg(name, src, vars, static_cast<int>(std::clamp<int64_t>(w, 0, 1 << 16)),
               static_cast<int>(std::clamp<int64_t>(h, 0, 1 << 16)));
  }

  // Draws one SVG file for Picture and for the folder files of an atlas. It runs on worker
  // threads, so errors travel in the returned Drawn and never through Fail, which changes the
  // shared result.
  Drawn Svg(const std::string& name, const std::string& src, const std::map<std::string, std::string>& vars,
            int w, int h) {
    if (!lantern::IsSafeRelativeName(src)) return {{}, name + ": bad SVG path " + src};
    std::string text;
    if (!lantern::ReadWholeFile(assets / "art" / src, text)) return {{}, name + ": cannot read art/" + src};
    // Fragments may name values themselves (a face in the skin colour):
    // fill again while any are left, a few levels deep.
    Filled filled{std::move(text), {}};
    // A text with ${face}, whose value holds ${skin}, takes two passes. The limit of four ends the
    // loop for a value that names itself.
    for (int depth = 0; depth < 4 && filled.text.find("${") != std::string::npos; ++depth) {
      filled = FillSvgVars(filled.text, vars);
      if (!filled.error.empty()) return {{}, name + ": art/" + src + ": " + filled.error};
    }
    auto raster = RasterSvg(filled.text, w, h);
    if (!raster.error.empty()) return {{}, name + ": art/" + src + ": " + raster.error};
    return {std::move(raster.image), {}};
  }

  void Art() {
    // Pictures are drawn on several threads (each job owns its result);
    // bundles and errors are then filled in source order, so the output
    // stays the same byte for byte.
    struct Job {
      std::string bundle, where, name;
      // Points into docs, which therefore must be complete before the first job is made and must
      // not change while jobs are in use.
      const Value* recipe;
      Drawn drawn;
      std::string png;
    };
    std::vector<Value> docs;
    std::vector<std::string> files;
    for (auto& f : FilesBelow(assets / "art")) {
      if (f.extension() != ".json") continue;
      auto doc = ReadJson(assets / "art" / f);
      if (!doc) continue;
      docs.push_back(std::move(*doc));
      files.push_back(Rel(f));
    }
    std::vector<Job> jobs;
    for (size_t i = 0; i < docs.size(); ++i) {
      // A file without "bundle" fills the bundle of its own name, so art/scene_07.json goes into
      // scene_07.
      std::string bundle = docs[i]["bundle"].AsString(fs::path(files[i]).stem().string());
      for (const Value& s : docs[i]["sprites"].AsArray())
        jobs.push_back({bundle, "art/" + files[i], s["name"].AsString(), &s, {}, {}});
    }
    // A job writes only its own drawn and png; PNG encoding happens here too, so it also runs in
    // parallel.
    ForEachInParallel(jobs.size(), [&](size_t i) {
      jobs[i].drawn = Picture(*jobs[i].recipe);
      if (jobs[i].drawn.error.empty()) jobs[i].png = lantern::EncodePng(jobs[i].drawn.image);
    });
    for (auto& j : jobs) {
      if (!j.drawn.error.empty()) {
        Fail(j.where + ": " + j.drawn.error);
        continue;
      }
      bundles[j.bundle].Add("Assets/Asset/" + j.name + ".png", std::move(j.png));
    }
    // Atlases follow one after the other once the single pictures are in; each spreads its own
    // drawing over threads. The reference to the bundle stays valid, because a std::map does not
    // move its elements.
    for (size_t i = 0; i < docs.size(); ++i) {
      std::string bundle = docs[i]["bundle"].AsString(fs::path(files[i]).stem().string());
      for (const Value& a : docs[i]["atlases"].AsArray()) Atlas(bundles[bundle], a, "art/" + files[i]);
    }
  }

  // An atlas: its listed pictures, then every SVG of each of its folders
  // ({"path", "prefix"}: named prefix + file stem, drawn at the file's own
  // size), packed in shelves and listed in <atlas>.atlas.
  void Atlas(lantern::ZipWriter& zip, const Value& a, const std::string& where) {
    std::string name = a["name"].AsString();
    if (name.empty()) return Fail(where + ": an atlas without a name");
    struct Cell {
      std::string name;
      const Value* recipe = nullptr;  // a listed picture, or
      std::string svg;                // a folder's file
      Drawn drawn;
    };
    // Listed pictures come first, then the folders in their order; this is also the order of the
    // sprites in the .atlas file.
    std::vector<Cell> todo;
    for (const Value& s : a["sprites"].AsArray()) todo.push_back({s["name"].AsString(), &s, {}, {}});
    for (const Value& folder : a["folders"].AsArray()) {
      std::string path = folder["path"].AsString();
      if (!lantern::IsSafeRelativeName(path)) {
        Fail(where + ": atlas " + name + ": bad folder " + path);
        continue;
      }
      for (auto& f : FilesBelow(assets / "art" / path)) {
        // Only files directly in the folder count; an SVG in a subfolder is left out and needs a
        // folder entry of its own.
        if (f.extension() != ".svg" || f.has_parent_path()) continue;
        // With the prefix "icon_" a file heart.svg becomes the sprite icon_heart.
        todo.push_back({folder["prefix"].AsString() + f.stem().string(), nullptr, path + "/" + Rel(f), {}});
      }
    }
    ForEachInParallel(todo.size(), [&](size_t i) {
      Cell& c = todo[i];
      // A folder's file has no recipe, so it is drawn without variables and with size 0 by 0,
      // meaning its own size.
      c.drawn = c.recipe ? Picture(*c.recipe) : Svg(c.name, c.svg, {}, 0, 0);
    });
    // Pictures that failed are dropped before packing, so that cells and packed.at keep the same
    // indexes in the loop below.
    std::vector<std::pair<std::string, lantern::RgbaImage>> cells;
    for (auto& c : todo) {
      if (!c.drawn.error.empty()) {
        Fail(where + ": atlas " + name + ": " + c.drawn.error);
        continue;
      }
      cells.emplace_back(c.name, std::move(c.drawn.image));
    }
    // The sheet width is 2048 unless the atlas gives one, and is held between 64 and 4096.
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
    // The .atlas text names the sheet picture stored beside it and gives each sprite's rectangle
    // in pixels.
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
    // The output folder names differ from the source ones; "Prefeb" is the spelling the resource
    // paths use, so it must stay.
    CopyTree("templates", "Prefeb");
    CopyTree("scenes", "Scenes");
    // Scores render on several threads, each into its own slot; files are
    // written afterwards in source order.
    struct Sound {
      std::string where, res;
      Value doc;
      Rendered rendered;
    };
    std::vector<Sound> sounds;
    for (auto& f : FilesBelow(assets / "sound")) {
      if (f.extension() != ".json") continue;
      auto doc = ReadJson(assets / "sound" / f);
      if (!doc) continue;
      fs::path name = f;
      name.replace_extension("");
      std::string res = (*doc)["name"].AsString(Rel(name));
      // The name becomes an output path, so one that is not a proper relative name is refused
      // before anything is rendered.
      if (!lantern::IsSafeRelativeName(res)) {
        Fail("sound/" + Rel(f) + ": bad sound name " + res);
        continue;
      }
      sounds.push_back({"sound/" + Rel(f), res, std::move(*doc), {}});
    }
    // Looked up once, so that all scores of a run are played with the same sound font.
    std::string font = FindSoundFont();
    ForEachInParallel(sounds.size(),
                      [&](size_t i) { sounds[i].rendered = RenderScore(sounds[i].doc, font); });
    for (auto& s : sounds) {
      if (!s.rendered.error.empty()) {
        Fail(s.where + ": " + s.rendered.error);
        continue;
      }
      WriteFile(out / (s.res + ".ogg"), s.rendered.ogg);
    }
  }

  // Bundles sit in the output folder itself, beside the other content; the
  // previous version file says which files were bundles, so a bundle that is
  // gone from the source does not linger.
  void RemoveOldBundles() {
    std::string text;
    // Without a version file, as on a first pack, there is nothing to remove.
    if (!lantern::ReadWholeFile(out / "AssetVerData.json", text)) return;
    auto doc = lantern::json::Parse(text);
    if (!doc.ok()) return;
    for (auto& e : (*doc.value)["verdata"].AsArray()) {
      std::string name = e["FileName"].AsString();
      std::error_code ec;
      // The names come from a file on disk, so only a plain name that is a regular file directly
      // in the output folder is deleted; folders and paths leading elsewhere are passed over.
      if (lantern::IsPlainFileName(name) && fs::is_regular_file(out / name, ec)) {
        fs::remove(out / name, ec);
      }
    }
  }

  void Write() {
    // versions.json is optional and pins the version of the bundles it names.
    std::map<std::string, int64_t> fixed;
    if (fs::exists(assets / "versions.json")) {
      if (auto v = ReadJson(assets / "versions.json")) {
        for (auto& [k, n] : v->AsObject()) fixed[k] = n.AsInt(0);
      }
    }
    lantern::json::Array ver;
    std::error_code ec;
    // Must run before the new AssetVerData.json is written below, since it reads the old one to
    // learn which files were bundles.
    RemoveOldBundles();
    fs::remove_all(out / "patch", ec);
    fs::create_directories(out / "patch" / "android", ec);
    for (auto& [name, zip] : bundles) {
      if (!lantern::IsBundleName(name)) {
        Fail("bad bundle name " + name + " (lowercase letters, digits and _ only)");
        // A refused bundle is neither written nor listed, so the version file names only bundles
        // that were written.
        continue;
      }
      fs::path file = out / name;
      if (auto err = zip.WriteFile(file.string()); !err.empty()) {
        Fail(err);
        continue;
      }
      std::string bytes;
      // Read back from disk, so that the patch copy and the version come from the very bytes of
      // the finished bundle.
      lantern::ReadWholeFile(file, bytes);
      // The patch server serves the same bundles.
      WriteFile(out / "patch" / "android" / name, bytes);
      Value e{lantern::json::Object{}};
      e.Set("FileName", name);
      // A pinned version wins over the one computed from the content, so a pinned bundle keeps its
      // number even when its bytes change.
      e.Set("Version", fixed.count(name) ? fixed[name] : int64_t{ContentVersion(bytes)});
      ver.push_back(std::move(e));
      result.bundles.push_back(name);
    }
    Value doc{lantern::json::Object{}};
    doc.Set("verdata", std::move(ver));
    std::string text = lantern::json::Write(doc, true) + "\n";
    // Both version files get the same text, so the patch folder describes its bundles just as the
    // output folder does.
    WriteFile(out / "AssetVerData.json", text);
    WriteFile(out / "patch" / "AssetVerData.json", text);
  }
};

}  // namespace

// A 32-bit FNV-1a hash cut down to a positive number: the same bytes give the same version, and a
// change almost surely gives another. Versions are not ordered, so a newer bundle may have the
// smaller number.
int32_t ContentVersion(const std::string& bytes) {
  uint32_t h = 2166136261u;
  // Unsigned arithmetic wraps on overflow, as the hash needs. Reading the bytes as unsigned char
  // keeps values from 0x80 up from being sign-extended, which would change the result.
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  // Dropping the top bit keeps the value inside int32_t. A hash of 0x80000000 becomes 0 here and
  // is then returned as 1, so a version is at least 1.
  h &= 0x7fffffffu;
  return static_cast<int32_t>(h == 0 ? 1 : h);
}

// Checks for the sheets folder before it deletes anything, so a wrong source path leaves an
// existing output untouched.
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
  // Sheets and Resources write loose files into folders cleared above, so the clearing has to come
  // first. Write comes last, because it writes out the bundles the other steps have filled; an
  // entry added after it would be lost.
  b.Sheets();
  b.Chapters();
  b.Art();
  b.Skeletons();
  b.Resources();
  b.Write();
  return b.result;
}

}  // namespace pack
