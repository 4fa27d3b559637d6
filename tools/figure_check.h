// The check of the figures in a template or scene document: every object
// with a skeleton and a character controller must find its skeleton, every
// animation the behaviour scripts on it will play (with the facings they
// play it in), every slot its controller lists, and the pictures its
// attachments name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/json/value.h"

namespace pack {

struct FigureCheckEnv {
  // A bundle of the packed output by name (null when it is missing; the
  // caller reports that).
  std::function<std::shared_ptr<lantern::Bundle>(const std::string&)> bundle;
  // Reports a missing "bundle/atlas/sprite" picture.
  std::function<void(const std::string& bundle, const std::string& atlas, const std::string& sprite,
                     const std::string& why)>
      needAtlasSprite;
};

// The faults of the figures in `doc` (named `where` in messages).
std::vector<std::string> CheckFigures(const lantern::json::Value& doc, const std::string& where,
                                      const FigureCheckEnv& env);

// The animations a figure's scripts play: the component types and fields of
// one object (a document's "components" list).
std::vector<std::string> AnimationsNamed(const lantern::json::Value& components);

}  // namespace pack
