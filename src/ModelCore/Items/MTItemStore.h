#pragma once
// The design's item store: where the model tree's items lie (their folders and order), the names
// given to them and their hidden flags, kept with the design under one label of its main label.
// Worker thread of the editor controller, where the document lives.
//
// Each stored item is a child of the store's label: its key (TDataStd_AsciiString: a body's id,
// "sketch:2", "construction:0", "picture:3", "folder:4"), its place (TDataStd_IntegerArray: parent
// folder, order in it, hidden, a folder's own id) and a name it was given (TDataStd_Name). A
// body's hidden state is its free shape's XCAF visibility when the shape holds that body alone.
// Items the store does not hold lie in the root folder (0) after those it holds. What a file
// brings is checked as it is read: a missing parent or a folder cycle puts the item in the root.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTDesignItems.h"

namespace ModelCore {
struct MTDesignChange;
}

namespace ModelCore::MTItemStore {

// Under the main label, beside the pictures (100), the sketches and drawings (101) and the
// construction items (102).
inline constexpr std::int32_t kTag = 103;
inline constexpr const char* kFolderPrefix = "folder:";
inline constexpr const char* kPicturePrefix = "picture:";

// `bodies` (BodyItemsOfDocument's) and the design's other items, arranged as the store says: each
// folder's items in their order, a folder's items right after it.
std::vector<MTDesignItemRecord> Arrange(const Handle(TDocStd_Document)& document, std::vector<MTDesignItemRecord> bodies);

// Whether the body, sketch or construction item of an id is hidden; answers on this thread while
// the document is unchanged.
std::function<bool(const std::string& id)> HiddenTest(const Handle(TDocStd_Document)& document);

// The changes; each answers false when it changes nothing (refused). Run them inside a command.
// A folder shows or hides all it holds.
bool SetHidden(const Handle(TDocStd_Document)& document, const std::string& key, bool hidden);
// A name of blanks only is refused.
bool SetName(const Handle(TDocStd_Document)& document, const std::string& key, const std::string& name);
bool SetAlpha(const Handle(TDocStd_Document)& document, const std::string& key, double alpha);
// A new folder at `index` of `target` holding `keys` (none when `keys` names the target alone);
// answers its id. Refused for an unknown target or key, or a folder to go below itself.
std::optional<std::uint64_t> CreateFolder(const Handle(TDocStd_Document)& document, const std::vector<std::string>& keys,
                                          std::uint64_t target, std::uint32_t index);
// Moves the items into `target`, before its item at `index` (none: at its end), in the order
// given. Refused for an unknown target or key, or a folder into itself or below it.
bool Move(const Handle(TDocStd_Document)& document, const std::vector<std::string>& keys, std::uint64_t target,
          std::optional<std::uint32_t> index);
// Deletes the item from the design: a body, sketch, construction item, picture, or a folder with
// all it holds.
bool Delete(const Handle(TDocStd_Document)& document, const std::string& key);

// Writes a tool's change of the bodies (ApplyDesignChange) and has the store follow it: the removed
// bodies' entries go, the later bodies of their shapes taking their new keys, and a body added
// from an item the store holds goes right after that item, in its folder, with the name given to
// the body it comes from. Inside a command; false as ApplyDesignChange answers.
bool ApplyChange(const Handle(TDocStd_Document)& document, const MTDesignChange& change);

// The store follows items that left the design by other ways (their keys in `removed`): their
// entries go, and those of the later sketches, construction items and bodies of a shape, which
// move up one place for each removed before them, take their new keys. Inside the same command.
void ItemsRemoved(const Handle(TDocStd_Document)& document, const std::set<std::string>& removed);

// Takes item `index` out of the list of `tag` under the main label (MTDesignLists), the later ones
// moving up one.
bool RemoveListItem(const Handle(TDocStd_Document)& document, std::int32_t tag, std::int32_t index);

}  // namespace ModelCore::MTItemStore
