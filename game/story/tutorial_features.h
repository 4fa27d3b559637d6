// What the tutorial's steps point at in the features they walk through: the
// feeding panel, the alchemy pot's panel and the bird's request popup. Each
// reads none (or false) while its feature is not in the house, and the step
// then leads the player through what there is (its tips).
#pragma once

#include <optional>
#include <vector>

#include "engine/event/event.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace TutorialFeatures {

// A click handler added to a button for the length of a step; Reset (or
// going out of scope) takes it off again.
class AddedClick {
 public:
  AddedClick() = default;
  AddedClick(lantern::Button* button, lantern::Event<>::Token token) : button_(button), token_(token) {}
  AddedClick(AddedClick&& o) noexcept : button_(std::move(o.button_)), token_(std::exchange(o.token_, 0)) {}
  AddedClick& operator=(AddedClick&&) = delete;
  ~AddedClick() { Reset(); }
  void Reset() {
    if (auto* b = button_.get(); b && token_) b->onClick.RemoveListener(token_);
    button_ = nullptr;
    token_ = 0;
  }
  bool active() const { return token_ != 0 && button_; }

 private:
  lantern::Ref<lantern::Button> button_;
  lantern::Event<>::Token token_ = 0;
};

// ---- feeding
bool FeedingShown();
// What the dish step has the player read: the man's love level, fullness
// and stamina at the top of the feeding panel, and the first food row.
std::vector<lantern::Object*> FoodReadable();
// The send button of the first food row, or none.
lantern::Object* FirstFoodSend();
// Closes the feeding panel when that button is tapped, until Reset.
AddedClick CloseFeedingOnSend(lantern::Component* owner);
void CloseFeeding();

// ---- alchemy
// The pot in the house, or none.
lantern::Object* Boiler();
// A brew is in the pot (running or ready to collect).
bool Brewing();
bool AlchemyShown();
// The canvas position of the first recipe shown.
std::optional<lantern::Vec2> RecipePos();
lantern::Object* AlchemyAccept();
bool AlchemyBaseShown();
// What the recipe steps have the player read: the level and the chosen
// recipe's detail (its materials, time and costs), not the list of recipes.
std::vector<lantern::Object*> RecipeReadable();

// ---- the bird's requests
// The bird in the house, or none.
lantern::Object* Bird();
// The bird's controller exists and has not heard the quest state yet.
bool QuestPending();
bool QuestOffered();
// The request popup is shown and its opening tween is done.
bool QuestPopupReady();
bool QuestPopupShown();
// The Accept button of the request popup.
lantern::Object* QuestAccept();
// Whether an acceptance is on its way to the server.
bool QuestDeciding();
void HideQuestPopup();
// What the request step has the player read: every text and item slot of
// the popup (what the bird asks, the rewards, when the offer ends).
std::vector<lantern::Object*> QuestReadable();
// Hides the request popup when Accept is tapped, until Reset.
AddedClick HideQuestOnAccept(lantern::Component* owner);

}  // namespace TutorialFeatures
