// Reply records: each reply body decodes into its record; every record starts
// with the head fields of BaseMsg.
#pragma once

#include <string>
#include <vector>

namespace PacketDefine {

struct BaseMsg {
  std::string error_code;
  std::string error_msg;
  int rnd_code = 0;
  bool ok() const { return error_code == "200"; }
};

struct FinishItem {
  int item_01 = 0, item_01_nums = 0, item_02 = 0, item_02_nums = 0, item_03 = 0, item_03_nums = 0;
};

struct FinishStage : BaseMsg {
  FinishItem action_result;
};

struct DelAccount : BaseMsg {
  float died_left_time = 0;
};

struct StageEntry {
  int stage_id = 0;
  int status = 0;
};
struct AllStage : BaseMsg {
  std::vector<StageEntry> stages;
};

struct ItemEntry {
  int item_id = 0;
  int nums = 0;
};
struct AllItem : BaseMsg {
  std::vector<ItemEntry> items;
};

struct LoginData : BaseMsg {
  int available = 0;
  int daily_bonus = -1;
  int cat_level = 1;
  int gacha_status = 0;
  float energy_time_left = 0;
  float six_hour_bonus = 0;
  float greenpot_time_left = 0;
  float purplepot_time_left = 0;
  float treeladder_time_left = 0;
  bool is_suicide = false;
  std::string suicide_time;
};

// Decoders: never throw; a body that is not a JSON object gives a record whose
// error_code is empty.
BaseMsg ParseBaseMsg(const std::string& body);
FinishStage ParseFinishStage(const std::string& body);
DelAccount ParseDelAccount(const std::string& body);
AllStage ParseAllStage(const std::string& body);
AllItem ParseAllItem(const std::string& body);
LoginData ParseLoginData(const std::string& body);

}  // namespace PacketDefine
