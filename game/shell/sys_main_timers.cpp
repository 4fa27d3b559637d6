// The shell's countdowns on the flow controller: energy, the six-hour gift,
// the harvests and the free lottery draw. Every timer registered here names
// the controller as its owner, so none outlives it.
#include <chrono>
#include <cmath>

#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/shell/sys_main.h"

using lantern::Clock;
using lantern::WallTime;
using TickerType = Define::TickerType;

namespace {
WallTime::duration Seconds(double s) {
  return std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(s));
}
}  // namespace

void SysMain::InitGachaTime(double sec) {
  SystemData::PlayerData.GachaTime = SysTicker::TimeAfter(sec);
}

void SysMain::InitEnergyTimer(double sec) {
  // The current period is taken to have begun so that it completes `sec`
  // seconds from now.
  SystemData::PlayerData.EnegryTime = SysTicker::TimeAfter(sec - Define::Project::EnegryUpdate);
}

void SysMain::RegisterEnergyLoop() {
  SysTicker::AddLoops(
      TickerType::Enegry, 1.0, [this] { EnergyUpdate(); }, this);
}

void SysMain::EnergyUpdate() {
  ::PlayerData& player = SystemData::PlayerData;
  const int energy = Define::AssignItem::Energy;
  // While full the anchor stays put, so the points of the time spent full are
  // granted at once when energy drops again.
  if (player.IsItemFull(energy)) return;
  const double period = Define::Project::EnegryUpdate;
  double span = std::chrono::duration<double>(Clock::Get().Now() - player.EnegryTime).count();
  if (!(span >= period)) return;
  // The count is bounded so an anchor far in the past cannot overflow; the
  // cap stops the gain long before.
  double periods = std::min(std::floor(span / period), 1e9);
  player.AddItem(energy, int(periods));
  player.EnegryTime += Seconds(periods * period);
}

void SysMain::InitSixGiftTimer(double sec) {
  ::PlayerData& player = SystemData::PlayerData;
  player.SixGiftTime = sec > 0 ? SysTicker::TimeAfter(sec) : Clock::Get().Now();
  SysTicker::AddTickers(
      TickerType::SixGift, player.SixGiftTime, [this](WallTime t) { SixGiftUpdate(t); },
      [this](WallTime t) { SixGiftFin(t); }, this);
}

void SysMain::SixGiftUpdate(WallTime time) {
  if (RefreshGiftTimer) RefreshGiftTimer(time);
}

void SysMain::SixGiftFin(WallTime) {
  if (ReadyOpenGift) ReadyOpenGift();
}

void SysMain::InitHarvestTime(TickerType type, double sec) {
  if (sec == -1) return;
  WallTime ripe = Clock::Get().Now();
  if (sec > 0) {
    ripe = SysTicker::TimeAfter(sec);
    SysTicker::AddTickers(
        type, ripe, nullptr, [this](WallTime t) { HarvestFin(t); }, this);
  }
  SystemData::PlayerData.HarvestTimes[type] = ripe;
}

void SysMain::HarvestFin(WallTime) {
  if (RefeshHarvest) RefeshHarvest();
}
