// Main Ring: the largest ring lies on an ellipse or a rectangle, and the trees that hang off it grow outward.
#pragma once

#include "tevrin/algorithm.h"
#include "tevrin/class_ids.h"

namespace tevrin {

inline constexpr GUID CLSID_TevrinAlgoMainRing = ClassIdOf("TevrinAlgoMainRing");

enum class RingType : int32_t { Rectangle = 0, Ellipse = 1 };

// The layout of the hanging trees. The first three are the main line tree with its three branch placements.
enum class RingTreeType : int32_t {
  MainLineFirstSide = 0,
  MainLineSecondSide = 1,
  MainLineBothSides = 2,
  Compact = 3,
  Smart = 4
};

struct ITevrinAlgoMainRing : Interface<"ITevrinAlgoMainRing", ITevrinAlgorithm> {
  // The hanging trees end at the selected links.
  virtual HRESULT GetLockLinks(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutLockLinks(VARIANT_BOOL value) = 0;
  // With any other value than the two, no node is placed.
  virtual HRESULT GetRingType(RingType* value) = 0;
  virtual HRESULT PutRingType(RingType value) = 0;
  // The vertical step. In spite of its name, the tree layouts get it as their perpendicular spacing.
  virtual HRESULT GetSpacingAlongDirection(double* value) = 0;
  virtual HRESULT PutSpacingAlongDirection(double value) = 0;
  // The horizontal step, which they get as their along spacing.
  virtual HRESULT GetSpacingPerpendicularToDirection(double* value) = 0;
  virtual HRESULT PutSpacingPerpendicularToDirection(double value) = 0;
  // The size of the ring. With 0 or less it keeps the one that it has.
  virtual HRESULT GetHeight(double* value) = 0;
  virtual HRESULT PutHeight(double value) = 0;
  virtual HRESULT GetWidth(double* value) = 0;
  virtual HRESULT PutWidth(double value) = 0;
  // Where a link of a tree bends, as a share of the way from one level to the next.
  virtual HRESULT GetBreakPoint(double* value) = 0;
  virtual HRESULT PutBreakPoint(double value) = 0;
  // Any other value than the five stands for the smart tree.
  virtual HRESULT GetTreeType(RingTreeType* value) = 0;
  virtual HRESULT PutTreeType(RingTreeType value) = 0;
  // Lengths are in map units. Otherwise they are in mean node widths, and the result is fitted to the former extent.
  virtual HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) = 0;
  virtual HRESULT PutAbsoluteUnits(VARIANT_BOOL value) = 0;
};

}  // namespace tevrin
