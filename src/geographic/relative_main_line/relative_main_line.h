// Relative - Main Line: the class and its parameters. The layout is in stages.h.
#pragma once

#include "framework/algorithm_component.h"
#include "geographic/relative_main_line/settings.h"
#include "tevrin/algorithms/relative_main_line.h"

namespace tevrin {

// Holds the parameters of the layout in one settings struct and exposes them to COM callers as
// pairs of Get and Put methods. The Put methods guard the numbers in two ways: some replace a
// value they do not take, others keep the old one and still answer S_OK, so a caller learns what
// was stored only by reading it back. Whether the set is complete enough is worked out from the
// settings on each request, so the parameters can be put in any order. The overrides without a
// body here supply the parameter table, the checks and the layout itself.
class TevrinAlgoRelativeMainLine final
    : public Implements<AlgorithmWithParameters<ITevrinAlgoRelativeMainLine>, ITevrinAlgorithmEditFlagsImpl> {
 public:
  static constexpr AlgorithmInfo kInfo = {.className = u"TevrinAlgoRelativeMainLine",
                                          .classId = CLSID_TevrinAlgoRelativeMainLine,
                                          .displayName = DisplayName::RelativeMainLine,
                                          .classFlag1 = true};

  explicit TevrinAlgoRelativeMainLine(IUnknown* outer) : Implements(outer, kInfo) {}

  // Not a stored flag: it is true once the lines attribute has a name and a length can be had,
  // from the geometry or from a named attribute. The type and priority settings do not count
  // towards it.
  HRESULT GetClassFlag1(VARIANT_BOOL* flag) override { return HandOut(settings_.AreComplete(), flag); }

  HRESULT GetDirection(vexoTevrinAlgoDirection* value) override { return HandOut(settings_.Direction, value); }
  HRESULT PutDirection(vexoTevrinAlgoDirection value) override {
    return Store(settings_.Direction, KnownDirection(value));
  }
  HRESULT GetSpacingPerpendicularToDirection(double* value) override {
    return HandOut(settings_.SpacingPerpendicularToDirection, value);
  }
  HRESULT PutSpacingPerpendicularToDirection(double value) override {
    return Store(settings_.SpacingPerpendicularToDirection, PositiveOrTenth(value));
  }
  HRESULT GetBreakPointAngle(double* value) override { return HandOut(settings_.BreakPointAngle, value); }
  HRESULT PutBreakPointAngle(double value) override {
    // Both ends are allowed. Anything else, NaN included since it fails both comparisons, is
    // ignored with S_OK: after 45, putting 20 still reads back 45.
    return value >= 30 && value <= 90 ? Store(settings_.BreakPointAngle, value) : S_OK;
  }
  HRESULT GetCompressAlongDirection(VARIANT_BOOL* value) override {
    return HandOut(settings_.CompressAlongDirection, value);
  }
  HRESULT PutCompressAlongDirection(VARIANT_BOOL value) override {
    // The field is a bool while the interface uses VARIANT_BOOL, whose true is -1, so the value
    // changes type on the way in and out.
    return Store(settings_.CompressAlongDirection, value);
  }
  HRESULT GetMinimalDistanceAlongDirection(double* value) override {
    return HandOut(settings_.MinimalDistanceAlongDirection, value);
  }
  HRESULT PutMinimalDistanceAlongDirection(double value) override {
    // A negative distance is replaced, not ignored: putting -5 over a stored 3 leaves 0, not 3.
    return Store(settings_.MinimalDistanceAlongDirection, std::max(value, 0.0));
  }
  HRESULT GetCompression(double* value) override { return HandOut(settings_.Compression, value); }
  HRESULT PutCompression(double value) override {
    // A fraction, not a percentage: 0.5 is stored, while 50 is ignored with S_OK and the old value
    // stays.
    return value >= 0 && value <= 1 ? Store(settings_.Compression, value) : S_OK;
  }
  HRESULT GetLinesAttributeName(BSTR* value) override { return settings_.LinesAttributeName.CopyTo(value); }
  HRESULT PutLinesAttributeName(BSTR value) override { return Store(settings_.LinesAttributeName, value); }
  HRESULT GetUseTypeAttribute(VARIANT_BOOL* value) override { return HandOut(settings_.UseTypeAttribute, value); }
  HRESULT PutUseTypeAttribute(VARIANT_BOOL value) override { return Store(settings_.UseTypeAttribute, value); }
  HRESULT GetTypeAttributeName(BSTR* value) override { return settings_.TypeAttributeName.CopyTo(value); }
  // Putting a name or a value does not switch UseTypeAttribute on; the flag is set on its own. The
  // priority settings work the same way.
  HRESULT PutTypeAttributeName(BSTR value) override { return Store(settings_.TypeAttributeName, value); }
  HRESULT GetMainLinesTypeValue(BSTR* value) override { return settings_.MainLinesTypeValue.CopyTo(value); }
  HRESULT PutMainLinesTypeValue(BSTR value) override { return Store(settings_.MainLinesTypeValue, value); }
  HRESULT GetExcludedTypeValues(BSTR* value) override { return settings_.ExcludedTypeValues.CopyTo(value); }
  HRESULT PutExcludedTypeValues(BSTR value) override { return Store(settings_.ExcludedTypeValues, value); }
  HRESULT GetUsePriorityAttribute(VARIANT_BOOL* value) override {
    return HandOut(settings_.UsePriorityAttribute, value);
  }
  HRESULT PutUsePriorityAttribute(VARIANT_BOOL value) override { return Store(settings_.UsePriorityAttribute, value); }
  HRESULT GetPriorityAttributeName(BSTR* value) override { return settings_.PriorityAttributeName.CopyTo(value); }
  HRESULT PutPriorityAttributeName(BSTR value) override { return Store(settings_.PriorityAttributeName, value); }
  HRESULT GetPriorityValue(BSTR* value) override { return settings_.PriorityValue.CopyTo(value); }
  HRESULT PutPriorityValue(BSTR value) override { return Store(settings_.PriorityValue, value); }
  HRESULT GetLengthFromGeometry(VARIANT_BOOL* value) override { return HandOut(settings_.LengthFromGeometry, value); }
  // Once this is off, GetClassFlag1 answers true only if LengthAttributeName is filled.
  HRESULT PutLengthFromGeometry(VARIANT_BOOL value) override { return Store(settings_.LengthFromGeometry, value); }
  HRESULT GetLengthAttributeName(BSTR* value) override { return settings_.LengthAttributeName.CopyTo(value); }
  HRESULT PutLengthAttributeName(BSTR value) override { return Store(settings_.LengthAttributeName, value); }
  HRESULT GetReservedFlag(VARIANT_BOOL* value) override { return HandOut(reservedFlag_, value); }
  HRESULT PutReservedFlag(VARIANT_BOOL value) override { return Store(reservedFlag_, value); }

  HRESULT CheckElementsEditable(IUnknown* element, VARIANT_BOOL* flag) override;
  // Answers yes without looking at the element.
  HRESULT CheckEditAllowed(IUnknown* /*element*/, VARIANT_BOOL* flag) override { return HandOut(true, flag); }

 private:
  // A COM caller can pass a number outside the enumeration. Everything but TowardNegativeY becomes
  // TowardPositiveX, because the tracks know only these two ways to run.
  static vexoTevrinAlgoDirection KnownDirection(vexoTevrinAlgoDirection direction) {
    return direction == vexoTevrinAlgoDirection::TowardNegativeY ? direction : vexoTevrinAlgoDirection::TowardPositiveX;
  }

  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override;
  HRESULT CheckParameters() override;
  HRESULT Layout(const GatheredFeatures& features) override;

  // The ranges are kept by the Put methods and not by the struct, so values that arrive from a
  // stored set can lie outside them.
  relative_main_line::Settings settings_;
  // Lies outside the settings, so code that is handed only those does not see it.
  bool reservedFlag_ = false;
};

}  // namespace tevrin
