#include "game/story/tutorial_features.h"

// None of these features is in the house yet: each reads as absent.
namespace TutorialFeatures {

bool FeedingShown() { return false; }
lantern::Object* FirstFoodSend() { return nullptr; }
AddedClick CloseFeedingOnSend(lantern::Component*) { return {}; }
void CloseFeeding() {}

bool AlchemyExists() { return false; }
bool Brewing() { return false; }
bool AlchemyShown() { return false; }
lantern::Object* RecipePos() { return nullptr; }
lantern::Object* AlchemyAccept() { return nullptr; }
bool AlchemyBaseShown() { return false; }

bool QuestOffered() { return false; }
bool QuestPopupReady() { return false; }
bool QuestPopupShown() { return false; }
lantern::Object* QuestAccept() { return nullptr; }
AddedClick HideQuestOnAccept(lantern::Component*) { return {}; }

}  // namespace TutorialFeatures
