// The skeleton document: a figure's bones, the slots that hang pictures on
// them, the skins that choose those pictures, and the animations that move
// bones and change slots over time. One document (JSON, ".skel") per figure:
//
//   {"width": 300, "height": 520,            bounds in skeleton units (1 unit = 1 sprite pixel)
//    "bones": [{"name": "root"}, {"name": "head", "parent": "root", "x": 0, "y": 380,
//               "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "head", "bone": "head", "attachment": "head", "color": "#ffffff", "alpha": 1}],
//    "attachments": {"head": {"sprite": "figures/man/head", "x": 0, "y": 40, "rotation": 0,
//                             "width": 120, "height": 130}},
//    "skins": {"default": {}, "leather": {"body": "body_leather"}},
//    "animations": {"idle_L": {"duration": 1.2,
//        "bones": {"head": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.6, "y": 4}],
//                           "rotate": [{"time": 0, "angle": 0}], "scale": [{"time": 0, "x": 1, "y": 1}]}},
//        "slots": {"hat": {"attachment": [{"time": 0, "name": null}], "alpha": [{"time": 0, "value": 1}]}}}}}
//
// Slots draw in list order (later ones in front). A skin maps slot names to
// attachment names and replaces the slot's setup attachment where it names
// one. Bone keys are offsets from the setup pose (translate and rotate add,
// scale multiplies); slot keys set the attachment (null hides it) and the
// alpha. Keys blend linearly to the next one unless marked "curve":
// "stepped". An attachment without a size takes its sprite's pixel size.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace lantern {

struct BoneData {
  std::string name;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;        // empty: nothing in the setup pose
  Color color = Color::White();  // its alpha is the setup alpha
};

struct AttachmentData {
  std::string sprite;
  float x = 0, y = 0, rotation = 0;
  float width = 0, height = 0;  // 0: the sprite's size
};

struct AnimKey {
  float time = 0;
  bool stepped = false;
  float a = 0, b = 0;   // x/y, angle, or alpha
  bool hidden = false;  // attachment keys: null
  std::string name;     // attachment keys
};

struct Timeline {
  enum class Kind { Translate, Rotate, Scale, Attachment, Alpha };
  Kind kind = Kind::Translate;
  int index = 0;              // the bone, or the slot
  std::vector<AnimKey> keys;  // by time
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
};

class SkeletonData {
 public:
  // Reads a document; on a fault, null and `error` says what (the figure
  // then draws nothing, it never crashes).
  static std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string* error);

  float width = 0, height = 0;
  float x = 0, y = 0;  // bottom-left of the bounds (default: centred on the root, feet at 0)
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::map<std::string, AttachmentData, std::less<>> attachments;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> skins;
  std::map<std::string, Animation, std::less<>> animations;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  bool HasSkin(std::string_view name) const { return skins.find(name) != skins.end(); }
  // Animation names already reported missing (each is reported once).
  mutable std::set<std::string, std::less<>> reportedMissing;
};

}  // namespace lantern
