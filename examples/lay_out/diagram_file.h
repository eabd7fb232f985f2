// A diagram as a GeoJSON FeatureCollection in planar map units. README.md describes the format.
#pragma once

#include <filesystem>
#include <map>

#include "host/diagram/diagram.h"
#include "host/services/json_value.h"

namespace tevrin::example {

class DiagramFile {
 public:
  // Throws BadInput.
  explicit DiagramFile(const std::filesystem::path& path);

  const ComPtr<host::Diagram>& Diagram() const { return diagram_; }

  // The file as it was read, with the diagram's present positions, rotations and marks.
  std::string ToText() const;

 private:
  using Json = host::Json;

  void ReadFeatures();
  void ReadNode(const Json& feature, const String& id);
  void ReadLink(const Json& feature, const String& id);
  void ReadMark(const Json& feature, const String& id);
  void ReadCommon(const Json& feature, host::Feature& target);
  template <class Wanted>
  Wanted& Referred(const Json& feature, const char* property) const;

  Json WrittenFeature(const Json& source) const;
  Json WrittenMark(const host::NodeOnLink& mark) const;

  Json document_;
  ComPtr<host::Diagram> diagram_ = MakeObject<host::Diagram>();
  std::map<String, host::Feature*> featureOfId_;
  // Both ways between the file's features and the diagram's. A mark that the run deletes is kept alive here, so that
  // a new one cannot be taken for it.
  std::map<const Json*, ComPtr<ITevrinInMemoryFeature>> featureOfSource_;
  std::map<const host::Feature*, const Json*> sourceOfFeature_;
};

}  // namespace tevrin::example
