// The shell's countdowns on the flow controller: energy, the six-hour gift,
// the harvests and the free lottery draw.
#include "game/shell/sys_main.h"

void SysMain::InitGachaTime(int) {}
void SysMain::InitEnergyTimer(float) {}
void SysMain::RegisterEnergyLoop() {}
void SysMain::EnergyUpdate() {}
void SysMain::InitSixGiftTimer(float) {}
void SysMain::SixGiftUpdate() {}
void SysMain::SixGiftFin(lantern::WallTime) {}
void SysMain::InitHarvestTime(Define::TickerType, float) {}
void SysMain::HarvestFin(lantern::WallTime) {}
