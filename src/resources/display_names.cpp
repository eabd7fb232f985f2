/*
 * Copies the built-in English names into a resource module, offers that module for translation
 * once while the library's static objects are built, and answers lookups from whichever of the two
 * was kept. The table, the translations and the lookups meet only in the number behind a
 * DisplayName value.
 */
#include "resources/display_names.h"

namespace tevrin {
namespace {

// Each row carries its own id, so the order of the rows is free. The table is constexpr and
// therefore ready before the initializer of resourceModule reads it.
constexpr std::pair<DisplayName, std::u16string_view> kStringTable[] = {
    {DisplayName::AngleDirected, u"Geo - Angle Directed"},
    {DisplayName::BypassNode, u"Bypass Nodes"},
    {DisplayName::CompactTree, u"Hierarchical - Compact Tree"},
    {DisplayName::Compression, u"Geo - Compression"},
    {DisplayName::Composite, u"Composite"},
    {DisplayName::ForceDirected, u"Geo - Force Directed"},
    {DisplayName::Grid, u"Grid"},
    {DisplayName::InitialPositions, u"Geo - Initial Positions"},
    {DisplayName::LinearDispatch, u"Geo - Linear Dispatch"},
    {DisplayName::MainRing, u"Main Ring"},
    {DisplayName::SpatialDispatch, u"Geo - Spatial Dispatch"},
    {DisplayName::MainLineTree, u"Hierarchical - Main Line Tree"},
    {DisplayName::MarkCrossings, u"Mark Crossings"},
    {DisplayName::Orthogonal, u"Orthogonal"},
    {DisplayName::PartialOverlappingLinks, u"Geo - Partial Overlapping Links"},
    {DisplayName::RadialTree, u"Hierarchical - Radial Tree"},
    {DisplayName::ReduceVertices, u"Reduce Vertices"},
    {DisplayName::RestoreSavedPositions, u"Restore Saved Positions"},
    {DisplayName::RotateNodesAlongLinks, u"Geo - Rotate Nodes Along Links"},
    {DisplayName::RotateTree, u"Rotate Tree"},
    {DisplayName::SmartTree, u"Hierarchical - Smart Tree"},
    {DisplayName::SeparateOverlappingLinks, u"Separate Overlapping Links"},
    {DisplayName::SquareLinks, u"Square Links"},
    {DisplayName::RelativeMainLine, u"Relative - Main Line"},
};

std::shared_ptr<const ResourceModule> LoadResourceModule() {
  const auto own = std::make_shared<ResourceModule>();
  own->name = u"TevrinAlgorithms";
  for (const auto& [id, text] : kStringTable) own->strings[static_cast<uint32_t>(id)] = text;
  // The complete own module goes in, and it is also the answer when no translation comes back, so
  // resourceModule can be dereferenced without a null check.
  const auto translation = VEXOLocale::LoadLocalizedRes(*own);
  return translation ? translation : own;
}

// Taken when the library is loaded and let go when it is unloaded.
const std::shared_ptr<const ResourceModule> resourceModule = LoadResourceModule();

}  // namespace

String LoadDisplayName(DisplayName id) { return String::LoadStringW(*resourceModule, static_cast<uint32_t>(id)); }

}  // namespace tevrin
