// Registers the component classes of the pot, the bird's quests and the camp
// popup with the type registry (called by RegisterGameTypes).
#pragma once

void RegisterAlchemyQuestTypes();
