/*
 * Turns a GeoJSON FeatureCollection into a diagram and writes it back with the diagram's present
 * state. The constructor parses the text and then reads the features kind by kind, and each reader
 * ends in ReadCommon, which records the feature by id and ties it to its JSON source in both
 * directions. ToText walks the kept document again and follows those ties to fetch present
 * positions. The ties hold addresses of elements inside document_, so its features must not be
 * moved, added or removed once they are read.
 */
#include "diagram_file.h"

#include <fstream>
#include <sstream>

#include "bad_input.h"
#include "host/diagram/link_ratio.h"

namespace tevrin::example {
namespace {

using host::Json;

constexpr std::string_view kMarkClass = "CrossMark";
// Copying and writing a JSON value go as deep into the stack as the value is nested.
constexpr int kDeepestNesting = 200;

enum class Kind { Node, Link, Mark };

// Null when there is no such member.
const Json& Member(const Json& object, const char* key) {
  // Static, so that the returned reference outlives the call. As find also gives end() on a value
  // that is not an object, calls can be nested over absent members and simply end in null.
  static const Json kNone;
  const auto member = object.find(key);
  return member == object.end() ? kNone : *member;
}

const Json& Property(const Json& feature, const char* key) { return Member(Member(feature, "properties"), key); }
const Json& Coordinates(const Json& feature) { return Member(Member(feature, "geometry"), "coordinates"); }

// Runs for every feature before its reader does, so ReadCommon can walk the properties knowing
// that they are an object or null. A Point is a mark only if its "class" is "CrossMark"; with
// another class, or none, it is a node.
Kind KindOf(const Json& feature) {
  const Json& properties = Member(feature, "properties");
  if (!properties.is_null() && !properties.is_object()) throw BadInput("its properties are not an object");
  const Json& type = Member(Member(feature, "geometry"), "type");
  if (type == "LineString") return Kind::Link;
  if (type != "Point") throw BadInput("its geometry is neither a Point nor a LineString");
  return Property(feature, "class") == kMarkClass ? Kind::Mark : Kind::Node;
}

// A number becomes its JSON text, so the id 7 and the id "7" are the same: they count as
// duplicates, and a link may refer to either by the other.
String IdText(const Json& id) {
  if (!id.is_string() && !id.is_number()) throw BadInput("an id is missing, or neither a text nor a number");
  return Widen(id.is_string() ? id.get<std::string>() : id.dump());
}

// Numbers after the second are ignored: [1, 2, 5] reads as (1, 2). The reach bounds the size of
// both coordinates, whatever their sign.
WKSPoint ReadPair(const Json& pair, const std::string& what) {
  if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) {
    throw BadInput(what + " is not a pair of numbers");
  }
  const WKSPoint point = {pair[0].get<double>(), pair[1].get<double>()};
  if (std::max(std::abs(point.x), std::abs(point.y)) > host::ReferenceSettings().reach) {
    throw BadInput(what + " is too large");
  }
  return point;
}

// An absent or null flag is false, but 0, 1 or "true" are refused rather than converted.
bool ReadFlag(const Json& feature, const char* key) {
  const Json& flag = Property(feature, key);
  if (!flag.is_null() && !flag.is_boolean()) throw BadInput(std::string("\"") + key + "\" is neither true nor false");
  return flag == true;
}

Json ToJson(WKSPoint point) { return Json::array({point.x, point.y}); }

// Works on the raw text, as it has to refuse deep nesting before a JSON value exists. Brackets
// inside strings do not count, and a backslash skips the character after it, so that \" does not
// end a string. 200 open brackets pass, and the 201st throws. Whether the brackets match is left
// to the parser.
void CheckNesting(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') inString = !inString;
    if (text[i] == '\\') {
      ++i;
    } else if (!inString && (text[i] == ']' || text[i] == '}')) {
      --depth;
    } else if (!inString && (text[i] == '[' || text[i] == '{') && ++depth > kDeepestNesting) {
      throw BadInput("it is nested too deeply");
    }
  }
}

Json Parse(const std::filesystem::path& path) {
  const std::ifstream file(path);
  if (!file) throw BadInput("it cannot be opened");
  std::ostringstream text;
  text << file.rdbuf();
  CheckNesting(text.view());
  try {
    return Json::parse(text.view());
  } catch (const Json::exception& error) {
    throw BadInput(std::string("it is not JSON: ") + error.what());
  }
}

}  // namespace

DiagramFile::DiagramFile(const std::filesystem::path& path) {
  try {
    document_ = Parse(path);
    if (Member(document_, "type") != "FeatureCollection" || !Member(document_, "features").is_array()) {
      throw BadInput("it is not a GeoJSON FeatureCollection");
    }
    ReadFeatures();
  } catch (const BadInput& error) {
    throw BadInput("bad file " + path.string() + ": " + error.what());
  }
}

// Kind by kind, since links refer to nodes and marks to links wherever in the file those stand.
void DiagramFile::ReadFeatures() {
  // KindOf judges every feature in each pass, so a feature with a wrong geometry type is reported
  // during the first pass, even if it stands last in the file.
  for (const auto& [kind, read] :
       {std::pair(Kind::Node, &DiagramFile::ReadNode), std::pair(Kind::Link, &DiagramFile::ReadLink),
        std::pair(Kind::Mark, &DiagramFile::ReadMark)}) {
    size_t number = 0;
    for (const Json& feature : Member(document_, "features")) {
      const Json& id = Member(feature, "id");
      ++number;
      try {
        // Only a mark may go without an id. It then gets an empty name, which ReadCommon leaves
        // out of the id map. For a node or link, IdText throws on the null.
        if (KindOf(feature) == kind) (this->*read)(feature, id.is_null() && kind == Kind::Mark ? String() : IdText(id));
      } catch (const BadInput& error) {
        throw BadInput("feature " + (id.is_null() ? "number " + std::to_string(number) : id.dump()) + ": " +
                       error.what());
      }
    }
  }
}

void DiagramFile::ReadNode(const Json& feature, const String& id) {
  host::Node& node = diagram_->AddNode(id, ReadPair(Coordinates(feature), "its position"));
  if (const Json& size = Property(feature, "size"); !size.is_null()) {
    node.size = ReadPair(size, "\"size\"");
    if (node.size->x < 0 || node.size->y < 0) throw BadInput("\"size\" is negative");
  }
  if (const Json& rotation = Property(feature, "rotation"); !rotation.is_null()) {
    if (!rotation.is_number()) throw BadInput("\"rotation\" is not a number");
    node.rotation = rotation.get<double>();
  }
  node.isRoot = ReadFlag(feature, "root");
  node.isEnd = ReadFlag(feature, "end");
  ReadCommon(feature, node);
}

void DiagramFile::ReadLink(const Json& feature, const String& id) {
  const Json& line = Coordinates(feature);
  if (!line.is_array() || line.size() < 2) throw BadInput("its line has fewer than two points");
  std::vector<WKSPoint> points;
  for (const Json& point : line) points.push_back(ReadPair(point, "a point of its line"));
  // The first and last points are checked like the others but are not passed on as vertices: a
  // line A, p, q, B gives p and q, and a line of two points gives none. The size check above keeps
  // this range valid.
  ReadCommon(feature, diagram_->AddLink(id, Referred<host::Node>(feature, "from"), Referred<host::Node>(feature, "to"),
                                        {points.begin() + 1, points.end() - 1}));
}

void DiagramFile::ReadMark(const Json& feature, const String& id) {
  auto& link = Referred<host::Link>(feature, "on");
  // The mark is handed over as a ratio along its link, not as a point, so the position written
  // later is computed from the link and can differ from the one in the file.
  const double ratio = host::RatioNearest(link.Points(), ReadPair(Coordinates(feature), "its position"));
  ReadCommon(feature, diagram_->AddCrossMark(id, link, ratio));
}

// Nodes, links and marks share one set of ids, so a link may not reuse the id of a node. All
// properties become attributes, including those that the readers interpret themselves, such as
// "size" or "from".
void DiagramFile::ReadCommon(const Json& feature, host::Feature& target) {
  if (!target.name.empty() && !featureOfId_.emplace(target.name, &target).second)
    throw BadInput("its id is used twice");
  target.selected = ReadFlag(feature, "selected");
  for (const auto& [key, value] : Member(feature, "properties").items()) {
    target.SetAttribute(Widen(key), host::ToVariant(value));
  }
  featureOfSource_[&feature] = target.AsInterface();
  sourceOfFeature_[&target] = &feature;
}

// The cast makes the kind part of the lookup: a "from" that names a link fails just like an
// unknown id. An absent reference skips IdText, so that the message can name the property and show
// null.
template <class Wanted>
Wanted& DiagramFile::Referred(const Json& feature, const char* property) const {
  const Json& id = Property(feature, property);
  const auto entry = id.is_null() ? featureOfId_.end() : featureOfId_.find(IdText(id));
  auto* found = entry == featureOfId_.end() ? nullptr : dynamic_cast<Wanted*>(entry->second);
  if (found) return *found;
  throw BadInput(std::string("\"") + property + "\" is " + id.dump() + ", which is not the id of a " +
                 (std::is_same_v<Wanted, host::Node> ? "node" : "link"));
}

// Puts each feature on a line of its own. The other members come first, each with a comma after
// it, which is always right because "features" follows.
std::string DiagramFile::ToText() const {
  std::string text = "{";
  for (const auto& [key, value] : document_.items()) {
    if (key != "features") text += Json(key).dump() + ':' + value.dump() + ',';
  }
  text += "\"features\":[";
  const char* separator = "\n";
  const auto addLine = [&](const Json& feature) {
    text.append(std::exchange(separator, ",\n")).append(feature.dump());
  };
  for (const Json& source : Member(document_, "features")) {
    // Marks in the file are passed over and the diagram's marks are written instead, after all
    // nodes and links. So a mark that was deleted disappears and a new one is added.
    if (KindOf(source) != Kind::Mark) addLine(WrittenFeature(source));
  }
  for (const auto& mark : diagram_->CrossMarks()) addLine(WrittenMark(*mark));
  return text + "\n]}\n";
}

Json DiagramFile::WrittenFeature(const Json& source) const {
  Json feature = source;
  const host::Feature* present = host::Feature::Behind(featureOfSource_.at(&source).Get());
  if (const auto* node = dynamic_cast<const host::Node*>(present)) {
    feature["geometry"]["coordinates"] = ToJson(node->position);
    const Json& rotation = Property(source, "rotation");
    // Written only if it changed, so a node without a "rotation" that still stands at 0 does not
    // gain one. ReadNode has made sure that a value present here is a number.
    if (node->rotation != (rotation.is_null() ? 0 : rotation.get<double>()))
      feature["properties"]["rotation"] = node->rotation;
  } else {
    Json& line = feature["geometry"]["coordinates"] = Json::array();
    for (const WKSPoint point : dynamic_cast<const host::Link&>(*present).Points()) line.push_back(ToJson(point));
  }
  return feature;
}

// A mark that came from the file keeps its id and properties. A new one gets no id, and its "on"
// copies the link's id as JSON, so that a number stays a number. Its link must be one that was
// read from the file, or at() throws.
Json DiagramFile::WrittenMark(const host::NodeOnLink& mark) const {
  const auto source = sourceOfFeature_.find(&mark);
  Json feature = source != sourceOfFeature_.end()
                     ? *source->second
                     : Json{{"type", "Feature"},
                            {"geometry", {{"type", "Point"}}},
                            {"properties",
                             {{"class", kMarkClass}, {"on", Member(*sourceOfFeature_.at(mark.hostLink.Get()), "id")}}}};
  feature["geometry"]["coordinates"] = ToJson(mark.Position());
  return feature;
}

}  // namespace tevrin::example
