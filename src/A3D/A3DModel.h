#pragma once
// The stand-in's model: entities over an OpenCASCADE XCAF document. Names and bridged attributes
// live on the document's labels, so what the converter sets is what the writers write.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>

#include "A3D/A3DSDK.h"

namespace A3DStandIn {

enum class Kind { ModelFile, ProductOccurrence, PartDefinition, RepresentationItem, Attribute };

class Entity {
public:
  explicit Entity(Kind kind);
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  const Kind kind;
};

struct SingleAttribute {
  bool titleIsInteger = false;
  std::string title;
  uint32_t type = A3D_ATTRIBUTE_STRING;
  std::string data;
  uint16_t unit = A3D_NO_UNIT;
};

class Attribute : public Entity {
public:
  Attribute() : Entity(Kind::Attribute) {}

  bool titleIsInteger = false;
  std::string title;
  std::vector<SingleAttribute> singles;
};

// An entity with a name and attributes.
class BaseEntity : public Entity {
public:
  using Entity::Entity;

  // The label that holds the name; may create it (representation items get a sub-shape label on demand).
  virtual TDF_Label NameLabel(bool create);

  std::optional<std::string> Name();
  void SetName(const std::optional<std::string>& name);
  void AppendAttribute(const Attribute& attribute);

  TDF_Label label;
  std::vector<std::unique_ptr<Attribute>> attributes;
  // The name of an entity the document has no label for (an item that is its part's whole shape).
  std::optional<std::string> detachedName;
};

class RepresentationItem : public BaseEntity {
public:
  RepresentationItem() : BaseEntity(Kind::RepresentationItem) {}
  TDF_Label NameLabel(bool create) override;

  TDF_Label partLabel;
  TopoDS_Shape shape;
};

class PartDefinition : public BaseEntity {
public:
  PartDefinition() : BaseEntity(Kind::PartDefinition) {}

  std::vector<RepresentationItem*> items;
};

class ProductOccurrence : public BaseEntity {
public:
  ProductOccurrence() : BaseEntity(Kind::ProductOccurrence) {}

  uint32_t productFlags = 0;
  PartDefinition* part = nullptr;
  ProductOccurrence* prototype = nullptr;
  std::vector<ProductOccurrence*> children;
};

class ModelFile : public BaseEntity {
public:
  ModelFile() : BaseEntity(Kind::ModelFile) {}

  Handle(TDocStd_Document) document;
  uint32_t modellerType = A3D_MODELLER_UNKNOWN;
  std::vector<ProductOccurrence*> roots;
  std::vector<std::unique_ptr<Entity>> owned;
};

// Builds the entity tree of a loaded document: one occurrence per XCAF definition (shared by
// every component that refers to it) and one per component. False for an assembly deeper than
// CadReading::kMaxAssemblyDepth levels.
bool BuildModel(ModelFile& model);

// Live handles, so that a stale or foreign handle gives a status instead of a crash.
Entity* FindEntity(const void* handle);
uint32_t LiveEntityCount();

template <class T>
T* Find(const void* handle) {
  return dynamic_cast<T*>(FindEntity(handle));
}

// Standalone attributes made by A3DMiscAttributeCreate, owned until A3DEntityDelete.
Attribute* AdoptAttribute(std::unique_ptr<Attribute> attribute);
bool DeleteStandaloneAttribute(Attribute* attribute);

// The attribute name of a bridged attribute on its label, as written into the document.
std::string DocumentAttributeKey(const Attribute& attribute, const SingleAttribute& single);

}  // namespace A3DStandIn
