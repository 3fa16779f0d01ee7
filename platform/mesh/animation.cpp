#include "platform/mesh/animation.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

template <typename T>
void SortKeys(std::vector<xfile::Key<T>>* keys) {
  std::stable_sort(keys->begin(), keys->end(),
                   [](const xfile::Key<T>& a, const xfile::Key<T>& b) { return a.time < b.time; });
}

template <typename T>
uint32_t LastTime(const std::vector<xfile::Key<T>>& keys) {
  return keys.empty() ? 0 : keys.back().time;
}

Vector3 Blend(const Vector3& a, const Vector3& b, float t) { return Vec3Lerp(a, b, t); }
Quaternion Blend(const Quaternion& a, const Quaternion& b, float t) { return QuaternionSlerp(a, b, t); }

// The channel's value at tick time t.
template <typename T>
T Sample(const std::vector<xfile::Key<T>>& keys, double t, const T& none) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](double v, const xfile::Key<T>& k) { return v < k.time; });
  auto prev = next - 1;
  double span = static_cast<double>(next->time) - prev->time;
  float f = span > 0 ? static_cast<float>((t - prev->time) / span) : 0.0f;
  return Blend(prev->value, next->value, f);
}

}  // namespace

AnimationSet::AnimationSet(std::string name, double ticksPerSecond,
                           std::vector<xfile::AnimationData> animations)
    : name_(std::move(name)),
      ticksPerSecond_(ticksPerSecond > 0 ? ticksPerSecond : 4800.0),
      animations_(std::move(animations)) {
  uint32_t last = 0;
  for (xfile::AnimationData& a : animations_) {
    SortKeys(&a.rotations);
    SortKeys(&a.scales);
    SortKeys(&a.positions);
    last = std::max({last, LastTime(a.rotations), LastTime(a.scales), LastTime(a.positions)});
  }
  period_ = last / ticksPerSecond_;
}

double AnimationSet::GetPeriodicPosition(double position) const {
  if (!(period_ > 0.0)) return 0.0;
  double p = std::fmod(position, period_);
  return p < 0.0 ? p + period_ : p;
}

const std::string& AnimationSet::GetAnimationNameByIndex(uint32_t index) const {
  static const std::string kNone;
  return index < animations_.size() ? animations_[index].target : kNone;
}

bool AnimationSet::GetAnimationIndexByName(const std::string& name, uint32_t* index) const {
  for (uint32_t i = 0; i < animations_.size(); ++i)
    if (animations_[i].target == name) {
      *index = i;
      return true;
    }
  return false;
}

bool AnimationSet::GetSRT(double periodicPosition, uint32_t index, Vector3* scale,
                          Quaternion* rotation, Vector3* translation) const {
  if (index >= animations_.size()) return false;
  const xfile::AnimationData& a = animations_[index];
  double t = periodicPosition * ticksPerSecond_;
  *scale = Sample(a.scales, t, Vector3{1.0f, 1.0f, 1.0f});
  *rotation = Sample(a.rotations, t, QuaternionIdentity());
  *translation = Sample(a.positions, t, Vector3{0.0f, 0.0f, 0.0f});
  return true;
}

AnimationController::AnimationController(uint32_t maxOutputs, uint32_t maxSets,
                                         uint32_t maxTracks, uint32_t maxEvents)
    : maxOutputs_(maxOutputs), maxSets_(maxSets), maxEvents_(maxEvents), tracks_(maxTracks) {}

bool AnimationController::RegisterAnimationOutput(const std::string& name, Matrix* matrix) {
  if (!matrix || outputs_.size() >= maxOutputs_) return false;
  outputs_.push_back({name, matrix});
  return true;
}

bool AnimationController::RegisterAnimationSet(std::shared_ptr<AnimationSet> set) {
  if (!set || sets_.size() >= maxSets_) return false;
  sets_.push_back(std::move(set));
  return true;
}

std::shared_ptr<AnimationSet> AnimationController::GetAnimationSet(uint32_t index) const {
  return index < sets_.size() ? sets_[index] : nullptr;
}

std::shared_ptr<AnimationSet> AnimationController::GetAnimationSetByName(const std::string& name) const {
  for (const auto& s : sets_)
    if (s->GetName() == name) return s;
  return nullptr;
}

bool AnimationController::SetTrackAnimationSet(uint32_t track, std::shared_ptr<AnimationSet> set) {
  if (track >= tracks_.size()) return false;
  tracks_[track].set = std::move(set);
  return true;
}

std::shared_ptr<AnimationSet> AnimationController::GetTrackAnimationSet(uint32_t track) const {
  return track < tracks_.size() ? tracks_[track].set : nullptr;
}

bool AnimationController::SetTrackSpeed(uint32_t track, float speed) {
  if (track >= tracks_.size()) return false;
  tracks_[track].desc.speed = speed;
  return true;
}

bool AnimationController::SetTrackWeight(uint32_t track, float weight) {
  if (track >= tracks_.size()) return false;
  tracks_[track].desc.weight = weight;
  return true;
}

bool AnimationController::SetTrackPosition(uint32_t track, double position) {
  if (track >= tracks_.size()) return false;
  tracks_[track].desc.position = position;
  return true;
}

bool AnimationController::SetTrackEnable(uint32_t track, bool enable) {
  if (track >= tracks_.size()) return false;
  tracks_[track].desc.enable = enable;
  return true;
}

bool AnimationController::GetTrackDesc(uint32_t track, TrackDesc* desc) const {
  if (track >= tracks_.size()) return false;
  *desc = tracks_[track].desc;
  return true;
}

void AnimationController::AdvanceTime(double seconds) {
  time_ += seconds;
  for (Track& t : tracks_)
    if (t.desc.enable) t.desc.position += seconds * t.desc.speed;
  for (const Output& o : outputs_) WriteOutput(o);
}

void AnimationController::WriteOutput(const Output& output) const {
  float total = 0.0f;
  Vector3 scale{0, 0, 0}, translation{0, 0, 0};
  Quaternion rotation = QuaternionIdentity();
  for (const Track& t : tracks_) {
    uint32_t index;
    if (!t.desc.enable || !t.set || !(t.desc.weight > 0.0f) ||
        !t.set->GetAnimationIndexByName(output.name, &index))
      continue;
    Vector3 s, p;
    Quaternion r;
    t.set->GetSRT(t.set->GetPeriodicPosition(t.desc.position), index, &s, &r, &p);
    float w = t.desc.weight;
    // Weighted means; the rotation by successive slerps with the share of the new track.
    rotation = total == 0.0f ? r : QuaternionSlerp(rotation, r, w / (total + w));
    scale = Vec3Add(scale, Vec3Scale(s, w));
    translation = Vec3Add(translation, Vec3Scale(p, w));
    total += w;
  }
  if (total == 0.0f) return;
  *output.matrix = MatrixFromSrt(Vec3Scale(scale, 1.0f / total), rotation,
                                 Vec3Scale(translation, 1.0f / total));
}

std::unique_ptr<AnimationController> AnimationController::Clone(uint32_t maxOutputs,
                                                                uint32_t maxSets,
                                                                uint32_t maxTracks,
                                                                uint32_t maxEvents) const {
  if (maxOutputs < outputs_.size() || maxSets < sets_.size()) return nullptr;
  auto copy = std::make_unique<AnimationController>(maxOutputs, maxSets, maxTracks, maxEvents);
  copy->outputs_ = outputs_;
  copy->sets_ = sets_;
  for (size_t i = 0; i < std::min(tracks_.size(), copy->tracks_.size()); ++i)
    copy->tracks_[i] = tracks_[i];
  copy->time_ = time_;
  return copy;
}

}  // namespace plat
