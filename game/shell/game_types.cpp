/*
 * Enters the game's component classes into the engine's type registry through a single function
 * that does its work once. The macro lines at file scope and the macro lines inside the function
 * carry the same class names, one for one and in the same order. Engine types go in first, and two
 * groups of game classes come in through functions of their own. BootGame calls RegisterGameTypes
 * before anything else, so the types are known by the time it loads the Base scene.
 */
#include "game/shell/game_types.h"

#include "engine/scene/registry.h"
#include "engine/skeleton/skeleton_types.h"
#include "engine/ui/ui_types.h"
#include "engine/world/world_types.h"
#include "game/audio/sys_music.h"
#include "game/base/sys_ticker.h"
#include "game/base/system_data.h"
#include "game/content/panel_patch.h"
#include "game/content/sys_patch.h"
#include "game/features/alchemy_quest_types.h"
#include "game/features/panel_daily_gift.h"
#include "game/features/panel_get_item.h"
#include "game/features/panel_gift.h"
#include "game/features/panel_give_item.h"
#include "game/features/shop_types.h"
#include "game/features/sys_gift.h"
#include "game/house/base_interactive.h"
#include "game/house/ctrl_house_obj.h"
#include "game/house/g_timer.h"
#include "game/house/panel_action.h"
#include "game/house/panel_clothes.h"
#include "game/house/panel_house_lv.h"
#include "game/house/panel_house_ui.h"
#include "game/house/panel_interactive.h"
#include "game/house/panel_npc_action.h"
#include "game/house/panel_talk.h"
#include "game/house/spine_actions.h"
#include "game/house/spine_ctrl.h"
#include "game/house/sprite_ctrl.h"
#include "game/house/sys_action.h"
#include "game/house/sys_cat_work.h"
#include "game/house/sys_house.h"
#include "game/house/sys_trash.h"
#include "game/net/panel_bulletin.h"
#include "game/net/panel_input_name.h"
#include "game/net/panel_login.h"
#include "game/net/panel_set_password.h"
#include "game/net/panel_setting.h"
#include "game/net/sys_login.h"
#include "game/shell/panel_bag.h"
#include "game/shell/panel_info.h"
#include "game/shell/panel_intro.h"
#include "game/shell/sys_main.h"
#include "game/story/btn_dialogue_chose.h"
#include "game/story/panel_story.h"
#include "game/story/role_ctrl.h"
#include "game/story/story_board.h"
#include "game/story/sys_story.h"
#include "game/story/tutorial.h"
#include "game/ui/button_ex.h"
#include "game/ui/debug_tip_opener.h"
#include "game/ui/followers.h"
#include "game/ui/g_item.h"
#include "game/ui/layout_helpers.h"
#include "game/ui/living_lights.h"
#include "game/ui/one_purpose_buttons.h"
#include "game/ui/panels.h"
#include "game/ui/single_choice.h"
#include "game/ui/text_localization.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup.h"
#include "game/ui/ui_popup_mgr.h"

// A new component class needs a line here, a LANTERN_ADD_TYPE line with the same name in the
// function below, and its header in the include list. Keep the new line at the same place in both
// lists: because they run in parallel, reading them side by side shows an entry that is present in
// only one.
LANTERN_TYPE_EXTERN(SysMusic)
LANTERN_TYPE_EXTERN(PlayBGM)
LANTERN_TYPE_EXTERN(PlaySound)
LANTERN_TYPE_EXTERN(PanelPatch)
LANTERN_TYPE_EXTERN(SysPatch)
LANTERN_TYPE_EXTERN(PanelGetItem)
LANTERN_TYPE_EXTERN(PanelDailyGift)
LANTERN_TYPE_EXTERN(G_DailyItem)
LANTERN_TYPE_EXTERN(PanelGift)
LANTERN_TYPE_EXTERN(PanelGiveItem)
LANTERN_TYPE_EXTERN(G_GiftFood)
LANTERN_TYPE_EXTERN(SysGift)
LANTERN_TYPE_EXTERN(BaseInteractive)
LANTERN_TYPE_EXTERN(CtrlHouseObj)
LANTERN_TYPE_EXTERN(G_Timer)
LANTERN_TYPE_EXTERN(G_Action)
LANTERN_TYPE_EXTERN(PanelAction)
LANTERN_TYPE_EXTERN(G_Cloth)
LANTERN_TYPE_EXTERN(PanelClothes)
LANTERN_TYPE_EXTERN(G_HouseLv)
LANTERN_TYPE_EXTERN(PanelHouseUI)
LANTERN_TYPE_EXTERN(PanelHouseLvUp)
LANTERN_TYPE_EXTERN(PanelInteractive)
LANTERN_TYPE_EXTERN(PanelNpcAction)
LANTERN_TYPE_EXTERN(PanelTalk)
LANTERN_TYPE_EXTERN(SpineIdle)
LANTERN_TYPE_EXTERN(SpineWalk)
LANTERN_TYPE_EXTERN(SpineEat)
LANTERN_TYPE_EXTERN(SpineRest)
LANTERN_TYPE_EXTERN(SpineSleep)
LANTERN_TYPE_EXTERN(SpineWork)
LANTERN_TYPE_EXTERN(SpineSpell)
LANTERN_TYPE_EXTERN(SpineClear)
LANTERN_TYPE_EXTERN(SpineOut)
LANTERN_TYPE_EXTERN(SpineAction)
LANTERN_TYPE_EXTERN(SpineAnima)
LANTERN_TYPE_EXTERN(SpineGift)
LANTERN_TYPE_EXTERN(SpineTalk)
LANTERN_TYPE_EXTERN(SpineCtrl)
LANTERN_TYPE_EXTERN(CtrlPlayer)
LANTERN_TYPE_EXTERN(CtrlMan)
LANTERN_TYPE_EXTERN(CtrlCat)
LANTERN_TYPE_EXTERN(CtrlNpc)
LANTERN_TYPE_EXTERN(BaseAction)
LANTERN_TYPE_EXTERN(SpriteCtrl)
LANTERN_TYPE_EXTERN(SysAction)
LANTERN_TYPE_EXTERN(SysCatWork)
LANTERN_TYPE_EXTERN(BtnFeed)
LANTERN_TYPE_EXTERN(SysTrash)
LANTERN_TYPE_EXTERN(CtrlTrash)
LANTERN_TYPE_EXTERN(SysHouse)
LANTERN_TYPE_EXTERN(CtrlHarvest)
LANTERN_TYPE_EXTERN(PanelInputName)
LANTERN_TYPE_EXTERN(PanelLogin)
LANTERN_TYPE_EXTERN(PanelSetPassword)
LANTERN_TYPE_EXTERN(PanelSetting)
LANTERN_TYPE_EXTERN(G_Bulletin)
LANTERN_TYPE_EXTERN(PanelBulletin)
LANTERN_TYPE_EXTERN(SysBulletin)
LANTERN_TYPE_EXTERN(SysLogin)
LANTERN_TYPE_EXTERN(SysMain)
LANTERN_TYPE_EXTERN(PanelInfo)
LANTERN_TYPE_EXTERN(PanelIntro)
LANTERN_TYPE_EXTERN(PanelBag)
LANTERN_TYPE_EXTERN(SysTicker)
LANTERN_TYPE_EXTERN(SystemData)
LANTERN_TYPE_EXTERN(BtnDialogueChose)
LANTERN_TYPE_EXTERN(PanelStory)
LANTERN_TYPE_EXTERN(RoleCtrl)
LANTERN_TYPE_EXTERN(SysStory)
LANTERN_TYPE_EXTERN(SysStoryBook)
LANTERN_TYPE_EXTERN(PanelStoryBorad)
LANTERN_TYPE_EXTERN(BtnActiveStoryDetail)
LANTERN_TYPE_EXTERN(PanelStoryDetail)
LANTERN_TYPE_EXTERN(G_CircleMask)
LANTERN_TYPE_EXTERN(Tutorial)
LANTERN_TYPE_EXTERN(TutorialReveal)
LANTERN_TYPE_EXTERN(ButtonEx)
LANTERN_TYPE_EXTERN(ButtonScale)
LANTERN_TYPE_EXTERN(DebugTipOpener)
LANTERN_TYPE_EXTERN(FollowTarget)
LANTERN_TYPE_EXTERN(SetMeFirst)
LANTERN_TYPE_EXTERN(GetDotPos)
LANTERN_TYPE_EXTERN(G_Item)
LANTERN_TYPE_EXTERN(SafeArea)
LANTERN_TYPE_EXTERN(LinkParentSizeFitter)
LANTERN_TYPE_EXTERN(RamdomLightScale)
LANTERN_TYPE_EXTERN(RandomLightRadius)
LANTERN_TYPE_EXTERN(ButtonOpenUrl)
LANTERN_TYPE_EXTERN(BtnActiveObj)
LANTERN_TYPE_EXTERN(CopyToClipboard)
LANTERN_TYPE_EXTERN(InitLoadItemIcon)
LANTERN_TYPE_EXTERN(PanelTip)
LANTERN_TYPE_EXTERN(PanelCheckBox)
LANTERN_TYPE_EXTERN(PanelInputOne)
LANTERN_TYPE_EXTERN(PanelInputTwo)
LANTERN_TYPE_EXTERN(PanelLoading)
LANTERN_TYPE_EXTERN(BtnSingleChoice)
LANTERN_TYPE_EXTERN(CtrlSingleChoice)
LANTERN_TYPE_EXTERN(TextLocalization)
LANTERN_TYPE_EXTERN(UIManager)
LANTERN_TYPE_EXTERN(UIPopup)
LANTERN_TYPE_EXTERN(UIFullScreen)
LANTERN_TYPE_EXTERN(UIPopupMgr)

void RegisterGameTypes() {
  // The initializer of a function-local static runs when control first reaches it, and later calls
  // skip the whole list. The language makes a second thread wait here until the first has
  // finished, so no caller goes on with half the types registered. If something inside throws, the
  // static stays uninitialized and the next call starts again from the top. Nothing called from
  // the lambda may call RegisterGameTypes itself, because entering the same initialization again
  // is undefined behaviour.
  static const bool once = [] {
    // These three calls cover the engine's own components, which therefore have no lines in the
    // lists of this file. A scene can mix engine and game components, so a program that registered
    // only the game's classes would not be ready to load one.
    lantern::RegisterUiTypes();
    lantern::RegisterWorldTypes();
    lantern::RegisterSkeletonTypes();
    // The macro gets the bare class name, not a string, so a renamed class has to be renamed here
    // and in the declaration list above as well.
    LANTERN_ADD_TYPE(SysMusic);
    LANTERN_ADD_TYPE(PlayBGM);
    LANTERN_ADD_TYPE(PlaySound);
    LANTERN_ADD_TYPE(PanelPatch);
    LANTERN_ADD_TYPE(SysPatch);
    LANTERN_ADD_TYPE(PanelGetItem);
    LANTERN_ADD_TYPE(PanelDailyGift);
    LANTERN_ADD_TYPE(G_DailyItem);
    LANTERN_ADD_TYPE(PanelGift);
    LANTERN_ADD_TYPE(PanelGiveItem);
    LANTERN_ADD_TYPE(G_GiftFood);
    LANTERN_ADD_TYPE(SysGift);
    LANTERN_ADD_TYPE(BaseInteractive);
    LANTERN_ADD_TYPE(CtrlHouseObj);
    LANTERN_ADD_TYPE(G_Timer);
    LANTERN_ADD_TYPE(G_Action);
    LANTERN_ADD_TYPE(PanelAction);
    LANTERN_ADD_TYPE(G_Cloth);
    LANTERN_ADD_TYPE(PanelClothes);
    LANTERN_ADD_TYPE(G_HouseLv);
    LANTERN_ADD_TYPE(PanelHouseUI);
    LANTERN_ADD_TYPE(PanelHouseLvUp);
    LANTERN_ADD_TYPE(PanelInteractive);
    LANTERN_ADD_TYPE(PanelNpcAction);
    LANTERN_ADD_TYPE(PanelTalk);
    // Classes with related names are still listed singly. No line here stands for a family, so
    // another Spine class needs its own pair of lines even though SpineCtrl and its neighbours are
    // already present.
    LANTERN_ADD_TYPE(SpineIdle);
    LANTERN_ADD_TYPE(SpineWalk);
    LANTERN_ADD_TYPE(SpineEat);
    LANTERN_ADD_TYPE(SpineRest);
    LANTERN_ADD_TYPE(SpineSleep);
    LANTERN_ADD_TYPE(SpineWork);
    LANTERN_ADD_TYPE(SpineSpell);
    LANTERN_ADD_TYPE(SpineClear);
    LANTERN_ADD_TYPE(SpineOut);
    LANTERN_ADD_TYPE(SpineAction);
    LANTERN_ADD_TYPE(SpineAnima);
    LANTERN_ADD_TYPE(SpineGift);
    LANTERN_ADD_TYPE(SpineTalk);
    LANTERN_ADD_TYPE(SpineCtrl);
    LANTERN_ADD_TYPE(CtrlPlayer);
    LANTERN_ADD_TYPE(CtrlMan);
    LANTERN_ADD_TYPE(CtrlCat);
    LANTERN_ADD_TYPE(CtrlNpc);
    LANTERN_ADD_TYPE(BaseAction);
    LANTERN_ADD_TYPE(SpriteCtrl);
    LANTERN_ADD_TYPE(SysAction);
    LANTERN_ADD_TYPE(SysCatWork);
    LANTERN_ADD_TYPE(BtnFeed);
    LANTERN_ADD_TYPE(SysTrash);
    LANTERN_ADD_TYPE(CtrlTrash);
    LANTERN_ADD_TYPE(SysHouse);
    // Adds its group through a function of its own, so the classes it covers do not appear in the
    // macro list above. This is the one interruption in the parallel order of the two lists:
    // SysHouse and CtrlHarvest are direct neighbours up there.
    RegisterAlchemyQuestTypes();
    LANTERN_ADD_TYPE(CtrlHarvest);
    LANTERN_ADD_TYPE(PanelInputName);
    LANTERN_ADD_TYPE(PanelLogin);
    LANTERN_ADD_TYPE(PanelSetPassword);
    LANTERN_ADD_TYPE(PanelSetting);
    LANTERN_ADD_TYPE(G_Bulletin);
    LANTERN_ADD_TYPE(PanelBulletin);
    LANTERN_ADD_TYPE(SysBulletin);
    LANTERN_ADD_TYPE(SysLogin);
    LANTERN_ADD_TYPE(SysMain);
    LANTERN_ADD_TYPE(PanelInfo);
    LANTERN_ADD_TYPE(PanelIntro);
    LANTERN_ADD_TYPE(PanelBag);
    LANTERN_ADD_TYPE(SysTicker);
    LANTERN_ADD_TYPE(SystemData);
    LANTERN_ADD_TYPE(BtnDialogueChose);
    LANTERN_ADD_TYPE(PanelStory);
    LANTERN_ADD_TYPE(RoleCtrl);
    LANTERN_ADD_TYPE(SysStory);
    LANTERN_ADD_TYPE(SysStoryBook);
    // "Borad" is how the identifier is spelled in both lists. Changing it means changing the
    // class, its declaration line and this line together, and also the documents that name the
    // type by this spelling.
    LANTERN_ADD_TYPE(PanelStoryBorad);
    LANTERN_ADD_TYPE(BtnActiveStoryDetail);
    LANTERN_ADD_TYPE(PanelStoryDetail);
    LANTERN_ADD_TYPE(G_CircleMask);
    LANTERN_ADD_TYPE(Tutorial);
    LANTERN_ADD_TYPE(TutorialReveal);
    LANTERN_ADD_TYPE(ButtonEx);
    LANTERN_ADD_TYPE(ButtonScale);
    LANTERN_ADD_TYPE(DebugTipOpener);
    LANTERN_ADD_TYPE(FollowTarget);
    LANTERN_ADD_TYPE(SetMeFirst);
    LANTERN_ADD_TYPE(GetDotPos);
    LANTERN_ADD_TYPE(G_Item);
    LANTERN_ADD_TYPE(SafeArea);
    LANTERN_ADD_TYPE(LinkParentSizeFitter);
    // This name has "Ramdom" while the next one has "Random". They are two separate types with
    // separate entries, so neither line is a duplicate of the other, and a search for one spelling
    // misses the other type.
    LANTERN_ADD_TYPE(RamdomLightScale);
    LANTERN_ADD_TYPE(RandomLightRadius);
    LANTERN_ADD_TYPE(ButtonOpenUrl);
    LANTERN_ADD_TYPE(BtnActiveObj);
    LANTERN_ADD_TYPE(CopyToClipboard);
    LANTERN_ADD_TYPE(InitLoadItemIcon);
    LANTERN_ADD_TYPE(PanelTip);
    LANTERN_ADD_TYPE(PanelCheckBox);
    LANTERN_ADD_TYPE(PanelInputOne);
    LANTERN_ADD_TYPE(PanelInputTwo);
    LANTERN_ADD_TYPE(PanelLoading);
    LANTERN_ADD_TYPE(BtnSingleChoice);
    LANTERN_ADD_TYPE(CtrlSingleChoice);
    LANTERN_ADD_TYPE(TextLocalization);
    LANTERN_ADD_TYPE(UIManager);
    LANTERN_ADD_TYPE(UIPopup);
    LANTERN_ADD_TYPE(UIFullScreen);
    LANTERN_ADD_TYPE(UIPopupMgr);
    // Like the alchemy quest call, this one stands for a group with no lines in the macro list
    // above. It runs last, after the single entries, and inside the lambda, so it shares the
    // run-once guard.
    RegisterShopTypes();
    // The value itself carries no meaning. The lambda returns something only because the static
    // variable needs an initializer, and that initialization is what limits the list to one run.
    return true;
  }();
  (void)once;
}
