/*
 * Turns the toolkit's fetch-and-release convention into a move-only holder: construction fetches
 * an entity's data record through a traits type, and destruction gives it back through the same
 * function. Each traits struct only pairs a record type with its getter, so the lifetime rules are
 * written once, in the template.
 */
#pragma once

#include <cstring>
#include <utility>

#include "Kernel/FileFormats/HOOPSExchangeConverter/A3DFunctions.h"

namespace HOOPS::Converter {

// Holds one entity and its fetched data record; the record is released when the holder goes.
// A failed fetch leaves the record zero (no name, no part, no prototype, no children).
template <class Traits>
struct KorvaA3DWrapper {
  using Data = typename Traits::Data;

  A3DEntity* entity = nullptr;
  Data data;
  A3DStatus status = A3D_SUCCESS;

  explicit KorvaA3DWrapper(const A3DEntity* fetched) : entity(const_cast<A3DEntity*>(fetched)) {
    // The toolkit checks StructSize to recognise the record's layout, so it must be set before the
    // fetch.
    Clear();
    status = Traits::Get(entity, &data);
    if (status != A3D_SUCCESS) Clear();
  }

  // The plain copy takes over the pointers inside the record. Clearing the source keeps its
  // destructor from releasing the same memory again; its status stays as it was.
  KorvaA3DWrapper(KorvaA3DWrapper&& other) noexcept : entity(other.entity), data(other.data), status(other.status) {
    other.entity = nullptr;
    other.Clear();
  }

  KorvaA3DWrapper(const KorvaA3DWrapper&) = delete;
  KorvaA3DWrapper& operator=(const KorvaA3DWrapper&) = delete;
  KorvaA3DWrapper& operator=(KorvaA3DWrapper&&) = delete;

  // Called with a null entity, the getter frees what it allocated inside the record.
  ~KorvaA3DWrapper() { Traits::Get(nullptr, &data); }

private:
  void Clear() {
    std::memset(static_cast<void*>(&data), 0, sizeof data);
    data.StructSize = sizeof data;
  }
};

struct KorvaA3DRootBaseTraits {
  using Data = A3DRootBaseData;
  static A3DStatus Get(const A3DEntity* entity, Data* data) { return A3D().A3DRootBaseGet(entity, data); }
};

struct KorvaA3DModelFileTraits {
  using Data = A3DAsmModelFileData;
  static A3DStatus Get(const A3DEntity* entity, Data* data) { return A3D().A3DAsmModelFileGet(entity, data); }
};

struct KorvaA3DProductOccurrenceTraits {
  using Data = A3DAsmProductOccurrenceData;
  static A3DStatus Get(const A3DEntity* entity, Data* data) { return A3D().A3DAsmProductOccurrenceGet(entity, data); }
};

struct KorvaA3DPartDefinitionTraits {
  using Data = A3DAsmPartDefinitionData;
  static A3DStatus Get(const A3DEntity* entity, Data* data) { return A3D().A3DAsmPartDefinitionGet(entity, data); }
};

using RootBaseWrapper = KorvaA3DWrapper<KorvaA3DRootBaseTraits>;
using ModelFileWrapper = KorvaA3DWrapper<KorvaA3DModelFileTraits>;
using ProductOccurrenceWrapper = KorvaA3DWrapper<KorvaA3DProductOccurrenceTraits>;
using PartDefinitionWrapper = KorvaA3DWrapper<KorvaA3DPartDefinitionTraits>;

}  // namespace HOOPS::Converter
