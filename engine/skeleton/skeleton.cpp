/*
 * Turns keyed timelines into bone matrices and drawable quads, and keeps the clock that picks the
 * moment to show. AnimationState::Update advances the current entry, Apply maps its time into the
 * animation and calls Skeleton::Pose, and Quads later reads the matrices and slots that Pose left
 * behind. The state holds a plain pointer to its skeleton, which must outlive it. Attachments are
 * worked out anew by each Pose, while slot colours carry over from one pose to the next.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

#include "engine/log/log.h"

namespace lantern {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// The value of a timeline at `t`: the last key at or before it, blended
// towards the next one unless stepped; before the first key, the first.
const AnimKey* Sample(const Timeline& tl, float t, const AnimKey** next, float* blend) {
  *next = nullptr;
  *blend = 0;
  // The returned pointers lead into the timeline's keys. Keys must be sorted by time; of several
  // at the same time the last wins. With keys at 0, 1 and 2, t = 1.25 gives the key at 1, the next
  // at 2 and a blend of 0.25.
  if (tl.keys.empty()) return nullptr;
  size_t i = 0;
  while (i + 1 < tl.keys.size() && tl.keys[i + 1].time <= t) ++i;
  const AnimKey& k = tl.keys[i];
  if (t > k.time && i + 1 < tl.keys.size() && !k.stepped) {
    const AnimKey& n = tl.keys[i + 1];
    float span = n.time - k.time;
    if (span > 0) {
      *next = &n;
      *blend = (t - k.time) / span;
    }
  }
  return &k;
}

}  // namespace

// Slots keep the document's order, so an index from the data also fits slots_. Their data pointers
// stay valid because data_ shares ownership of the document. The closing Pose fills world_, which
// Quads indexes even if nothing has been animated.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  SetSlotsToSetupPose();
  Pose(nullptr, 0);
}

bool Skeleton::SetSkin(std::string_view name) {
  if (!data_->HasSkin(name)) {
    Log::Warning("Skeleton has no skin '" + std::string(name) + "'");
    return false;
  }
  // Changes the name alone; slots show the new skin after the next Pose or SetSlotsToSetupPose.
  skin_ = std::string(name);
  return true;
}

// Looks in the chosen skin, then in "default" (the null pass), then falls back to the slot's own
// attachment, so a skin needs to list just the slots it changes.
std::string Skeleton::SkinAttachment(const SlotData& s) const {
  for (const std::string* skin : {&skin_, static_cast<const std::string*>(nullptr)}) {
    auto it = data_->skins.find(skin ? std::string_view(*skin) : std::string_view("default"));
    if (it == data_->skins.end()) continue;
    if (auto e = it->second.find(s.name); e != it->second.end()) return e->second;
  }
  return s.attachment;
}

void Skeleton::SetSlotsToSetupPose() {
  for (SlotState& s : slots_) {
    s.color = s.data->color;
    s.attachment = SkinAttachment(*s.data);
  }
}

// Null for an unknown name. slots_ is not resized after construction, so the pointer stays good; a
// colour written through it lasts until an alpha key overwrites it, an attachment until the next
// Pose.
SlotState* Skeleton::FindSlot(std::string_view name) {
  int i = data_->FindSlot(name);
  return i < 0 ? nullptr : &slots_[size_t(i)];
}

void Skeleton::Pose(const Animation* anim, float time) {
  // The pose is rebuilt every frame into buffers kept between frames.
  std::vector<LocalPose>& local = local_;
  local.clear();
  for (const BoneData& b : data_->bones) local.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
  for (SlotState& s : slots_) s.attachment = SkinAttachment(*s.data);

  if (anim) {
    for (const Timeline& tl : anim->timelines) {
      const AnimKey* next;
      float f;
      const AnimKey* k = Sample(tl, time, &next, &f);
      if (!k) continue;
      // Without a next key the first value is used as it is, so the fallback second arguments
      // below never reach the result.
      auto mix = [&](float a, float b) { return next ? Lerp(a, b, f) : a; };
      switch (tl.kind) {
        case Timeline::Kind::Translate:
          // Keys are relative to the setup pose: moves and turns add, scales multiply. A setup
          // rotation of 10 halfway between keys 0 and 20 becomes 20.
          local[size_t(tl.index)].x += mix(k->a, next ? next->a : 0);
          local[size_t(tl.index)].y += mix(k->b, next ? next->b : 0);
          break;
        case Timeline::Kind::Rotate: local[size_t(tl.index)].rotation += mix(k->a, next ? next->a : 0); break;
        case Timeline::Kind::Scale:
          local[size_t(tl.index)].scaleX *= mix(k->a, next ? next->a : 1);
          local[size_t(tl.index)].scaleY *= mix(k->b, next ? next->b : 1);
          break;
        case Timeline::Kind::Attachment:
          slots_[size_t(tl.index)].attachment = k->hidden ? std::string() : k->name;
          break;
        case Timeline::Kind::Alpha: slots_[size_t(tl.index)].color.a = mix(k->a, next ? next->a : 1); break;
      }
    }
  }

  world_.resize(local.size());
  // A parent must stand before its children in the bone list, since its matrix is read here as
  // already finished. A child at (5, 0) under a parent at (10, 0) turned by 90 degrees lands at
  // (10, 5).
  for (size_t i = 0; i < local.size(); ++i) {
    const LocalPose& l = local[i];
    float c = std::cos(l.rotation * kDegToRad), s = std::sin(l.rotation * kDegToRad);
    Affine m{c * l.scaleX, -s * l.scaleY, s * l.scaleX, c * l.scaleY, l.x, l.y};
    int p = data_->bones[i].parent;
    if (p >= 0) {
      const Affine& pw = world_[size_t(p)];
      m = {pw.a * m.a + pw.b * m.c, pw.a * m.b + pw.b * m.d,        pw.c * m.a + pw.d * m.c,
           pw.c * m.b + pw.d * m.d, pw.a * m.x + pw.b * m.y + pw.x, pw.c * m.x + pw.d * m.y + pw.y};
    }
    world_[i] = m;
  }
}

std::vector<SkeletonQuad> Skeleton::Quads(
    const std::function<std::optional<Vec2>(const std::string&)>& sprite_size) const {
  std::vector<SkeletonQuad> out;
  for (const SlotState& s : slots_) {
    if (s.attachment.empty() || s.color.a * color.a <= 0) continue;
    auto it = data_->attachments.find(s.attachment);
    if (it == data_->attachments.end()) continue;
    const AttachmentData& at = it->second;
    Vec2 size{at.width, at.height};
    // One missing dimension is enough to take both from the sprite.
    if ((size.x <= 0 || size.y <= 0) && !at.sprite.empty() && sprite_size)
      if (auto px = sprite_size(at.sprite)) size = *px;
    if (size.x <= 0 || size.y <= 0) continue;
    const Affine& bw = world_[size_t(s.data->bone)];
    float c = std::cos(at.rotation * kDegToRad), sn = std::sin(at.rotation * kDegToRad);
    Affine m{bw.a * c + bw.b * sn,
             -bw.a * sn + bw.b * c,
             bw.c * c + bw.d * sn,
             -bw.c * sn + bw.d * c,
             bw.a * at.x + bw.b * at.y + bw.x,
             bw.c * at.x + bw.d * at.y + bw.y};
    SkeletonQuad q;
    q.sprite = at.sprite;
    q.center = {m.x, m.y};
    // The matrix columns are the picture's axes, so their lengths are its scales. With scaleX -1
    // the x axis points to 180 degrees; the half turn below makes it 360, leaving an upright,
    // flipped picture.
    float sx = std::sqrt(m.a * m.a + m.c * m.c), sy = std::sqrt(m.b * m.b + m.d * m.d);
    q.size = {size.x * sx, size.y * sy};
    q.angle = std::atan2(m.c, m.a) / kDegToRad;
    // A mirrored frame draws the picture flipped and turned half a turn more.
    if (m.a * m.d - m.b * m.c < 0) {
      q.flipX = true;
      q.angle += 180;
    }
    q.color = {s.color.r * color.r, s.color.g * color.g, s.color.b * color.b, s.color.a * color.a};
    out.push_back(std::move(q));
  }
  return out;
}

WaitAwaiter TrackEntry::WaitForCompletion() {
  // The entry may be dropped by its player while a sequence waits: the wait holds it.
  auto self = shared_from_this();
  // Completions are not reset, so waiting on a loop that has already finished a cycle ends at the
  // first test.
  return WaitUntil(std::function<bool()>([self] { return self->completions > 0 || self->replaced; }));
}

TrackEntryPtr AnimationState::SetAnimation(std::string_view name, bool loop) {
  if (current_) current_->replaced = true;
  auto e = std::make_shared<TrackEntry>();
  e->name = std::string(name);
  e->loop = loop;
  e->animation = skeleton_->data().FindAnimation(name);
  if (!e->animation) {
    const SkeletonData& d = skeleton_->data();
    if (d.reportedMissing.insert(e->name).second)
      Log::Warning("Skeleton has no animation '" + e->name + "'; it completes at once");
    // `told` is still 0, so the next Update raises Complete after the caller has had time to add
    // listeners.
    e->completions = 1;
  }
  current_ = e;
  Apply();
  return e;
}

void AnimationState::Update(float dt) {
  if (!current_) return;
  TrackEntryPtr e = current_;  // listeners may replace it
  if (e->animation) {
    // A NaN or infinite step would stay in `time` for good.
    if (std::isfinite(dt) && dt > 0) e->time += dt * timeScale;
    float d = e->duration();
    if (d <= 0) {
      e->completions = std::max(e->completions, 1);
    } else if (e->loop) {
      // The cap keeps the quotient within int. A step of 1.2 s over a 0.5 s loop counts 2 cycles
      // but raises Complete once.
      e->completions = int(std::min(e->time / d, 1e9f));
    } else if (e->time >= d) {
      e->completions = 1;
    }
  }
  Apply();
  // One notice per frame, however many short cycles a long frame spanned.
  if (e->told < e->completions) {
    // Marked before the call, so a listener that calls Update does not raise the same cycles
    // again.
    e->told = e->completions;
    e->Complete.Invoke();
  }
}

void AnimationState::Apply() const {
  if (!current_ || !current_->animation) {
    skeleton_->Pose(nullptr, 0);
    return;
  }
  const TrackEntry& e = *current_;
  float d = e.duration();
  float t = e.time;
  // At 5 s into a 2 s animation a loop shows 1 s, while a single play holds its end at 2 s.
  if (d > 0) t = e.loop ? std::fmod(e.time, d) : std::min(e.time, d);
  skeleton_->Pose(e.animation, t);
}

}  // namespace lantern
