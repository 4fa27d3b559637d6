/*
 * Checks that a packed output folder holds what the game's sheets, scenes and code ask for,
 * gathering faults and notes instead of stopping at the first. Check reads the list of required
 * names, then Checker decodes the start-up sheets into Game's shared tables and into generic rows.
 * After that it follows names from the list, the row rules, the dialogue rows that stages reach,
 * and the scenes. The sheets must come first, since the later steps look up the rows and keys they
 * fill. Bundles go through one cache and stay open until the end.
 */
#include "tools/checker.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/assets/asset_folders.h"
#include "engine/assets/bundle.h"
#include "engine/assets/read_file.h"
#include "engine/json/value.h"
#include "engine/scene/document.h"
#include "game/content/dialogue_walk.h"
#include "game/content/game.h"
#include "game/house/man_rules.h"
#include "game/shell/game_types.h"
#include "game/story/story_content.h"
#include "tools/figure_check.h"

namespace pack {

namespace fs = std::filesystem;
using lantern::json::Value;

namespace {

constexpr int32_t kFadeIn = 1, kWalkIn = 2, kTalk = 10, kChangeBg = 20, kCGIn = 45;

// 7 becomes "07", while 12 and negative numbers come out as they are.
std::string Pad2(int64_t v) {
  std::string s = std::to_string(v);
  return v >= 0 && v < 10 ? "0" + s : s;
}

// Fills "{}" with the value and "{:03}" with it zero-padded to three digits.
std::string FormatName(const std::string& pattern, const std::string& value) {
  std::string out;
  // With value "7", "a_{}" gives "a_7" and "a_{:03}" gives "a_007"; a value of three or more
  // characters is not cut. A brace that starts neither mark is copied as plain text.
  for (size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 2, "{}") == 0) {
      out += value;
      i += 2;
    } else if (pattern.compare(i, 5, "{:03}") == 0) {
      out += std::string(value.size() < 3 ? 3 - value.size() : 0, '0') + value;
      i += 5;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// Holds the state of one run. DecodeSheet fills `rows` and `keys`, which Fixed and PerRow then
// read, so those two give false faults if they run before Sheets.
struct Checker {
  fs::path out;
  CheckResult result;
  // A bundle that failed to open is kept here as null, so it is neither tried nor reported again.
  std::map<std::string, std::shared_ptr<lantern::Bundle>> opened;
  std::set<std::string> missingBundles;
  std::map<std::string, std::vector<Value>> rows;  // sheet file -> decoded rows
  std::map<std::string, std::set<int64_t>> keys;   // sheet file -> pkeys

  void Fault(std::string f) { result.faults.push_back(std::move(f)); }

  // Returns null when the bundle cannot be had, having recorded the fault on the first request;
  // callers just stop on null. The fault therefore names only the first reason the bundle was
  // wanted.
  std::shared_ptr<lantern::Bundle> Bundle(const std::string& name, const std::string& why) {
    auto it = opened.find(name);
    if (it != opened.end()) return it->second;
    std::shared_ptr<lantern::Bundle> b;
    // Any other name is never joined to the output folder and is reported like a missing bundle.
    if (lantern::IsPlainFileName(name)) {
      auto r = lantern::Bundle::Open((out / name).string());
      if (r.ok()) b = r.bundle;
    }
    if (!b && missingBundles.insert(name).second)
      Fault("bundle " + name + " (" + why + ") is missing or unreadable");
    opened[name] = b;
    return b;
  }

  void NeedSprite(const std::string& bundle, const std::string& sprite, const std::string& why) {
    auto b = Bundle(bundle, why);
    // A null bundle already has its own fault, so its sprites do not add one each.
    if (b && !b->LoadSprite(sprite))
      Fault("sprite " + sprite + " (" + why + ") is missing from bundle " + bundle);
  }

  // Stops at the first level that is missing, bundle, atlas or sprite, so one broken name gives
  // one fault.
  void NeedAtlasSprite(const std::string& bundle, const std::string& atlas, const std::string& sprite,
                       const std::string& why) {
    auto b = Bundle(bundle, why);
    if (!b) return;
    auto a = b->LoadAtlas(atlas);
    if (!a) return Fault("atlas " + atlas + " (" + why + ") is missing from bundle " + bundle);
    if (!a->GetSprite(sprite)) Fault("sprite " + sprite + " (" + why + ") is missing from atlas " + atlas);
  }

  // `toCome` softens only a missing template, which becomes a note; one that is present is checked
  // in full either way.
  void NeedTemplate(const std::string& name, const std::string& why, bool toCome = false) {
    fs::path p = out / "Prefeb" / (name + ".prefab");
    std::string text;
    // The name is tested first, so an unsafe one is never read from disk.
    if (!lantern::IsSafeRelativeName(name) || !lantern::ReadWholeFile(p, text)) {
      std::string what = "template Prefeb/" + name + " (" + why + ") is missing";
      if (toCome) {
        result.notes.push_back(what + "; still to come");
        return;
      }
      return Fault(what);
    }
    auto doc = lantern::json::Parse(text);
    if (!doc.ok() || !doc.value->IsObject()) {
      return Fault("template Prefeb/" + name + " is not a JSON object document");
    }
    for (auto& f : lantern::CheckDocument(*doc.value, "Prefeb/" + name)) Fault(f);
    Figures(*doc.value, "Prefeb/" + name);
    // The path starts with the root's own name, so a child Title under Panel is reported as
    // Panel/Title.
    LocalizedLabels(*doc.value, (*doc.value)["name"].AsString(), "Prefeb/" + name);
  }

  // Every label a document localizes names a text held in all three
  // languages: a missing one shows "Not found KEY" in its place.
  void LocalizedLabels(const Value& node, const std::string& path, const std::string& where) {
    for (const Value& c : node["components"].AsArray())
      if (c["type"].AsString() == "TextLocalization")
        NeedKey(c["PKey"].AsInt(), "label " + path + " in " + where);
    for (const Value& child : node["children"].AsArray())
      LocalizedLabels(child, path + "/" + child["name"].AsString(), where);
  }

  void Figures(const Value& doc, const std::string& where) {
    FigureCheckEnv env;
    // The figure check gets its bundles through these callbacks, so it shares the cache and the
    // fault list of this run.
    env.bundle = [this, where](const std::string& b) { return Bundle(b, "skeletons of " + where); };
    env.needAtlasSprite = [this](const std::string& b, const std::string& a, const std::string& s,
                                 const std::string& why) { NeedAtlasSprite(b, a, s, why); };
    for (auto& f : CheckFigures(doc, where, env)) Fault(f);
  }

  // Each scene loads without a fault, and the figures placed in the scenes
  // (the witch in the house) are whole.
  void Scenes() {
    // The error code keeps the file system calls that take it from throwing; an output without a
    // Scenes folder has nothing to check here.
    std::error_code ec;
    if (!fs::is_directory(out / "Scenes", ec)) return;
    for (auto& e : fs::directory_iterator(out / "Scenes", ec)) {
      if (e.path().extension() != ".scene") continue;
      std::string text;
      if (!lantern::ReadWholeFile(e.path(), text)) continue;
      auto doc = lantern::json::Parse(text);
      if (!doc.ok()) continue;
      std::string where = "Scenes/" + e.path().filename().string();
      for (auto& f : lantern::CheckSceneDocument(*doc.value, where)) Fault(f);
      Figures(*doc.value, where);
      TrashSpots(*doc.value, where);
      // LocalizedLabels goes down through children only, so it is started on each top object of
      // the scene.
      for (const Value& o : (*doc.value)["objects"].AsArray())
        LocalizedLabels(o, o["name"].AsString(), where);
    }
  }

  // The trash controller finds a piece's spot by the piece's name: each spot
  // is named after its index in the controller's list.
  void TrashSpots(const Value& node, const std::string& where) {
    if (node.IsObject()) {
      for (const Value& c : node["components"].AsArray()) {
        if (c["type"].AsString() != "SysTrash") continue;
        const auto& spots = c["ObjTrash"].AsArray();
        for (size_t i = 0; i < spots.size(); ++i) {
          std::string path = spots[i].AsString();
          // "Room/Spots/3" gives "3". Without a slash find_last_of returns npos, and npos + 1
          // wraps to 0, so the whole string is the name.
          std::string name = path.substr(path.find_last_of('/') + 1);
          if (name != std::to_string(i))
            Fault(where + ": trash spot " + std::to_string(i) + " is \"" + path +
                  "\", not named after its index");
        }
      }
      for (const Value& child : node["children"].AsArray()) TrashSpots(child, where);
    }
    // A scene keeps its nodes under "objects" and a node keeps its own under "children"; following
    // both lets one function take the document as well as a node.
    for (const Value& o : node["objects"].AsArray()) TrashSpots(o, where);
  }

  void NeedAudio(const std::string& name, const std::string& why) {
    std::error_code ec;
    // Either format is enough, and the name is given without its extension.
    if (!lantern::IsSafeRelativeName(name) || (!fs::is_regular_file(out / (name + ".ogg"), ec) &&
                                               !fs::is_regular_file(out / (name + ".wav"), ec))) {
      Fault("sound " + name + " (" + why + ") is missing");
    }
  }

  void NeedKey(int64_t key, const std::string& why) {
    // The range is tested before the cast below, which would otherwise turn a key too large for 32
    // bits into a different key that may exist.
    if (key < INT32_MIN || key > INT32_MAX)
      return Fault("localization key " + std::to_string(key) + " is out of range");
    const auto* row = Game::sheetLocalization.Get(static_cast<int32_t>(key));
    if (!row) return Fault("localization key " + std::to_string(key) + " (" + why + ") is missing");
    // Each empty language is a fault of its own, so one key can give up to three.
    for (auto [col, text] :
         {std::pair{"en_US", &row->en_US}, {"zh_CHT", &row->zh_CHT}, {"zh_CHS", &row->zh_CHS}}) {
      if (text->empty())
        Fault("localization key " + std::to_string(key) + " (" + why + ") has no " + col + " text");
    }
  }

  void NeedName(const std::string& required, const std::string& why, bool toCome = false) {
    // The form is kind:rest, as in "sprite:ui/coin" or "atlas:ui/icons/coin", which means bundle
    // ui, atlas icons, sprite coin. Without a colon the rest is empty, and a sprite or atlas
    // without a slash falls through to the unknown kind fault.
    auto colon = required.find(':');
    std::string kind = required.substr(0, colon),
                rest = colon == std::string::npos ? "" : required.substr(colon + 1);
    auto slash = rest.find('/');
    if (kind == "bundle") {
      Bundle(rest, why);
    } else if (kind == "sprite" && slash != std::string::npos) {
      NeedSprite(rest.substr(0, slash), rest.substr(slash + 1), why);
    } else if (kind == "atlas" && slash != std::string::npos) {
      // Only the first two slashes divide the name; later ones stay in the sprite's name.
      auto slash2 = rest.find('/', slash + 1);
      if (slash2 == std::string::npos) return Fault("required_names: bad atlas name " + required);
      NeedAtlasSprite(rest.substr(0, slash), rest.substr(slash + 1, slash2 - slash - 1),
                      rest.substr(slash2 + 1), why);
    } else if (kind == "template") {
      NeedTemplate(rest, why, toCome);
    } else if (kind == "sound") {
      NeedAudio(rest, why);
    } else {
      Fault("required_names: unknown name kind " + required);
    }
  }

  // Decodes one sheet file line by line, into `sheet_` and the generic rows.
  void DecodeSheet(SheetInterface& sheet_, std::string_view text, const std::string& where) {
    size_t lineNo = 0, start = 0;
    auto& generic = rows[sheet_.GetName()];
    // The test is <= so that a last line without a newline is read; after a final newline it gives
    // one more empty line, which is skipped.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // Empty lines are counted too, so the number in a fault matches the line in the file.
      ++lineNo;
      std::string_view line(text.data() + start, end - start);
      // Moved on before the checks below, since their `continue` would otherwise read the same
      // line for ever.
      start = end + 1;
      if (line.empty()) continue;
      if (!sheet_.LineDecodes(line)) {
        // Such a row enters neither the sheet nor `keys`, so a reference to its pkey is reported
        // as well.
        Fault(where + " line " + std::to_string(lineNo) + ": row does not decode");
        continue;
      }
      // The loader skips a key the row does not declare, so a misspelt field
      // would read as its default without a word.
      for (const std::string& key : sheet_.UndeclaredKeys(line)) {
        Fault(where + " line " + std::to_string(lineNo) + ": key \"" + key + "\" is not a field of the row");
      }
      // A row with an undeclared key is still merged, so the mistake does not also make the row
      // look absent.
      sheet_.Merge(line);
      // The line is parsed a second time into a generic value because PerRow picks fields by names
      // it reads from the rules.
      auto v = lantern::json::Parse(line);
      // The pkey has to be taken before the next line moves the value away.
      keys[sheet_.GetName()].insert((*v.value)["pkey"].AsInt());
      generic.push_back(std::move(*v.value));
    }
  }

  void Sheets() {
    auto b = Bundle("sheet", "the start-up sheets");
    if (!b) return;
    for (auto* sheet : Game::StartupSheets()) {
      auto text = b->LoadText(SheetAssetName(sheet->GetName()));
      if (!text) {
        Fault("sheet " + sheet->GetName() + " is missing from bundle sheet");
        // One missing sheet does not stop the others from being decoded.
        continue;
      }
      DecodeSheet(*sheet, text->text(), sheet->GetName());
    }
    // These two compare rows of different sheets or whole tables, so they wait until the loop has
    // merged all the start-up sheets.
    ActionsLeaveTheHouseByTheirIds();
    RandomNamesAreNotSpeakers();
  }

  // The dice of the naming screen draw from the random names: none may be
  // the name a speaker of the story goes by in any language, or the player
  // would share a neighbour's name.
  void RandomNamesAreNotSpeakers() {
    auto columns = [](const SheetDefine::LocalizationData& t) {
      return std::array<std::string_view, 3>{t.en_US.view(), t.zh_CHT.view(), t.zh_CHS.view()};
    };
    std::set<std::string> speakers;
    for (auto& [id, role] : Game::sheetRoles) {
      // An empty name may get into the set; the comparison below passes over empty names, so it
      // cannot match.
      speakers.insert(role.Name_zh_TW);
      if (const auto* t = Game::sheetLocalization.Get(kRoleNameKey + id))
        for (std::string_view name : columns(*t)) speakers.emplace(name);
    }
    for (auto [min, max] : {std::pair{Define::Project::GirlRandNameMin, Define::Project::GirlRandNameMax},
                            std::pair{Define::Project::BoyRandNameMin, Define::Project::BoyRandNameMax}}) {
      // The upper bound is left out: a range from 10 to 12 looks at 10 and 11.
      for (int32_t key = min; key < max; ++key) {
        const auto* t = Game::sheetLocalization.Get(key);
        if (!t) continue;  // a missing key is the ranges' fault of its own
        for (std::string_view name : columns(*t))
          if (!name.empty() && speakers.count(std::string(name)))
            Fault("random name " + std::to_string(key) + " is \"" + std::string(name) +
                  "\", the name of a speaker");
      }
    }
  }

  void ActionsLeaveTheHouseByTheirIds() {
    for (auto& f : ActionIdFaults(Game::sheetAction.Values())) Fault(f);
  }

  void Fixed(const Value& req) {
    for (auto& n : req["bundles"].AsArray()) Bundle(n.AsString(), "asked for by the code");
    for (auto& [bundle, list] : req["sprites"].AsObject())
      for (auto& s : list.AsArray()) NeedSprite(bundle, s.AsString(), "asked for by the code");
    for (auto& [path, list] : req["atlas_sprites"].AsObject()) {
      // The path is bundle/atlas, cut at the first slash; without one the atlas name is empty.
      auto slash = path.find('/');
      for (auto& s : list.AsArray())
        NeedAtlasSprite(path.substr(0, slash), slash == std::string::npos ? "" : path.substr(slash + 1),
                        s.AsString(), "asked for by the code");
    }
    for (auto& t : req["templates"].AsArray()) NeedTemplate(t.AsString(), "asked for by the code");
    for (auto& t : req["templates_to_come"].AsArray())
      NeedTemplate(t.AsString(), "asked for by the code", true);
    for (auto& s : req["sounds"].AsArray()) NeedAudio(s.AsString(), "asked for by the code");
    for (auto& s : req["music"].AsArray()) NeedAudio(s.AsString(), "asked for by the code");
    for (auto& k : req["localization"].AsArray()) NeedKey(k.AsInt(), "asked for by the code");
    // Both ends count, so [10, 12] asks for 10, 11 and 12. A range stops after 100000 keys, which
    // bounds the work and the faults a mistyped end can cause.
    for (auto& r : req["localization_ranges"].AsArray())
      for (int64_t k = r[0].AsInt(); k <= r[1].AsInt() && k - r[0].AsInt() < 100000; ++k)
        NeedKey(k, "in a range the code draws from");
    // Looks in `keys`, filled while decoding, so the sheet names here must be the ones GetName
    // gives.
    auto needRow = [&](const char* list, const char* sheet) {
      for (auto& id : req[list].AsArray())
        if (!keys[sheet].count(id.AsInt()))
          Fault(std::string(sheet) + " lacks row " + id.AsString() + ", which the code names");
    };
    needRow("items", "ItemsData.json");
    needRow("stages", "StageData.json");
    needRow("chapters", "ChapterData.json");
  }

  // Applies each rule to each decoded row of its sheet: the rule picks a field, and its value is
  // turned into localization keys, into names, or into a pkey of another sheet. A rule may use
  // several of these at once.
  void PerRow(const Value& req) {
    for (auto& rule : req["per_row"].AsArray()) {
      std::string sheet = rule["sheet"].AsString(), field = rule["field"].AsString();
      // Without these settings the value is used unscaled, and 0 or empty text counts as "no
      // reference".
      int64_t scale = rule["scale"].AsInt(1);
      bool skipZero = rule["skip_zero"].AsBool(true);
      std::string refs = rule["refs"].AsString();
      for (auto& row : rows[sheet]) {
        const Value& v = row[field];
        // A null field is skipped even when the rule sets skip_zero to false.
        if (v.IsNull() ||
            (skipZero && ((v.IsInt() && v.AsInt() == 0) || (v.IsString() && v.AsString().empty()))))
          continue;
        std::string why = sheet + " " + row["pkey"].AsString() + " " + field;
        // With scale 10 and offsets 1 and 2, a field value of 7 asks for keys 71 and 72.
        for (auto& off : rule["offsets"].AsArray()) NeedKey(v.AsInt() * scale + off.AsInt(), why);
        for (auto& n : rule["names"].AsArray())
          NeedName(FormatName(n.AsString(), v.AsString()), why, rule["to_come"].AsBool());
        if (!refs.empty() && !keys[refs].count(v.AsInt()))
          Fault(why + " names " + v.AsString() + ", which " + refs + " lacks");
      }
    }
  }

  void Dialogues() {
    std::map<std::string, std::unique_ptr<SheetDialogueChapter>> chapters;
    for (auto& [stageId, stage] : Game::sheetStage) {
      std::string why = "stage " + std::to_string(stageId);
      // Stages can share a chapter file. The reference is into the map, so storing the sheet below
      // makes later stages reuse it instead of decoding it again.
      auto& chapter = chapters[stage.FileName];
      if (!chapter) {
        chapter = std::make_unique<SheetDialogueChapter>(DialogueSheetName(stage.FileName));
        auto b = Bundle(stage.FileName, why);
        if (!b) continue;
        auto text = b->LoadText(SheetAssetName(chapter->GetName()));
        if (!text) {
          Fault("bundle " + stage.FileName + " lacks " + SheetAssetName(chapter->GetName()));
          continue;
        }
        DecodeSheet(*chapter, text->text(), stage.FileName + "/" + chapter->GetName());
      }
      // Only rows the walk reaches from the stage's start have their pictures checked; a row
      // reached from two stages is checked for both, each with its own reason.
      auto walk = ContentCheck::WalkStage(*chapter, stage.DialogueStartpkey);
      for (auto& f : walk.faults) Fault(chapter->GetName() + " " + why + ": " + f);
      for (const auto* row : walk.reached)
        RowNames(*row, chapter->GetName() + " row " + std::to_string(row->pkey));
    }
  }

  // The pictures and names a reached row asks for.
  void RowNames(const SheetDefine::DialogueChapter& row, const std::string& why) {
    int32_t r = row.RoleID;
    // Role 3 with avatar 2 gives "role3_2"; the head picture below builds on the same name.
    std::string full = "role" + std::to_string(r) + "_" + std::to_string(row.Avatar);
    // Only roles 2 to 10 are asked for a full figure when they fade or walk in.
    if ((row.Command == kFadeIn || row.Command == kWalkIn) && r >= 2 && r <= 10) {
      NeedSprite("role" + std::to_string(r), full, why);
    }
    if (row.Command == kTalk) {
      if (!Game::sheetRoles.Get(r)) Fault(why + ": role " + std::to_string(r) + " has no DialogueRole row");
      // Roles 0 and 1 may talk without a head picture.
      if (r > 1) {
        // Role 3, avatar 2 gives "role3_2h" with face 0 and "role3_2h_4" with face 4.
        std::string head = full + "h" + (row.Face ? "_" + std::to_string(row.Face) : "");
        auto heads = Bundle("roleh", why);
        bool found = heads && heads->LoadSprite(head);
        // The role's own bundle is opened only when the shared one lacks the head. Asking for it
        // earlier would report a missing bundle that this row does not need.
        if (!found && r <= 10) {
          auto own = Bundle("role" + std::to_string(r), why);
          found = own && own->LoadSprite(head);
        }
        if (!found) Fault("head picture " + head + " (" + why + ") is missing");
      }
    }
    if (row.Command == kChangeBg && !Game::sheetScenes.Get(row.Scene)) {
      Fault(why + ": scene " + std::to_string(row.Scene) + " has no DialogueScene row");
    }
    // Scenes 0 and 10 are asked for no picture, though a background change to them still needs its
    // DialogueScene row.
    if ((row.Command == kChangeBg || row.Command == kCGIn) && row.Scene != 0 && row.Scene != 10) {
      // Scene 7 gives "scene_07", used as the name of both the bundle and the sprite in it.
      std::string name = "scene_" + Pad2(row.Scene);
      NeedSprite(name, name, why);
    }
  }
};

}  // namespace

// Compares two ways of telling that an action leaves the house, its show type and its id, and
// reports each row where they disagree.
std::vector<std::string> ActionIdFaults(const std::vector<const SheetDefine::ActionData*>& rows) {
  std::vector<std::string> faults;
  for (const auto* row : rows) {
    bool out = ManRules::GetActionType(row->ShowType) == Define::ActionType::Out;
    // The limit itself does not count as out: an Out row with exactly that id is a fault.
    bool outById = row->pkey > ManRules::OutActionFirstId;
    if (out == outById) continue;
    const std::string id = std::to_string(row->pkey), limit = std::to_string(ManRules::OutActionFirstId);
    // The two tests differ here, so `outById` alone tells which way round the disagreement is.
    faults.push_back(outById ? "ActionData row " + id + " is above " + limit +
                                   " but is played in the house (" + row->ShowType + ")"
                             : "ActionData row " + id + " takes the man out (" + row->ShowType +
                                   ") but its id is not above " + limit);
  }
  return faults;
}

CheckResult Check(const std::string& outDir, const std::string& requiredNamesPath) {
  // Templates are checked against the component classes they name.
  RegisterGameTypes();
  Checker c;
  c.out = outDir;
  Value req;
  {
    std::string text;
    // The result is kept and tested before the document is used, so a file that cannot be read
    // ends in the fault below whatever parsing its text gives.
    bool read = lantern::ReadWholeFile(requiredNamesPath, text);
    auto doc = lantern::json::Parse(text);
    if (!read || !doc.ok() || !doc.value->IsObject()) {
      c.Fault(requiredNamesPath + ": cannot read the list of required names");
      // Without the list there is nothing to compare with; leaving here comes before Game's tables
      // are touched.
      return c.result;
    }
    req = *doc.value;
  }
  // The sheets live in Game, outside the Checker, so they are reset before the run and again after
  // it to keep rows of one run out of another.
  Game::Reset();
  // Sheets goes first: Fixed and PerRow need its keys and rows, and Dialogues needs the stages,
  // roles and scenes.
  c.Sheets();
  c.Fixed(req);
  c.PerRow(req);
  c.Dialogues();
  c.Scenes();
  // Failed bundles sit in the cache as null and are passed over.
  for (auto& [name, b] : c.opened)
    if (b) b->Unload(false);
  Game::Reset();
  return c.result;
}

}  // namespace pack
