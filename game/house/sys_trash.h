// SysTrash: the trash on the floor of the house. The server keeps the number
// of pieces and the time to the next one; the controller shows that many
// pieces on free spots chosen at random, checks again when the next one is
// due, and has the man clean one piece at a time for a reward. One lives in
// the main scene.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/time/clock.h"
#include "game/base/packet_define.h"
#include "game/house/base_interactive.h"

class SysTrash : public lantern::Component {
 public:
  static inline SysTrash* instance = nullptr;

  // The spots, each named after its index; hidden while free.
  std::vector<lantern::Ref<lantern::Object>> ObjTrash;
  std::vector<int> InUseIDs;             // spots showing trash, in the order they were filled
  std::vector<int> IDs;                  // free spots
  lantern::Ref<lantern::Object> Target;  // the piece being cleaned
  double CountTime = 0;                  // seconds to the next status check, as last told
  lantern::SequenceHandle CountDown;
  std::optional<PacketDefine::GetTrash> holdTrash;
  // The piece shown last that is still in use (none: no piece), so that a
  // script can tap a piece without knowing the spots drawn.
  lantern::Ref<lantern::Object> ShownTrash;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void UpdateTrashData();
  void ReceiveCheckTrash(const std::string& body);
  void UpdateState(double time);
  lantern::Task IE_CountDown();
  void AddOneTrash();
  void DelOneTrash(lantern::Object* target);
  void OnClickTrash(lantern::Object* target);
  void SetAllTrashEnable(bool isenable);
  void SendGetTrashItem();
  void ReceiveGetTrashItem(const std::string& body);
  void GetTrash();
  void UpdateItemNum(const PacketDefine::GetTrash& data);

  // The spot index an object's name gives; none when it names no spot.
  std::optional<int> SpotIndex(const lantern::Object* o) const;
  // When the next status check is due.
  lantern::WallTime CountDue() const { return countDue_; }

 private:
  lantern::WallTime countDue_{};
  void RefreshShownTrash();
};

// One trash piece: the tap panel offers Clear, which sends the man.
class CtrlTrash : public BaseInteractive {
 public:
  void DoAction(Define::ActionType action) override;
};
