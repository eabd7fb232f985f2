/*
 * Fills the class table with the host's classes: three calls enter whole groups, and the rest
 * enter one class each under its identifier.
 */
#include "host/host_classes.h"

#include "component/categories.h"
#include "component/creation.h"
#include "host/diagram/events.h"
#include "host/diagram/field.h"
#include "host/diagram/relation_controller.h"
#include "host/geometry/control_point_transform.h"
#include "host/geometry/shapes.h"
#include "host/services/error_service.h"
#include "host/services/json_records.h"

namespace tevrin::host {

void RegisterHostClasses() {
  RegisterCategoriesManager();
  RegisterGeometryClasses();
  RegisterEventClasses();
  // The template argument is the class that gets built and the function argument the identifier it
  // is entered under. A further class needs its own line here or in one of the group functions
  // above.
  RegisterClass<ControlPointTransform>(ControlPointTransformObject);
  RegisterClass<FeatureSet>(FeatureSetObject);
  RegisterClass<Field>(FieldObject);
  RegisterClass<RelationController>(RelationControllerObject);
  RegisterClass<NamedValueSet>(NamedValueSetObject);
  RegisterClass<ObjectHolder>(ObjectHolderObject);
  RegisterClass<JsonRecord>(JsonRecordObject);
  RegisterClass<JsonRecordList>(JsonRecordListObject);
  RegisterClass<ErrorRaiser>(ErrorRaiserObject);
}

}  // namespace tevrin::host
