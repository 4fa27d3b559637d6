// SheetDefine: the row records of the data sheets, one per sheet file. Each
// field's name is its key in the file's JSON objects; every row is keyed by
// its pkey. Rows decode through the JSON record binding. The sheets with many
// long texts (texts, dialogue) hold them as json::Text, whose bytes live in
// their sheet instead of one allocation each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/record.h"

namespace SheetDefine {

// Every field has a default, and absent or null keys read as zero or empty, so a row as short as
// {"pkey":7} decodes and looks the same as one that writes its zeros out.
struct ActionData {
  static constexpr std::string_view filename = "ActionData.json";
  int32_t pkey = 0;
  int32_t Type = 0;
  std::string ShowType;
  int32_t Exectimes = 0;
  // The only fractional field of this row: 90.5 is kept here, while a fraction in an int32_t field
  // makes the whole line fail to decode.
  float CostSec = 0;
  int32_t PayCoin = 0;
  int32_t NeedInt = 0;
  int32_t NeedStr = 0;
  int32_t NeedDex = 0;
  int32_t NeedMor = 0;
  int32_t NeedChr = 0;
  int32_t GotCoin = 0;
  int32_t GotItemID = 0;
  int32_t Hungry = 0;
  int32_t Tired = 0;
};
// The binding knows only the members listed here. A new member needs an entry in this list as well
// as a declaration, or its key counts as undeclared and is passed over without an error while the
// member keeps its default.
LANTERN_JSON_FIELDS(ActionData, pkey, Type, ShowType, Exectimes, CostSec, PayCoin, NeedInt, NeedStr, NeedDex,
                    NeedMor, NeedChr, GotCoin, GotItemID, Hungry, Tired)

struct AlchemyData {
  static constexpr std::string_view filename = "AlchemyData.json";
  int32_t pkey = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
  int32_t Item_02 = 0;
  int32_t ItemCount_02 = 0;
  int32_t Item_03 = 0;
  int32_t ItemCount_03 = 0;
  int32_t Quantity = 0;
  int32_t Cost_Energy = 0;
  int32_t Cost_Coin = 0;
  // Whole numbers only, unlike the float CostSec of ActionData: 1.5 in this column makes the line
  // fail.
  int32_t Cost_Sec = 0;
  int32_t Unlock_Stage = 0;
};
LANTERN_JSON_FIELDS(AlchemyData, pkey, Item_01, ItemCount_01, Item_02, ItemCount_02, Item_03, ItemCount_03,
                    Quantity, Cost_Energy, Cost_Coin, Cost_Sec, Unlock_Stage)

struct CatLvData {
  static constexpr std::string_view filename = "CatLvData.json";
  int32_t pkey = 0;
  int32_t Coin = 0;
};
LANTERN_JSON_FIELDS(CatLvData, pkey, Coin)

struct ChapterData {
  static constexpr std::string_view filename = "ChapterData.json";
  int32_t pkey = 0;
  int32_t Type = 0;
};
LANTERN_JSON_FIELDS(ChapterData, pkey, Type)

struct DailyGiftData {
  static constexpr std::string_view filename = "DailyGiftData.json";
  int32_t pkey = 0;
  int32_t game_coin = 0;
  int32_t shop_coin = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
};
LANTERN_JSON_FIELDS(DailyGiftData, pkey, game_coin, shop_coin, Item_01, ItemCount_01)

// One dialogue step of a story chapter. The chapter file is named by the
// story player ("Dialogue" + chapter id + ".json"), so the record has no
// fixed file of its own.
struct DialogueChapter {
  static constexpr std::string_view filename = "";
  // Must fit int32_t, whose top value is 2147483647. A ten-digit key such as 1000010001 fits, but
  // 4294967296 fails the line instead of wrapping round.
  int32_t pkey = 0;
  int32_t StageID = 0;
  int32_t Command = 0;
  int32_t Scene = 0;
  int32_t RoleID = 0;
  int32_t Avatar = 0;
  int32_t Face = 0;
  // These bytes belong to the sheet, so a view taken from the field must not outlive it. A copied
  // row has its own texts and can be kept after the sheet is cleared.
  lantern::json::Text Dialogue_zh_TW;
  int32_t NextpKey = 0;
  // An absent key leaves the list empty. One element of the wrong kind, as in [1,"2"], fails the
  // whole row.
  std::vector<int32_t> ChoseIDArray;
  // Optional translations of the line; an empty one reads Dialogue_zh_TW.
  lantern::json::Text Dialogue_zh_CHS;
  lantern::json::Text Dialogue_en_US;

  // The line in a language code ("zh-CHT", "zh-CHS", "en_US"; any other
  // reads English): its own column, or the Traditional Chinese one when the
  // row has no translation.
  std::string_view LineIn(std::string_view language) const {
    // The three operands are const members of one type, so the choice yields a reference to the
    // member itself; a temporary copy would die on return and could leave the returned view
    // dangling. Codes are compared exactly: "zh-CHS" picks Dialogue_zh_CHS, but "zh_CHS" with an
    // underscore falls through to English.
    const lantern::json::Text& own = language == "zh-CHT"   ? Dialogue_zh_TW
                                     : language == "zh-CHS" ? Dialogue_zh_CHS
                                                            : Dialogue_en_US;
    // For a row with Dialogue_zh_TW "A" and no English, LineIn("en_US") gives "A". If
    // Dialogue_zh_TW is empty too, so is the result, and callers must accept that. The view is
    // good only as long as the row's text.
    return own.empty() ? Dialogue_zh_TW : own;
  }
};
// Member names are the JSON keys, odd spellings such as ChoseIDArray and NextpKey included.
// Renaming one without changing the files raises no error: the old key is ignored and the field
// reads as its default.
LANTERN_JSON_FIELDS(DialogueChapter, pkey, StageID, Command, Scene, RoleID, Avatar, Face, Dialogue_zh_TW,
                    NextpKey, ChoseIDArray, Dialogue_zh_CHS, Dialogue_en_US)

// The named chapter records: exactly the fields of DialogueChapter, each
// with its own file name.
struct Dialoguech_00 : DialogueChapter {
  // Hides the base's filename rather than overriding it. Static members are not virtual, so code
  // must name the derived type to get this value, even when it holds a Dialoguech_00 row.
  static constexpr std::string_view filename = "Dialoguech_00.json";
};
// Each derived record needs its own binding, but the fields come from DialogueChapter, so a new
// column is added once, in the base and its list.
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_00, DialogueChapter)
struct Dialoguech_01 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_01.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_01, DialogueChapter)
struct Dialoguech_02 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_02.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_02, DialogueChapter)
struct Dialoguech_03 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_03.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_03, DialogueChapter)
struct Dialoguech_04 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_04.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_04, DialogueChapter)
struct Dialoguech_05 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_05.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_05, DialogueChapter)
struct Dialoguech_06 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_06.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_06, DialogueChapter)
struct Dialoguech_07 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_07.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_07, DialogueChapter)
struct Dialoguech_08 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_08.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_08, DialogueChapter)
struct Dialoguech_201 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_201.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_201, DialogueChapter)
struct Dialoguech_202 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_202.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_202, DialogueChapter)
struct Dialoguech_203 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_203.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_203, DialogueChapter)
struct Dialoguech_204 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_204.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_204, DialogueChapter)
struct Dialoguech_205 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_205.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_205, DialogueChapter)
struct Dialoguech_301 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_301.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_301, DialogueChapter)
struct Dialoguech_302 : DialogueChapter {
  static constexpr std::string_view filename = "Dialoguech_302.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_302, DialogueChapter)
struct Dialoguech_test : DialogueChapter {
  // Agrees with the name built from a chapter id: "Dialogue" + "ch_test" + ".json" gives this same
  // string.
  static constexpr std::string_view filename = "Dialoguech_test.json";
};
LANTERN_JSON_FIELDS_WITH_BASE(Dialoguech_test, DialogueChapter)

struct DialogueRole {
  static constexpr std::string_view filename = "DialogueRole.json";
  int32_t pkey = 0;
  std::string Name_zh_TW;
};
LANTERN_JSON_FIELDS(DialogueRole, pkey, Name_zh_TW)

struct DialogueScene {
  static constexpr std::string_view filename = "DialogueScene.json";
  int32_t pkey = 0;
  std::string Name_zh_TW;
};
LANTERN_JSON_FIELDS(DialogueScene, pkey, Name_zh_TW)

struct HouseLvData {
  static constexpr std::string_view filename = "HouseLvData.json";
  int32_t pkey = 0;
  int32_t Coin = 0;
  int32_t Item = 0;
  int32_t SrcID = 0;
};
LANTERN_JSON_FIELDS(HouseLvData, pkey, Coin, Item, SrcID)

struct ItemsData {
  static constexpr std::string_view filename = "ItemsData.json";
  int32_t pkey = 0;
  // The flags are separate, so one item can set several. A flag reads from true, false or the
  // number 1; a text like "yes" fails the line.
  bool IsMission = false;
  bool IsFood = false;
  bool IsGift = false;
  bool IsMaterial = false;
  bool IsAttribute = false;
  int32_t ClothesType = 0;
  int32_t PointGood = 0;
  int32_t PointHungry = 0;
};
LANTERN_JSON_FIELDS(ItemsData, pkey, IsMission, IsFood, IsGift, IsMaterial, IsAttribute, ClothesType,
                    PointGood, PointHungry)

struct LocalizationData {
  static constexpr std::string_view filename = "LocalizationData.json";
  int32_t pkey = 0;
  // A number is accepted and kept as its text, so 12 reads "12", but true or an array fails the
  // line. Nothing here falls back between columns as LineIn does: an empty translation stays empty
  // for the caller to handle.
  lantern::json::Text zh_CHT;
  lantern::json::Text zh_CHS;
  lantern::json::Text en_US;
};
LANTERN_JSON_FIELDS(LocalizationData, pkey, zh_CHT, zh_CHS, en_US)

struct LoveLevelData {
  static constexpr std::string_view filename = "LoveLevelData.json";
  // 0 is an ordinary key: its row is stored and found like any other, so 0 cannot stand for "no
  // row".
  int32_t pkey = 0;
  int32_t NameID = 0;
  int32_t LoveMax = 0;
};
LANTERN_JSON_FIELDS(LoveLevelData, pkey, NameID, LoveMax)

struct PlayerLevelData {
  static constexpr std::string_view filename = "PlayerLevelData.json";
  int32_t pkey = 0;
  int32_t TotalExp = 0;
};
LANTERN_JSON_FIELDS(PlayerLevelData, pkey, TotalExp)

// Its first field is Type, not pkey.
struct QuestData {
  static constexpr std::string_view filename = "QuestData.json";
  int32_t Type = 0;
  // Fields are matched by name, so Type standing first changes nothing: {"Type":2,"pkey":7000010}
  // is still stored under 7000010.
  int32_t pkey = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
  int32_t RewardCount_01 = 0;
  int32_t RewardCount_02 = 0;
  // Only the third reward has an id column beside its count. A Reward_01 or Reward_02 key in the
  // file would be undeclared and ignored.
  int32_t Reward_03 = 0;
  int32_t RewardCount_03 = 0;
};
LANTERN_JSON_FIELDS(QuestData, Type, pkey, Item_01, ItemCount_01, RewardCount_01, RewardCount_02, Reward_03,
                    RewardCount_03)

struct ShopPackData {
  static constexpr std::string_view filename = "ShopPackData.json";
  int32_t pkey = 0;
  int32_t Price = 0;
  int32_t OnSell = 0;
  int32_t ConsumeTimes = 0;
  int32_t Coin = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
  int32_t Item_02 = 0;
  int32_t ItemCount_02 = 0;
};
LANTERN_JSON_FIELDS(ShopPackData, pkey, Price, OnSell, ConsumeTimes, Coin, Item_01, ItemCount_01, Item_02,
                    ItemCount_02)

struct StageData {
  static constexpr std::string_view filename = "StageData.json";
  int32_t pkey = 0;
  int32_t Unlock = 0;
  std::string FileName;
  int32_t DialogueStartpkey = 0;
  int32_t Item_01 = 0;
  int32_t ItemCount_01 = 0;
  int32_t Item_02 = 0;
  int32_t ItemCount_02 = 0;
  int32_t Item_03 = 0;
  int32_t ItemCount_03 = 0;
};
// A misspelled key does not stop a load: "Unlcok":2 leaves Unlock at 0. UndeclaredKeys is the
// check that reports such names.
LANTERN_JSON_FIELDS(StageData, pkey, Unlock, FileName, DialogueStartpkey, Item_01, ItemCount_01, Item_02,
                    ItemCount_02, Item_03, ItemCount_03)

struct TalkWithData {
  static constexpr std::string_view filename = "TalkWithData.json";
  int32_t pkey = 0;
  int32_t UnlockStage = 0;
  int32_t RelockStage = 0;
  std::string Talker_01;
  int32_t Chat_01 = 0;
  std::string Talker_02;
  int32_t Chat_02 = 0;
  std::string Talker_03;
  int32_t Chat_03 = 0;
  // A slot left out of the row reads as an empty Talker_04 and a Chat_04 of 0.
  std::string Talker_04;
  int32_t Chat_04 = 0;
};
LANTERN_JSON_FIELDS(TalkWithData, pkey, UnlockStage, RelockStage, Talker_01, Chat_01, Talker_02, Chat_02,
                    Talker_03, Chat_03, Talker_04, Chat_04)

struct WitchShopData {
  static constexpr std::string_view filename = "WitchShopData.json";
  int32_t pkey = 0;
  int32_t CoinType = 0;
  int32_t Price = 0;
};
LANTERN_JSON_FIELDS(WitchShopData, pkey, CoinType, Price)

// Records with a file name that no start-up sheet loads.
struct SimpleData {
  static constexpr std::string_view filename = "SimpleData.json";
  int32_t pkey = 0;
  std::string simpleString;
  std::string simpleValue;
};
LANTERN_JSON_FIELDS(SimpleData, pkey, simpleString, simpleValue)

struct AssetVerData {
  static constexpr std::string_view filename = "AssetVerData.json";
  int32_t pkey = 0;
  std::string FileName;
  int32_t Version = 0;
};
LANTERN_JSON_FIELDS(AssetVerData, pkey, FileName, Version)

}  // namespace SheetDefine
