/*
 * Adds component classes to the type registry in one call. Their LANTERN_TYPE blocks sit beside
 * the classes, as in panel_alchemy.cpp for G_Recipe and PanelAlchemy, so each needs an extern
 * declaration here before it can be added.
 */
#include "game/features/alchemy_quest_types.h"

#include "engine/scene/registry.h"
#include "game/features/panel_alchemy.h"
#include "game/features/panel_camp.h"
#include "game/features/panel_request.h"
#include "game/features/sprite_frames.h"
#include "game/features/sys_alchemy.h"
#include "game/features/sys_quest.h"

LANTERN_TYPE_EXTERN(SysAlchemy)
LANTERN_TYPE_EXTERN(PanelAlchemy)
LANTERN_TYPE_EXTERN(G_Recipe)
LANTERN_TYPE_EXTERN(SysQuest)
LANTERN_TYPE_EXTERN(PanelRequest)
LANTERN_TYPE_EXTERN(PanelCamp)
LANTERN_TYPE_EXTERN(SpriteFrames)

void RegisterAlchemyQuestTypes() {
  LANTERN_ADD_TYPE(SysAlchemy);
  LANTERN_ADD_TYPE(PanelAlchemy);
  LANTERN_ADD_TYPE(G_Recipe);
  LANTERN_ADD_TYPE(SysQuest);
  LANTERN_ADD_TYPE(PanelRequest);
  LANTERN_ADD_TYPE(PanelCamp);
  LANTERN_ADD_TYPE(SpriteFrames);
}
