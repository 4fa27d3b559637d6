/*
 * Turns a JSON skeleton document into a shared SkeletonData, or into null and a message. Parse
 * hands the parsed JSON to a Reader, which fills bones, attachments, slots, skins and animations
 * in that order, because later parts are checked against the names stored by earlier ones. The
 * first fault ends the reading and its message is kept. A missing or mistyped number takes a
 * default, but a reference to an unknown bone, slot or attachment is a fault.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>

#include "engine/json/value.h"
#include "engine/util/hex_text.h"

namespace lantern {

namespace {

float Num(const json::Value& v, std::string_view key, float def) {
  const json::Value* f = v.Find(key);
  if (!f || !f->IsNumber()) return def;
  // Beyond any sensible size, angle or time (and within what a float holds).
  double d = f->AsDouble();
  // Infinity and NaN give the default; the test comes first because clamp would let a NaN through.
  // A finite 1e9 becomes 1e7.
  return std::isfinite(d) ? float(std::clamp(d, -1e7, 1e7)) : def;
}

// Takes hex text or a list of at least three numbers, and leaves `out` untouched when it returns
// false.
bool ReadColor(const json::Value& v, Color* out) {
  if (v.IsString()) {
    auto c = ParseHexColor(v.AsString());
    if (c) *out = *c;
    return bool(c);
  }
  if (!v.IsArray() || v.size() < 3) return false;
  float f[4] = {1, 1, 1, 1};
  // Entries after the fourth are ignored and a missing fourth keeps alpha at 1, so [2, 0.5, -1]
  // reads as 1, 0.5, 0, 1.
  for (size_t i = 0; i < std::min<size_t>(4, v.size()); ++i)
    f[i] = float(std::clamp(v[i].AsDouble(1), 0.0, 1.0));
  *out = {f[0], f[1], f[2], f[3]};
  return true;
}

// Fills the SkeletonData it refers to in place. Parse looks only at `error`, not at Read's result,
// so every refusal has to go through Fail with a non-empty message.
struct Reader {
  SkeletonData& d;
  std::string error;

  bool Fail(std::string msg) {
    if (error.empty()) error = std::move(msg);
    return false;
  }

  // Appends one list of keys to `tl`. The caller sets the kind first, as it decides which fields
  // of a key are read.
  bool Keys(const json::Value& list, Timeline& tl, const std::string& where) {
    if (!list.IsArray()) return Fail(where + " is not a list of keys");
    for (const json::Value& k : list.AsArray()) {
      if (!k.IsObject()) return Fail(where + " has a key that is not an object");
      AnimKey key;
      key.time = std::max(0.f, Num(k, "time", 0));
      key.stepped = k["curve"].AsString() == "stepped";
      switch (tl.kind) {
        case Timeline::Kind::Translate: key.a = Num(k, "x", 0), key.b = Num(k, "y", 0); break;
        // Scale multiplies, so an axis left out means 1 and not 0: {"x": 2} stretches x and keeps
        // y.
        case Timeline::Kind::Scale: key.a = Num(k, "x", 1), key.b = Num(k, "y", 1); break;
        case Timeline::Kind::Rotate: key.a = Num(k, "angle", 0); break;
        case Timeline::Kind::Alpha: key.a = std::clamp(Num(k, "value", 1), 0.f, 1.f); break;
        case Timeline::Kind::Attachment: {
          const json::Value& n = k["name"];
          // Null, a non-string and an empty name all hide the slot; just a visible key must name a
          // known attachment.
          key.hidden = !n.IsString() || n.AsString().empty();
          key.name = n.AsString();
          if (!key.hidden && !d.attachments.count(key.name))
            return Fail(where + " names the unknown attachment '" + key.name + "'");
          // Names cannot be blended, so the attachment holds until the next key whatever "curve"
          // says.
          key.stepped = true;
          break;
        }
      }
      tl.keys.push_back(std::move(key));
    }
    // Keys may come in any order in the document. Stable sorting keeps keys of equal time in
    // document order, and Read relies on the last key having the latest time.
    std::stable_sort(tl.keys.begin(), tl.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    return true;
  }

  bool Read(const json::Value& doc) {
    if (!doc.IsObject()) return Fail("the document is not an object");
    d.width = std::max(0.f, Num(doc, "width", 0));
    d.height = std::max(0.f, Num(doc, "height", 0));
    // Needs the width read above: 300 gives -150, which centres the bounds on x 0.
    d.x = Num(doc, "x", -d.width / 2);
    d.y = Num(doc, "y", 0);

    for (const json::Value& b : doc["bones"].AsArray()) {
      BoneData bone;
      bone.name = b["name"].AsString();
      // FindBone sees just the bones stored so far, so a hit here means the name is repeated.
      if (bone.name.empty() || d.FindBone(bone.name) >= 0)
        return Fail("a bone has no name or a repeated one");
      // Without a parent string the bone keeps parent -1 and is a root.
      if (const json::Value* p = b.Find("parent"); p && p->IsString()) {
        bone.parent = d.FindBone(p->AsString());
        // Parents come first, so a bone tree never loops.
        if (bone.parent < 0) return Fail("bone '" + bone.name + "' names an unknown or later parent");
      }
      bone.x = Num(b, "x", 0), bone.y = Num(b, "y", 0), bone.rotation = Num(b, "rotation", 0);
      bone.scaleX = Num(b, "scaleX", 1), bone.scaleY = Num(b, "scaleY", 1);
      d.bones.push_back(std::move(bone));
    }
    // Guarantees that bone 0 exists, which slots without a bone fall back to.
    if (d.bones.empty()) d.bones.push_back({"root"});

    for (const auto& [name, a] : doc["attachments"].AsObject()) {
      AttachmentData at;
      at.sprite = a["sprite"].AsString();
      at.x = Num(a, "x", 0), at.y = Num(a, "y", 0), at.rotation = Num(a, "rotation", 0);
      // A negative size becomes 0, which stands for the sprite's own size.
      at.width = std::max(0.f, Num(a, "width", 0)), at.height = std::max(0.f, Num(a, "height", 0));
      d.attachments[name] = std::move(at);
    }

    for (const json::Value& s : doc["slots"].AsArray()) {
      SlotData slot;
      slot.name = s["name"].AsString();
      if (slot.name.empty() || d.FindSlot(slot.name) >= 0)
        return Fail("a slot has no name or a repeated one");
      std::string bone = s["bone"].AsString();
      slot.bone = bone.empty() ? 0 : d.FindBone(bone);
      if (slot.bone < 0) return Fail("slot '" + slot.name + "' names the unknown bone '" + bone + "'");
      slot.attachment = s["attachment"].AsString();
      if (!slot.attachment.empty() && !d.attachments.count(slot.attachment))
        return Fail("slot '" + slot.name + "' names the unknown attachment '" + slot.attachment + "'");
      if (const json::Value* c = s.Find("color"); c && !ReadColor(*c, &slot.color))
        return Fail("slot '" + slot.name + "' has an unreadable colour");
      // "alpha" wins over the alpha within "color"; without it the colour's alpha stays.
      slot.color.a = std::clamp(Num(s, "alpha", slot.color.a), 0.f, 1.f);
      d.slots.push_back(std::move(slot));
    }

    // Indexing creates the entry, so HasSkin("default") holds even for a document without skins.
    d.skins["default"];
    for (const auto& [skin, map] : doc["skins"].AsObject()) {
      auto& entries = d.skins[skin];
      for (const auto& [slot, att] : map.AsObject()) {
        if (d.FindSlot(slot) < 0) return Fail("skin '" + skin + "' names the unknown slot '" + slot + "'");
        std::string a = att.AsString();
        if (!a.empty() && !d.attachments.count(a))
          return Fail("skin '" + skin + "' names the unknown attachment '" + a + "'");
        // An empty name is stored too: it empties the slot, whereas a slot without an entry keeps
        // its setup attachment.
        entries[slot] = a;
      }
    }

    for (const auto& [name, a] : doc["animations"].AsObject()) {
      Animation anim;
      anim.name = name;
      anim.duration = std::max(0.f, Num(a, "duration", 0));
      std::string where = "animation '" + name + "'";
      for (const auto& [bone, props] : a["bones"].AsObject()) {
        int bi = d.FindBone(bone);
        if (bi < 0) return Fail(where + " names the unknown bone '" + bone + "'");
        // Looks up three fixed names, so other properties of a bone are ignored and the timelines
        // of one bone are always in this order.
        for (auto [key, kind] :
             {std::pair{"translate", Timeline::Kind::Translate}, std::pair{"rotate", Timeline::Kind::Rotate},
              std::pair{"scale", Timeline::Kind::Scale}}) {
          if (const json::Value* list = props.Find(key)) {
            Timeline tl{kind, bi, {}};
            if (!Keys(*list, tl, where)) return false;
            anim.timelines.push_back(std::move(tl));
          }
        }
      }
      for (const auto& [slot, props] : a["slots"].AsObject()) {
        int si = d.FindSlot(slot);
        if (si < 0) return Fail(where + " names the unknown slot '" + slot + "'");
        for (auto [key, kind] : {std::pair{"attachment", Timeline::Kind::Attachment},
                                 std::pair{"alpha", Timeline::Kind::Alpha}}) {
          if (const json::Value* list = props.Find(key)) {
            Timeline tl{kind, si, {}};
            if (!Keys(*list, tl, where)) return false;
            anim.timelines.push_back(std::move(tl));
          }
        }
      }
      // The duration never ends before the last key: with a key at 0.5, a missing duration becomes
      // 0.5 and a given 1 stays 1.
      for (const Timeline& tl : anim.timelines)
        if (!tl.keys.empty()) anim.duration = std::max(anim.duration, tl.keys.back().time);
      d.animations[name] = std::move(anim);
    }
    return true;
  }
};

}  // namespace

// `error` may be null and is written just on failure. Partly filled data is dropped then, so a
// caller never receives half a figure.
std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text, std::string* error) {
  auto parsed = json::Parse(text);
  auto data = std::make_shared<SkeletonData>();
  Reader r{*data, {}};
  if (!parsed.ok()) {
    r.Fail("the document is not JSON: " + parsed.error);
  } else {
    r.Read(*parsed.value);
  }
  if (!r.error.empty()) {
    if (error) *error = r.error;
    return nullptr;
  }
  return data;
}

// Linear search that returns -1 for no match. Parents, slots and timelines store this index, so
// the order of `bones` must not change after reading.
int SkeletonData::FindBone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return int(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return int(i);
  return -1;
}

// The pointer leads into the map and lasts no longer than this SkeletonData.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  auto it = animations.find(name);
  return it == animations.end() ? nullptr : &it->second;
}

}  // namespace lantern
