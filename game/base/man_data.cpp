/*
 * Copies server replies into the man's state and raises ManChanged so that listeners can refresh.
 */
#include "game/base/man_data.h"

#include <algorithm>

#include "game/base/data_events.h"

void ManData::Changed() {
  DataEvents::ManChanged.Invoke();
}

void ManData::UpdateManData(const PacketDefine::PacketPlayer& p) {
  if (p.manname != PlaceholderName) Name = p.manname;
  // These three setters each raise the event themselves, so a profile raises it four times; only
  // at the last one are attributes, rest and clothes up to date too.
  UpdateManLove(p.good_pt);
  UpdateManHungry(p.hungry_pt);
  UpdateManTired(p.tired_pt);
  // The order must follow Define::ManStatu: Int, Str, Dex, Mor, Chr.
  Status = {p.int_pt, p.power_pt, p.dex_pt, p.moral_pt, p.charming_pt};
  isSleep = p.rest_status != 0;
  iSkin = p.man_clothes1;
  iHead = p.man_clothes2;
  iBack = p.man_clothes3;
  Changed();
}

void ManData::UpdateManData(const PacketDefine::ManStatu& s) {
  UpdateManHungry(s.hungry_pt);
  UpdateManTired(s.tired_pt);
  Status = {s.int_pt, s.power_pt, s.dex_pt, s.moral_pt, s.charming_pt};
  Changed();
}

void ManData::UpdateManState(int state, double time) {
  State = static_cast<Define::ManState>(state);
  NextRefreshTime = time;
  Changed();
}

void ManData::UpdateManLove(int good_pt) {
  // Only the top is limited: 60000 is stored as 57000, while lower values are kept as they come.
  Love = std::min(good_pt, Define::Project::MaxMaxLove);
  Changed();
}

void ManData::UpdateManHungry(int hungry_pt) {
  Hungry = hungry_pt;
  Changed();
}

void ManData::UpdateManTired(int tired_pt) {
  Tired = tired_pt;
  Changed();
}

void ManData::SetWear(const PacketDefine::WearClothes& r) {
  iSkin = r.clothes_1;
  iHead = r.clothes_2;
  iBack = r.clothes_3;
}
