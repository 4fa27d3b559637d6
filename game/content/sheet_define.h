// SheetDefine: the row records of the data sheets, one per sheet file. Each
// field's name is its key in the file's JSON objects; every row is keyed by
// its pkey. The field lists below are the one place a record's layout is
// written down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/row_binding.h"

namespace SheetDefine {

using int32 = int32_t;
using text = std::string;
using int32_list = std::vector<int32_t>;

// The list is a macro that takes another macro, F, and applies it to each (type, name) pair, so
// LANTERN_ROW can expand the same list three times: as members, as reads and as writes. The name
// is also turned into the JSON key, so renaming a field here changes the key that is read, and a
// file still using the old key would leave the field at zero without an error. CostSec is the one
// float: 1.5 is accepted there, while 1.5 in PayCoin fails the row and 2.0 is read as 2. ShowType
// must be a JSON string.
#define LANTERN_FIELDS_ActionData(F)                                                                         \
  F(int32, pkey)                                                                                             \
  F(int32, Type) F(text, ShowType) F(int32, Exectimes) F(float, CostSec) F(int32, PayCoin) F(int32, NeedInt) \
      F(int32, NeedStr) F(int32, NeedDex) F(int32, NeedMor) F(int32, NeedChr) F(int32, GotCoin)              \
          F(int32, GotItemID) F(int32, Hungry) F(int32, Tired)
// The list's name is passed without parentheses, so it stays unexpanded until LANTERN_ROW applies
// it. This yields the struct, its filename constant and the FromJson and ToJson functions, all in
// this namespace, where argument-dependent lookup finds them from the record type. FromJson reads
// fields in list order and stops at the first bad one, so after a false return the row may be half
// filled and must not be used. A line {"pkey":7} decodes with the other fourteen fields at zero or
// empty, and ToJson then writes all fifteen keys, not just the one that was present.
LANTERN_ROW(ActionData, "ActionData.json", LANTERN_FIELDS_ActionData)

#define LANTERN_FIELDS_AlchemyData(F)                                                                        \
  F(int32, pkey)                                                                                             \
  F(int32, Item_01) F(int32, ItemCount_01) F(int32, Item_02) F(int32, ItemCount_02) F(int32, Item_03)        \
      F(int32, ItemCount_03) F(int32, Quantity) F(int32, Cost_Energy) F(int32, Cost_Coin) F(int32, Cost_Sec) \
          F(int32, Unlock_Stage)
LANTERN_ROW(AlchemyData, "AlchemyData.json", LANTERN_FIELDS_AlchemyData)

#define LANTERN_FIELDS_CatLvData(F) F(int32, pkey) F(int32, Coin)
LANTERN_ROW(CatLvData, "CatLvData.json", LANTERN_FIELDS_CatLvData)

#define LANTERN_FIELDS_ChapterData(F) F(int32, pkey) F(int32, Type)
LANTERN_ROW(ChapterData, "ChapterData.json", LANTERN_FIELDS_ChapterData)

#define LANTERN_FIELDS_DailyGiftData(F) \
  F(int32, pkey) F(int32, game_coin) F(int32, shop_coin) F(int32, Item_01) F(int32, ItemCount_01)
LANTERN_ROW(DailyGiftData, "DailyGiftData.json", LANTERN_FIELDS_DailyGiftData)

// One dialogue step of a story chapter. The chapter file is named by the
// story player ("Dialogue" + chapter id + ".json"), so the record has no
// fixed file of its own.
#define LANTERN_FIELDS_DialogueChapter(F)                                                              \
  F(int32, pkey)                                                                                       \
  F(int32, StageID) F(int32, Command) F(int32, Scene) F(int32, RoleID) F(int32, Avatar) F(int32, Face) \
      F(text, Dialogue_zh_TW) F(int32, NextpKey) F(int32_list, ChoseIDArray)
LANTERN_ROW(DialogueChapter, "", LANTERN_FIELDS_DialogueChapter)

// The named chapter records: exactly the fields of DialogueChapter, each
// with its own file name.
#define LANTERN_CHAPTER_ROW(Name)                               \
  struct Name : DialogueChapter {                               \
    static constexpr std::string_view filename = #Name ".json"; \
  };
LANTERN_CHAPTER_ROW(Dialoguech_00)
LANTERN_CHAPTER_ROW(Dialoguech_01)
LANTERN_CHAPTER_ROW(Dialoguech_02)
LANTERN_CHAPTER_ROW(Dialoguech_03)
LANTERN_CHAPTER_ROW(Dialoguech_04)
LANTERN_CHAPTER_ROW(Dialoguech_05)
LANTERN_CHAPTER_ROW(Dialoguech_06)
LANTERN_CHAPTER_ROW(Dialoguech_07)
LANTERN_CHAPTER_ROW(Dialoguech_08)
LANTERN_CHAPTER_ROW(Dialoguech_201)
LANTERN_CHAPTER_ROW(Dialoguech_202)
LANTERN_CHAPTER_ROW(Dialoguech_203)
LANTERN_CHAPTER_ROW(Dialoguech_204)
LANTERN_CHAPTER_ROW(Dialoguech_205)
LANTERN_CHAPTER_ROW(Dialoguech_301)
LANTERN_CHAPTER_ROW(Dialoguech_302)
LANTERN_CHAPTER_ROW(Dialoguech_test)
#undef LANTERN_CHAPTER_ROW

#define LANTERN_FIELDS_DialogueRole(F) F(int32, pkey) F(text, Name_zh_TW)
LANTERN_ROW(DialogueRole, "DialogueRole.json", LANTERN_FIELDS_DialogueRole)

#define LANTERN_FIELDS_DialogueScene(F) F(int32, pkey) F(text, Name_zh_TW)
LANTERN_ROW(DialogueScene, "DialogueScene.json", LANTERN_FIELDS_DialogueScene)

#define LANTERN_FIELDS_HouseLvData(F) F(int32, pkey) F(int32, Coin) F(int32, Item) F(int32, SrcID)
LANTERN_ROW(HouseLvData, "HouseLvData.json", LANTERN_FIELDS_HouseLvData)

#define LANTERN_FIELDS_ItemsData(F)                                                           \
  F(int32, pkey)                                                                              \
  F(bool, IsMission) F(bool, IsFood) F(bool, IsGift) F(bool, IsMaterial) F(bool, IsAttribute) \
      F(int32, ClothesType) F(int32, PointGood) F(int32, PointHungry)
LANTERN_ROW(ItemsData, "ItemsData.json", LANTERN_FIELDS_ItemsData)

#define LANTERN_FIELDS_LocalizationData(F) F(int32, pkey) F(text, zh_CHT) F(text, zh_CHS) F(text, en_US)
LANTERN_ROW(LocalizationData, "LocalizationData.json", LANTERN_FIELDS_LocalizationData)

#define LANTERN_FIELDS_LoveLevelData(F) F(int32, pkey) F(int32, NameID) F(int32, LoveMax)
LANTERN_ROW(LoveLevelData, "LoveLevelData.json", LANTERN_FIELDS_LoveLevelData)

#define LANTERN_FIELDS_PlayerLevelData(F) F(int32, pkey) F(int32, TotalExp)
LANTERN_ROW(PlayerLevelData, "PlayerLevelData.json", LANTERN_FIELDS_PlayerLevelData)

// Its first field is Type, not pkey.
#define LANTERN_FIELDS_QuestData(F)                                                                         \
  F(int32, Type)                                                                                            \
  F(int32, pkey) F(int32, Item_01) F(int32, ItemCount_01) F(int32, RewardCount_01) F(int32, RewardCount_02) \
      F(int32, Reward_03) F(int32, RewardCount_03)
LANTERN_ROW(QuestData, "QuestData.json", LANTERN_FIELDS_QuestData)

#define LANTERN_FIELDS_ShopPackData(F)                                                     \
  F(int32, pkey)                                                                           \
  F(int32, Price) F(int32, OnSell) F(int32, ConsumeTimes) F(int32, Coin) F(int32, Item_01) \
      F(int32, ItemCount_01) F(int32, Item_02) F(int32, ItemCount_02)
LANTERN_ROW(ShopPackData, "ShopPackData.json", LANTERN_FIELDS_ShopPackData)

#define LANTERN_FIELDS_StageData(F)                                                                       \
  F(int32, pkey)                                                                                          \
  F(int32, Unlock) F(text, FileName) F(int32, DialogueStartpkey) F(int32, Item_01) F(int32, ItemCount_01) \
      F(int32, Item_02) F(int32, ItemCount_02) F(int32, Item_03) F(int32, ItemCount_03)
LANTERN_ROW(StageData, "StageData.json", LANTERN_FIELDS_StageData)

#define LANTERN_FIELDS_TalkWithData(F)                                                                \
  F(int32, pkey)                                                                                      \
  F(int32, UnlockStage) F(int32, RelockStage) F(text, Talker_01) F(int32, Chat_01) F(text, Talker_02) \
      F(int32, Chat_02) F(text, Talker_03) F(int32, Chat_03) F(text, Talker_04) F(int32, Chat_04)
LANTERN_ROW(TalkWithData, "TalkWithData.json", LANTERN_FIELDS_TalkWithData)

#define LANTERN_FIELDS_WitchShopData(F) F(int32, pkey) F(int32, CoinType) F(int32, Price)
LANTERN_ROW(WitchShopData, "WitchShopData.json", LANTERN_FIELDS_WitchShopData)

// Records with a file name that no start-up sheet loads.
#define LANTERN_FIELDS_SimpleData(F) F(int32, pkey) F(text, simpleString) F(text, simpleValue)
LANTERN_ROW(SimpleData, "SimpleData.json", LANTERN_FIELDS_SimpleData)

#define LANTERN_FIELDS_AssetVerData(F) F(int32, pkey) F(text, FileName) F(int32, Version)
LANTERN_ROW(AssetVerData, "AssetVerData.json", LANTERN_FIELDS_AssetVerData)

}  // namespace SheetDefine
