// The story stage's line-up: roles enter and leave by walking or fading and
// the others take the slots for one, two or three roles.
#include "engine/scene/document.h"
#include "game/story/panel_story.h"

using lantern::Task;

// Checks the used flag as well as the id, since a freed slot holds id 0 and would otherwise match
// a search for 0.
RoleCtrl* RoleTable::Find(int32_t id) const {
  for (auto& s : slots_) {
    if (s.used && s.id == id) return s.role.get();
  }
  return nullptr;
}

// Reuses the most recently freed slot first: with 3, 4, 5 on stage, removing 4 and adding 6 gives
// the order 3, 6, 5. Duplicate ids are not checked here; AddRole does that.
void RoleTable::Add(int32_t id, RoleCtrl* role) {
  if (!free_.empty()) {
    size_t at = free_.back();
    free_.pop_back();
    slots_[at] = {id, lantern::Ref<RoleCtrl>(role), true};
    return;
  }
  slots_.push_back({id, lantern::Ref<RoleCtrl>(role), true});
}

void RoleTable::Remove(int32_t id) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].used && slots_[i].id == id) {
      // The slot is emptied but not erased, so the other roles keep their places and the indices
      // in free_ stay valid.
      slots_[i] = {};
      free_.push_back(i);
      return;
    }
  }
}

int RoleTable::Count() const {
  int n = 0;
  for (auto& s : slots_) n += s.used ? 1 : 0;
  return n;
}

std::vector<RoleCtrl*> RoleTable::Roles() const {
  std::vector<RoleCtrl*> out;
  for (auto& s : slots_) {
    // Also skips a used slot whose role object is gone, which Count still counts.
    if (s.used && s.role) out.push_back(s.role.get());
  }
  return out;
}

// Builds the role by copying the template in roleCtrls under the same parent. An id already on
// stage keeps its role and pictures.
void PanelStory::AddRole(int32_t roleid, Picture full, Picture face) {
  if (objRole.Contains(roleid) || !roleCtrls) return;
  lantern::Object* original = roleCtrls->gameObject();
  lantern::Object* copy = lantern::Instantiate(original, original->parent());
  if (!copy) return;
  copy->SetName("Role" + std::to_string(roleid));
  copy->SetActive(true);
  auto* role = copy->GetComponent<RoleCtrl>();
  if (!role) return;
  role->SetFull(std::move(full));
  role->SetFace(std::move(face));
  objRole.Add(roleid, role);
}

void PanelStory::ChangeRoleFace(int32_t roleid, Picture face) {
  if (RoleCtrl* role = objRole.Find(roleid)) role->SetFace(std::move(face));
}

// The role must already be in the table through AddRole, so count includes it. The others make
// room first, then it enters at posx: the centre, or the right slot when there are two or three.
Task PanelStory::IE_RoleIn(int32_t type, int32_t roleid) {
  RoleCtrl* R = objRole.Find(roleid);
  if (!R) co_return;
  float posx = 0;
  const int count = objRole.Count();
  if (count == 2) {
    posx = TwoOfLRX;
    // The loop covers the newcomer too: both go to -500 one after the other, then the newcomer
    // enters at 500.
    for (RoleCtrl* role : objRole.Roles()) {
      role->SetTimeScale(TimeScale);
      co_await role->WalkTo(-posx);
    }
  } else if (count == 3) {
    posx = ThreeOfLRX;
    for (RoleCtrl* role : objRole.Roles()) {
      role->SetTimeScale(TimeScale);
      // With roles at -500 and 500, the left one moves out to -650 and the right one to the
      // centre. A newcomer still at 0 matches neither branch and stays put until it enters at 650.
      if (role->GetPos() > 0)
        co_await role->WalkTo(0);
      else if (role->GetPos() < 0)
        co_await role->WalkTo(-posx);
    }
  }
  if (type == 1)
    co_await R->WalkIn(posx);
  else
    co_await R->FadeIn(posx);
}

Task PanelStory::IE_RoleOut(int32_t type, int32_t roleid) {
  RoleCtrl* role = objRole.Find(roleid);
  if (!role) co_return;
  // Read before the exit moves the role, because the others close ranks according to the slot it
  // held.
  float leavepos = role->GetPos();
  role->SetTimeScale(TimeScale);
  if (type == 1)
    co_await role->WalkOut();
  else
    co_await role->FadeOut();
  lantern::Destroy(role->gameObject());
  // Must come before the re-positioning, which picks its slots by the number of roles left.
  objRole.Remove(roleid);
  co_await IE_RolRePosition(leavepos);
}

// One remaining role goes to the centre, two go to -500 and 500; other counts move nothing. If the
// role at 650 left, those at -650 and 0 go to -500 and 500; if the middle one left, each outer
// role moves in on its own side.
Task PanelStory::IE_RolRePosition(float leavepos) {
  std::vector<RoleCtrl*> roles = objRole.Roles();
  if (roles.size() == 1) {
    roles[0]->SetTimeScale(TimeScale);
    co_await roles[0]->WalkTo(0);
    co_return;
  }
  if (roles.size() != 2) co_return;
  const float X = TwoOfLRX;
  for (RoleCtrl* role : roles) {
    role->SetTimeScale(TimeScale);
    float x = role->GetPos();
    float to = x;
    if (leavepos > 0)
      to = x <= -X ? -X : X;
    else if (leavepos < 0)
      to = x >= X ? X : -X;
    else if (x >= X)
      to = X;
    else if (x <= -X)
      to = -X;
    else
      continue;
    // The two walks run side by side; the line-up does not wait for them.
    role->StartSequence(role->WalkTo(to), "RoleRePosition");
  }
}

Task PanelStory::IE_RoleShake(int32_t roleid) {
  if (RoleCtrl* role = objRole.Find(roleid)) co_await role->Shake();
}
