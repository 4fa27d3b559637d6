// Templates and scenes as JSON documents, and copies of live objects.
//
// An object document:
//   {"name": "PanelTip", "active": true,
//    "pos": [x, y] or [x, y, z], "scale": [sx, sy] or s, "rot": degrees,
//    "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "size": [w, h],
//             "pos": [x, y]},
//    "components": [{"type": "Image", "sprite": "icon", "color": [1,1,1,1]}, ...],
//    "children": [ ...object documents... ]}
// A UI object's position (relative to its anchors) is "pos" inside "rect" or
// beside it, not both. A key of an object or of its rect outside these is
// refused: it would be read by nothing.
// A scene document: {"name": "Login", "objects": [ ...object documents... ]}.
// References to objects and components are paths of names relative to the
// document's root object ("." is the root itself, "Base/TextSrc" a child); in
// a scene document a path begins with a root object's name. A button binding
// is [{"target": path, "method": "OnClickOK", "arg": 1}].
#pragma once

#include <string>
#include <vector>

#include "engine/json/value.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace lantern {

// Builds the tree of a document without activating it. Faults (unknown
// component types, fields of the wrong kind, broken references) are collected
// in ctx.errors and logged; the rest of the tree is still built.
std::unique_ptr<Object> BuildObject(const json::Value& doc, LoadContext& ctx);
// Runs the collected reference fix-ups.
void ResolveReferences(LoadContext& ctx);

// Copies a template document under `parent` (or as a root of `scene`, or of
// the base scene when both are null). Awake and OnEnable run inside.
Object* Instantiate(const json::Value& doc, Object* parent, std::vector<std::string>* errors = nullptr,
                    Scene* scene = nullptr);
// Deep copy of a live object under `parent` (its own parent when null):
// registered fields are copied and references inside the copy are remapped.
Object* Instantiate(const Object* original, Object* parent = nullptr);

// Builds the root objects of a scene document into `scene` (not activated)
// and runs the reference fix-ups; faults are collected in ctx.errors.
void BuildScene(const json::Value& doc, Scene* scene, LoadContext& ctx);

// Checks a document without keeping anything: the faults it would report.
std::vector<std::string> CheckDocument(const json::Value& doc, const std::string& where);
// The same for a scene document, its references resolved among its own roots.
std::vector<std::string> CheckSceneDocument(const json::Value& doc, const std::string& where);

}  // namespace lantern
