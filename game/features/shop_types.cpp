/*
 * Adds the component classes of the lottery, shop, pack and energy screens to the engine's type
 * registry through one explicit call.
 */
#include "game/features/shop_types.h"

#include "engine/scene/registry.h"
#include "game/features/sys_energy.h"
#include "game/features/sys_lottery.h"
#include "game/features/sys_pack.h"
#include "game/features/sys_shop.h"

// Declares the type descriptions so that the function below can name them. This list and the one
// in RegisterShopTypes hold the same classes in the same order; a new class for these screens
// needs a line in both.
LANTERN_TYPE_EXTERN(PanelBuyEnegry)
LANTERN_TYPE_EXTERN(RandomItemIcons)
LANTERN_TYPE_EXTERN(PanelGacha)
LANTERN_TYPE_EXTERN(PanelGachaTip)
LANTERN_TYPE_EXTERN(G_SellItem)
LANTERN_TYPE_EXTERN(PanelCoinShop)
LANTERN_TYPE_EXTERN(PanelWitchShop)
LANTERN_TYPE_EXTERN(BtnWitchShop)
LANTERN_TYPE_EXTERN(SysPack)
LANTERN_TYPE_EXTERN(PackView)
LANTERN_TYPE_EXTERN(PanelPackDetial)
LANTERN_TYPE_EXTERN(G_PackItem)
LANTERN_TYPE_EXTERN(PanelPackList)
LANTERN_TYPE_EXTERN(BtnSinglePack)
LANTERN_TYPE_EXTERN(G_RedPoint)

void RegisterShopTypes() {
  LANTERN_ADD_TYPE(PanelBuyEnegry);
  LANTERN_ADD_TYPE(RandomItemIcons);
  LANTERN_ADD_TYPE(PanelGacha);
  LANTERN_ADD_TYPE(PanelGachaTip);
  LANTERN_ADD_TYPE(G_SellItem);
  LANTERN_ADD_TYPE(PanelCoinShop);
  LANTERN_ADD_TYPE(PanelWitchShop);
  LANTERN_ADD_TYPE(BtnWitchShop);
  LANTERN_ADD_TYPE(SysPack);
  LANTERN_ADD_TYPE(PackView);
  LANTERN_ADD_TYPE(PanelPackDetial);
  LANTERN_ADD_TYPE(G_PackItem);
  LANTERN_ADD_TYPE(PanelPackList);
  LANTERN_ADD_TYPE(BtnSinglePack);
  LANTERN_ADD_TYPE(G_RedPoint);
}
