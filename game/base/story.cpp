/*
 * Copies the tutorial mark and last played stage to LocalStore; the furthest stage and chapter are
 * set in memory only.
 */
#include "game/base/story.h"

#include "game/base/local_store.h"

int Story::GetTutorial() {
  if (Tutorial == 0) Tutorial = LocalStore::GetInt("Tutorial", Define::Project::FirstStageID);
  // Overrides a stored mark too, leaving the stored value unchanged.
  if (lastStage > Define::Project::Chapter1Stage1) {
    Tutorial = -1;
    return -1;
  }
  return Tutorial;
}

void Story::SetTutorial(int t) {
  Tutorial = t;
  LocalStore::SetInt("Tutorial", t);
}

void Story::SetPreStage(int stage) {
  preStage = stage;
  LocalStore::SetInt("PreStage", stage);
}

void Story::SetLastStage(int chapter, int stage) {
  lastChapter = chapter;
  lastStage = stage;
}
