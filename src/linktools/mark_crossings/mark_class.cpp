/*
 * Finds, creates and attaches the element class for the marks set on crossings. FindCrossMarkClass
 * looks the class up by name in the dataset behind the diagram's template. CreateCrossMarkClass
 * makes it with a point shape field modelled on a class the diagram already has, then hands it to
 * AttachCrossMarkClass, which enters it in the template and commits the change.
 */
#include "linktools/mark_crossings/mark_class.h"

#include "brimlet/string.h"
#include "component/creation.h"
#include "tevrinlib/design_mode.h"

namespace tevrin {
namespace {

constexpr std::u16string_view kMarkClassName = u"CrossMark";

HRESULT CopyShapeFieldAsPoints(IElementClassData* source, IField& target) {
  const auto fields = Fetch(source, &IElementClassData::GetTable);
  if (!fields) return E_FAIL;
  BString name;
  int32_t index = -1;
  ComPtr<IField> shapeField;
  RETURN_IF_FAILED(source->GetShapeFieldName(name.Put()));
  RETURN_IF_FAILED(fields->FindField(name.Get(), &index));
  RETURN_IF_FAILED(fields->GetField(index, shapeField.Put()));
  const auto original = Query<IFieldCopy>(shapeField);
  if (!original) return E_FAIL;
  // The copy comes first because it fills the target; the geometry is then changed on the target's
  // own definition.
  RETURN_IF_FAILED(original->CopyInto(&target));

  const auto definition = Fetch(&target, &IField::GetGeometryDefinition);
  const auto definitionEdit = Query<IGeometryDefinitionEdit>(definition);
  const auto fieldEdit = Query<IFieldDefinitionEdit>(&target);
  if (!definitionEdit || !fieldEdit) return E_FAIL;
  // The edit interface belongs to the same object as the definition, so the option set here is
  // part of what is put back on the field below.
  RETURN_IF_FAILED(definitionEdit->PutOption(GeometryOption::Points));
  return fieldEdit->PutGeometryDefinition(definition.Get());
}

// Null when no class gives one.
ComPtr<IField> MakeShapeField(ITevrinInMemoryDiagram& diagram) {
  const auto classes = Fetch(Query<IElementClassAccess>(&diagram), &IElementClassAccess::OpenElementClasses);
  auto field = CreateObject<IField>(FieldObject);
  if (!classes || !field || Failed(classes->Reset())) return nullptr;
  // The first class whose shape field can be copied and changed serves as the model. One that
  // fails is passed over, and the next attempt reuses the same field object.
  for (ComPtr<IElementClass> model; classes->Next(model.Put()) == S_OK && model;) {
    if (Succeeded(CopyShapeFieldAsPoints(DataOfClass(diagram, model.Get()).Get(), *field))) return field;
  }
  return nullptr;
}

}  // namespace

// Null when the diagram gives no access to its classes, the call fails, or the data lacks the
// interface.
ComPtr<IElementClassData> DataOfClass(ITevrinInMemoryDiagram& diagram, IElementClass* elementClass) {
  const auto access = Query<IElementClassAccess>(&diagram);
  ComPtr<IUnknown> data;
  return access && Succeeded(access->GetElementClassData(elementClass, data.Put())) ? Query<IElementClassData>(data)
                                                                                    : nullptr;
}

// S_OK with a null markClass means that there is no such class yet, so callers must look at both.
// On failure markClass keeps its former value.
HRESULT FindCrossMarkClass(ITevrinInMemoryDiagram& diagram, ComPtr<IElementClass>& markClass) {
  ComPtr<ITevrinDiagramTemplate> diagramTemplate;
  ComPtr<ITevrinDataset> dataset;
  ComPtr<IElementClass> found;
  RETURN_IF_FAILED(diagram.GetDiagramTemplate(diagramTemplate.Put()));
  if (diagramTemplate) RETURN_IF_FAILED(diagramTemplate->GetDataset(dataset.Put()));
  if (const auto finder = Query<IElementClassFinder>(dataset)) {
    RETURN_IF_FAILED(finder->FindElementClass(BString(kMarkClassName).Get(), found.Put()));
  }
  ElementType type{};
  // A class that has the name but another element type is an error, not a missing class.
  if (found && (Failed(found->GetElementType(&type)) || type != ElementType::NodeOnLink)) return E_FAIL;
  markClass = found;
  return S_OK;
}

HRESULT AttachCrossMarkClass(ITevrinInMemoryDiagram& diagram, IElementClass& markClass) {
  const auto diagramTemplate = Fetch(&diagram, &ITevrinInMemoryDiagram::GetDiagramTemplate);
  if (!diagramTemplate) return E_FAIL;
  VARIANT_BOOL isAttached = VARIANT_FALSE;
  RETURN_IF_FAILED(diagramTemplate->HasElementClass(&markClass, &isAttached));
  // An attached class ends the call before the commit, so attaching twice changes nothing.
  if (isAttached) return S_OK;
  RETURN_IF_FAILED(diagramTemplate->AddElementClass(&markClass));
  const auto dataset = Fetch(diagramTemplate, &ITevrinDiagramTemplate::GetDataset);
  return dataset ? dataset->CommitDefinitionChange(DefinitionChange::ElementClasses, nullptr) : E_FAIL;
}

HRESULT CreateCrossMarkClass(ITevrinInMemoryDiagram& diagram, ComPtr<IElementClass>& markClass) {
  const ComPtr<IField> shapeField = MakeShapeField(diagram);
  const auto dataset =
      Fetch(Fetch(&diagram, &ITevrinInMemoryDiagram::GetDiagramTemplate), &ITevrinDiagramTemplate::GetDataset);
  // Checked before anything is created, so that a diagram with no usable shape field gets no
  // class.
  if (!shapeField || !dataset) return E_FAIL;
  // Lives until the function returns, and so spans the added field and the attaching as well.
  const ActivateDesignMode designMode(*dataset);
  RETURN_IF_FAILED(
      dataset->CreateElementClass(BString(kMarkClassName).Get(), ElementType::NodeOnLink, markClass.Put()));
  if (!markClass) return E_FAIL;
  RETURN_IF_FAILED(markClass->AddField(shapeField.Get()));
  return AttachCrossMarkClass(diagram, *markClass);
}

}  // namespace tevrin
