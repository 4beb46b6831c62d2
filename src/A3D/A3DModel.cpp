/*
 * Builds the entity tree over an XCAF document and keeps names and attributes in step with it.
 * ModelBuilder walks from the free shapes through assemblies and components; the entities it makes
 * are owned by the model and linked by raw pointers. Each entity enters a process-wide registry in
 * its constructor and leaves it in its destructor, which lets FindEntity check a handle before it
 * is used. Names and string attributes reach the document through NameLabel. The model's document
 * must be set before BuildModel runs.
 */
#include "A3D/A3DModel.h"

#include <mutex>
#include <unordered_set>

#include <TCollection_AsciiString.hxx>
#include <TCollection_ExtendedString.hxx>
#include <NCollection_DataMap.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_NamedData.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "CadReading/InputLimits.h"

namespace A3DStandIn {

namespace {

// Guards the registry. It is not recursive and ~Entity takes it, so no entity may be destroyed
// while its caller holds it.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unordered_set<const Entity*>& Registry() {
  static std::unordered_set<const Entity*> registry;
  return registry;
}

// Owns the attributes that belong to no entity. AdoptAttribute first calls this with an attribute
// whose constructor has already built the registry, so at exit this set is destroyed before the
// registry and its leftovers can still unregister.
std::unordered_set<std::unique_ptr<Attribute>>& Standalone() {
  static std::unordered_set<std::unique_ptr<Attribute>> attributes;
  return attributes;
}

Handle(XCAFDoc_ShapeTool) ShapeTool(const TDF_Label& anyLabel) { return XCAFDoc_DocumentTool::ShapeTool(anyLabel); }

class ModelBuilder {
public:
  explicit ModelBuilder(ModelFile& model)
      : _model(model), _shapes(XCAFDoc_DocumentTool::ShapeTool(model.document->Main())) {}

  // Stops at the first root that fails. Entities made until then stay in the model's owned list
  // and are freed with it.
  bool Build() {
    _model.label = _model.document->Main();
    TDF_LabelSequence freeShapes;
    _shapes->GetFreeShapes(freeShapes);
    for (const TDF_Label& label : freeShapes) {
      ProductOccurrence* root = Definition(label, 0);
      if (!root) return false;
      _model.roots.push_back(root);
    }
    return true;
  }

private:
  template <class T>
  T* Make() {
    auto entity = std::make_unique<T>();
    T* raw = entity.get();
    // Growth of the vector moves the unique_ptrs, not the entities, so raw pointers handed out
    // earlier stay valid.
    _model.owned.push_back(std::move(entity));
    return raw;
  }

  // One occurrence per definition label, however many components refer to it. The recursion is
  // one call per assembly level, bounded; nothing past the bound.
  ProductOccurrence* Definition(const TDF_Label& label, int level) {
    if (ProductOccurrence* const* found = _definitions.Seek(label)) return *found;
    // Roots are level 0 and each referred definition is one level deeper: with a bound of 2,
    // levels 0 to 2 are built and a new definition at level 3 fails the whole build.
    if (level > CadReading::kMaxAssemblyDepth) return nullptr;
    ProductOccurrence* occurrence = Make<ProductOccurrence>();
    occurrence->label = label;
    // Bound before the children are visited, so a reference back to this label finds the entry
    // instead of recursing again.
    _definitions.Bind(label, occurrence);
    if (XCAFDoc_ShapeTool::IsAssembly(label)) {
      TDF_LabelSequence components;
      XCAFDoc_ShapeTool::GetComponents(label, components, Standard_False);
      for (const TDF_Label& component : components) {
        ProductOccurrence* child = Component(component, level);
        if (!child) return nullptr;
        occurrence->children.push_back(child);
      }
    } else if (XCAFDoc_ShapeTool::IsSimpleShape(label)) {
      occurrence->part = Part(label);
    }
    return occurrence;
  }

  // Two components of one simple shape give two occurrences here, but one shared prototype with
  // one part. The component's own label carries the name of that instance.
  ProductOccurrence* Component(const TDF_Label& label, int level) {
    ProductOccurrence* occurrence = Make<ProductOccurrence>();
    occurrence->label = label;
    TDF_Label referred;
    if (XCAFDoc_ShapeTool::GetReferredShape(label, referred)) {
      occurrence->prototype = Definition(referred, level + 1);
      if (!occurrence->prototype) return nullptr;
    }
    return occurrence;
  }

  PartDefinition* Part(const TDF_Label& label) {
    PartDefinition* part = Make<PartDefinition>();
    part->label = label;
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(label);
    if (shape.IsNull()) return part;
    // A compound part holds one representation item per direct member; any other shape is one item.
    if (shape.ShapeType() == TopAbs_COMPOUND) {
      // Only direct members are visited: a compound nested in this one stays a single item, and an
      // empty compound gives no items.
      for (TopoDS_Iterator it(shape); it.More(); it.Next()) part->items.push_back(Item(label, it.Value()));
    } else {
      part->items.push_back(Item(label, shape));
    }
    return part;
  }

  // The item's own label stays null here; NameLabel looks it up or creates it when a name or
  // attribute needs it.
  RepresentationItem* Item(const TDF_Label& partLabel, const TopoDS_Shape& shape) {
    RepresentationItem* item = Make<RepresentationItem>();
    item->partLabel = partLabel;
    item->shape = shape;
    return item;
  }

  ModelFile& _model;
  Handle(XCAFDoc_ShapeTool) _shapes;
  NCollection_DataMap<TDF_Label, ProductOccurrence*, TDF_LabelMapHasher> _definitions;
};

}  // namespace

Entity::Entity(Kind k) : kind(k) {
  const std::lock_guard lock(RegistryMutex());
  Registry().insert(this);
}

Entity::~Entity() {
  const std::lock_guard lock(RegistryMutex());
  Registry().erase(this);
}

TDF_Label BaseEntity::NameLabel(bool) { return label; }

// Caches the sub-shape label once it is found or made. Without create the document is left
// unchanged, and the result may be null.
TDF_Label RepresentationItem::NameLabel(bool create) {
  if (!label.IsNull() || partLabel.IsNull()) return label;
  Handle(XCAFDoc_ShapeTool) shapes = ShapeTool(partLabel);
  TDF_Label sub;
  if (shapes->FindSubShape(partLabel, shape, sub)) {
    label = sub;
  } else if (create) {
    label = shapes->AddSubShape(partLabel, shape);
  }
  return label;
}

// Asks for no new label, so reading a name never alters the document. No name gives nullopt, which
// differs from an empty name.
std::optional<std::string> BaseEntity::Name() {
  const TDF_Label named = NameLabel(false);
  if (named.IsNull()) return detachedName;
  Handle(TDataStd_Name) name;
  if (!named.FindAttribute(TDataStd_Name::GetID(), name)) return std::nullopt;
  return std::string(TCollection_AsciiString(name->Get()).ToCString());
}

void BaseEntity::SetName(const std::optional<std::string>& name) {
  // Only setting a name may create a label; clearing one has no need of it.
  const TDF_Label named = NameLabel(name.has_value());
  if (named.IsNull()) {
    detachedName = name;
    return;
  }
  if (name) {
    // Standard_True decodes the text as UTF-8; otherwise each byte of a multi-byte character would
    // become a character of its own.
    TDataStd_Name::Set(named, TCollection_ExtendedString(name->c_str(), Standard_True));
  } else {
    named.ForgetAttribute(TDataStd_Name::GetID());
  }
}

// Stores a copy with its own handle, so the caller's attribute stays independent. Entities cannot
// be copied, hence the field-by-field transfer.
void BaseEntity::AppendAttribute(const Attribute& attribute) {
  auto copy = std::make_unique<Attribute>();
  copy->titleIsInteger = attribute.titleIsInteger;
  copy->title = attribute.title;
  copy->singles = attribute.singles;
  // String attributes also go into the document, so that every writer keeps them.
  const TDF_Label holder = NameLabel(true);
  if (!holder.IsNull()) {
    Handle(TDataStd_NamedData) data;
    // A label holds one NamedData, so it is reused and strings from earlier calls stay; an equal
    // key takes the new value.
    if (!holder.FindAttribute(TDataStd_NamedData::GetID(), data)) data = TDataStd_NamedData::Set(holder);
    for (const SingleAttribute& single : copy->singles) {
      if (single.type != A3D_ATTRIBUTE_STRING) continue;
      data->SetString(TCollection_ExtendedString(DocumentAttributeKey(*copy, single).c_str(), Standard_True),
                      TCollection_ExtendedString(single.data.c_str(), Standard_True));
    }
  }
  attributes.push_back(std::move(copy));
}

// Under an attribute titled "Material", a single titled "Grade" gets the key "Grade" and an
// untitled one gets "Material".
std::string DocumentAttributeKey(const Attribute& attribute, const SingleAttribute& single) {
  return single.title.empty() ? attribute.title : single.title;
}

bool BuildModel(ModelFile& model) { return ModelBuilder(model).Build(); }

Entity* FindEntity(const void* handle) {
  if (!handle) return nullptr;
  const std::lock_guard lock(RegistryMutex());
  const auto* entity = static_cast<const Entity*>(handle);
  // The lookup compares addresses only, so an unknown handle is never dereferenced.
  return Registry().contains(entity) ? const_cast<Entity*>(entity) : nullptr;
}

uint32_t LiveEntityCount() {
  const std::lock_guard lock(RegistryMutex());
  return static_cast<uint32_t>(Registry().size());
}

Attribute* AdoptAttribute(std::unique_ptr<Attribute> attribute) {
  Attribute* raw = attribute.get();
  Standalone().insert(std::move(attribute));
  return raw;
}

bool DeleteStandaloneAttribute(Attribute* attribute) {
  auto& standalone = Standalone();
  // The set is keyed by unique_ptr, so a raw pointer is matched by scanning. Erasing the entry
  // destroys the attribute, which then unregisters itself.
  for (auto it = standalone.begin(); it != standalone.end(); ++it) {
    if (it->get() == attribute) {
      standalone.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace A3DStandIn
