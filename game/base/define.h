// The game's project-wide constants and enumerations. The numbers are what
// goes over the wire and into saved data, gaps included.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/math.h"

class Define {
 public:
  static constexpr int invalid = 0;

  struct Project {
    static inline const std::string companyName = "Quillfen";
    static inline const std::string productName = "Project_Lantern";
    // Deployment settings: filled from the settings file and the command line
    // before the game starts (see Settings).
    static inline std::string server = "http://127.0.0.1:3200/";
    static inline std::string adressAssetBundle = "http://127.0.0.1:3201/";
    static inline std::string storeAddress = "https://store.example.invalid/lantern";
    static inline std::string certCode = "5821";  // the local server's default
    // Largest reply taken in: a game server reply and the version file (in
    // memory), and one bundle download (streamed to disk; "max_bundle_bytes"
    // of the settings file).
    static constexpr uint64_t maxReplyBytes = uint64_t{4} << 20;
    static constexpr uint64_t maxVersionFileBytes = uint64_t{4} << 20;
    static inline uint64_t maxBundleBytes = uint64_t{256} << 20;

    static constexpr int CashGachaOnce = 200;
    static constexpr int BuySixHourGiftCash = 300;
    static constexpr int BuyEnegryCash = 200;
    static constexpr int RiseManCoin = 2000;
    static constexpr int PayFinishActionMinute = 1;
    static constexpr int GirlRandNameMin = 9100001;
    static constexpr int GirlRandNameMax = 9100290;
    static constexpr int BoyRandNameMin = 9101001;
    static constexpr int BoyRandNameMax = 9101140;
    static constexpr int FirstChapterID = 1100000;
    static constexpr int FirstStageID = 1000010;
    static constexpr int Chapter1Stage1 = 1001010;
    static constexpr int TutorialEndID = 1000070;
    static inline const std::string OrginManName = " ?? ";
    static constexpr int NameStageID = 1000070;
    static constexpr int MaxMaxLove = 57000;
    static constexpr double EnegryUpdate = 60.0;
    static constexpr double ThinkNextTime = 3.0;
  };

  // Folders. `doc` is the user's data folder joined with the company and
  // product names; `bundles` below it is the bundle cache, the only folder
  // downloads write to; `assetBundle` the read-only folder shipped with the
  // game.
  struct Paths {
    static inline std::string doc;
    static inline std::string log;
    static inline std::string save;
    static inline std::string bundles;
    static inline std::string assetBundle;
    static inline const std::string asset = "Assets/Asset";
    static inline const std::string assetArt = "art";
    static inline const std::string assetPrefab = "prefab";
    static inline const std::string assetSheet = "sheet";
    // Computes doc, log, save and bundles from a documents folder (in this order,
    // since each later one uses an earlier one).
    static void Init(const std::string& documents, const std::string& builtin);
  };

  struct Token {
    static inline const std::string newline = "\n";
    static inline const std::string hashtag = "#";
    static inline const std::string comma = ",";
    static inline const std::string extensionSave = ".sav";
  };

  struct Language {
    static inline const std::string Cht = "zh-CHT";
    static inline const std::string Chs = "zh-CHS";
    static inline const std::string Eng = "en_US";
    static inline const std::string Jp = "ja-JP";
  };

  struct Colors {
    static constexpr lantern::Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr lantern::Color Button() { return {0.4f, 0.8f, 1, 1}; }
    static constexpr lantern::Color RedTip() { return {0.88f, 0.13f, 0.1f, 0.86f}; }
  };

  struct AssignItem {
    static constexpr int ETicket = 2019960;
    static constexpr int Energy = 2019970;
    static constexpr int Coin = 2019980;
    static constexpr int Cash = 2019990;
    static constexpr int Stone = 2013010;
    static constexpr int CatFood = 2010600;
    static constexpr int MagicChip = 2013020;
  };

  enum class SceneType : int32_t { Base = 0, Patch = 1, Login = 2, Main = 3, Story = 4 };
  enum class ChapterType : int32_t { Main = 1, Character = 2, Event = 3, Avatar = 4 };
  enum class ManStatu : int32_t { Int = 0, Str = 1, Dex = 2, Mor = 3, Chr = 4, Total = 5 };
  enum class ManState : int32_t { Normal = 0, Sick = 1, Away = 2, Dead = 9 };
  enum class TickerType : int32_t {
    Enegry = 0,
    SixGift = 1,
    CatWork = 2,
    Trash = 3,
    ManSpine = 4,
    ManAction = 5,
    CatSpine = 6,
    CatSpine2 = 7,
    HouseUI = 8,
    BirdWork = 9,
    NpcAction = 10,
    GreenPot = 11,
    PerplePot = 12,
    Tree = 13,
    ManState = 14,
    BirdQuest = 15,
    Total = 16
  };
  enum class RedPointType : int32_t { FreePack = 0, Total = 1 };
  enum class StageStatu : int32_t { Lock = 0, UnLock = 1, Finish = 2 };
  enum class ActionType : int32_t {
    None = 0,
    Idle = 1,
    Walk = 2,
    Talk = 3,
    Feed = 4,
    Eat = 5,
    Rest = 6,
    Gift = 7,
    Work = 8,
    Read = 9,
    Cook = 10,
    Sword = 11,
    Think = 12,
    Dance = 13,
    Clear = 14,
    Spell = 15,
    Sleep = 16,
    Daze = 17,
    Cute = 18,
    Sick = 19,
    Hungry = 20,
    Crazy = 21,
    Free = 22,
    Out = 23
  };
  enum class DialogueCmd : int32_t {
    FadeIn = 1,
    WalkIn = 2,
    FadeOut = 3,
    WalkOut = 4,
    Talk = 10,
    Chose = 11,
    ChoseSrc = 12,
    ScreenText = 13,
    ChangeBg = 20,
    ShakeScreen = 31,
    ShakeRole = 32,
    DarkIn = 41,
    DarkOut = 42,
    MemoryIn = 43,
    MemoryOut = 44,
    CGIn = 45,
    CGOut = 46,
    End = 99
  };
  enum class TimerName : int32_t { Energy = 1, Gift = 2 };
  enum class GiveType : int32_t { None = 0, Gift = 1, Food = 2 };

  // Whether a number names a listed value of an enumeration (unlisted numbers
  // have no behaviour).
  static bool IsValidManState(int v) { return v == 0 || v == 1 || v == 2 || v == 9; }
  static bool IsValidDialogueCmd(int v);
};
