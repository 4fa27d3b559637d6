// Registers the component classes of the lottery, the shop, the packs and
// the energy popup (RegisterGameTypes calls it).
#pragma once

void RegisterShopTypes();
