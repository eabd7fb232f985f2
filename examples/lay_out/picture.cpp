/*
 * Draws a diagram as SVG text. ExtentOf measures the nodes and vertices, Page derives from that
 * one centre and scale for the whole drawing, and each Draw appends elements to the same stream
 * until Finish closes the open tags. SVG paints in document order, so nodes cover links, and marks
 * cover both.
 */
#include "picture.h"

#include <iomanip>
#include <sstream>

namespace tevrin::example {
namespace {

// In pixels.
constexpr double kPageWidth = 960;
constexpr double kPageHeight = 720;
constexpr double kMargin = 20;
constexpr double kSmallestSymbol = 3;

constexpr const char* kInk = "#34506b";
constexpr const char* kSelectedInk = "#e8890c";
constexpr const char* kRootInk = "#d62839";
constexpr const char* kEndInk = "#2a9d48";
constexpr const char* kMarkInk = "#b5179e";

WKSEnvelope ExtentOf(const host::Diagram& diagram) {
  WKSEnvelope extent;
  for (const auto& node : diagram.Nodes()) {
    // Room for the symbol at any rotation.
    const double reach = node->size.value_or(WKSPoint()).Norm();
    extent.Unite(WKSEnvelope::Around(node->position, reach, reach));
  }
  for (const auto& link : diagram.Links()) extent.Unite(WKSEnvelope::Of(link->vertices));
  return extent;
}

class Page {
 public:
  explicit Page(const WKSEnvelope& extent) : centre_(extent.Centre()) {
    // The direction that needs more units per pixel decides, so that the other fits too. The
    // margins leave 920 by 680 pixels: an extent of 1840 by 680 needs 2 and 1, which gives a scale
    // of 0.5.
    const double unitsPerPixel =
        std::max(extent.Width() / (kPageWidth - 2 * kMargin), extent.Height() / (kPageHeight - 2 * kMargin));
    // A lone node without a size has no width or height, and dividing by that zero would spoil
    // every coordinate. Infinite and NaN ratios fall back to 1 as well.
    scale_ = std::isnormal(unitsPerPixel) ? 1 / unitsPerPixel : 1;
    // The number format is set last, so the page size prints as whole numbers and all later
    // coordinates with one decimal.
    svg_ << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" << kPageWidth << ' ' << kPageHeight
         << R"(" width=")" << kPageWidth << R"(" height=")" << kPageHeight << "\">\n"
         << R"(<rect width="100%" height="100%" fill="white"/>)" << '\n'
         << R"(<g fill="none" stroke-width="1.2" stroke-linejoin="round">)" << '\n'
         << std::fixed << std::setprecision(1);
  }

  void Draw(const host::Link& link) {
    const char* ink = link.selected ? kSelectedInk : kInk;
    svg_ << "<polyline stroke=\"" << ink << "\" points=\"";
    for (const WKSPoint point : link.Points()) svg_ << OnPage(point).x << ',' << OnPage(point).y << ' ';
    svg_ << "\"/>\n";
    for (const WKSPoint vertex : link.vertices) DrawCircle(vertex, 0.8, ink);
  }

  void Draw(const host::Node& node) {
    // The first match wins: a selected root stays red, and a selected end green.
    const char* ink = node.isRoot ? kRootInk : node.isEnd ? kEndInk : node.selected ? kSelectedInk : kInk;
    const WKSPoint size = node.size.value_or(WKSPoint()) * scale_;
    // A missing or tiny size is raised to 3 pixels in each direction. At scale 0.5, a size of 4 by
    // 10 becomes 2 by 5, and is drawn as 3 by 5.
    const WKSPoint half = WKSPoint{std::max(size.x, kSmallestSymbol), std::max(size.y, kSmallestSymbol)} / 2;
    const WKSPoint at = OnPage(node.position);
    // The box is drawn around the origin and then turned and moved into place, so the stroke from
    // its centre to its right side turns with it. The angle is negated because SVG turns
    // clockwise: 450 becomes -90. Subtracting from 0 keeps an unrotated node from printing as
    // -0.0.
    svg_ << "<path stroke=\"" << ink << "\" fill=\"" << ink << R"(" fill-opacity=".25" transform="translate()" << at.x
         << ' ' << at.y << ") rotate(" << 0 - std::fmod(node.rotation, 360) << ")\" d=\"M" << -half.x << ' ' << -half.y
         << 'H' << half.x << 'V' << half.y << 'H' << -half.x << "ZM0 0H" << half.x << "\"/>\n";
  }

  void Draw(const host::NodeOnLink& mark) { DrawCircle(mark.Position(), 4, kMarkInk); }

  std::string Finish() const { return svg_.str() + "</g>\n</svg>\n"; }

 private:
  // SVG's y grows downward, so the offset is subtracted: at scale 2, a point 10 units above the
  // centre lands at 360 - 20 = 340.
  WKSPoint OnPage(WKSPoint point) const {
    const WKSPoint offset = (point - centre_) * scale_;
    return {kPageWidth / 2 + offset.x, kPageHeight / 2 - offset.y};
  }

  void DrawCircle(WKSPoint centre, double radius, const char* ink) {
    svg_ << "<circle stroke=\"" << ink << "\" cx=\"" << OnPage(centre).x << "\" cy=\"" << OnPage(centre).y << "\" r=\""
         << radius << "\"/>\n";
  }

  WKSPoint centre_;
  double scale_;
  std::ostringstream svg_;
};

}  // namespace

std::string DrawPicture(const host::Diagram& diagram) {
  Page page(ExtentOf(diagram));
  for (const auto& link : diagram.Links()) page.Draw(*link);
  for (const auto& node : diagram.Nodes()) page.Draw(*node);
  for (const auto& mark : diagram.CrossMarks()) page.Draw(*mark);
  return page.Finish();
}

}  // namespace tevrin::example
