#pragma once
// The model tree's items as the component hands them out: one lasting object per body, sketch
// plane, construction geometry, picture and folder of the open design.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelCore/ItemTypeFilter.h"
#include "ModelCore/ItemTypes.h"

namespace ModelCore {

enum class ItemVisibilityFilter : std::int32_t { All = 0, Visible = 1, Hidden = 2 };

struct MTItemFilter {
  ItemTypeFilter typeFilter = ItemTypeFilter::All;
  ItemVisibilityFilter visibilityFilter = ItemVisibilityFilter::All;
  bool operator==(const MTItemFilter&) const = default;
};

enum class ItemSelectionType : std::int32_t { None = 0, SemiSelected = 1, Selected = 2 };

// Where an item lies: its folder and its place among everything in that folder.
struct MTFolderItemIndex {
  std::uint64_t ParentFolderID = 0;
  std::uint32_t IndexInParent = 0;
  auto operator<=>(const MTFolderItemIndex&) const = default;
};

class IMTItem {
public:
  virtual ~IMTItem() = default;
  virtual MTItemType Type() const = 0;
  virtual std::string Name() const = 0;
  virtual bool IsHidden() const = 0;
  virtual ItemSelectionType SelectionType() const = 0;
  virtual bool HasFaults() const = 0;
  virtual std::uint64_t ParentFolderID() const = 0;
  virtual std::uint32_t IndexInParent() const = 0;
  // Changes whenever anything else this object answers changes, so that a refresh can pass over
  // an item it showed before cheaply; 0 for an item that keeps no such count (it is compared).
  virtual std::uint64_t Revision() const { return 0; }
};

// A folder item also implements this.
class IMTFolderItem {
public:
  virtual ~IMTFolderItem() = default;
  virtual std::uint64_t FolderID() const = 0;
};

// A picture item also implements this; Alpha is a fraction.
class IMTImageItem {
public:
  virtual ~IMTImageItem() = default;
  virtual float Alpha() const = 0;
};

// A body item also implements this.
class IMTBodyItem {
public:
  virtual ~IMTBodyItem() = default;
  virtual bool IsMesh() const = 0;
};

using MTItems = std::vector<std::shared_ptr<IMTItem>>;

}  // namespace ModelCore
