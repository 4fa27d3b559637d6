// The device data service: the player's and the man's state, the current
// scene name and the locally stored settings.
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "game/net/packet_define.h"
#include "game/shell/player_data.h"

class SystemData : public lantern::Component {
 public:
  static inline SystemData* instance = nullptr;
  static inline std::string SceneName = "Login";
  // The scene the scene routine loaded last.
  static inline std::string strNowScene;
  static inline std::string Cert_Code;
  static inline std::string DeviceUDID;
  static inline int Rnd_Code = 0;
  // First and third word of the platform's operating-system description.
  static inline std::string Device;
  static inline std::string OSVersion;
  static inline ::PlayerData PlayerData;
  static inline ::ManData ManData;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // Reads the locally stored keys (language, link code, marks).
  void LoadData();
  // Applies the item and stage lists of the login follow-up replies.
  static void SaveLoginData(const PacketDefine::LoginData& login);
  static void SaveAllItems(const std::vector<PacketDefine::ItemEntry>& items);
  static void SaveAllStages(const std::vector<PacketDefine::StageEntry>& stages);
  // Moves the furthest reached main-story stage forward to `id` when it is one.
  static void CheckStageProgress(int id);
};
