// Opens the design in <project folder>, fillets the box's edge through x = y = 0 with a radius of
// 2 and says "committed" once the editor controller has answered; then waits to be killed.
//
// Usage: korvane_tool_result_child <project folder>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTShapeOperations.h"

using namespace ModelCore;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  auto editor = std::make_shared<MTEditorController>(dispatcher);
  MTShapePick edge;
  editor->SetDesignFeed([&](const Handle(TDocStd_Document)& document) -> std::function<void()> {
    const auto ids = DesignBodyIds(document);
    if (ids.empty() || edge.index != 0) return nullptr;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(FindDesignBody(document, ids[0]), TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      GProp_GProps props;
      BRepGProp::LinearProperties(edges(i), props);
      if (props.CentreOfMass().Distance(gp_Pnt(0, 0, 5)) < 1e-6) edge = {ids[0], TopAbs_EDGE, i};
    }
    return nullptr;
  });
  editor->OpenProject(argv[1], ProjectMode::Stable);
  auto settle = [&] {
    do editor->WaitIdleForTesting();
    while (dispatcher->RunUntilIdle() > 0);
  };
  settle();
  if (edge.index == 0) return 3;
  bool done = false;
  editor->ConfirmOperation(MTFilletInput{{edge}, 2.0}, nullptr, [&](const MTOperationOutcome& outcome) { done = outcome.Done(); });
  settle();
  if (!done) return 4;
  const std::string line = "committed\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return 5;
  while (true) pause();
}
