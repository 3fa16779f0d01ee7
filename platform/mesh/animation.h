#pragma once
// Key-frame animation: animation sets of keyed scale, rotation and position per named frame,
// and the controller that plays sets on tracks and writes the blended pose into the frame
// matrices registered as its outputs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh/math.h"
#include "platform/mesh/xfile_reader.h"

namespace plat {

// One animation set with its keys; keys are in ticks, positions in seconds. A set loops:
// its period is its last key time, and a track position maps into [0, period).
class AnimationSet {
 public:
  AnimationSet(std::string name, double ticksPerSecond, std::vector<xfile::AnimationData> animations);

  const std::string& GetName() const { return name_; }
  double GetPeriod() const { return period_; }
  double GetPeriodicPosition(double position) const;
  uint32_t GetNumAnimations() const { return static_cast<uint32_t>(animations_.size()); }
  const std::string& GetAnimationNameByIndex(uint32_t index) const;
  bool GetAnimationIndexByName(const std::string& name, uint32_t* index) const;
  // The pose of animation index at a periodic position (seconds): each channel interpolated
  // between the keys around it (linear scale and position, spherical rotation), held at its
  // first and last key beyond them; a channel without keys gives the identity.
  bool GetSRT(double periodicPosition, uint32_t index, Vector3* scale, Quaternion* rotation,
              Vector3* translation) const;

 private:
  std::string name_;
  double ticksPerSecond_;
  double period_ = 0.0;
  std::vector<xfile::AnimationData> animations_;
};

struct TrackDesc {
  float weight = 1.0f;
  float speed = 1.0f;
  double position = 0.0;  // seconds
  bool enable = true;
};

class AnimationController {
 public:
  AnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents);

  uint32_t GetMaxNumAnimationOutputs() const { return maxOutputs_; }
  uint32_t GetMaxNumAnimationSets() const { return maxSets_; }
  uint32_t GetMaxNumTracks() const { return static_cast<uint32_t>(tracks_.size()); }
  uint32_t GetMaxNumEvents() const { return maxEvents_; }

  // The matrix is written at every AdvanceTime by the animations that target name; it must
  // outlive the controller and its clones.
  bool RegisterAnimationOutput(const std::string& name, Matrix* matrix);
  bool RegisterAnimationSet(std::shared_ptr<AnimationSet> set);
  uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(sets_.size()); }
  // Null beyond the registered sets.
  std::shared_ptr<AnimationSet> GetAnimationSet(uint32_t index) const;
  std::shared_ptr<AnimationSet> GetAnimationSetByName(const std::string& name) const;

  // Track operations: false for a track beyond GetMaxNumTracks.
  bool SetTrackAnimationSet(uint32_t track, std::shared_ptr<AnimationSet> set);
  std::shared_ptr<AnimationSet> GetTrackAnimationSet(uint32_t track) const;
  bool SetTrackSpeed(uint32_t track, float speed);
  bool SetTrackWeight(uint32_t track, float weight);
  bool SetTrackPosition(uint32_t track, double position);
  bool SetTrackEnable(uint32_t track, bool enable);
  bool GetTrackDesc(uint32_t track, TrackDesc* desc) const;

  // Moves the global time and every enabled track (by seconds x its speed), then writes each
  // output animated by an enabled track: scale x rotation x translation, the tracks blended
  // by their weights. Outputs no enabled track animates keep their matrix.
  void AdvanceTime(double seconds);
  double GetTime() const { return time_; }

  // A copy with its own tracks and time, the same sets and outputs; null when the new
  // limits cannot hold what this controller has registered.
  std::unique_ptr<AnimationController> Clone(uint32_t maxOutputs, uint32_t maxSets,
                                             uint32_t maxTracks, uint32_t maxEvents) const;

 private:
  struct Output {
    std::string name;
    Matrix* matrix;
  };
  struct Track {
    TrackDesc desc;
    std::shared_ptr<AnimationSet> set;
  };
  void WriteOutput(const Output& output) const;

  uint32_t maxOutputs_;
  uint32_t maxSets_;
  uint32_t maxEvents_;
  double time_ = 0.0;
  std::vector<Output> outputs_;
  std::vector<std::shared_ptr<AnimationSet>> sets_;
  std::vector<Track> tracks_;
};

}  // namespace plat
