// The device data service: the device identity sent with every request, the
// account link code and transfer password, the display language, the current
// scene, the cache of loaded dialogue sheets, the player's and the man's
// state, and the rules that copy the login, item and stage replies into that
// state. It is the one place that reads and writes account data in the
// key-value store.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/base/packet_define.h"
#include "game/base/player_data.h"

class SheetDialogueChapter;

class SystemData : public lantern::Component {
 public:
  static inline SystemData* instance = nullptr;
  // The scene the scene routine loaded last.
  static inline std::string strNowScene = "Base";
  // The current main scene ("Login", "Main", "Story").
  static inline std::string SceneName = "Login";
  static inline ::PlayerData PlayerData;
  static inline ::ManData ManData;
  // Replaced by the device's id in LoadData; no request is built before it.
  static inline std::string DeviceUDID = "unset-device";
  static inline int Rnd_Code = 0;
  static inline std::string Cert_Code;
  static inline int Link_Code = -1;  // -1: none
  static inline std::string Password;
  static inline std::string Device;
  static inline std::string OSVersion;

  std::map<std::string, std::shared_ptr<SheetDialogueChapter>> sheetDialogues;
  std::string Language;
  bool haveFreeGacha = false;
  lantern::WallTime timeTalkWith{};  // the earliest next talk-with conversation

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // Device information, link code, password, talk-with time and language.
  void LoadData();
  static void GetSystemInfo();
  // The stored language, or when none is stored the device's.
  void LoadLanguage();
  void SaveLanguage(const std::string& language);
  // Stores the link code when there is none yet or it changed.
  static void SaveLinkCode(int linkcode);
  // Stores the password in the protected store (unless both it and the
  // current one are empty).
  static void SavePassword(const std::string& password);
  // The next talk-with conversation waits 6 hours from now.
  void SaveTalkWithTime();
  // Forgets the account's local keys (link code, password, talk-with time,
  // tutorial mark, last played stage); the values in memory stay.
  static void ClearPlayerPrefs();

  std::shared_ptr<SheetDialogueChapter> GetDialogueSheet(const std::string& name) const;
  // Keeps the first sheet added under a name.
  void AddDialogueSheet(const std::string& name, std::shared_ptr<SheetDialogueChapter> sheet);
  // Whether the day's free lottery draw is due; raises the free-draw event.
  void RefreshFreeGacha();

  // The login reply into the player's and the man's state.
  static void SaveLoginData(const PacketDefine::LoginData& login);
  // Item counts of "chkitems", except Energy, Coin and Cash (the profile's).
  static void SaveAllItems(const std::vector<PacketDefine::Item>& items);
  // Stage states of "getstagestatus"; a Lock entry never lowers a stage.
  // Every open or finished main stage moves the furthest reached stage.
  static void SaveAllStages(const std::vector<PacketDefine::Stage>& stages);
  // Moves the furthest reached main-story stage forward to `id` when it is one.
  static void CheckStageProgress(int id);
  // A main-story stage id (chapter stages up to 1200999, orders up to 10).
  static bool IsMainStoryStage(int id);

  // Keys of the store.
  static inline const std::string KeyLinkCode = "LinkCode", KeyPassword = "Password",
                                  KeyTalkWithTime = "TalkWithTime", KeyLanguage = "Language";
};
