/*
 * Runs the import tools' life cycle without any geometry. Beginning a tool records the call,
 * creates the tool object and hands it to the registered delegate; ending it tells the delegate
 * once. The STL and drawing tools write into the controller's own list, so their calls appear in
 * order among the begin and end entries. Register the delegate before beginning a tool, since an
 * earlier start is not reported to it later.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTToolsController.h"

namespace Korvane::Testing {

// The import tools as the component runs them, played by the test: a Begin… call begins the
// tool at once (DidBegin… from inside the call); Finish, Dismiss and CloseTools end it.
class FakeToolsController : public ModelCore::IMTToolsController {
public:
  class STLTool : public ModelCore::IMTSTLImportToolController {
  public:
    // Keeps a reference to the controller's list, so the tool must not be used after the
    // controller is gone, even though it is held by a shared pointer.
    explicit STLTool(std::vector<std::string>& calls) : _calls(calls) {}
    void SetUnit(ModelCore::Unit unit) override { _calls.push_back("SetUnit " + std::to_string(static_cast<int>(unit))); }
    void AdvanceTool() override { _calls.push_back("AdvanceTool"); }

  private:
    std::vector<std::string>& _calls;
  };
  class DrawingTool : public ModelCore::IMTDrawingImportToolController {
  public:
    explicit DrawingTool(std::vector<std::string>& calls) : _calls(calls) {}
    void SetUnit(ModelCore::Unit unit) override { _calls.push_back("SetUnit " + std::to_string(static_cast<int>(unit))); }
    void Import() override { _calls.push_back("Import"); }

  private:
    std::vector<std::string>& _calls;
  };
  // Changes of the image's alpha leave no trace in Calls.
  class ImageTool : public ModelCore::IMTImageToolController {
  public:
    void SetImageAlpha(double) override {}
    void SetFinalImageAlpha(double) override {}
  };

  std::vector<std::string> Calls;
  // The last tool of each kind. It stays set after the tool has ended, so a non-null pointer does
  // not mean that the tool is open.
  std::shared_ptr<STLTool> Stl;
  std::shared_ptr<DrawingTool> Drawing;
  std::shared_ptr<ImageTool> Image;

  void SetToolsHandlerDelegate(std::weak_ptr<ModelCore::IToolsHandlerDelegate> delegate) override {
    _delegate = std::move(delegate);
  }
  void BeginDrawingImportTool(std::string path, std::string name) override {
    Calls.push_back("BeginDrawingImportTool " + path + " " + name);
    Drawing = std::make_shared<DrawingTool>(Calls);
    // Set before the delegate is told, so a delegate that finishes or dismisses the tool from
    // inside DidBegin… still gets its DidEndMainTool.
    _open = true;
    if (auto d = _delegate.lock()) d->DidBeginDrawingImportTool(Drawing);
  }
  void BeginSTLImportTool(std::string path) override {
    Calls.push_back("BeginSTLImportTool " + path);
    Stl = std::make_shared<STLTool>(Calls);
    _open = true;
    if (auto d = _delegate.lock()) d->DidBeginSTLImportTool(Stl);
  }
  void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) override {
    // Only the size goes into the entry, such as "BeginImageTool 640x480"; the image text is kept
    // in LastImageBase64.
    Calls.push_back("BeginImageTool " + std::to_string(width) + "x" + std::to_string(height));
    LastImageBase64 = std::move(pngBase64);
    Image = std::make_shared<ImageTool>();
    _open = true;
    if (auto d = _delegate.lock()) d->DidBeginImageTool(Image);
  }
  void FinishToolBasedOnModality(ModelCore::ToolModality) override { End("Finish"); }
  void DismissToolBasedOnModality(ModelCore::ToolModality) override { End("Dismiss"); }
  void CloseTools() override { End("CloseTools"); }

  std::string LastImageBase64;

private:
  // Records the request even when no tool is open, but reports an end only for an open one. Finish
  // followed by CloseTools gives two entries and one DidEndMainTool.
  void End(const std::string& how) {
    Calls.push_back(how);
    if (!_open) return;
    // Cleared before the delegate is called, so an end request made from inside DidEndMainTool is
    // recorded without reporting a second end.
    _open = false;
    if (auto d = _delegate.lock()) d->DidEndMainTool();
  }

  // Does not keep the delegate alive. Once it is gone the tools still begin, end and record, with
  // nobody told.
  std::weak_ptr<ModelCore::IToolsHandlerDelegate> _delegate;
  // One flag for the three kinds: beginning a second tool does not end the first, and a single end
  // closes both.
  bool _open = false;
};

}  // namespace Korvane::Testing
