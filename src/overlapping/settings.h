// The values that hold for one run of the corridor engine.
#pragma once

namespace tevrin::corridors {

struct Settings {
  // Links that run within this distance of each other share a corridor.
  double workingWidth = 0;
  // Between neighbouring links of a corridor.
  double gap = 0;
  double tolerance = 0;
  bool keepRelativeLeftRelations = false;
  bool generalizeResultingGeometries = false;

  // What is no longer than this is too short to have a direction of its own.
  double ShortLimit() const { return 1.4 * workingWidth; }
  // What is longer than this is more than an accident of the buffers.
  double LongLimit() const { return 4 * workingWidth; }
};

}  // namespace tevrin::corridors
